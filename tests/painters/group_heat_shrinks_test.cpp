/*
 * Checks how a heat shrink sleeve around several wires is placed and painted. Most tests build
 * straight wires in drawing units, give each a length in millimetres and compare the prepared
 * sleeve with positions worked out by hand. The sleeve's position comes from loose wires, a
 * twisted bundle or a shield, depending on which geometry is passed in. Preparation yields paths,
 * wire routings, bounds and a label, and drawing takes that result as it is. The last test draws
 * whole random projects and looks for overlapping texts.
 */
#include "painters/group_heat_shrinks.h"

#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace veltrion {
namespace {

// A straight breakout at side B from the body edge at x 750, 100 long.
GroupHeatShrinkWireGeometry wire(const QString& id, double y, double lengthMm = 100, double strokeWidth = 2) {
    // The path is 100 units long whatever `lengthMm` says, so that argument sets the scale: 60 mm
    // gives 100 / 60 units per millimetre, 100 mm gives one.
    QPainterPath path(QPointF(750, y));
    path.lineTo(850, y);
    return {id, path, lengthMm, strokeWidth};
}

HeatShrink groupSleeve(std::vector<QString> ids, double lengthMm, double offsetMm, const QString& label = {}) {
    return HeatShrink({.targetType = HeatShrinkTargetType::group,
                       .wireIds = std::move(ids),
                       .lengthMm = lengthMm,
                       .color = HeatShrinkColor::black,
                       .label = label,
                       .offsetFromCableBodyMm = offsetMm});
}

// Passing null for both the bundle and the shield leaves only the wires' own paths to place the
// sleeve by.
std::optional<PreparedGroupHeatShrink> prepareLoose(const HeatShrink& heatShrink,
                                                    const std::vector<GroupHeatShrinkWireGeometry>& wires,
                                                    std::span<const QRectF> earlier = {}) {
    return prepareGroupHeatShrink(nullptr, heatShrink, earlier, nullptr, CableSide::b, wires);
}

TEST(GroupHeatShrinks, NeedsTwoDrawnMembers) {
    const std::vector wires = {wire("w1", 170), wire("w2", 190)};
    // No geometry carries the id "w9", which leaves a single member to hold.
    EXPECT_FALSE(prepareLoose(groupSleeve({"w1", "w9"}, 20, 10), wires));
    EXPECT_FALSE(prepareLoose(groupSleeve({"w1", "w2"}, 20, 100), wires));  // starts at the wire end
    // A wire with an empty path does not count as drawn, even though its id and length match.
    const std::vector broken = {wire("w1", 170), GroupHeatShrinkWireGeometry{"w2", QPainterPath(), 100, 2}};
    EXPECT_FALSE(prepareLoose(groupSleeve({"w1", "w2"}, 20, 10), broken));
    // The same sleeve on intact wires succeeds, so the refusals above come from the changed input
    // alone.
    EXPECT_TRUE(prepareLoose(groupSleeve({"w1", "w2"}, 20, 10), wires));
}

TEST(GroupHeatShrinks, SleeveIsCutAtTheShortestMember) {
    // 60 and 80 mm on 100 drawn units each: 20..60 mm of the shorter one.
    const std::vector wires = {wire("w1", 170, 60), wire("w2", 190, 80)};
    const auto sleeve = prepareLoose(groupSleeve({"w1", "w2"}, 50, 20), wires);
    ASSERT_TRUE(sleeve);
    // 20 mm lies at x 783.33 on w1 and at 775 on w2; the sleeve starts at their mean, about
    // 779.17.
    EXPECT_DOUBLE_EQ(sleeve->minX, (750 + 100 * 20.0 / 60 + 750 + 100 * 20.0 / 80) / 2);
    // At 60 mm w1 has reached its end at 850 while w2 is at 825, so the mean is 837.5.
    EXPECT_DOUBLE_EQ(sleeve->maxX, (850 + 750 + 100 * 60.0 / 80) / 2);
    // The length stays the 50 mm asked for, although only 40 mm are drawn.
    EXPECT_EQ(sleeve->lengthMm, 50);
    ASSERT_EQ(sleeve->wireRoutings.size(), 2u);
    EXPECT_EQ(sleeve->wireRoutings[0].wireId, "w1");
    // w1 ends inside the sleeve and has nothing to lead out; w2 still has 20 mm to go.
    EXPECT_TRUE(sleeve->wireRoutings[0].leadOutPath.isEmpty());
    EXPECT_FALSE(sleeve->wireRoutings[1].leadOutPath.isEmpty());
    EXPECT_FALSE(sleeve->wireRoutings[0].leadInPath.isEmpty());
    // On w2 the sleeve covers 25 to 75 units. The replaced stretch is 15 to 85, which leaves 10
    // units at each end for the wire to bend into its lane and back.
    EXPECT_DOUBLE_EQ(sleeve->wireRoutings[1].replacedStartDistance, 100 * 12.0 / 80);
    EXPECT_DOUBLE_EQ(sleeve->wireRoutings[1].replacedEndDistance, 100 * 68.0 / 80);
}

TEST(GroupHeatShrinks, LanesThicknessAndNoLeadInAtTheBody) {
    const std::vector wires = {wire("w1", 170), wire("w2", 190)};
    const auto sleeve = prepareLoose(groupSleeve({"w1", "w2"}, 40, 0), wires);
    ASSERT_TRUE(sleeve);
    // About 17.66 for two wires of stroke width 2, centred between y 170 and 190.
    const double thickness = 12 + 4 * std::sqrt(2.0);
    EXPECT_NEAR(pathBounds(sleeve->sleevePath).height(), thickness, 1e-9);
    EXPECT_NEAR(pathBounds(sleeve->sleevePath).center().y(), 180, 1e-9);
    // At offset 0 the sleeve starts on the body edge, so no wire is left in front of it to bend.
    for (const auto& routing : sleeve->wireRoutings) EXPECT_TRUE(routing.leadInPath.isEmpty());
    // Pitch min(3, 7.66 / 2) = 3: lanes at 178.5 and 181.5.
    EXPECT_DOUBLE_EQ(sleeve->wireRoutings[0].leadOutPath.elementAt(0).y, 178.5);
    EXPECT_DOUBLE_EQ(sleeve->wireRoutings[1].leadOutPath.elementAt(0).y, 181.5);
    // 0.625 is half the outline's pen width of 1.25, so the bounds include the stroke.
    EXPECT_EQ(sleeve->sleeveBounds, inflatedRect(pathBounds(sleeve->sleevePath), 0.625));
    EXPECT_TRUE(sleeve->visualBounds.contains(sleeve->sleeveBounds));
}

TEST(GroupHeatShrinks, SecondIdenticalSleeveTakesAFreeLane) {
    const std::vector wires = {wire("w1", 170), wire("w2", 190)};
    // The second sleeve names the same wires in reverse order, so both want the same place.
    const std::vector list = {groupSleeve({"w1", "w2"}, 40, 10), groupSleeve({"w2", "w1"}, 40, 10)};
    const auto sleeves = prepareGroupHeatShrinks({}, list, {}, CableSide::b, wires);
    ASSERT_EQ(sleeves.size(), 2u);
    const double thickness = 12 + 4 * std::sqrt(2.0);
    EXPECT_NEAR(pathBounds(sleeves[0].sleevePath).center().y(), 180, 1e-9);
    // One step is the thickness plus 10, about 27.66. The second sleeve ends up two steps above
    // the first, near y 124.69.
    EXPECT_NEAR(pathBounds(sleeves[1].sleevePath).center().y(), 180 - 2 * (thickness + 10), 1e-9);
    // Sides do not push each other.
    EXPECT_TRUE(prepareGroupHeatShrinks({}, list, {}, CableSide::a, wires).size() == 2u);
}

TEST(GroupHeatShrinks, LooseSleeveAvoidsOtherWires) {
    // A third wire between the members: the sleeve moves off it.
    const std::vector wires = {wire("w1", 160), wire("w3", 180), wire("w2", 200)};
    // The members' mean is y 180, exactly where w3 runs, so the centred position is taken.
    const auto sleeve = prepareLoose(groupSleeve({"w1", "w2"}, 40, 10), wires);
    ASSERT_TRUE(sleeve);
    const QRectF r = sleeve->sleeveBounds;
    // Moving up or down is equally good, as long as more than 3 units stay between w3 and the
    // sleeve.
    EXPECT_TRUE(180 < r.top() - 3 || 180 > r.bottom() + 3);
}

TEST(GroupHeatShrinks, BundleSleeveFollowsTheTwistAxis) {
    const std::vector wires = {wire("w1", 176), wire("w2", 184)};
    // The bundle lists its wires in the opposite order to the sleeve, and still has to be matched
    // to it.
    const GroupHeatShrinkBundleGeometry bundle{{"w2", "w1"}, CableSide::b, QPointF(760, 180), QPointF(840, 200), 90,
                                               QRectF(760, 172, 80, 36)};
    const auto sleeve =
        prepareGroupHeatShrink(&bundle, groupSleeve({"w1", "w2"}, 40, 10, "T"), {}, nullptr, CableSide::b, wires);
    ASSERT_TRUE(sleeve);
    // k = 90 / 100: the axis runs from 9 to 45 units along the twist.
    const QPointF u = QPointF(80, 20) / std::hypot(80.0, 20.0);
    // 10 mm times 0.9 is 9 units, which puts this end near (768.73, 182.18); 50 mm gives 45 units
    // and about (803.66, 190.91).
    const QPointF a0 = QPointF(760, 180) + u * 9;
    const QPointF a1 = QPointF(760, 180) + u * 45;
    EXPECT_NEAR(sleeve->minX, a0.x(), 1e-9);
    EXPECT_NEAR(sleeve->maxX, a1.x(), 1e-9);
    const QPointF n(-u.y(), u.x());
    double extent = 0;
    // Half the thickness is the largest distance from the axis to a corner of the bundle's bounds,
    // here about 27.16 at (840, 172) and (760, 208).
    for (QPointF c : {QPointF(760, 172), QPointF(840, 172), QPointF(760, 208), QPointF(840, 208)}) {
        extent = std::max(extent, std::abs(QPointF::dotProduct(c - a0, n)));
    }
    EXPECT_EQ(sleeve->sleevePath, roundedSleeveAlongAxis(a0, a1, extent));
    ASSERT_TRUE(sleeve->label);
    // The label stays level although the axis slants by about 14 degrees.
    EXPECT_EQ(sleeve->label->angleRadians, 0);
}

TEST(GroupHeatShrinks, ShieldSleeveCoversTheShieldPart) {
    const std::vector wires = {wire("w1", 176), wire("w2", 184)};
    const GroupHeatShrinkShieldGeometry shield{{"w1", "w2"}, CableSide::b, QRectF(750, 168, 40, 24), 20};
    const auto sleeve =
        prepareGroupHeatShrink(nullptr, groupSleeve({"w1", "w2"}, 10, 5), {}, &shield, CableSide::b, wires);
    ASSERT_TRUE(sleeve);
    // 5..15 mm of a 20 mm shield drawn 40 wide: x 760..780.
    const QRectF outline = pathBounds(sleeve->sleevePath);
    // The sleeve has to reach at least 2 units past the covered part at each end, and likewise
    // above and below the 24 high shield, hence 28.
    EXPECT_LE(outline.left(), 758);
    EXPECT_GE(outline.right(), 782);
    EXPECT_NEAR(outline.center().y(), 180, 1e-9);
    EXPECT_GE(outline.height(), 28);
}

TEST(RoundedSleeveAlongAxis, CornersAndDegenerateAxes) {
    // An axis without length has no direction, and a half thickness of 0 encloses nothing; both
    // give an empty path.
    EXPECT_TRUE(roundedSleeveAlongAxis(QPointF(5, 5), QPointF(5, 5), 3).isEmpty());
    EXPECT_TRUE(roundedSleeveAlongAxis(QPointF(0, 0), QPointF(50, 0), 0).isEmpty());
    // The path starts on a straight side, one corner radius in from the end. With a half thickness
    // of 2 the radius can be no larger, so the first point is (2, 2).
    const QPainterPath narrow = roundedSleeveAlongAxis(QPointF(0, 0), QPointF(100, 0), 2);
    EXPECT_EQ(narrow.elementAt(0).x, 2);  // radius 2
    EXPECT_EQ(narrow.elementAt(0).y, 2);
    const QPainterPath wide = roundedSleeveAlongAxis(QPointF(0, 0), QPointF(100, 0), 10);
    EXPECT_EQ(wide.elementAt(0).x, 4);  // radius capped at 4
    EXPECT_EQ(pathBounds(wide), QRectF(0, -10, 100, 20));
}

TEST(GroupHeatShrinks, PaintsFillOutlineAndLabel) {
    const std::vector wires = {wire("w1", 170), wire("w2", 190)};
    const auto sleeve = prepareLoose(groupSleeve({"w1", "w2"}, 60, 10, "G1"), wires);
    ASSERT_TRUE(sleeve);
    RecordingPaintDevice device;
    {
        // The inner scope ends the painter before the recorded operations are read.
        QPainter painter(&device);
        drawGroupHeatShrinks(painter, {*sleeve});
    }
    const auto paths = device.operations(RecordedOperation::Kind::path);
    ASSERT_GE(paths.size(), 2u);
    // The fill comes before the outline, so the stroke is not covered by it.
    EXPECT_EQ(paths[0].brush().color().rgba(), heatShrinkSleeveColor(HeatShrinkColor::black));
    EXPECT_EQ(paths[1].pen().widthF(), 1.25);
    EXPECT_EQ(paths[1].pen().joinStyle(), Qt::RoundJoin);
    // Joining the texts keeps the check independent of how many pieces the label is recorded in.
    EXPECT_TRUE(device.texts().join("").contains("G1"));
}

}  // namespace
}  // namespace veltrion

#include "l10n/app_localizations.h"
#include "models/cable_project.h"
#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "support/random_projects.h"
#include "support/text_overlaps.h"

namespace veltrion {
namespace {

// A group sleeve's dimension whose label falls on a connector's boot, its
// backshell beside it (the random projects of these seeds): moved off each
// part by itself it lands on the next, so it is moved past the whole
// connector, towards the cable, and hides none of the connector's texts.
TEST(GroupHeatShrinkDimensionsTest, ALabelOnABootIsMovedPastTheWholeConnector) {
    using namespace testing_support;
    for (const std::uint32_t seed : {698u, 1451u, 1940u}) {
        const std::unique_ptr<CableProject> project = buildRandomProject(seed);
        // Label widths change with the language, so a layout free of overlaps in one may still
        // collide in the other.
        for (const char* language : {"en", "de"}) {
            const auto painter = createProjectCablePainter(
                *project, DrawingTextCatalog::fromLocalizations(lookupAppLocalizations(QString::fromUtf8(language))),
                LengthDisplaySystem::metric);
            const std::vector<TextOverlap> overlaps = textOverlaps(recordedCableParts(*painter));
            EXPECT_TRUE(overlaps.empty()) << describeRandomProject(seed).toStdString() << " (" << language << "):\n"
                                          << describeTextOverlaps(overlaps).toStdString();
        }
    }
}

}  // namespace
}  // namespace veltrion
