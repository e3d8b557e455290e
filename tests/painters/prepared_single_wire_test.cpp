/*
 * Checks how a single wire is turned into drawing geometry: its drawn length and stroke width,
 * bare ends, dimension lines, label and overall bounds. The preparation tests build a wire from
 * two end descriptions, prepare it with various options and compare coordinates. The wire's axis
 * lies at y = 0, with side A at x = 0 and side B at the drawn length, so expected values can be
 * worked out by hand. Heights build on each other: strip and tin dimensions start below the wire,
 * and the length dimension goes below the lowest of those.
 */
#include "painters/prepared_single_wire.h"

#include "models/cable_end.h"
#include "models/single_wire.h"
#include "painters/linear_dimension.h"
#include "painters/wire_termination_geometry.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace veltrion {
namespace {

using testing_support::raisesArgumentError;
using Type = TerminationType;

std::shared_ptr<WireEnd> wireEnd(Type type = Type::none, std::optional<double> strip = std::nullopt,
                             std::optional<double> tinning = std::nullopt, double terminationLength = 15) {
    return std::make_shared<WireEnd>(WireEndOptions{
        .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = type, .insulated = false}),
        .terminationLengthMm = terminationLength,
        .stripLengthMm = strip,
        .tinningLengthMm = tinning});
}

// The constructor takes the cross-section before the length, the reverse of this helper's order.
// Both are doubles, so swapping them would still compile. The default cross-section of 1 is drawn
// with the thinnest stroke, 2, which the vertical positions expected below rely on.
std::shared_ptr<SingleWire> singleWire(std::shared_ptr<WireEnd> sideA, std::shared_ptr<WireEnd> sideB,
                                 double lengthMm = 1000, const QString& label = QStringLiteral("W1"),
                                 double crossSection = 1) {
    return std::make_shared<SingleWire>(basicWireColor(u"Red"), label, sideA, sideB, crossSection, lengthMm);
}

PreparedSingleWire prepareSingleWire(const SingleWire& w, SingleWirePreparationOptions options = {}) {
    return prepareSingleWire(w, DrawingTextCatalog::none(), LengthDisplaySystem::metric, options);
}

TEST(SingleWireMeasures, VisualLengthAndStrokeWidth) {
    // The drawn length grows with the logarithm of the real one, 240 + 90 * ln(mm / 100), held
    // between 240 and 600. For 50 the formula gives about 177.6, raised to 240; for 10000 it gives
    // about 654.5, cut to 600.
    EXPECT_EQ(singleWireVisualLength(50), 240);
    EXPECT_EQ(singleWireVisualLength(100), 240);
    EXPECT_NEAR(singleWireVisualLength(1000), 240 + 90 * std::log(10.0), 1e-9);
    EXPECT_NEAR(singleWireVisualLength(1000), 447.2, 0.05);
    EXPECT_EQ(singleWireVisualLength(10000), 600);
    // NaN is false in every ordered comparison, so a test for lengthMm <= 0 alone would let it
    // through.
    for (const double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(raisesArgumentError([&] { singleWireVisualLength(bad); }, QStringLiteral("lengthMm"),
                                        QStringLiteral("Must be finite and > 0")))
            << bad;
    }

    // The stroke is the diameter of a circle of the given area, 2 * sqrt(area / pi), held between
    // 2 and 12. An area of 3 gives about 1.95, raised to 2; 36 * pi gives exactly 12, so 1 more
    // must not widen it.
    EXPECT_EQ(singleWireInsulationStrokeWidth(std::nullopt), 2);
    EXPECT_EQ(singleWireInsulationStrokeWidth(3.0), 2);
    EXPECT_NEAR(singleWireInsulationStrokeWidth(10.0), 3.568, 1e-3);
    EXPECT_EQ(singleWireInsulationStrokeWidth(36 * std::numbers::pi + 1), 12);
}

TEST(SingleWirePreparation, AStrippedEndLeavesItsBareConductorBeforeTheInsulation) {
    const auto w = singleWire(wireEnd(Type::stripped, 10), wireEnd(Type::stripped, 40), 100);
    const PreparedSingleWire prepared = prepareSingleWire(*w);
    // Start and end are where the insulation stops, not the tips of the wire, which stay at 0 and
    // 240.
    EXPECT_EQ(prepared.start, QPointF(10, 0));
    // 40 mm is drawn 28 long.
    EXPECT_EQ(prepared.end, QPointF(240 - 28, 0));
    EXPECT_EQ(prepared.terminationA.bounds, QRectF(QPointF(0, -2.5), QPointF(10, 2.5)));
    EXPECT_EQ(prepared.terminationB.bounds, QRectF(QPointF(212, -2.5), QPointF(240, 2.5)));
    EXPECT_EQ(prepared.terminationA.direction, -1);
    EXPECT_EQ(prepared.terminationB.side, CableSide::b);
    // Halfway along the full 240, not between start and end, which would give 111.
    EXPECT_EQ(prepared.labelCenter, QPointF(120, -24));
    EXPECT_EQ(prepared.id, w->id());
}

TEST(SingleWirePreparation, BarrelTerminationsTakeTheirVisualBoundsAtTheAnchor) {
    const auto w = singleWire(wireEnd(Type::ringTerminal, 5, std::nullopt, 12), wireEnd(), 100);
    const PreparedSingleWire prepared = prepareSingleWire(*w);
    const WireTermination ring({.type = Type::ringTerminal, .insulated = false});
    // The bounds are computed around an anchor at the origin, then moved to where the insulation
    // starts. Direction -1 points left, outward at side A.
    EXPECT_EQ(prepared.terminationA.bounds, terminationVisualBounds(ring, 12, -1).translated(prepared.start));
    // Nothing drawn at side B: the empty rectangle at the origin.
    EXPECT_EQ(prepared.terminationB.bounds, QRectF());
    EXPECT_EQ(prepared.end, QPointF(240, 0));
}

TEST(SingleWirePreparation, StripAndTinDimensions16ApartSideAFirst) {
    const auto w = singleWire(wireEnd(Type::tinned, 10, 4), wireEnd(Type::tinned, 20, 5), 1000);
    const PreparedSingleWire prepared = prepareSingleWire(*w);
    ASSERT_EQ(prepared.preparationDimensions.size(), 4u);
    const auto& dims = prepared.preparationDimensions;
    EXPECT_EQ(dims[0].text, QStringLiteral("Strip 10"));
    EXPECT_EQ(dims[1].text, QStringLiteral("Tin 4"));
    EXPECT_EQ(dims[2].text, QStringLiteral("Strip 20"));
    EXPECT_EQ(dims[3].text, QStringLiteral("Tin 5"));
    // The baseline is the lower of the insulation (stroke 2: 2 below the
    // axis) and the preparations (2.5).
    EXPECT_EQ(dims[0].lineY, 2.5 + 14);
    // With the first line at 16.5 the others fall at 32.5, 48.5 and 64.5; the rows carry on from
    // side A to side B instead of starting again.
    for (std::size_t i = 1; i < dims.size(); ++i) EXPECT_EQ(dims[i].lineY, dims[i - 1].lineY + 16);
    EXPECT_EQ(dims[0].side, CableSide::a);
    EXPECT_EQ(dims[2].side, CableSide::b);
    // Strip: from the anchor outward; tin: the outer end of the conductor.
    EXPECT_EQ(dims[0].start, QPointF(10, 0));
    EXPECT_EQ(dims[0].end, QPointF(0, 0));
    EXPECT_EQ(dims[1].start, QPointF(4, 0));
    EXPECT_EQ(dims[1].end, QPointF(0, 0));
    const double l = singleWireVisualLength(1000);
    EXPECT_DOUBLE_EQ(dims[2].start.x(), l - 20);
    EXPECT_DOUBLE_EQ(dims[3].start.x(), l - 5);
    EXPECT_DOUBLE_EQ(dims[3].end.x(), l);
    EXPECT_DOUBLE_EQ(dims[0].labelRect.center().y(), dims[0].lineY + 8);
    // Each label stands beside its dimension, outward of the wire's end, off
    // the extension lines there.
    EXPECT_DOUBLE_EQ(dims[0].labelRect.right(), -4);
    EXPECT_DOUBLE_EQ(dims[3].labelRect.left(), l + 4);

    // The length dimension sits 24 below the lowest of them.
    EXPECT_DOUBLE_EQ(prepared.lengthDimension.lineY, dims[3].bounds.bottom() + 24);
    EXPECT_EQ(prepared.lengthDimension.text, QStringLiteral("1000"));
    EXPECT_FALSE(prepared.lengthDimension.side.has_value());
    EXPECT_DOUBLE_EQ(prepared.lengthDimension.labelRect.top(), prepared.lengthDimension.lineY + 6);
    EXPECT_DOUBLE_EQ(prepared.lengthDimension.labelRect.center().x(), l / 2);
    EXPECT_DOUBLE_EQ(prepared.bounds.bottom(), prepared.lengthDimension.bounds.bottom());
}

TEST(SingleWirePreparation, SettingsDecideWhichDimensionsExistAndCount) {
    const auto w = singleWire(wireEnd(Type::tinned, 10, 4), wireEnd(Type::stripped, 20), 1000);
    // The strip setting removes only the strip and tin dimensions. Turning off dimension labels,
    // further down, removes those as well, even with the strip setting on.
    const PreparedSingleWire noStrip = prepareSingleWire(*w, {.showDimensionLabels = true, .showStripTinningLengths = false});
    EXPECT_TRUE(noStrip.preparationDimensions.empty());
    EXPECT_TRUE(noStrip.showsDimensions);

    const PreparedSingleWire none = prepareSingleWire(*w, {.showDimensionLabels = false, .showStripTinningLengths = true});
    EXPECT_TRUE(none.preparationDimensions.empty());
    EXPECT_FALSE(none.showsDimensions);
    // The dimension is still prepared but does not enlarge the bounds.
    EXPECT_LT(none.bounds.bottom(), none.lengthDimension.lineY);
}

TEST(SingleWirePreparation, AttachedEndsHaveNoTerminationYetTheLengthDimensionClearsIt) {
    // Both ends have a strip length of 8, yet at an attached end the insulation runs the full way
    // and no strip dimension is made.
    const auto w = singleWire(wireEnd(Type::ringTerminal, 8), wireEnd(Type::pinTerminal, 8), 1000);
    const PreparedSingleWire prepared = prepareSingleWire(*w, {.attachedA = true, .attachedB = true});
    const double l = singleWireVisualLength(1000);
    EXPECT_EQ(prepared.start, QPointF(0, 0));
    EXPECT_EQ(prepared.end, QPointF(l, 0));
    EXPECT_TRUE(prepared.preparationDimensions.empty());
    // Termination bounds are filled in even for attached ends, and the length dimension is placed
    // from them. The check against 3 makes sure they are not empty, or the next comparison would
    // prove little.
    const double lowest = std::max(prepared.terminationA.bounds.bottom(), prepared.terminationB.bounds.bottom());
    EXPECT_GT(lowest, 3);
    EXPECT_DOUBLE_EQ(prepared.lengthDimension.lineY, lowest + 24);
    // Without the terminations the bounds start at the insulation (stroke
    // 2: half of it and 1 more).
    EXPECT_EQ(prepared.bounds.left(), -2);
}

TEST(SingleWirePreparation, OnlyTheUnattachedSideGetsStripDimensions) {
    const auto w = singleWire(wireEnd(Type::stripped, 10), wireEnd(Type::stripped, 12), 1000);
    const PreparedSingleWire prepared = prepareSingleWire(*w, {.attachedA = true});
    ASSERT_EQ(prepared.preparationDimensions.size(), 1u);
    EXPECT_EQ(prepared.preparationDimensions[0].side, CableSide::b);
    EXPECT_EQ(prepared.start, QPointF(0, 0));
}

TEST(SingleWirePreparation, ABlankLabelReservesItsRectangle) {
    const auto labelled = prepareSingleWire(*singleWire(wireEnd(), wireEnd(), 100, QStringLiteral("   ")));
    const auto unlabelled = prepareSingleWire(*singleWire(wireEnd(), wireEnd(), 100, QString()));
    // A label of spaces counts as present, so the bounds reach above its centre at -24. A null
    // string reserves nothing, leaving the insulation's own edge at -2 as the top.
    EXPECT_LT(labelled.bounds.top(), -24);
    EXPECT_EQ(unlabelled.bounds.top(), -2);
}

TEST(SingleWireTermination, CreatedTerminationIsInsulatedOnlyWhereTheTypeAllows) {
    PreparedSingleWireTermination termination;
    // Only the type changes between the two halves; the insulated flag stays true.
    // createTermination weighs both on each call, so the flag alone does not insulate a stripped
    // end.
    termination.type = Type::ferrule;
    termination.insulated = true;
    EXPECT_TRUE(termination.createTermination()->insulated());
    termination.type = Type::stripped;
    EXPECT_FALSE(termination.createTermination()->insulated());
    EXPECT_EQ(termination.createTermination()->type(), Type::stripped);
}

}  // namespace
}  // namespace veltrion
