#include "painters/prepared_electrical_splice_routes.h"

#include "painters/painter_test_values.h"
#include "painters/splice_fixture.h"
#include "rendering/path_geometry.h"
#include "rendering/path_metrics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veltrion {
namespace {

using test::connection;
using test::polyline;
using test::straightPath;

PreparedElectricalSplice routedSpliceAt(const char* id, CableSide side, QPointF center,
                                  std::initializer_list<std::pair<const char*, QPointF>> anchors) {
    SpliceAnchorMap map;
    for (const auto& [wireId, anchor] : anchors) map.insert(connection(side, wireId), anchor);
    return PreparedElectricalSplice(QString::fromUtf8(id), QString(), side, center, map);
}

// A wavy path of a twisted wire on side B: out from (750, y) to x 850,
// swinging 6 up and down every 20 units.
QPainterPath twistedPath(double y) {
    QPainterPath path;
    path.moveTo(750, y);
    for (int i = 0; i < 5; ++i) {
        const double x = 750 + 20 * i;
        path.cubicTo(x + 5, y - 8, x + 15, y + 8, x + 20, y);
    }
    return path;
}

std::vector<QPainterPath::Element> pathElements(const QPainterPath& path) {
    std::vector<QPainterPath::Element> result;
    for (int i = 0; i < path.elementCount(); ++i) result.push_back(path.elementAt(i));
    return result;
}

TEST(SpliceRoutes, APlainWireBecomesOneLineFromItsSeamPoint) {
    WirePathMap paths;
    paths.insert("w1", straightPath(A, 160));
    paths.insert("w2", straightPath(A, 170));
    paths.insert("w3", straightPath(A, 180));
    const QHash<QString, QPointF> seams{{"w1", {250, 160}}, {"w2", {250, 170}}, {"w3", {250, 180}}};
    const auto splice = routedSpliceAt("S1", A, {195, 170}, {{"w1", {194.8, 160}}, {"w3", {194.8, 180}}});

    const PreparedElectricalSpliceRoutes routes = applyPreparedElectricalSpliceRoutes({}, seams, A, paths, {splice});
    EXPECT_EQ(routes.pathsByWireId.keys(), (std::vector<QString>{"w1", "w2", "w3"}));
    EXPECT_EQ(*routes.pathsByWireId.find("w1"), polyline({{250, 160}, {195, 170}}));
    EXPECT_EQ(*routes.pathsByWireId.find("w2"), *paths.find("w2"));
    EXPECT_EQ(*routes.pathsByWireId.find("w3"), polyline({{250, 180}, {195, 170}}));
    EXPECT_EQ(routes.obstacleRects, (std::vector{QRectF(195, 160, 55, 10), QRectF(195, 170, 55, 10)}));
    EXPECT_EQ(routes.anchorsByConnection.keys(), (std::vector{connection(A, "w1"), connection(A, "w3")}));
    EXPECT_EQ(*routes.anchorsByConnection.find(connection(A, "w1")), QPointF(250, 160));

    // Splices of the other side are left alone.
    const auto other = applyPreparedElectricalSpliceRoutes({}, seams, B, paths, {splice});
    EXPECT_EQ(other.pathsByWireId, paths);
    EXPECT_TRUE(other.obstacleRects.empty());
    EXPECT_TRUE(other.anchorsByConnection.empty());
}

TEST(SpliceRoutes, ATwistedWireKeepsItsTwistUpToACutAndCurvesIntoTheCentre) {
    WirePathMap paths;
    paths.insert("w1", twistedPath(170));
    paths.insert("w2", straightPath(B, 190));
    const QHash<QString, QPointF> seams{{"w1", {750, 170}}, {"w2", {750, 190}}};
    const QPointF center(805, 180);
    const auto splice = routedSpliceAt("S1", B, center, {{"w1", {805, 170}}, {"w2", {805, 190}}});

    const auto routes = applyPreparedElectricalSpliceRoutes({"w1"}, seams, B, paths, {splice});
    const QPainterPath route = *routes.pathsByWireId.find("w1");
    const QPointF cut = *routes.anchorsByConnection.find(connection(B, "w1"));
    // The cut is the first sample walking back from the anchor that lies
    // 18 or more left of the centre.
    EXPECT_LE(cut.x(), center.x() - 18);
    EXPECT_GT(cut.x(), center.x() - 18 - 1);

    const auto e = pathElements(route);
    ASSERT_GE(e.size(), 4u);
    // The old path from the cable body up to the cut ...
    EXPECT_EQ(QPointF(e.front()), QPointF(750, 170));
    const auto& c1 = e[e.size() - 3];
    const auto& c2 = e[e.size() - 2];
    const auto& end = e.back();
    ASSERT_EQ(c1.type, QPainterPath::CurveToElement);
    EXPECT_NEAR(QPointF(e[e.size() - 4]).x(), cut.x(), 1e-9);
    EXPECT_NEAR(QPointF(e[e.size() - 4]).y(), cut.y(), 1e-9);
    // ... then one cubic curve into the centre, its first handle between the
    // cut's and the centre's height, a third of the way along.
    const double third = (center.x() - cut.x()) / 3;
    EXPECT_NEAR(c1.x, cut.x() + third, 1e-9);
    EXPECT_GE(c1.y, std::min(cut.y(), center.y()));
    EXPECT_LE(c1.y, std::max(cut.y(), center.y()));
    EXPECT_EQ(QPointF(c2), QPointF(center.x() - third, center.y()));
    EXPECT_EQ(QPointF(end), center);
    // The twist before the cut is kept.
    const auto original = firstPathContour(twistedPath(170));
    const auto kept = firstPathContour(route);
    EXPECT_EQ(kept->positionAt(10), original->positionAt(10));

    // The plain wire of the same splice goes straight.
    EXPECT_EQ(*routes.pathsByWireId.find("w2"), polyline({{750, 190}, center}));
    ASSERT_EQ(routes.obstacleRects.size(), 2u);
    EXPECT_EQ(routes.obstacleRects[0], pathBounds(route));
}

TEST(SpliceRoutes, AWireWithoutASeamPointIsCurvedToo) {
    WirePathMap paths;
    paths.insert("w1", straightPath(B, 170));
    const auto splice = routedSpliceAt("S1", B, {805, 180}, {{"w1", {805, 170}}});
    const auto routes = applyPreparedElectricalSpliceRoutes({}, {}, B, paths, {splice});
    const auto e = pathElements(*routes.pathsByWireId.find("w1"));
    EXPECT_EQ(e[e.size() - 3].type, QPainterPath::CurveToElement);
    // The cut lies 18 or more left of the centre: x 787 or less.
    const QPointF cut = *routes.anchorsByConnection.find(connection(B, "w1"));
    EXPECT_LE(cut.x(), 787);
    EXPECT_GT(cut.x(), 786);
    // A horizontal tangent: the first handle stays at the cut's height.
    EXPECT_DOUBLE_EQ(e[e.size() - 3].y, 170);
}

TEST(SpliceRoutes, AVerticalTangentGivesAHorizontalHandle) {
    WirePathMap paths;
    paths.insert("w1", polyline({{750, 170}, {770, 170}, {770, 260}}));
    const QPointF center(800, 200);
    const auto splice = routedSpliceAt("S1", B, center, {{"w1", {770, 230}}});
    const auto routes = applyPreparedElectricalSpliceRoutes({"w1"}, {{"w1", {750, 170}}}, B, paths, {splice});
    const auto e = pathElements(*routes.pathsByWireId.find("w1"));
    const QPointF cut = *routes.anchorsByConnection.find(connection(B, "w1"));
    EXPECT_NEAR(cut.x(), 770, 1e-9);
    EXPECT_NEAR(cut.y(), 230, 0.05);
    EXPECT_EQ(e[e.size() - 3].x, 770 + 10);
    EXPECT_DOUBLE_EQ(e[e.size() - 3].y, cut.y());
}

TEST(SpliceRoutes, WithoutAPointFarEnoughTheCurveStartsAtTheCableBody) {
    WirePathMap paths;
    paths.insert("w1", polyline({{750, 170}, {760, 170}}));
    const QPointF center(765, 180);
    const auto splice = routedSpliceAt("S1", B, center, {{"w1", {760, 170}}});
    const auto routes = applyPreparedElectricalSpliceRoutes({"w1"}, {}, B, paths, {splice});
    const QPainterPath route = *routes.pathsByWireId.find("w1");
    const auto e = pathElements(route);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].type, QPainterPath::MoveToElement);
    EXPECT_EQ(QPointF(e[0]), QPointF(750, 170));
    EXPECT_EQ(QPointF(e[3]), center);
    EXPECT_EQ(*routes.anchorsByConnection.find(connection(B, "w1")), QPointF(750, 170));
}

TEST(SpliceRoutes, WiresWithoutAUsablePathKeepNoRoute) {
    WirePathMap paths;
    paths.insert("w2", QPainterPath());
    paths.insert("w3", straightPath(A, 180));
    const auto splice =
        routedSpliceAt("S1", A, {195, 175}, {{"w1", {195, 170}}, {"w2", {195, 175}}, {"w3", {195, 180}}});
    const auto routes =
        applyPreparedElectricalSpliceRoutes({}, {{"w3", {250, 180}}}, A, paths, {splice});
    EXPECT_EQ(routes.pathsByWireId.keys(), (std::vector<QString>{"w2", "w3"}));
    EXPECT_TRUE(routes.pathsByWireId.find("w2")->isEmpty());
    EXPECT_EQ(routes.anchorsByConnection.keys(), std::vector{connection(A, "w3")});
    EXPECT_EQ(routes.obstacleRects.size(), 1u);
}

TEST(SpliceRoutes, SplicesAreTakenInIdOrderAndSeeEarlierReplacements) {
    // Both splices name w1 (a drawing never prepares that, but the order
    // shows): S1 routes it first, and S2 then bends the S1 route.
    WirePathMap paths;
    paths.insert("w1", straightPath(A, 170));
    const auto s1 = routedSpliceAt("S1", A, {195, 180}, {{"w1", {195, 170}}});
    const auto s2 = routedSpliceAt("S2", A, {170, 180}, {{"w1", {200, 178}}});
    const auto routes = applyPreparedElectricalSpliceRoutes({"w1"}, {}, A, paths, {s2, s1});
    const auto e = pathElements(*routes.pathsByWireId.find("w1"));
    EXPECT_EQ(QPointF(e.back()), QPointF(170, 180));
    ASSERT_EQ(routes.obstacleRects.size(), 2u);
    EXPECT_EQ(routes.obstacleRects[0].left(), 195);
}

TEST(SpliceRoutes, ClosestDistanceRefinesBetweenSamplesAndKeepsTheFirstOfATie) {
    const auto line = firstPathContour(polyline({{0, 0}, {192, 0}}));
    EXPECT_NEAR(closestDistanceToPoint(*line, {100.3, 5}), 100.3, 1.0 / 128);
    EXPECT_EQ(closestDistanceToPoint(*line, {-5, 0}), 0);
    EXPECT_EQ(closestDistanceToPoint(*line, {500, 0}), 192);
    // Out and back: the point is as near to both legs; the first leg wins.
    const auto vShape = firstPathContour(polyline({{0, 0}, {96, 0}, {0, 0.0}}));
    EXPECT_NEAR(closestDistanceToPoint(*vShape, {48, 3}), 48, 1e-9);
}

TEST(SpliceRoutes, CablewardSeamDistanceWalksBackInTwoHundredFiftySixSteps) {
    const auto line = firstPathContour(polyline({{750, 0}, {850, 0}}));
    // From arc length 80 back to the first sample at x 802 or less.
    EXPECT_DOUBLE_EQ(cablewardSeamDistance({820, 0}, *line, 80, 1), 166 * 80.0 / 256);
    // Already far enough: t itself (clamped to the length).
    EXPECT_DOUBLE_EQ(cablewardSeamDistance({900, 0}, *line, 500, 1), 100);
    // Nothing far enough: 0.
    EXPECT_DOUBLE_EQ(cablewardSeamDistance({760, 0}, *line, 80, 1), 0);
    // Side A: cableward is to the right.
    const auto lineA = firstPathContour(polyline({{250, 0}, {150, 0}}));
    EXPECT_DOUBLE_EQ(cablewardSeamDistance({180, 0}, *lineA, 80, -1), 166 * 80.0 / 256);
}

}  // namespace
}  // namespace veltrion
