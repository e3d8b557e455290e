/*
 * Paints wires from a uniform set of inputs in which each test changes a little, then checks both
 * what the painter returns and what it drew. The returned paint carries paths, dimensions, splices
 * and free ends, while a recording device or a picture captures the drawing itself. The tests meet
 * the wires again by ids built from their index. The last two tests hand a painter the shapes, and
 * in one case the recording, of an earlier paint and compare its output with that of a painter
 * starting afresh. That handover has to come before the paint call.
 */
#include "painters/wire_painter.h"

#include "painters/painter_recording.h"
#include "painters/prepared_connector.h"
#include "painters/prepared_connector_assembly.h"
#include "painters/scene_hasher.h"
#include "painters/wire_paths.h"
#include "rendering/path_metrics.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPicture>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace veltrion {
namespace {

// Other numbers here depend on this size: 500 divides side A from side B, and half the height,
// 180, is the centre line.
constexpr QSizeF wireDrawingSize(1000, 360);

QString painterWireId(int index) { return QStringLiteral("wp%1").arg(index); }

std::vector<std::shared_ptr<Wire>> painterWires(int count) {
    std::vector<std::shared_ptr<Wire>> wires;
    for (int i = 0; i < count; ++i) {
        // Every wire is an object of its own, so a test can change one wire's breakout without
        // touching the others.
        wires.push_back(std::make_shared<Wire>(basicWireColor(u"Red"), 6, 6, 40, 40, WireOptions{.id = painterWireId(i)}));
    }
    return wires;
}

// Lanes 60 apart, so that a wire-end dimension lies between its own lane
// and the next.
std::vector<double> wireLanes(int count) {
    std::vector<double> ys;
    // Three wires lie at 60, 120 and 180; a fourth adds 240.
    for (int i = 0; i < count; ++i) ys.push_back(60 + 60 * i);
    return ys;
}

WirePainterInputs inputs(int count) {
    WirePainterInputs in;
    in.wireCount = count;
    // A single colour is given for any number of wires, so the painter also meets wires that have
    // no entry of their own here.
    in.wireColors = {basicWireColor(u"Red")};
    in.wires = painterWires(count);
    in.jacketLeft = 300;
    in.jacketRight = 700;
    in.jacketCutLeft = 300;
    in.jacketCutRight = 700;
    return in;
}

// Holding the paint by shared pointer keeps the placed dimensions alive for the pointers that
// dimensionsOnSide returns.
struct Painted {
    std::vector<RecordedOperation> operations;
    std::shared_ptr<const WirePaint> wires;
};

Painted paintWires(WirePainter& painter, int count) {
    Painted result;
    // The callback writes into result by reference, so the returned paint and the recorded
    // operations come from the same paint call.
    result.operations = test::recordedDrawing([&](QPainter& canvas) {
        result.wires = painter.paint(canvas, wireDrawingSize, wireLanes(count));
    });
    return result;
}

// The pointers returned point into the paint's own list, so the paint must outlive them. A
// dimension counts for side A when it starts left of 500, the middle of the drawing, and its text
// must begin with the prefix.
std::vector<const LinearDimensionLayout*> dimensionsOnSide(const WirePaint& painted, CableSide side,
                                                            const QString& prefix) {
    std::vector<const LinearDimensionLayout*> found;
    for (const LinearDimensionLayout& layout : painted.placedDimensions) {
        const bool onA = layout.start.x() < 500;
        if (onA == (side == CableSide::a) && layout.text.startsWith(prefix)) found.push_back(&layout);
    }
    return found;
}

TEST(WirePainterTest, EqualBreakoutsShowOneDimensionAtTheMiddleRepresentative) {
    struct Case {
        int count;
        int representative;
    };
    // The representative is the count halved and rounded down: wire 1 of two or three, wire 2 of
    // four. Their lanes are 120, 120 and 180.
    for (const Case& c : {Case{2, 1}, Case{3, 1}, Case{4, 2}}) {
        WirePainter painter(inputs(c.count));
        const Painted painted = paintWires(painter, c.count);
        const auto breakouts = dimensionsOnSide(*painted.wires, CableSide::a, QStringLiteral("Breakout"));
        ASSERT_EQ(breakouts.size(), 1u) << c.count;
        EXPECT_TRUE(breakouts.front()->text.contains(QStringLiteral("%1× ").arg(c.count))) << breakouts.front()->text.toStdString();
        // The dimension stands below its representative wire's lane, moved
        // on (free ends, no connector) only as far as it takes to clear the
        // wires fanning out below it: a few lanes below the lowest wire.
        const double lane = wireLanes(c.count)[static_cast<std::size_t>(c.representative)];
        EXPECT_GT(breakouts.front()->lineY(), lane) << c.count;
        // For two wires the dimension line must therefore lie between 120 and 120 + 100 = 220.
        EXPECT_LT(breakouts.front()->lineY(), wireLanes(c.count).back() + 100) << c.count;
    }
}

TEST(WirePainterTest, ADifferingBreakoutKeepsEveryWiresOwnDimension) {
    WirePainterInputs in = inputs(3);
    // The other two wires still have equal breakouts, yet they are not merged into a pair: one
    // differing wire gives all three a dimension of their own.
    in.wires[1]->left = 55;
    WirePainter painter(std::move(in));
    const Painted painted = paintWires(painter, 3);
    const auto breakouts = dimensionsOnSide(*painted.wires, CableSide::a, QStringLiteral("Breakout"));
    ASSERT_EQ(breakouts.size(), 3u);
    for (const LinearDimensionLayout* layout : breakouts) EXPECT_FALSE(layout->text.contains(u'×'));
}

TEST(WirePainterTest, ADifferingTerminationLengthSeparatesCoresButNotBreakouts) {
    WirePainterInputs in = inputs(3);
    for (int i = 0; i < 3; ++i) {
        in.terminationsA.push_back(std::make_shared<WireTermination>(WireTerminationOptions{TerminationType::ferrule}));
    }
    // The breakouts stay equal and share one dimension. The two equal lengths of 15 do not share
    // one, because the 18 separates the core dimensions of all three wires.
    in.terminationLengthsA = {15, 15, 18};
    WirePainter painter(std::move(in));
    const Painted painted = paintWires(painter, 3);
    EXPECT_EQ(dimensionsOnSide(*painted.wires, CableSide::a, QStringLiteral("Breakout")).size(), 1u);
    EXPECT_EQ(dimensionsOnSide(*painted.wires, CableSide::a, QStringLiteral("Core")).size(), 3u);
}

TEST(WirePainterTest, WithoutDimensionLabelsNothingIsPlaced) {
    WirePainterInputs in = inputs(4);
    in.showDimensionLabels = false;
    WirePainter painter(std::move(in));
    const Painted painted = paintWires(painter, 4);
    EXPECT_TRUE(painted.wires->placedDimensions.empty());
    // Hiding the dimensions must not hide which ends are free, so this set is still filled with
    // all four wires.
    ASSERT_NE(painted.wires->freeWireIdsBySide.find(CableSide::a), nullptr);
    EXPECT_EQ(painted.wires->freeWireIdsBySide.find(CableSide::a)->size(), 4);
}

TEST(WirePainterTest, MissingWiresAndColoursTakeTheFallbacks) {
    WirePainterInputs in = inputs(3);
    // Only wire 0 keeps its object, so wires 1 and 2 need a fallback; with two colours for three
    // wires, the last one lacks a colour as well.
    in.wires.resize(1);
    in.wireColors = {basicWireColor(u"Red"), basicWireColor(u"Blue")};
    const auto idsBefore = Wire::ids().nextNumber();
    WirePainter painter(std::move(in));
    const Painted painted = paintWires(painter, 3);
    EXPECT_EQ(Wire::ids().nextNumber(), idsBefore);
    // Entry 2 is the path of the third wire, one of the two without an object.
    EXPECT_FALSE(Wire::ids().isReserved(painted.wires->wirePathsBySide.find(CableSide::a)->at(2).first));
    // Every wire has a path on both sides, the two fallback wires with
    // breakout 80 (shown once for both) and core 15.
    EXPECT_EQ(painted.wires->wirePathsBySide.find(CableSide::a)->size(), 3u);
    EXPECT_EQ(painted.wires->wirePathsBySide.find(CableSide::b)->size(), 3u);
    bool found80 = false;
    // The numeric value is compared rather than the text, and the side does not matter: one
    // dimension of 80 anywhere is enough.
    for (const LinearDimensionLayout& layout : painted.wires->placedDimensions) found80 |= layout.value == 80;
    EXPECT_TRUE(found80);
}

TEST(WirePainterTest, ASplicedEndHasNoLabelTerminationOrDimensionsThere) {
    WirePainterInputs in = inputs(3);
    // The splice joins wp0 and wp1 at side B only, which leaves wp2 as the one free end there and
    // all three ends free at side A.
    in.splices = {ElectricalSplice({SpliceConnection(CableSide::b, painterWireId(0)), SpliceConnection(CableSide::b, painterWireId(1))},
                                   QStringLiteral("SP1"))};
    WirePainter painter(std::move(in));
    const Painted painted = paintWires(painter, 3);
    ASSERT_EQ(painted.wires->preparedSplices.size(), 1u);
    const QSet<QString>* freeB = painted.wires->freeWireIdsBySide.find(CableSide::b);
    ASSERT_NE(freeB, nullptr);
    EXPECT_EQ(*freeB, QSet<QString>{painterWireId(2)});
    EXPECT_EQ(painted.wires->freeWireIdsBySide.find(CableSide::a)->size(), 3);
    // Side B keeps the breakout of the free wire only.
    const auto breakoutsB = dimensionsOnSide(*painted.wires, CableSide::b, QStringLiteral("Breakout"));
    ASSERT_EQ(breakoutsB.size(), 1u);
    // One remaining breakout stands for one wire, so it carries no count.
    EXPECT_FALSE(breakoutsB.front()->text.contains(u'×'));
    // One anchor for each of the two connections in the splice.
    EXPECT_EQ(painted.wires->spliceConnectionAnchors.size(), 2u);
}

// Side B ends in a four-cavity housing that seats wp0 and wp1; wp2 has no
// cavity. Nothing of wp2 (wire, termination, label) may reach into the
// housing, so that it never reads as seated in the free cavity beside it;
// side A keeps its free end with its label.
TEST(WirePainterTest, AWireWithoutCavityStaysOutsideTheHousing) {
    std::vector<ConnectorCavity> cavities;
    for (int i = 0; i < 4; ++i) {
        // The cavities get the ids k0 to k3 and the names 1 to 4; the assignment below goes by the
        // ids.
        cavities.emplace_back(QString::number(i + 1), ConnectorCavityOptions{.id = QStringLiteral("k%1").arg(i)});
    }
    const ConnectorType* rectangular = nullptr;
    for (const ConnectorType& type : connectorTypeCatalogue()) {
        if (type.label() == QLatin1String("Generic rectangular")) rectangular = &type;
    }
    ASSERT_NE(rectangular, nullptr);
    const Connector connector(QStringLiteral("XB"),
                              {.id = QStringLiteral("c1"), .type = *rectangular, .cavities = std::move(cavities)});
    const std::vector<double> ys = wireLanes(3);
    const std::vector<double> widths(3, 1.0);
    const PreparedConnector housing = prepareConnector(
        connector, CableSide::b, widths, ys, wireDrawingSize.height() / 2, 800,
        {.assignedRouteIdForCavity = [](const ConnectorCavity& cavity) -> std::optional<QString> {
            // Cavities k2 and k3 get no wire. That leaves wp2 without a seat although the housing
            // has room, which is the case under test.
            if (cavity.id() == QLatin1String("k0")) return painterWireId(0);
            if (cavity.id() == QLatin1String("k1")) return painterWireId(1);
            return std::nullopt;
        }});
    WirePainterInputs in = inputs(3);
    in.connectors = {housing};
    WirePainter painter(std::move(in));
    const Painted painted = paintWires(painter, 3);

    bool labelledOnA = false;
    int drawnOnB = 0;
    for (const RecordedOperation& op : painted.operations) {
        // Recorded operations name the part they belong to, so the owner picks out everything
        // drawn for wp2; operations without a part are passed over.
        if (!op.part || op.part->owner != painterWireId(2)) continue;
        // A text is measured by its recorded rectangle, anything else by its path. The path box
        // leaves out the pen width, so the limit below applies to the geometry and not to the
        // stroke's edge.
        const QRectF box = op.kind == RecordedOperation::Kind::text ? op.rect : op.path().boundingRect();
        // The label is the wire's index plus one, so wp2 shows 3; ending left of 300 puts it
        // outside the jacket on side A.
        if (op.kind == RecordedOperation::Kind::text && op.text == QLatin1String("3") && box.right() < 300) {
            labelledOnA = true;
        }
        // Whatever ends at or before 700, the jacket's right edge, does not belong to side B and
        // is not held to the housing's limit.
        if (box.right() <= 700) continue;
        ++drawnOnB;
        EXPECT_LE(box.right(), housing.body.rect.left() - 12 + 0.01) << op.text.toStdString();
    }
    // Without this count the limit in the loop would also pass if nothing of wp2 had been drawn at
    // side B.
    EXPECT_GT(drawnOnB, 0);
    EXPECT_TRUE(labelledOnA);
    const QPainterPath* pathB = painted.wires->wirePathsBySide.find(CableSide::b)->find(painterWireId(2));
    ASSERT_NE(pathB, nullptr);
    // The path runs outwards from the jacket, so its current position is the free end: 12 units
    // short of the 800 given to prepareConnector.
    EXPECT_NEAR(pathB->currentPosition().x(), 788, 0.01);
}

TEST(WirePainterTest, IndividualShieldDimensionSitsOnTheSideAwayFromTheCentre) {
    struct Case {
        double y;
        double expectedOffset;
    };
    // The centre line is at 180. A wire exactly on it takes its dimension above, one at 250 takes
    // it below. Only the sign of the offset and its least size of 22 are checked, since clearing
    // other things may move the dimension further out.
    for (const Case& c : {Case{180, -22}, Case{250, 22}}) {
        WirePainterInputs in = inputs(1);
        // Only the first end is exposed, with 30, and the dimension is expected at side A.
        in.individualShieldSpecs = {IndividualWireShield(
            IndividualWireShieldMaterial::braid, IndividualWireShieldEnd(IndividualWireShieldMode::exposed, 30),
            IndividualWireShieldEnd(IndividualWireShieldMode::normal, 0))};
        WirePainter painter(std::move(in));
        std::shared_ptr<const WirePaint> painted;
        // Paints directly instead of through paintWires, which would put a single wire on the lane
        // at 60 and not at the height of the case.
        test::recordedDrawing([&](QPainter& canvas) { painted = painter.paint(canvas, wireDrawingSize, {c.y}); });
        ASSERT_EQ(painted->preparedIndividualShields.size(), 1u);
        const auto shields = dimensionsOnSide(*painted, CableSide::a, QStringLiteral("Shield"));
        ASSERT_EQ(shields.size(), 1u) << c.y;
        const double offset = shields.front()->lineY() - c.y;
        // Moved only away from the wire, lane by lane.
        EXPECT_EQ(offset > 0, c.expectedOffset > 0) << c.y;
        EXPECT_GE(std::abs(offset), 22) << c.y;
    }
}

TEST(WirePainterTest, RoutedStretchesAreLeftOutOverTheUnionOfTheirIntervals) {
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(100, 0);
    PreparedGroupWireRouting first;
    first.replacedStartDistance = 20;
    first.replacedEndDistance = 50;
    PreparedGroupWireRouting second;
    second.replacedStartDistance = 40;
    second.replacedEndDistance = 60;
    PreparedGroupWireRouting beyond;
    beyond.replacedStartDistance = 90;
    beyond.replacedEndDistance = 400;
    const auto operations = test::recordedDrawing([&](QPainter& canvas) {
        // The intervals come in unsorted: 40 to 60, 90 to 400 and 20 to 50. Their union on the
        // path of 100 is 20 to 60 and 90 to 100, so two stretches remain, 0 to 20 and 60 to 90.
        // The interval running past the end must leave no tail.
        drawNormalPathOutsideRoutings(canvas, path, QPen(Qt::red, 2), {&second, &beyond, &first});
    });
    const auto paths = test::ofKind(operations, RecordedOperation::Kind::path);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_NEAR(paths[0].path().boundingRect().left(), 0, 1e-6);
    EXPECT_NEAR(paths[0].path().boundingRect().right(), 20, 1e-6);
    EXPECT_NEAR(paths[1].path().boundingRect().left(), 60, 1e-6);
    EXPECT_NEAR(paths[1].path().boundingRect().right(), 90, 1e-6);
}

TEST(WirePainterTest, ATwoColourWireCarriesTwentyFourAlternatingStops) {
    const WireColor twoColours(QStringLiteral("GNYE"), {0xFF00FF00, 0xFFFFFF00});
    const QPen pen = wireStrokePen(twoColours, 3, 200, 800, 100);
    const QGradient* gradient = pen.brush().gradient();
    ASSERT_NE(gradient, nullptr);
    ASSERT_EQ(gradient->stops().size(), 24);
    // The gradient repeats beyond its own ends, so the colours go on along a wire longer than one
    // run of the stops; the last stop lies at exactly 1.0, where the next run begins.
    EXPECT_EQ(gradient->spread(), QGradient::RepeatSpread);
    EXPECT_EQ(gradient->stops()[0].second, QColor(0xFF00FF00));
    EXPECT_EQ(gradient->stops()[1].second, QColor(0xFFFFFF00));
    EXPECT_DOUBLE_EQ(gradient->stops()[23].first, 1.0);
    EXPECT_EQ(pen.capStyle(), Qt::RoundCap);
}

// A wire that hardly shows on white paper (white, yellow, a band of white)
// is stroked first half a unit wider on either side in the outline colour
// of single wires, then in its own colour; any other wire once, in its own.
TEST(WirePainterTest, AWireThatHardlyShowsOnPaperHasAnEdge) {
    WirePainterInputs in = inputs(4);
    in.wireColors = {basicWireColor(u"White"), basicWireColor(u"Red"), basicWireColor(u"Yellow"),
                     WireColor(QStringLiteral("White/Blue"), {0xFFFFFFFF, 0xFF0000FF})};
    WirePainter painter(std::move(in));
    const Painted painted = paintWires(painter, 4);
    // In the order of the wires and of the colours above: white, red, yellow and white with blue.
    // Red is the only one without an edge.
    const bool edged[] = {true, false, true, true};
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        for (const auto& [id, path] : *painted.wires->wirePathsBySide.find(side)) {
            // Cutting off the two letters in front leaves the index, so wp3 gives 3.
            const int i = id.mid(2).toInt();
            std::vector<const RecordedOperation*> strokes;
            // Strokes are recognised by having exactly the wire's path. The edge must therefore
            // run along the very same path, not along an outline around it.
            for (const RecordedOperation& op : painted.operations)
                if (op.kind == RecordedOperation::Kind::path && op.path() == path) strokes.push_back(&op);
            ASSERT_EQ(strokes.size(), edged[i] ? 2u : 1u) << id.toStdString();
            // The last stroke lies on top and is the wire in its own colour; with an edge, the
            // first stroke is the wider one beneath it.
            const QPen& wire = strokes.back()->pen();
            EXPECT_NE(wire.color(), QColor(0xFF263238)) << id.toStdString();
            if (!edged[i]) continue;
            const QPen& edge = strokes.front()->pen();
            EXPECT_EQ(edge.color(), QColor(0xFF263238)) << id.toStdString();
            // Half a unit on either side makes the edge's pen one unit wider than the wire's.
            EXPECT_DOUBLE_EQ(edge.widthF(), wire.widthF() + 1) << id.toStdString();
            EXPECT_EQ(edge.capStyle(), wire.capStyle()) << id.toStdString();
        }
    }
}

// A housing at side B that seats the wires in reverse order: every lead-in
// crosses every other.
PreparedConnector reversedHousing(int count) {
    std::vector<ConnectorCavity> cavities;
    for (int i = 0; i < count; ++i) {
        cavities.emplace_back(QString::number(i + 1), ConnectorCavityOptions{.id = QStringLiteral("k%1").arg(i)});
    }
    const ConnectorType* rectangular = nullptr;
    for (const ConnectorType& type : connectorTypeCatalogue()) {
        if (type.label() == QLatin1String("Generic rectangular")) rectangular = &type;
    }
    const Connector connector(QStringLiteral("XB"),
                              {.id = QStringLiteral("c1"), .type = *rectangular, .cavities = std::move(cavities)});
    return prepareConnector(connector, CableSide::b, std::vector<double>(static_cast<std::size_t>(count), 1.0),
                            wireLanes(count), wireDrawingSize.height() / 2, 800,
                            {.assignedRouteIdForCavity = [count](const ConnectorCavity& cavity) -> std::optional<QString> {
                                // With four wires k0 takes wp3, k1 takes wp2, k2 takes wp1 and k3
                                // takes wp0. The lanes run the other way, which is what makes the
                                // lead-ins cross.
                                return painterWireId(count - 1 - cavity.id().mid(1).toInt());
                            }});
}

// Returns the paint commands as bytes, so that two paints can be compared exactly. The painter
// must end before the data is read, hence the inner scope. The byte array copies the data and so
// outlives the picture; made, if given, receives the paint.
QByteArray pictureOf(WirePainter& painter, int count, std::shared_ptr<const WirePaint>* made = nullptr) {
    QPicture picture;
    {
        QPainter canvas(&picture);
        std::shared_ptr<const WirePaint> painted = painter.paint(canvas, wireDrawingSize, wireLanes(count));
        if (made) *made = std::move(painted);
    }
    return QByteArray(picture.data(), picture.size());
}

// A painter that shares what an earlier one made (crossing lead-ins, a
// side's lead-ins whole, measures, stroked stretches, wire-end layouts,
// straight paths and pens, filed obstacles, the assemblies' text
// obstacles) draws bit for bit what a fresh one draws, whatever input the
// change reached.
TEST(WirePainterTest, SharingAnEarlierPaintsShapesDrawsWhatAFreshPaintDraws) {
    constexpr int count = 4;
    // Each call builds new wires and a new housing before applying the change. Apart from what a
    // change itself captures, the painters of a case hold no common input objects, so equality has
    // to be found in the values.
    const auto inputsWith = [&](const std::function<void(WirePainterInputs&)>& change) {
        WirePainterInputs in = inputs(count);
        in.connectors = {reversedHousing(count)};
        change(in);
        return in;
    };
    using Change = std::function<void(WirePainterInputs&)>;
    const Change none = [](WirePainterInputs&) {};
    // A termination the model edits in place: both paints hold it.
    const auto editedInPlace =
        std::make_shared<WireTermination>(WireTerminationOptions{TerminationType::stripped, false});
    const auto prepared = [](double stripMm) {
        // The drawn length stays 7 whatever strip length is given. Going from 7 to 9 therefore
        // changes the stated length alone, which a comparison of the drawn length would not
        // notice.
        return PreparedConductorPreparation{.validStripLengthMm = stripMm,
                                            .validTinningLengthMm = std::nullopt,
                                            .drawnStripLength = 7};
    };
    const auto withStripRows = [&](WirePainterInputs& in) {
        in.showStripTinningLengths = true;
        // Wire 0 has no preparation, wire 1 has one, and the list ends there although four wires
        // are painted.
        in.preparationsA = {std::nullopt, prepared(7)};
    };
    // Each wire's own dimensions, none standing for several.
    const auto distinctBreakouts = [](WirePainterInputs& in) {
        // Breakouts of 40, 41, 42 and 43 keep the dimensions from being merged into one with a
        // count.
        for (std::size_t i = 0; i < in.wires.size(); ++i) in.wires[i]->left = 40 + static_cast<double>(i);
    };
    // Wire 1 seated in no cavity and reaching into the housing: its path
    // stops short of the housing and of what stands in front of it.
    const Change unseated = [](WirePainterInputs& in) {
        // Without an anchor the wire has no seat, so the housing and whatever stands before it
        // decide where its path ends. That makes the path depend on the housing's anchor and body,
        // which the cases using this change then edit.
        in.connectors.front().cavityAnchorsByRouteId.remove(painterWireId(1));
        in.jacketRight = 720;
    };
    // A backshell and a boot in front of the housing, each wire with its
    // own breakout dimension beside it: the dimensions' texts keep clear
    // of the assembly's outlines.
    const Change fitted = [&](WirePainterInputs& in) {
        // Distinct breakouts at side B, 40 to 43, give every wire its own dimension text there.
        for (std::size_t i = 0; i < in.wires.size(); ++i) in.wires[i]->right = 40 + static_cast<double>(i);
        const PreparedConnector& housing = in.connectors.front();
        PreparedConnectorAssembly assembly{.housing = housing,
                                           .backshell = prepareConnectorBackshell(ConnectorBackshell(40), housing),
                                           .boot = std::nullopt,
                                           .bounds = {},
                                           .obstacles = {}};
        // The boot is built from the backshell, so it can only be filled in once the assembly
        // holds one; the bounds and obstacles below need both.
        assembly.boot = prepareConnectorBoot(assembly.backshell, ConnectorBoot(20), housing);
        assembly.bounds = housing.bounds.united(assembly.backshell->bounds).united(assembly.boot->bounds);
        assembly.obstacles = {housing.bounds, assembly.backshell->bounds, assembly.boot->bounds};
        in.connectorAssemblies = std::make_shared<const std::vector<PreparedConnectorAssembly>>(
            std::vector<PreparedConnectorAssembly>{std::move(assembly)});
    };
    // One field of the fitted assembly edited alone, its bounds and
    // obstacles left as they were.
    const auto fittedEdit = [](const std::function<void(PreparedConnectorAssembly&)>& edit) -> Change {
        // The edit is captured by value because the returned change is called after fittedEdit has
        // returned.
        return [edit](WirePainterInputs& in) {
            // The inputs hold the assemblies as a shared constant list, so the edit works on a
            // copy that then replaces it. The list must already exist, which is why these cases
            // apply fitted first.
            std::vector<PreparedConnectorAssembly> assemblies = *in.connectorAssemblies;
            edit(assemblies.front());
            in.connectorAssemblies = std::make_shared<const std::vector<PreparedConnectorAssembly>>(assemblies);
        };
    };
    struct Case {
        const char* name;
        // What both paints are given, and the edit between them.
        Change both;
        // Applied on top of both, and only for the two later painters.
        Change edit;
    };
    const std::vector<Case> cases{
        {"unchanged", none, none},
        {"a breakout at side A", none, [](WirePainterInputs& in) { in.wires[1]->left = 55; }},
        {"a breakout at side B", none, [](WirePainterInputs& in) { in.wires[1]->right = 55; }},
        {"a lane at side B", none,
         [](WirePainterInputs& in) {
             // Replaces the anchor under which wp0 was seated, so that its lead-in alone ends
             // elsewhere.
             in.connectors.front().cavityAnchorsByRouteId.insert(painterWireId(0), QPointF(820, 75));
         }},
        {"a termination at side A", none,
         [](WirePainterInputs& in) {
             in.terminationsA = {nullptr, std::make_shared<WireTermination>(
                                              WireTerminationOptions{TerminationType::ferrule, false})};
         }},
        {"a termination's type edited in place",
         [&](WirePainterInputs& in) {
             // Both paints hold the same termination object, so comparing pointers finds no
             // difference. The earlier paint's type has to be remembered as a value for the change
             // to be noticed.
             in.showStripTinningLengths = true;
             in.terminationsA = {nullptr, editedInPlace};
         },
         [&](WirePainterInputs&) { editedInPlace->setType(TerminationType::tinned); }},
        {"a termination length", none, [](WirePainterInputs& in) { in.terminationLengthsA = {15, 15, 15, 9}; }},
        {"a preparation at side A", none,
         [&](WirePainterInputs& in) { in.preparationsA = {std::nullopt, prepared(7)}; }},
        {"a strip length", withStripRows,
         [&](WirePainterInputs& in) { in.preparationsA = {std::nullopt, prepared(9)}; }},
        {"strip rows shown", none, [](WirePainterInputs& in) { in.showStripTinningLengths = true; }},
        {"inches", distinctBreakouts,
         [](WirePainterInputs& in) { in.lengthSystem = LengthDisplaySystem::imperial; }},
        {"the jacket cut at side A", none, [](WirePainterInputs& in) { in.jacketCutLeft = 280; }},
        {"the jacket at side A", none, [](WirePainterInputs& in) { in.jacketLeft = 290; }},
        {"a wire's colour", none,
         [](WirePainterInputs& in) { in.wireColors = {basicWireColor(u"Red"), basicWireColor(u"Blue")}; }},
        {"a wire's cross-section", none, [](WirePainterInputs& in) { in.wires[2]->crossSectionMm2 = 6; }},
        {"a label where the breakouts' dimension stands", none,
         [](WirePainterInputs& in) {
             // The inputs keep only a pointer to the board, so it has to outlive every paint that
             // uses it; being static, it is also built just once.
             static const PlacementBoard labelled = [] {
                 PlacementBoard board;
                 // The plate covers x 720 to 780 and y 300 to 320, at side B and below the lowest
                 // lane at 240.
                 board.enter(BoardKind::plate, QRectF(720, 300, 60, 20), SceneLayer::groupLabels);
                 return board;
             }();
             in.board = &labelled;
         }},
        {"a sleeve at side B", none,
         [](WirePainterInputs& in) {
             in.heatShrinksB = {HeatShrink({.targetType = HeatShrinkTargetType::wire,
                                            .wireIds = {painterWireId(1)},
                                            .lengthMm = 20})};
         }},
        {"the housing's bounds", none, [](WirePainterInputs& in) { in.connectors.front().bounds.translate(-40, 0); }},
        {"the jacket at side B", none, [](WirePainterInputs& in) { in.jacketRight = 690; }},
        {"the housing's direction", none,
         [](WirePainterInputs& in) { in.connectors.front().direction = QPointF(1, 0.25); }},
        {"the housing's anchor", unseated, [](WirePainterInputs& in) { in.connectors.front().anchor.rx() += 6; }},
        {"the housing's body", unseated,
         [](WirePainterInputs& in) { in.connectors.front().body.rect.translate(0, 200); }},
        {"an assembly in front of the housing", unseated,
         [](WirePainterInputs& in) {
             const PreparedConnector& housing = in.connectors.front();
             // Reaches 20 units further left than the housing, so the unseated wire has to stop
             // earlier although the housing itself is unchanged.
             const QRectF bounds = housing.bounds.adjusted(-20, 0, 0, 0);
             in.connectorAssemblies = std::make_shared<const std::vector<PreparedConnectorAssembly>>(
                 std::vector<PreparedConnectorAssembly>{{.housing = housing,
                                                         .backshell = std::nullopt,
                                                         .boot = std::nullopt,
                                                         .bounds = bounds,
                                                         .obstacles = {bounds}}});
         }},
        {"a fitted assembly unchanged", fitted, none},
        {"the fitted housing's bounds", fitted,
         fittedEdit([](PreparedConnectorAssembly& assembly) { assembly.housing.bounds.adjust(-30, 0, 0, 0); })},
        {"the backshell's outline", fitted,
         fittedEdit([](PreparedConnectorAssembly& assembly) {
             // Takes only the outline of a backshell made with 70 and puts it on the one made with
             // 40. Bounds and obstacles keep their old values, so only a comparison of the outline
             // itself reveals the edit.
             assembly.backshell->outline = prepareConnectorBackshell(ConnectorBackshell(70), assembly.housing).outline;
         })},
        {"the boot's outline", fitted,
         fittedEdit([](PreparedConnectorAssembly& assembly) {
             // The same for the boot, whose outline now comes from 60 and not 20 on an unchanged
             // backshell.
             assembly.boot->outline =
                 prepareConnectorBoot(assembly.backshell, ConnectorBoot(60), assembly.housing).outline;
         })},
        {"the boot taken off", fitted, fittedEdit([](PreparedConnectorAssembly& assembly) { assembly.boot.reset(); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WirePainter earlier(inputsWith(c.both));
        std::shared_ptr<const WirePaint> earlierPaint;
        // The picture is dropped here; the call serves to paint once and keep the shapes. It must
        // come before the edit is applied, or the termination edited in place would already have
        // its new type in the earlier paint.
        pictureOf(earlier, count, &earlierPaint);
        ASSERT_NE(earlierPaint->shapes, nullptr);
        const Change afterEdit = [&](WirePainterInputs& in) {
            // The order matters: an edit may build on what both has set up, as those of the fitted
            // assembly do.
            c.both(in);
            c.edit(in);
        };
        WirePainter fresh(inputsWith(afterEdit));
        WirePainter sharing(inputsWith(afterEdit));
        // Has to precede the painting inside pictureOf, or nothing would be shared.
        sharing.shareShapesOf(earlierPaint->shapes);
        std::shared_ptr<const WirePaint> sharingPaint;
        std::shared_ptr<const WirePaint> freshPaint;
        // Both paints are also filled in here, for the comparison of the paths below.
        EXPECT_EQ(pictureOf(sharing, count, &sharingPaint), pictureOf(fresh, count, &freshPaint));
        for (const CableSide side : {CableSide::a, CableSide::b}) {
            const WirePathMap& shared = *sharingPaint->wirePathsBySide.find(side);
            const WirePathMap& own = *freshPaint->wirePathsBySide.find(side);
            // Compared first and with a stop on failure, because the loop dereferences what it
            // finds in the shared map under the fresh map's ids.
            ASSERT_EQ(shared.keys(), own.keys());
            for (const auto& [id, path] : own) EXPECT_TRUE(sameElements(*shared.find(id), path)) << id.toStdString();
        }
    }
}

// A paint recorded on a plain recording, as a scene records the wires.
std::shared_ptr<const IndexedRecording> recordedPaint(WirePainter& painter, int count,
                                                      const std::function<void(QPainter&)>& setUp,
                                                      std::shared_ptr<const WirePaint>* made = nullptr) {
    // The set-up runs before the painter starts, so its transform, opacity and hints are the state
    // the wires are painted from. The canvas is ended before the operations are taken from the
    // device.
    PlainRecordingPaintDevice device;
    QPainter canvas(&device);
    setUp(canvas);
    std::shared_ptr<const WirePaint> painted = painter.paint(canvas, wireDrawingSize, wireLanes(count));
    if (made) *made = std::move(painted);
    canvas.end();
    return std::make_shared<const IndexedRecording>(device.takeOperations());
}

QString digestOf(const IndexedRecording& recording) {
    SceneHasher hasher;
    for (const RecordedOperation& operation : recording.operations()) {
        hasher.add(operation);
        // The clip state goes in beside the operation, so recordings that differ in nothing else
        // still get different digests.
        hasher.addInteger(static_cast<std::uint64_t>(operation.clipState));
    }
    return hasher.hex();
}

// Whether a text of `later` was copied from `earlier` rather than drawn
// again: a copy shares the characters.
bool takesOverATextOf(const IndexedRecording& later, const IndexedRecording& earlier) {
    for (const RecordedOperation& operation : later.operations()) {
        if (operation.kind != RecordedOperation::Kind::text) continue;
        for (const RecordedOperation& before : earlier.operations()) {
            // Compares the addresses of the characters, not the characters. QString copies share
            // their buffer, while a text formatted anew has its own even if it reads the same. One
            // shared text is enough for true, so this tells whether anything was taken over, not
            // how much.
            if (before.kind == RecordedOperation::Kind::text && before.text.constData() == operation.text.constData())
                return true;
        }
    }
    return false;
}

// A painter handed an earlier paint's recording records, dimension for
// dimension, what a fresh painter records, whether the dimensions are
// taken over or drawn again because the edit or the state they start
// from differs.
TEST(WirePainterTest, TakingOverAnEarlierPaintsDimensionsRecordsWhatAFreshPaintRecords) {
    constexpr int count = 4;
    const auto inputsWith = [&](const std::function<void(WirePainterInputs&)>& change) {
        WirePainterInputs in = inputs(count);
        change(in);
        return in;
    };
    // The state the first recording starts from. Dimensions are expected to be taken over only in
    // the cases that start from this same state.
    const auto scaled = [](QPainter& canvas) {
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.scale(2, 2);
    };
    WirePainter first(inputsWith([](WirePainterInputs&) {}));
    std::shared_ptr<const WirePaint> firstPaint;
    // Made once and used by all the cases; holding it here keeps its texts alive for the
    // comparison of addresses.
    const std::shared_ptr<const IndexedRecording> firstRecording = recordedPaint(first, count, scaled, &firstPaint);
    struct Case {
        const char* name;
        std::function<void(WirePainterInputs&)> change;
        std::function<void(QPainter&)> setUp;
        // Stays true for the changed breakout too, since a single text carried over is enough.
        bool takenOver;
    };
    const std::vector<Case> cases{
        {"unchanged", [](WirePainterInputs&) {}, scaled, true},
        {"a breakout at side A", [](WirePainterInputs& in) { in.wires[1]->left = 55; }, scaled, true},
        {"another transform", [](WirePainterInputs&) {},
         [&](QPainter& canvas) {
             // Shifting by 1 after scaling by 2 moves the drawing by 2 device units, a difference
             // in the transform alone.
             scaled(canvas);
             canvas.translate(0, 1);
         },
         false},
        {"another opacity", [](WirePainterInputs&) {},
         [&](QPainter& canvas) {
             scaled(canvas);
             canvas.setOpacity(0.5);
         },
         false},
        {"without antialiasing", [](WirePainterInputs&) {}, [](QPainter& canvas) { canvas.scale(2, 2); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WirePainter fresh(inputsWith(c.change));
        WirePainter taking(inputsWith(c.change));
        // Passing the recording along with the shapes is what lets the painter copy recorded
        // dimensions; the test before this one passes the shapes alone.
        taking.shareShapesOf(firstPaint->shapes, firstRecording);
        const std::shared_ptr<const IndexedRecording> taken = recordedPaint(taking, count, c.setUp);
        // The fresh painter starts from the same set-up, so the digests compare like with like.
        EXPECT_EQ(digestOf(*taken), digestOf(*recordedPaint(fresh, count, c.setUp)));
        // Equal digests alone would also come from a painter that redraws everything or copies
        // everything. This check tells whether texts were in fact carried over, or drawn again
        // where the starting state differs.
        EXPECT_EQ(takesOverATextOf(*taken, *firstRecording), c.takenOver);
    }
}

}  // namespace
}  // namespace veltrion
