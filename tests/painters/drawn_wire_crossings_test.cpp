#include "painters/drawn_wire_crossings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace veltrion {
namespace {

QPainterPath line(QPointF from, QPointF to) {
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

// Two wires along y 10 and y 30 from x 0 to 100; a sleeve of side A holds
// the first from x 20 to 60: its lead-in drops to the sleeve's axis at
// y 20, the sleeve spans x 30 to 50 and y 15 to 25, its lead-out climbs
// back to the wire.
struct RoutedWires {
    WirePathMap paths;
    std::vector<PreparedGroupHeatShrink> sleeves;

    explicit RoutedWires(CableSide sleeveSide) {
        paths.insert(QStringLiteral("w1"), line(QPointF(0, 10), QPointF(100, 10)));
        paths.insert(QStringLiteral("w2"), line(QPointF(0, 30), QPointF(100, 30)));
        PreparedGroupHeatShrink sleeve;
        sleeve.side = sleeveSide;
        sleeve.sleevePath.addRect(QRectF(30, 15, 20, 10));
        PreparedGroupWireRouting routing;
        routing.wireId = QStringLiteral("w1");
        routing.leadInPath = line(QPointF(20, 10), QPointF(30, 20));
        routing.leadOutPath = line(QPointF(50, 20), QPointF(60, 10));
        routing.path = routing.leadInPath;
        routing.path.addPath(routing.leadOutPath);
        routing.replacedStartDistance = 20;
        routing.replacedEndDistance = 60;
        sleeve.wireRoutings.push_back(routing);
        sleeves.push_back(sleeve);
    }
};

std::vector<double> sorted(std::vector<double> ys) {
    std::sort(ys.begin(), ys.end());
    return ys;
}

// Where a sleeve routes a wire, the wire's own path is not drawn: the
// crossings are the lead-in, the sleeve's outline and the lead-out there,
// and the wire itself only outside the routed stretch.
TEST(DrawnWireCrossings, ARoutedStretchCrossesWhereItsRoutingIsDrawn) {
    const RoutedWires wires(CableSide::a);
    const struct {
        double x;
        std::vector<double> ys;
    } cases[] = {
        {10, {10, 30}},      // before the sleeve: both wires
        {25, {15, 30}},      // the lead-in, halfway down to the axis
        {40, {15, 25, 30}},  // the sleeve's outline over the routed wire
        {55, {15, 30}},      // the lead-out
        {80, {10, 30}},      // past the sleeve: the wire again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const std::vector<double> ys = sorted(drawnWiresCrossing(wires.paths, wires.sleeves, CableSide::a, c.x));
        ASSERT_EQ(ys.size(), c.ys.size());
        for (std::size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], c.ys[i], 1e-6);
    }
}

// A sleeve of the other cable end routes nothing on this one.
TEST(DrawnWireCrossings, ASleeveOfTheOtherEndLeavesTheWiresWhole) {
    const RoutedWires wires(CableSide::b);
    EXPECT_EQ(sorted(drawnWiresCrossing(wires.paths, wires.sleeves, CableSide::a, 40)), (std::vector<double>{10, 30}));
    EXPECT_TRUE(drawnWiresCrossing(wires.paths, wires.sleeves, CableSide::a, 120).empty());
}

}  // namespace
}  // namespace veltrion
