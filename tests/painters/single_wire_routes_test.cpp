#include "painters/single_wire_routes.h"

#include <gtest/gtest.h>

#include <QLineF>

#include <cmath>
#include <vector>

namespace veltrion {
namespace {

// A route from a wire's right end, down on the sheet, up to a cavity on
// the left whose housing faces right.
const ConnectorRouteEnds rising{.from = QPointF(600, 500), .to = QPointF(100, 100), .arrival = 1};

bool samePath(const QPainterPath& a, const QPainterPath& b) {
    if (a.elementCount() != b.elementCount()) return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element& x = a.elementAt(i);
        const QPainterPath::Element& y = b.elementAt(i);
        if (x.type != y.type || x.x != y.x || x.y != y.y) return false;
    }
    return true;
}

RouteObstacles boxes(const std::vector<QRectF>& rects) { return RouteObstacles(rects); }

// Whether the route leaves `from` and comes into `to` level, from the
// side it should.
void expectLevelEnds(const QPainterPath& route, const ConnectorRouteEnds& ends) {
    const int last = route.elementCount() - 1;
    ASSERT_GE(last, 3);
    EXPECT_EQ(QPointF(route.elementAt(0)), ends.from);
    EXPECT_DOUBLE_EQ(route.elementAt(1).y, ends.from.y());
    EXPECT_EQ(QPointF(route.elementAt(last)), ends.to);
    EXPECT_DOUBLE_EQ(route.elementAt(last - 1).y, ends.to.y());
    EXPECT_GT((route.elementAt(last - 1).x - ends.to.x()) * ends.arrival, 0);
}

TEST(SingleWireRoutesTest, PlainRouteRunsLevelOutOfTheWireAndIntoTheCavity) {
    const QPainterPath plain = plainConnectorRoute(rising);
    ASSERT_EQ(plain.elementCount(), 4);
    expectLevelEnds(plain, rising);
    // Towards the cavity, about half the way across; in at most 36.
    EXPECT_DOUBLE_EQ(plain.elementAt(1).x, 600 - 0.45 * 500);
    EXPECT_DOUBLE_EQ(plain.elementAt(2).x, 100 + 36);
    // Nothing in the way: the plain route, as it is.
    EXPECT_TRUE(samePath(clearConnectorRoute(rising, boxes({}), {}).path, plain));
    EXPECT_TRUE(samePath(clearConnectorRoute(rising, boxes({QRectF(700, 100, 50, 20)}), {}).path, plain));
}

TEST(SingleWireRoutesTest, StretchesMeetWhatTheStrokeReaches) {
    const QPainterPath level = plainConnectorRoute({.from = QPointF(0, 0), .to = QPointF(200, 0), .arrival = -1});
    struct Case {
        QRectF box;
        double halfWidth;
        bool meets;
    };
    for (const Case& c : {Case{QRectF(90, -5, 20, 10), 2, true},     // on the line
                          Case{QRectF(90, 3, 20, 10), 2, false},     // beyond the stroke
                          Case{QRectF(90, 3, 20, 10), 4, true},      // within a wider stroke
                          Case{QRectF(-40, -5, 20, 10), 2, false},   // beyond the start
                          Case{QRectF(199, -1, 10, 2), 2, true}}) {  // at the cavity
        EXPECT_EQ(connectorRouteMeets(level, c.halfWidth, boxes({c.box})), c.meets)
            << c.box.x() << ' ' << c.box.y() << ' ' << c.halfWidth;
        // Among many others clear of the route (asked by place then), alike.
        std::vector<QRectF> crowd{c.box};
        for (int i = 0; i < 40; ++i) crowd.push_back(QRectF(-200 + 15 * i, 20 + (i % 3) * 12, 12, 8));
        EXPECT_EQ(connectorRouteMeets(level, c.halfWidth, boxes(crowd)), c.meets)
            << c.box.x() << ' ' << c.box.y() << ' ' << c.halfWidth;
    }
}

TEST(SingleWireRoutesTest, ARouteOverATextBendsRoundItNearby) {
    const QPointF middle = plainConnectorRoute(rising).pointAtPercent(0.5);
    // A text on the plain route's middle, one across its lower half, and
    // a row of texts the route must pass between.
    // A level route with a text on it.
    const ConnectorRouteEnds level{.from = QPointF(0, 0), .to = QPointF(300, 0), .arrival = -1};
    struct Case {
        ConnectorRouteEnds ends;
        std::vector<QRectF> texts;
    };
    const std::vector<Case> cases{
        {rising, {QRectF(middle - QPointF(30, 6), QSizeF(60, 12))}},
        {rising, {QRectF(380, 400, 160, 12)}},
        {rising, {QRectF(200, 380, 180, 12), QRectF(420, 380, 200, 12)}},
        {level, {QRectF(120, -6, 60, 12)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.texts.front().x());
        ASSERT_TRUE(connectorRouteMeets(plainConnectorRoute(c.ends), 2, boxes(c.texts)));
        const ConnectorRouteSearch search{.halfWidth = 2};
        const ClearConnectorRoute found = clearConnectorRoute(c.ends, boxes(c.texts), search);
        const QPainterPath& route = found.path;
        EXPECT_FALSE(connectorRouteMeets(route, 2, boxes(c.texts)));
        // Found among the first few waypoints.
        ASSERT_TRUE(found.waypoint.has_value());
        EXPECT_LE(found.tried, search.mostWaypoints);
        const ConnectorRouteCandidates candidates = connectorRouteCandidates(c.ends, search);
        // Found again alike from its cell, here and for the same ends moved.
        const std::optional<ConnectorRouteCell> cell =
            connectorRouteCellOf(c.ends, search, candidates.waypoints[*found.waypoint]);
        EXPECT_TRUE(samePath(connectorRouteFound(c.ends, search, cell), route));
        const QPointF by(-37.25, 512.5);
        const ConnectorRouteEnds moved{.from = c.ends.from + by, .to = c.ends.to + by, .arrival = c.ends.arrival};
        const QPainterPath there = connectorRouteFound(moved, search, cell);
        const QPainterPath shifted = route.translated(by);
        ASSERT_EQ(there.elementCount(), shifted.elementCount());
        for (int i = 0; i < there.elementCount(); ++i) {
            EXPECT_NEAR(there.elementAt(i).x, shifted.elementAt(i).x, 1e-9);
            EXPECT_NEAR(there.elementAt(i).y, shifted.elementAt(i).y, 1e-9);
        }
        // Every route the search may try runs within its region.
        EXPECT_TRUE(candidates.region.contains(route.boundingRect()));
        for (const QPointF waypoint : candidates.waypoints)
            EXPECT_TRUE(candidates.region.contains(connectorRouteThrough(c.ends, waypoint).boundingRect()));
        expectLevelEnds(route, c.ends);
        // Near the plain route: within the ends' span, widened by the reach
        // (and what a curve through its edge bulges beyond).
        const QRectF span = QRectF(c.ends.from, c.ends.to).normalized();
        EXPECT_TRUE(span.adjusted(-96 - 40, -96 - 40, 96 + 40, 96 + 40).contains(route.boundingRect()));
    }
}

// A search tries few waypoints: those of the coarse grid first, then the
// rest, each nearest the plain route's middle first; ends too level to
// leave a row between them only above and below.
TEST(SingleWireRoutesTest, WaypointsAreFewCoarseFirstAndNearestTheMiddleFirst) {
    const ConnectorRouteSearch search{};
    const std::vector<QPointF> waypoints = connectorRouteWaypoints(rising, search);
    ASSERT_EQ(waypoints.size(), std::size_t(search.mostWaypoints));
    // The plain curve's middle, half way along its parameter.
    const QPainterPath plain = plainConnectorRoute(rising);
    const QPointF middle = (QPointF(plain.elementAt(0)) + 3 * QPointF(plain.elementAt(1)) +
                            3 * QPointF(plain.elementAt(2)) + QPointF(plain.elementAt(3))) / 8;
    const double left = 100 - search.reach;
    const auto coarse = [&](QPointF at) {
        return std::fmod((at.x() - left) / search.step, 2) == 0 && std::fmod((at.y() - 100) / search.step, 2) == 0;
    };
    bool fine = false;
    double last = 0;
    for (const QPointF at : waypoints) {
        EXPECT_GT(at.y(), 100);
        EXPECT_LT(at.y(), 500);
        if (!coarse(at) && !fine) {
            fine = true;
            last = 0;
        }
        EXPECT_TRUE(coarse(at) != fine) << at.x() << ' ' << at.y();
        const double distance = QLineF(at, middle).length();
        EXPECT_GE(distance, last);
        last = distance;
    }
    EXPECT_LE(QLineF(waypoints.front(), middle).length(), search.step * 2);

    const ConnectorRouteEnds level{.from = QPointF(0, 0), .to = QPointF(40, 4), .arrival = -1};
    const std::vector<QPointF> round = connectorRouteWaypoints(level, search);
    ASSERT_FALSE(round.empty());
    for (const QPointF at : round) EXPECT_TRUE(at.y() < 0 || at.y() > 4) << at.y();
}

TEST(SingleWireRoutesTest, WithNoClearRouteThePlainOneIsTheLastResort) {
    const QPainterPath plain = plainConnectorRoute(rising);
    // A text across the whole span, and a text on the cavity itself.
    for (const QRectF& text : {QRectF(-1000, 300, 3000, 12), QRectF(95, 95, 10, 10)}) {
        const ClearConnectorRoute found = clearConnectorRoute(rising, boxes({text}), {});
        EXPECT_TRUE(samePath(found.path, plain));
        EXPECT_FALSE(found.waypoint.has_value());
        EXPECT_TRUE(samePath(connectorRouteFound(rising, {}, std::nullopt), plain));
    }
}

}  // namespace
}  // namespace veltrion
