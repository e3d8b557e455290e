/*
 * Checks the twisted paths of wire pairs and quads against worked figures, and the conditions
 * under which no twist is prepared. A test makes wires and a group, derives base paths, lanes and
 * stroke widths from the wires with wireDrawingInputs, and passes these to prepareTwistedPair or
 * prepareTwistedQuad for one cable side. An empty result means that the wires stay straight. The
 * drawn lengths come from the base paths, while the number of cycles comes from the millimetre
 * lengths in the wires, so the two can be varied separately. The expected numbers rest on lanes 68
 * apart, starting at 200.
 */
#include "painters/twisted_group_geometry.h"

#include "painters/wire_group_fixtures.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <limits>
#include <numbers>

namespace veltrion {
namespace {

using namespace testing_support;


QPointF pointAt(const QPainterPath& path, int index) {
    return path.elementAt(index);
}

// The end point of the k-th cubic segment (k = 0 for the lead-in).
QPointF segmentEnd(const QPainterPath& path, int k) {
    // Element 0 is the moveTo, and each cubic then adds two control points and its end point. The
    // lead-in therefore ends at element 3 and the first quarter wave at element 6.
    return pointAt(path, 3 + 3 * k);
}

// QPainterPath stores a cubic as one CurveToElement followed by two CurveToDataElement entries, so
// counting only the first kind gives one per cubic.
int cubicCount(const QPainterPath& path) {
    int count = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        if (path.elementAt(i).type == QPainterPath::CurveToElement) ++count;
    }
    return count;
}

// The tolerance holds for each axis separately, not for the distance between the points.
void expectPointNear(QPointF actual, QPointF expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

TEST(TwistedPair, WorkedFiguresOnBothSides) {
    const auto wires = makeWires(3);
    // The ids are given in reverse, so that the checks on firstWireId and secondWireId show that
    // lane order decides, not the order in the group.
    const auto group =
        makeGroup({.type = WireGroupType::pair, .wireIds = {QStringLiteral("w2"), QStringLiteral("w1")}});
    const WireDrawingInputs in = wireDrawingInputs(wires);

    // Lanes 268 and 336: centre 302; breakout 100 -> lead-in 20, amplitude 17.
    const auto sideB = prepareTwistedPair(in.basePathsB, *group, CableSide::b, in.strokeWidths, in.laneYs, wires);
    // ASSERT leaves the test here if the result is empty, since the lines below dereference it.
    ASSERT_TRUE(sideB.has_value());
    EXPECT_EQ(sideB->firstWireId, QStringLiteral("w1"));
    EXPECT_EQ(sideB->secondWireId, QStringLiteral("w2"));
    expectPointNear(sideB->twistStart, QPointF(720, 302));
    expectPointNear(sideB->twistEnd, QPointF(780, 302));

    // 50 mm over a lay of 30 mm: 2 cycles, 8 quarter waves.
    for (const QPainterPath* path : {&sideB->firstPath, &sideB->secondPath}) {
        EXPECT_EQ(path->elementAt(0).type, QPainterPath::MoveToElement);
        // Eight quarter waves plus a lead-in and a lead-out make ten cubics.
        EXPECT_EQ(cubicCount(*path), 10);
        EXPECT_EQ(path->elementCount(), 1 + 3 * 10);
        expectPointNear(pointAt(*path, 0), QPointF(jacketRight, centreY));
    }
    // The first member starts above the centre line, the strands mirror
    // each other and cross every half cycle.
    expectPointNear(segmentEnd(sideB->firstPath, 0), QPointF(720, 285));
    expectPointNear(segmentEnd(sideB->secondPath, 0), QPointF(720, 319));
    // The twist runs from 720 to 780, and 60 over 8 quarter waves gives steps of 7.5. The first
    // strand goes 285, 302, 319 at x 720, 727.5, 735: one amplitude of 17 above the centre line,
    // on it, and one below, as y grows downwards.
    expectPointNear(segmentEnd(sideB->firstPath, 1), QPointF(727.5, 302));
    expectPointNear(segmentEnd(sideB->firstPath, 2), QPointF(735, 319));
    expectPointNear(segmentEnd(sideB->secondPath, 2), QPointF(735, 285));
    // Two full cycles bring the strand back to the height it started at, and the lead-out then
    // takes it to its own lane at x 800.
    expectPointNear(segmentEnd(sideB->firstPath, 8), QPointF(780, 285));
    expectPointNear(segmentEnd(sideB->firstPath, 9), QPointF(800, 268));
    expectPointNear(segmentEnd(sideB->secondPath, 9), QPointF(800, 336));

    // On side A the x figures are mirrored: the seam lies at 200 and the steps of 7.5 run to the
    // left. The heights stay the same, so the first member again starts above the centre line.
    const auto sideA = prepareTwistedPair(in.basePathsA, *group, CableSide::a, in.strokeWidths, in.laneYs, wires);
    ASSERT_TRUE(sideA.has_value());
    expectPointNear(sideA->twistStart, QPointF(180, 302));
    expectPointNear(sideA->twistEnd, QPointF(120, 302));
    expectPointNear(segmentEnd(sideA->firstPath, 0), QPointF(180, 285));
    expectPointNear(segmentEnd(sideA->firstPath, 1), QPointF(172.5, 302));
    expectPointNear(segmentEnd(sideA->secondPath, 9), QPointF(100, 336));

    const WirePathMap paths = sideB->pathsByWireId();
    ASSERT_EQ(paths.size(), 2u);
    // The map is read by position here, so this also pins the order of its entries: the first
    // member comes before the second.
    EXPECT_EQ(paths.at(0).first, QStringLiteral("w1"));
    EXPECT_EQ(paths.at(1).first, QStringLiteral("w2"));
    EXPECT_EQ(paths.at(0).second, sideB->firstPath);
}

TEST(TwistedPair, WaveIsSmoothAcrossSegmentJoints) {
    const auto wires = makeWires(2);
    const auto group =
        makeGroup({.type = WireGroupType::pair, .wireIds = {QStringLiteral("w0"), QStringLiteral("w1")}});
    const WireDrawingInputs in = wireDrawingInputs(wires);
    const auto pair = prepareTwistedPair(in.basePathsB, *group, CableSide::b, in.strokeWidths, in.laneYs, wires);
    ASSERT_TRUE(pair.has_value());
    const QPainterPath& path = pair->firstPath;
    // At each joint of two quarter waves, the incoming and the outgoing
    // control points lie on one line through the joint.
    for (int k = 1; k < 8; ++k) {
        const QPointF joint = segmentEnd(path, k);
        const QPointF before = pointAt(path, 2 + 3 * k);
        const QPointF after = pointAt(path, 4 + 3 * k);
        const QPointF in1 = joint - before;
        const QPointF out = after - joint;
        // A cross product of zero puts both control arms on one line. That alone would also accept
        // a strand that doubles back or an arm of zero length, so the next check requires both
        // arms to run the same way in x.
        EXPECT_NEAR(in1.x() * out.y() - in1.y() * out.x(), 0, 1e-9) << k;
        EXPECT_GT(in1.x() * out.x(), 0) << k;
    }
}

TEST(TwistedQuad, WorkedFiguresInCableOrder) {
    const auto wires = makeWires(4);
    // The ids are shuffled so that the expected order w0 to w3 can only come from the lanes.
    const auto group = makeGroup(
        {.type = WireGroupType::quad,
         .wireIds = {QStringLiteral("w2"), QStringLiteral("w0"), QStringLiteral("w3"), QStringLiteral("w1")}});
    const WireDrawingInputs in = wireDrawingInputs(wires);
    const auto quad = prepareTwistedQuad(in.basePathsB, *group, CableSide::b, in.strokeWidths, in.laneYs, wires);
    ASSERT_TRUE(quad.has_value());
    EXPECT_EQ(quad->wireIds, (std::vector<QString>{QStringLiteral("w0"), QStringLiteral("w1"), QStringLiteral("w2"),
                                                   QStringLiteral("w3")}));
    ASSERT_EQ(quad->conductorPaths.size(), 4u);
    // Lanes 200 .. 404: centre 302, D = 204, amplitude 23.12.
    const double a = 23.12;
    expectPointNear(quad->twistStart, QPointF(720, 302));
    // Each strand swings around its own line, set off from the centre by 0.12 or 0.04 of the
    // amplitude, and is a quarter cycle apart from its neighbour. Strand 0 starts at its lowest
    // point, 302 - 2.7744 + 23.12 = 322.3456, while strand 1 starts on its line at 301.0752.
    const double atTwistStart[] = {302 - 0.12 * a + a, 302 - 0.04 * a, 302 + 0.04 * a - a, 302 + 0.12 * a};
    // A quarter step later each strand has moved on by a quarter cycle.
    const double afterQuarter[] = {302 - 0.12 * a, 302 - 0.04 * a - a, 302 + 0.04 * a, 302 + 0.12 * a + a};
    for (std::size_t i = 0; i < 4; ++i) {
        expectPointNear(segmentEnd(quad->conductorPaths[i], 0), QPointF(720, atTwistStart[i]), 1e-9);
        expectPointNear(segmentEnd(quad->conductorPaths[i], 1), QPointF(727.5, afterQuarter[i]), 1e-9);
        // Segment 9 is the lead-out after two cycles, where each strand must have returned to its
        // own lane.
        expectPointNear(segmentEnd(quad->conductorPaths[i], 9), QPointF(800, laneY(static_cast<int>(i))));
    }
    const WirePathMap paths = quad->pathsByWireId();
    ASSERT_EQ(paths.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(paths.at(i).first, quad->wireIds[i]);
        EXPECT_EQ(paths.at(i).second, quad->conductorPaths[i]);
    }
}

TEST(TwistedGroups, StraightWhereverAConditionIsUnmet) {
    // Five wires are needed so that the quad further down can skip w3 and still name four existing
    // wires.
    const auto wires = makeWires(5);
    const QString w0 = QStringLiteral("w0"), w1 = QStringLiteral("w1"), w2 = QStringLiteral("w2");
    const QString w3 = QStringLiteral("w3");
    const WireDrawingInputs in = wireDrawingInputs(wires);
    struct Case {
        const char* name;
        GroupSetup setup;
    };
    // Each row spoils one condition and leaves the other fields of GroupSetup at their defaults.
    // The same defaults with w0 and w1 do give a twisted pair in the tests below, so a row fails
    // for the reason it names.
    const Case cases[] = {
        {"not twisted", {.mode = WireGroupConstructionMode::none, .wireIds = {w0, w1}}},
        {"lay length 0", {.layLengthMm = 0, .wireIds = {w0, w1}}},
        {"lay length negative", {.layLengthMm = -30, .wireIds = {w0, w1}}},
        {"lay length infinite", {.layLengthMm = inf, .wireIds = {w0, w1}}},
        {"lay length NaN", {.layLengthMm = nan, .wireIds = {w0, w1}}},
        {"three ids", {.wireIds = {w0, w1, w2}}},
        {"not adjacent", {.wireIds = {w0, w2}}},
        {"one wire twice", {.wireIds = {w0, w0}}},
        {"unknown wire", {.wireIds = {w0, QStringLiteral("gone")}}},
        {"custom group", {.type = WireGroupType::custom, .wireIds = {w0, w1}}},
    };
    for (const Case& c : cases) {
        const auto group = makeGroup(c.setup);
        for (const CableSide side : {CableSide::a, CableSide::b}) {
            const WirePathMap& base = side == CableSide::a ? in.basePathsA : in.basePathsB;
            EXPECT_FALSE(prepareTwistedPair(base, *group, side, in.strokeWidths, in.laneYs, wires)) << c.name;
        }
    }
    const auto pair = makeGroup({.wireIds = {w0, w1}});
    const auto quad = makeGroup({.type = WireGroupType::quad, .wireIds = {w0, w1, w2, w3}});
    const auto gappedQuad = makeGroup({.type = WireGroupType::quad, .wireIds = {w0, w1, w2, QStringLiteral("w4")}});
    // Each function accepts only its own group type, even though the wires themselves would
    // qualify.
    EXPECT_FALSE(prepareTwistedQuad(in.basePathsB, *pair, CableSide::b, in.strokeWidths, in.laneYs, wires));
    EXPECT_FALSE(prepareTwistedPair(in.basePathsB, *quad, CableSide::b, in.strokeWidths, in.laneYs, wires));
    EXPECT_FALSE(prepareTwistedQuad(in.basePathsB, *gappedQuad, CableSide::b, in.strokeWidths, in.laneYs, wires));

    // A member without its path, lane or stroke width.
    for (int missing = 0; missing < 3; ++missing) {
        // A fresh copy in each round makes sure that only one input is missing at a time. w1
        // belongs to both the pair and the quad, so one removal serves both checks.
        WireDrawingInputs partial = in;
        if (missing == 0) partial.basePathsB.remove(w1);
        if (missing == 1) partial.laneYs.remove(w1);
        if (missing == 2) partial.strokeWidths.remove(w1);
        EXPECT_FALSE(
            prepareTwistedPair(partial.basePathsB, *pair, CableSide::b, partial.strokeWidths, partial.laneYs, wires))
            << missing;
        EXPECT_FALSE(
            prepareTwistedQuad(partial.basePathsB, *quad, CableSide::b, partial.strokeWidths, partial.laneYs, wires))
            << missing;
    }
    // A base path without a contour.
    WireDrawingInputs pointPath = in;
    QPainterPath lonePoint;
    // A path with only a moveTo has a position but no segment, so there is no length along which
    // to place a twist.
    lonePoint.moveTo(jacketRight, centreY);
    pointPath.basePathsB.insert(w1, lonePoint);
    EXPECT_FALSE(prepareTwistedPair(pointPath.basePathsB, *pair, CableSide::b, in.strokeWidths, in.laneYs, wires));
}

TEST(TwistedGroups, OutwardLengthLanesAndStrokes) {
    const auto wires = makeWires(4);
    const auto pair = makeGroup({.wireIds = {QStringLiteral("w0"), QStringLiteral("w1")}});
    const auto quad = makeGroup(
        {.type = WireGroupType::quad,
         .wireIds = {QStringLiteral("w0"), QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3")}});

    // A drawn breakout of 40 is the shortest accepted here, and 39.9 is already refused. The
    // lead-in is a fifth of the length, 8 of 40 as it was 20 of 100, which leaves 24 for the twist
    // between 8 and 32 from the jacket.
    const WireDrawingInputs shortBreakout = wireDrawingInputs(wires, 4, 39.9);
    EXPECT_FALSE(prepareTwistedPair(shortBreakout.basePathsB, *pair, CableSide::b, shortBreakout.strokeWidths,
                                    shortBreakout.laneYs, wires));
    const WireDrawingInputs shortest = wireDrawingInputs(wires, 4, 40);
    const auto lead8 =
        prepareTwistedPair(shortest.basePathsA, *pair, CableSide::a, shortest.strokeWidths, shortest.laneYs, wires);
    ASSERT_TRUE(lead8.has_value());
    EXPECT_NEAR(lead8->twistStart.x(), jacketLeft - 8, 1e-9);
    EXPECT_NEAR(lead8->twistEnd.x(), jacketLeft - 32, 1e-9);

    // Coinciding lanes leave no room for a wave.
    WireDrawingInputs sameLane = wireDrawingInputs(wires);
    sameLane.laneYs.insert(QStringLiteral("w1"), laneY(0));
    EXPECT_FALSE(
        prepareTwistedPair(sameLane.basePathsB, *pair, CableSide::b, sameLane.strokeWidths, sameLane.laneYs, wires));

    // Wires as thick as the lane distance, or of unknown thickness.
    for (const double stroke : {68.0, nan}) {
        // The stroke of 68 equals the distance between neighbouring lanes, so nothing is left for
        // a wave. NaN is tried as well because every ordered comparison with it is false, and a
        // check for strokes that are too thick would let it pass.
        const WireDrawingInputs thick = wireDrawingInputs(wires, stroke);
        EXPECT_FALSE(prepareTwistedPair(thick.basePathsB, *pair, CableSide::b, thick.strokeWidths, thick.laneYs, wires))
            << stroke;
    }
    // Up to 34 wide the pair's amplitude stays at 17.
    const WireDrawingInputs wide = wireDrawingInputs(wires, 34);
    const auto widePair =
        prepareTwistedPair(wide.basePathsB, *pair, CableSide::b, wide.strokeWidths, wide.laneYs, wires);
    ASSERT_TRUE(widePair.has_value());
    // The lanes 200 and 268 have their centre at 234, so the first member starts at 217. At a
    // stroke of 34 the room left over, 68 - 34 = 34, is exactly two amplitudes of 17.
    EXPECT_NEAR(segmentEnd(widePair->firstPath, 0).y(), 234 - 17, 1e-9);

    // The quad also wants finite, positive numbers.
    for (const double stroke : {0.0, -1.0, inf}) {
        const WireDrawingInputs bad = wireDrawingInputs(wires, stroke);
        EXPECT_FALSE(prepareTwistedQuad(bad.basePathsB, *quad, CableSide::b, bad.strokeWidths, bad.laneYs, wires))
            << stroke;
    }
    WireDrawingInputs infiniteLane = wireDrawingInputs(wires);
    // w2 is an inner member, so the outer lanes 200 and 404 are still finite and their distance
    // alone would not reveal the bad value.
    infiniteLane.laneYs.insert(QStringLiteral("w2"), inf);
    EXPECT_FALSE(prepareTwistedQuad(infiniteLane.basePathsB, *quad, CableSide::b, infiniteLane.strokeWidths,
                                    infiniteLane.laneYs, wires));
}

TEST(TwistedGroups, BreakoutLengthPerSide) {
    // The paths and lanes come from a separate, unchanged set of wires, so in the checks below
    // only the millimetre lengths differ.
    const WireDrawingInputs in = wireDrawingInputs(makeWires(4));
    const auto pair = makeGroup({.wireIds = {QStringLiteral("w0"), QStringLiteral("w1")}});
    const auto quad = makeGroup(
        {.type = WireGroupType::quad,
         .wireIds = {QStringLiteral("w0"), QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3")}});
    for (const double left : {0.0, -5.0, nan, inf}) {
        auto wires = makeWires(4);
        wires[1]->left = left;
        // The pair only needs its shorter breakout to be usable; the quad
        // needs every one.
        EXPECT_EQ(prepareTwistedPair(in.basePathsA, *pair, CableSide::a, in.strokeWidths, in.laneYs, wires).has_value(),
                  left == inf)
            << left;
        // Only the length on side A was changed, so side B must still twist for every value.
        EXPECT_TRUE(prepareTwistedPair(in.basePathsB, *pair, CableSide::b, in.strokeWidths, in.laneYs, wires)) << left;
        EXPECT_FALSE(prepareTwistedQuad(in.basePathsA, *quad, CableSide::a, in.strokeWidths, in.laneYs, wires)) << left;
        EXPECT_TRUE(prepareTwistedQuad(in.basePathsB, *quad, CableSide::b, in.strokeWidths, in.laneYs, wires)) << left;
    }
    // The shortest breakout sets the cycles: 200 mm over 30 mm would be 7.
    auto wires = makeWires(4);
    // 45 over 30 is 1.5 and rounds up to 2 cycles. If the 200 of w0 were used instead, the path
    // would have 4 * 7 + 2 = 30 cubics rather than 10.
    wires[1]->right = 45;
    wires[0]->right = 200;
    const auto twoCycles = prepareTwistedPair(in.basePathsB, *pair, CableSide::b, in.strokeWidths, in.laneYs, wires);
    ASSERT_TRUE(twoCycles.has_value());
    EXPECT_EQ(cubicCount(twoCycles->firstPath), 4 * 2 + 2);
}

TEST(TwistedGroups, VisibleCycleCount) {
    struct Case {
        double lay;
        double breakout;
        int cycles;
    };
    // The count is the breakout over the lay, rounded to the nearest whole number with halves
    // going up, and kept between 1 and 8. So 40 / 30 gives 1, 250 / 100 gives 3, 849 / 100 gives 8
    // and 20 / 100 is raised to 1. In the last two rows the quotient is far beyond the range of
    // int, and in the final one it overflows to infinity, yet the result must still be 8.
    const Case cases[] = {
        {30, 40, 1},   {30, 45, 2},   {30, 1000, 8},     {100, 20, 1},
        {100, 250, 3}, {100, 849, 8}, {1e-300, 1000, 8}, {1e-320, 1e300, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(visibleTwistedGroupCycleCount(c.lay, c.breakout), c.cycles) << c.lay << " " << c.breakout;
    }
}

}  // namespace
}  // namespace veltrion
