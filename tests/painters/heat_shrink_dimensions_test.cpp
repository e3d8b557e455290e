#include "painters/heat_shrink_dimensions.h"

#include "painters/group_heat_shrinks.h"
#include "painters/wire_group_visual_layout.h"
#include "rendering/drawing_rect.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace veltrion {
namespace {

const QRectF body(250, 130, 500, 100);

HeatShrink cableSleeve(double lengthMm, double offsetMm) {
    return HeatShrink({.lengthMm = lengthMm, .offsetFromCableBodyMm = offsetMm});
}

TEST(CableHeatShrinkDimensions, OverlappingDimensionsTakeTheNextLaneUp) {
    const auto layouts = cableHeatShrinkDimensionLayouts(body, LengthDisplaySystem::metric,
                                                         {cableSleeve(10, 12), cableSleeve(10, 0)}, {}, 1000);
    ASSERT_EQ(layouts.size(), 2u);
    // Sorted by the sleeve's left edge: the sleeve at offset 0 comes first.
    EXPECT_EQ(layouts[0].start, QPointF(250, 124 - 44));
    EXPECT_EQ(layouts[0].end, QPointF(255, 124 - 44));
    EXPECT_EQ(layouts[1].start, QPointF(256, 124 - 62));
    EXPECT_EQ(layouts[1].value, 10);
    // More than three lanes off its sleeve, the second reaches the sleeve's
    // outline with extension lines; the first, in the lane nearest it, does
    // without.
    EXPECT_FALSE(layouts[0].startExtensionOrigin);
    ASSERT_TRUE(layouts[1].startExtensionOrigin);
    EXPECT_EQ(layouts[1].startExtensionOrigin->x(), 256);
    EXPECT_GT(layouts[1].startExtensionOrigin->y(), 124);
    EXPECT_LT(layouts[1].startExtensionOrigin->y(), 130);
}

TEST(CableHeatShrinkDimensions, FarApartBothTakeTheFirstLane) {
    const auto layouts =
        cableHeatShrinkDimensionLayouts(body, LengthDisplaySystem::metric, {cableSleeve(25, 0)}, {cableSleeve(25, 0)}, 1000);
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0].lineY(), 80);
    EXPECT_EQ(layouts[1].lineY(), 80);
    EXPECT_EQ(layouts[1].start.x(), 737.5);
    EXPECT_TRUE(cableHeatShrinkDimensionLayouts(body, LengthDisplaySystem::metric, {cableSleeve(25, 0)}, {}, 0).empty());
}

TEST(CableHeatShrinkDimensions, TextShowsLengthAndSignedOffset) {
    const auto text = [](double offsetMm) {
        return cableHeatShrinkDimensionLayouts(body, LengthDisplaySystem::metric, {cableSleeve(25, offsetMm)}, {}, 1000)
            .front()
            .text;
    };
    EXPECT_EQ(text(5), QStringLiteral("Heat shrink 25 · offset +5"));
    EXPECT_EQ(text(0), QStringLiteral("Heat shrink 25 · offset 0"));
    EXPECT_EQ(text(-3), QStringLiteral("Heat shrink 25 · offset -3"));
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

TEST(CableShieldDimensionLane, StaysAboveTheBodyAndClearOfTheFirstBreakout) {
    const double separation = dimensionTextLaneSeparation("Shield 25", "Breakout 100");
    // A first wire lane far below the body: 22 above the body.
    EXPECT_EQ(cableShieldDimensionLaneY(body, "Shield 25", "Breakout 100", 400), 108);
    // A first wire lane near the top: its breakout label needs the room.
    EXPECT_DOUBLE_EQ(cableShieldDimensionLaneY(body, "Shield 25", "Breakout 100", 60), 60 + 22 - separation);
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// A sleeve over loose wires below the body's centre line (y 180).
PreparedGroupHeatShrink looseSleeve(QRectF bounds) {
    PreparedGroupHeatShrink sleeve;
    sleeve.side = CableSide::b;
    sleeve.sleeveBounds = bounds;
    sleeve.minX = bounds.left() + 0.625;
    sleeve.maxX = bounds.right() - 0.625;
    sleeve.lengthMm = 40;
    return sleeve;
}

std::vector<LinearDimensionLayout> groupDimensions(const std::vector<PreparedGroupHeatShrink>& sleeves,
                                                   std::vector<QRectF> obstacles = {},
                                                   std::vector<LinearDimensionLayout> placed = {}) {
    return groupHeatShrinkDimensionLayouts(body, {}, LengthDisplaySystem::metric, obstacles, placed, sleeves);
}

const QRectF lowSleeve(800, 250, 200, 20);

TEST(GroupHeatShrinkDimensions, AwayFromTheBodyWhenFree) {
    const auto layouts = groupDimensions({looseSleeve(lowSleeve)});
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0].lineY(), 270 + 14);
    EXPECT_EQ(layouts[0].startExtensionOrigin, QPointF(800.625, 272));
    EXPECT_EQ(layouts[0].end.x(), 999.375);
    EXPECT_EQ(layouts[0].text, "Heat shrink 40");
    EXPECT_EQ(layouts[0].value, 40);
    // A sleeve above the centre line puts it above.
    EXPECT_EQ(groupDimensions({looseSleeve(QRectF(800, 60, 200, 20))})[0].lineY(), 60 - 14);
}

TEST(GroupHeatShrinkDimensions, BlockedSideGivesWayToTheOther) {
    EXPECT_EQ(groupDimensions({looseSleeve(lowSleeve)}, {QRectF(850, 280, 20, 4)})[0].lineY(), 250 - 14);
    // A sleeve in the way counts like an obstacle; so does a placed dimension.
    const auto both = groupDimensions({looseSleeve(lowSleeve), looseSleeve(QRectF(800, 285, 200, 20))});
    EXPECT_EQ(both[0].lineY(), 250 - 14);
    // Both blocked in round 0: the next round, 18 further out.
    const auto next = groupDimensions({looseSleeve(lowSleeve)}, {QRectF(850, 280, 20, 4), QRectF(850, 232, 20, 4)});
    EXPECT_EQ(next[0].lineY(), 270 + 14 + 18);
}

// A text beside the sleeve (a splice's reference) where an extension line
// runs: the side whose free round would have its extension lines run
// through the text gives way to the other side; where both sides would,
// the first free round is kept.
TEST(GroupHeatShrinkDimensions, ExtensionLinesKeepOffTexts) {
    const QRectF underStart(795, 276, 16, 8);
    const QRectF overStart(795, 236, 16, 8);
    const std::vector<QRectF> bothFirstRoundsBlocked{QRectF(850, 280, 20, 4), QRectF(850, 232, 20, 4)};
    const auto lineY = [&](std::vector<QRectF> obstacles, std::vector<QRectF> texts) {
        return groupHeatShrinkDimensionLayouts(body, {}, LengthDisplaySystem::metric, obstacles, {},
                                               {looseSleeve(lowSleeve)}, texts)[0]
            .lineY();
    };
    EXPECT_EQ(lineY({}, {underStart}), 250 - 14);
    // Under the end's extension line, past the first round: the second
    // round below crosses it, the second above does not.
    EXPECT_EQ(lineY(bothFirstRoundsBlocked, {QRectF(990, 290, 16, 8)}), 250 - 14 - 18);
    // Beyond the free round, off the extension lines' x, or on the
    // sleeve's other side, a text does not count.
    EXPECT_EQ(lineY({}, {QRectF(795, 330, 16, 8)}), 270 + 14);
    EXPECT_EQ(lineY(bothFirstRoundsBlocked, {QRectF(850, 300, 16, 8)}), 270 + 14 + 18);
    EXPECT_EQ(lineY(bothFirstRoundsBlocked, {overStart}), 270 + 14 + 18);
    // Through a text on both sides: the first free round.
    EXPECT_EQ(lineY({}, {underStart, overStart}), 270 + 14);
}

TEST(GroupHeatShrinkDimensions, FewestCrossedWiresWin) {
    PreparedGroupHeatShrink sleeve = looseSleeve(lowSleeve);
    PreparedGroupWireRouting routing;
    routing.leadOutPath.moveTo(999, 270);
    routing.leadOutPath.lineTo(999, 300);
    routing.path = routing.leadOutPath;
    routing.strokeWidth = 2;
    sleeve.wireRoutings.push_back(routing);
    EXPECT_EQ(groupDimensions({sleeve})[0].lineY(), 250 - 14);
}

// In a crowded fan-out the wires pass under both first candidates' texts:
// the dimension keeps the first round (its text readable on its plate),
// in the direction away from the body, and is not pushed outward to a round
// the wires leave free.
TEST(GroupHeatShrinkDimensions, WiresUnderTheTextDoNotPushItAway) {
    PreparedGroupHeatShrink sleeve = looseSleeve(lowSleeve);
    for (const double x : {880.0, 900.0, 920.0}) {
        PreparedGroupWireRouting routing;
        routing.leadOutPath.moveTo(x, 200);
        routing.leadOutPath.lineTo(x, 320);
        routing.path = routing.leadOutPath;
        routing.strokeWidth = 2;
        sleeve.wireRoutings.push_back(routing);
    }
    const auto layouts = groupDimensions({sleeve});
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0].lineY(), 270 + 14);
    EXPECT_EQ(layouts[0].startExtensionOrigin, QPointF(800.625, 272));
}

// A sleeve drawn along its axis from `a0` to `a1`, as a twisted group's
// is, below the body's centre line.
PreparedGroupHeatShrink sleeveAlongAxis(QPointF a0, QPointF a1) {
    PreparedGroupHeatShrink sleeve;
    sleeve.side = CableSide::b;
    sleeve.sleevePath = roundedSleeveAlongAxis(a0, a1, 10);
    sleeve.sleeveBounds = inflatedRect(sleeve.sleevePath.boundingRect(), 0.625);
    sleeve.minX = std::min(a0.x(), a1.x());
    sleeve.maxX = std::max(a0.x(), a1.x());
    sleeve.lengthMm = 40;
    return sleeve;
}

// The rounded ends leave the corners of a sleeve's bounds empty: the
// extension lines run on to the outline at each end, below the sleeve and,
// with that side blocked, above it, on a straight and a slanting sleeve.
TEST(GroupHeatShrinkDimensions, ExtensionLinesReachTheDrawnOutline) {
    struct Case {
        const char* name;
        QPointF a0;
        QPointF a1;
    };
    for (const Case& c : {Case{"straight", {810, 260}, {990, 260}}, Case{"slanting", {810, 252}, {990, 268}}}) {
        for (const bool blockedBelow : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (blockedBelow ? " above" : " below"));
            const PreparedGroupHeatShrink sleeve = sleeveAlongAxis(c.a0, c.a1);
            std::vector<QRectF> obstacles;
            if (blockedBelow) obstacles.push_back(QRectF(850, sleeve.sleeveBounds.bottom() + 10, 20, 4));
            const auto layouts = groupDimensions({sleeve}, obstacles);
            ASSERT_EQ(layouts.size(), 1u);
            const double direction = blockedBelow ? -1 : 1;
            EXPECT_EQ(layouts[0].lineY() > sleeve.sleeveBounds.center().y(), !blockedBelow);
            ASSERT_TRUE(layouts[0].startExtensionOrigin && layouts[0].endExtensionOrigin);
            // Just inside the sleeve's end: beyond the origin lies nothing
            // of the sleeve, short of it the sleeve.
            for (const auto& [origin, inwards] : {std::pair{*layouts[0].startExtensionOrigin, 0.05},
                                                  std::pair{*layouts[0].endExtensionOrigin, -0.05}}) {
                const QPointF probe(origin.x() + inwards, origin.y());
                EXPECT_FALSE(sleeve.sleevePath.contains(probe + QPointF(0, 1.5 * direction))) << origin.y();
                EXPECT_TRUE(sleeve.sleevePath.contains(probe - QPointF(0, 1.5 * direction))) << origin.y();
            }
            if (c.a0.y() == c.a1.y()) {
                // Where the straight sides begin, past the corners' radius.
                EXPECT_DOUBLE_EQ(layouts[0].startExtensionOrigin->y(), 260 + 6 * direction);
                EXPECT_DOUBLE_EQ(layouts[0].endExtensionOrigin->y(), 260 + 6 * direction);
            }
        }
    }
}

TEST(GroupHeatShrinkDimensions, LaterSleevesAvoidEarlierDimensionsAndNonFiniteObstaclesAreIgnored) {
    const QRectF nanRect(QPointF(std::nan(""), 0), QPointF(2000, 2000));
    const auto layouts =
        groupDimensions({looseSleeve(lowSleeve), looseSleeve(QRectF(850, 250, 200, 20))}, {nanRect});
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0].lineY(), 284);
    EXPECT_FALSE(rectsOverlap(linearDimensionCollisionBounds(layouts[0]), linearDimensionCollisionBounds(layouts[1])));
}

}  // namespace
}  // namespace veltrion
