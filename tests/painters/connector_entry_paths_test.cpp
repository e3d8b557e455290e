/*
 * Checks how breakout paths of wires are led into the cavity anchors of a connector: a plain
 * lead-in where wires and cavities come in the same order, exchanged lanes where they do not.
 * Small helpers build a connector and a map of breakouts, which the tests pass through
 * connectorEntryPaths. A slow, literal construction of the crossover serves as the yardstick for
 * the faster routing. The last tests hand the crossings made by one call to the next and mark some
 * of their paths, so that a path taken over can be told from one built afresh. The order of the
 * keys matters as well as the paths, so many tests compare both.
 */
#include "painters/connector_entry_paths.h"

#include "painters/part_geometry.h"
#include "painters/twisted_group_geometry.h"
#include "painters/wire_paths.h"
#include "rendering/path_metrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace veltrion {
namespace {

using Swap = ConnectorCrossoverSwap;

// A connector at side B whose route ids end at the given anchors.
PreparedConnector connectorWithAnchors(const std::vector<std::pair<QString, QPointF>>& anchors,
                                       QPointF direction = QPointF(1, 0)) {
    // Only the direction and the anchors are filled in. A test that needs a housing to stop short
    // of sets the connector's anchor and body itself.
    PreparedConnector connector;
    connector.direction = direction;
    for (const auto& [id, anchor] : anchors) connector.cavityAnchorsByRouteId.insert(id, anchor);
    return connector;
}

// Breakouts of side B from (750, 300) to (850, y).
WirePathMap breakouts(const std::vector<std::pair<QString, double>>& wires) {
    // The wires go in as listed, and the tests rely on the map keeping that order in its keys.
    WirePathMap paths;
    for (const auto& [id, y] : wires) paths.insert(id, wirePathForSide(CableSide::b, 300, 750, 850, y));
    return paths;
}

// Padding to three digits makes the order of the ids as strings the same as the order of the
// numbers up to 999: w009 comes before w010, whereas w10 would come before w9. Ties in height are
// broken by id, so this decides which wire counts as the upper one.
QString paddedWireId(int i) {
    return QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
}

// The crossover routing exactly as described, one cubic curve per wire and
// exchange, to hold the lane-tracking routing against.
WirePathMap literalCrossover(const PreparedConnector& connector, const WirePathMap& paths) {
    // Depth means distance along this direction from a wire's start, the dot product of (point -
    // start) with it. The direction is taken to have length 1; otherwise the depths below would be
    // scaled.
    const QPointF dir = connector.direction;
    const auto dot = [](QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); };
    // One wire that has an anchor: s is the start of its contour, from which depths are measured,
    // and endY is the height at which the breakout ends, which ranks the wire before the
    // crossover.
    struct E {
        QString id;
        QPointF anchor;
        PathContour contour;
        QPointF s;
        double endY;
    };
    std::vector<E> entries;
    for (const auto& [id, path] : paths) {
        if (const QPointF* anchor = connector.cavityAnchorsByRouteId.find(id)) {
            // The contour is dereferenced unchecked, so a path with an anchor must have at least
            // one contour.
            const PathContour contour = *firstPathContour(path);
            entries.push_back({id, *anchor, contour, *contour.positionAt(0), contour.positionAt(contour.length())->y()});
        }
    }
    // Ordering by the breakout's end gives the lanes the wires start in; ordering by the anchor's
    // height gives the lanes they must reach. The id settles equal heights in both, so the two
    // orders are definite and no swap arises from a tie alone.
    std::vector<E> bySource = entries;
    std::sort(bySource.begin(), bySource.end(),
              [](const E& a, const E& b) { return a.endY != b.endY ? a.endY < b.endY : a.id < b.id; });
    std::vector<E> byAnchor = entries;
    std::sort(byAnchor.begin(), byAnchor.end(), [](const E& a, const E& b) {
        return a.anchor.y() != b.anchor.y() ? a.anchor.y() < b.anchor.y() : a.id < b.id;
    });
    std::vector<QString> source;
    std::vector<QString> target;
    for (const E& e : bySource) source.push_back(e.id);
    for (const E& e : byAnchor) target.push_back(e.id);
    const std::vector<Swap> swaps = connectorCrossoverSwaps(source, target);
    // orders[k] is the order of the wires after k swaps, so there is one more order than there are
    // swaps and orders[0] is the source order.
    std::vector<std::vector<QString>> orders{source};
    for (const Swap& swap : swaps) {
        std::vector<QString> next = orders.back();
        const auto upper = std::find(next.begin(), next.end(), swap.upperWireId);
        const auto lower = std::find(next.begin(), next.end(), swap.lowerWireId);
        std::iter_swap(upper, lower);
        orders.push_back(next);
    }
    // The nearest anchor limits the room for all wires, since the lanes must end before any of
    // them. With anchors at x 916 and starts at x 750 this is 166.
    double b = INFINITY;
    for (const E& e : entries) b = std::min(b, dot(e.anchor - e.s, dir));
    const double e0 = 0.28 * b;
    const std::size_t n = swaps.size();
    // For each wire, the length along its contour at which depth e0 is reached, and the point
    // there. The breakout is kept up to that point and the crossover starts from it.
    std::map<QString, double> cut;
    std::map<QString, QPointF> p0;
    for (const E& e : entries) {
        cut[e.id] = offsetAtDepth(e.contour, e.s, dir, e0);
        p0[e.id] = *e.contour.positionAt(cut[e.id]);
    }
    // The heights of the lanes are those of the wires at the cut, listed in source order. They
    // stay fixed during the crossover; only the wires occupying them change.
    std::vector<double> laneY;
    for (const QString& id : source) laneY.push_back(p0[id].y());
    WirePathMap result;
    for (const E& e : entries) {
        // u holds the points the wire passes through and v the depth of each, index by index.
        std::vector<QPointF> u{p0[e.id]};
        std::vector<double> v{e0};
        for (std::size_t k = 1; k <= n; ++k) {
            // The swaps share the stretch from 0.28 b to 0.78 b evenly, and after the last one w
            // is exactly 0.78 b. With b = 166 and two swaps the points lie at 46.48, 87.98 and
            // 129.48. Without swaps the loop body does not run, so nothing is divided by zero.
            const double w = e0 + k * (0.78 * b - e0) / n;
            const auto at = std::find(orders[k].begin(), orders[k].end(), e.id) - orders[k].begin();
            u.emplace_back(e.s.x() + dir.x() * w, laneY[static_cast<std::size_t>(at)]);
            v.push_back(w);
        }
        // The anchor's depth is at least b, beyond the last lane point at 0.78 b, so for a
        // positive b the depths in v keep rising and the slopes below have a divisor above zero.
        u.push_back(e.anchor);
        v.push_back(dot(e.anchor - e.s, dir));
        const std::size_t last = u.size() - 1;
        std::vector<QPointF> t(u.size());
        const PathTangent tangent = *e.contour.tangentAt(cut[e.id]);
        const double along = dot(tangent.vector, dir);
        // Tangents are kept as movement per unit of depth, so the contour's tangent is scaled
        // until its part along the direction is 1. A breakout that runs almost square to the
        // direction, or backwards, would give a huge or reversed slope, and the direction itself
        // is used instead.
        t[0] = along > 0.000001 ? tangent.vector / along : dir;
        // The slope at an inner point is taken from its two neighbours. Where a wire keeps its
        // lane on both sides, this is the direction itself and the curve stays flat; around a
        // change of lane it leans towards the new one.
        for (std::size_t m = 1; m < last; ++m) t[m] = (u[m + 1] - u[m - 1]) / (v[m + 1] - v[m - 1]);
        t[last] = dir;
        QPainterPath path = e.contour.extract(0, cut[e.id]);
        for (std::size_t m = 0; m < last; ++m) {
            // The control points lie a fifth of the depth step away from each end, along the
            // tangents there. Neighbouring curves share the tangent at their common point, so the
            // line has no kink.
            const double h = 0.2 * (v[m + 1] - v[m]);
            path.cubicTo(u[m] + t[m] * h, u[m + 1] - t[m + 1] * h, u[m + 1]);
        }
        result.insert(e.id, path);
    }
    // Wires without an anchor follow after the routed ones, unchanged. The keys can therefore come
    // in another order than in the given paths, and connectorEntryPaths is held to the same order.
    for (const auto& [id, path] : paths) {
        if (!result.contains(id)) result.insert(id, path);
    }
    return result;
}

// The two paths trace the same line: equal lengths and points all along.
void expectSameCourse(const QPainterPath& actual, const QPainterPath& expected) {
    // Courses are compared by length along the line and not element by element, because the two
    // routings may divide the same line into different pieces. A failed ASSERT leaves only this
    // function, so the caller goes on to its next wire.
    const PathContour a = *firstPathContour(actual);
    const PathContour e = *firstPathContour(expected);
    ASSERT_NEAR(a.length(), e.length(), 1e-6);
    for (int i = 0; i <= 400; ++i) {
        const double d = e.length() * i / 400;
        const QPointF pa = *a.positionAt(d);
        const QPointF pe = *e.positionAt(d);
        ASSERT_NEAR(pa.x(), pe.x(), 1e-6) << d;
        ASSERT_NEAR(pa.y(), pe.y(), 1e-6) << d;
    }
}

TEST(ConnectorCrossoverSwaps, ExchangeNeighboursUntilTheOrdersAgree) {
    using V = std::vector<QString>;
    // The id named first is the wire that moves up. From a b c to c b a, c passes b (a c b), then
    // a (c a b), and then b passes a (c b a).
    EXPECT_EQ(connectorCrossoverSwaps(V{"a", "b"}, V{"b", "a"}), (std::vector<Swap>{{"b", "a"}}));
    EXPECT_EQ(connectorCrossoverSwaps(V{"a", "b", "c"}, V{"c", "b", "a"}),
              (std::vector<Swap>{{"c", "b"}, {"c", "a"}, {"b", "a"}}));
    EXPECT_TRUE(connectorCrossoverSwaps(V{"a", "b", "c"}, V{"a", "b", "c"}).empty());
    // Lists that cannot be matched one to one give no swaps: different lengths, a repeated id, or
    // an id that the other list lacks.
    EXPECT_TRUE(connectorCrossoverSwaps(V{"a", "b"}, V{"b"}).empty());
    EXPECT_TRUE(connectorCrossoverSwaps(V{"a", "a"}, V{"a", "a"}).empty());
    EXPECT_TRUE(connectorCrossoverSwaps(V{"a", "b"}, V{"a", "x"}).empty());
    EXPECT_TRUE(connectorCrossoverSwaps(V{}, V{}).empty());
}

TEST(ConnectorEntryPath, TransitionGrowsWithTheHeightDifference) {
    // The values fit 56 + 0.75 times the height difference, whatever its sign, with a limit of 96:
    // 40 gives 86, and 60 would give 101 but is held at 96. The limit is reached at 53 1/3, the
    // last case.
    EXPECT_EQ(connectorEntryTransitionDistance(0), 56);
    EXPECT_EQ(connectorEntryTransitionDistance(-40), 86);
    EXPECT_EQ(connectorEntryTransitionDistance(60), 96);
    EXPECT_EQ(connectorEntryTransitionDistance(53 + 1.0 / 3), 96);
}

TEST(ConnectorEntryPath, CutsTheBreakoutAndBendsIntoTheAnchor) {
    QPainterPath straight(QPointF(0, 100));
    straight.lineTo(200, 100);
    for (const double dy : {0.0, 40.0, -60.0}) {
        SCOPED_TRACE(dy);
        const QPointF anchor(260, 100 + dy);
        const QPainterPath path = connectorEntryPath(QPointF(1, 0), anchor, straight);
        const double b = connectorEntryTransitionDistance(dy);
        // The five elements are the start, the line to the cut and the three points of one cubic
        // curve. For a height difference of 40, b is 86: the cut is at x 114, c is 146, and the
        // control points are at x 144.96 and 236.
        ASSERT_EQ(path.elementCount(), 5);
        EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(200 - b, 100));
        const double c = 260 - (200 - b);
        EXPECT_NEAR(path.elementAt(2).x, 200 - b + std::min(0.36 * b, 0.36 * c), 1e-9);
        EXPECT_EQ(path.elementAt(2).y, 100);
        EXPECT_NEAR(path.elementAt(3).x, 260 - std::min(0.4 * c, 24.0), 1e-9);
        EXPECT_EQ(path.elementAt(3).y, anchor.y());
        EXPECT_EQ(QPointF(path.elementAt(4)), anchor);
    }
    // A short source is replaced as a whole.
    QPainterPath shortSource(QPointF(0, 0));
    // The source is 30 long, less than the 56 that the transition takes at equal heights, so no
    // straight piece is left: the path is the source's start and one curve.
    shortSource.lineTo(30, 0);
    const QPainterPath whole = connectorEntryPath(QPointF(1, 0), QPointF(80, 0), shortSource);
    ASSERT_EQ(whole.elementCount(), 4);
    EXPECT_EQ(QPointF(whole.elementAt(0)), QPointF(0, 0));
}

TEST(ConnectorEntryPath, TheLeadInContinuesTheBreakoutWithoutAKink) {
    for (const double dy : {100.0, -100.0}) {
        QPainterPath slanted(QPointF(0, 0));
        slanted.lineTo(100, dy);
        const QPainterPath path = connectorEntryPath(QPointF(1, 0), QPointF(150, dy), slanted);
        const QPointF start = path.elementAt(0);
        const QPointF cut = path.elementAt(1);
        const QPointF control = path.elementAt(2);
        // The first control point lies on the breakout's line, beyond the
        // cut: the curve leaves the cut in the breakout's direction.
        EXPECT_GT(control.x(), cut.x()) << dy;
        // The cross product is zero when both steps lie on one line, but also when the second runs
        // back. The check of x above rules that out.
        const QPointF along = cut - start;
        const QPointF onward = control - cut;
        EXPECT_NEAR(along.x() * onward.y() - along.y() * onward.x(), 0, 1e-9) << dy;
    }
}

TEST(ConnectorEntryPath, ASourceWithoutContourBecomesAMoveToTheAnchor) {
    const QPainterPath path = connectorEntryPath(QPointF(1, 0), QPointF(80, 20), QPainterPath());
    ASSERT_EQ(path.elementCount(), 1);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(80, 20));
}

TEST(ConnectorEntryPaths, WiresWithoutAnchorsAreLeftAsTheyAre) {
    const WirePathMap paths = breakouts({{"w2", 250}, {"w1", 350}});
    // The connector knows only a wire that is not among the paths, so there is nothing to route.
    const WirePathMap result = connectorEntryPaths(connectorWithAnchors({{"other", {900, 300}}}), paths);
    EXPECT_EQ(result, paths);
    EXPECT_EQ(result.keys(), paths.keys());
}

// A wire that ends in no cavity but runs up to the housing (its end on the
// housing's inner edge, beside a cavity) stops short of it, with or without
// a crossover of the others; one that ends clear of the housing is kept.
TEST(ConnectorEntryPaths, AWireWithoutCavityStopsShortOfTheHousing) {
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QPointF>> anchors;
        double frontReach;  // a backshell in front of the housing
    };
    const Case cases[] = {
        {"in order", {{"w1", {866, 260}}, {"w2", {866, 280}}}, 0},
        {"crossed", {{"w1", {866, 280}}, {"w2", {866, 260}}}, 0},
        {"behind a backshell", {{"w1", {866, 260}}, {"w2", {866, 280}}}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The housing spans y 240 to 360 with its inner edge at x 850: w3 at 330 runs up to it, w4
        // at 420 passes below.
        PreparedConnector connector = connectorWithAnchors(c.anchors);
        connector.anchor = QPointF(850, 300);
        connector.body = RoundedRect{QRectF(QPointF(850, 240), QPointF(954, 360)), 8};
        // w3 ends on the housing's edge at y 330, level with a free cavity;
        // w4 ends on the same x but far below the housing.
        const WirePathMap paths = breakouts({{"w1", 250}, {"w2", 270}, {"w3", 330}, {"w4", 420}});
        const WirePathMap result = connectorEntryPaths(connector, paths, c.frontReach);

        const std::optional<PathContour> unseated = firstPathContour(*result.find(QStringLiteral("w3")));
        ASSERT_TRUE(unseated);
        const QPointF end = *unseated->positionAt(unseated->length());
        // The wire stops 12 short of the housing's edge at 850, and the reach of a backshell comes
        // off as well: 838 without one, 818 behind one of 20.
        EXPECT_NEAR(end.x(), 838 - c.frontReach, 0.01);
        const QPointF start = *unseated->positionAt(0);
        EXPECT_EQ(start, QPointF(750, 300));
        // The kept piece is the breakout's own course up to there.
        const std::optional<PathContour> breakout = firstPathContour(*paths.find(QStringLiteral("w3")));
        // The breakout is measured at the shortened wire's own length. Meeting its end there shows
        // that the wire was cut and not squeezed or bent anew.
        EXPECT_LT(QLineF(*breakout->positionAt(unseated->length()), end).length(), 0.01);
        EXPECT_EQ(*result.find(QStringLiteral("w4")), *paths.find(QStringLiteral("w4")));
        for (const char* id : {"w1", "w2"}) {
            const std::optional<PathContour> seated = firstPathContour(*result.find(QString::fromUtf8(id)));
            const QPointF anchor = *connector.cavityAnchorsByRouteId.find(QString::fromUtf8(id));
            EXPECT_LT(QLineF(*seated->positionAt(seated->length()), anchor).length(), 0.01) << id;
        }
    }
}

TEST(ConnectorEntryPaths, WiresInTheOrderOfTheirCavitiesEachGetTheLeadIn) {
    // w3 has no anchor; ties of y break by id.
    const WirePathMap paths = breakouts({{"w2", 300}, {"w3", 320}, {"w1", 300}});
    // Both breakouts end at y 300, so the id puts w1 first, which agrees with the anchors at 290
    // and 310. Were the tie broken by the order in the map, w2 would come first and a crossover
    // would be drawn.
    const PreparedConnector connector = connectorWithAnchors({{"w1", {916, 290}}, {"w2", {916, 310}}});
    const WirePathMap result = connectorEntryPaths(connector, paths);
    EXPECT_EQ(result.keys(), paths.keys());
    EXPECT_EQ(*result.find("w1"), connectorEntryPath(QPointF(1, 0), QPointF(916, 290), *paths.find("w1")));
    EXPECT_EQ(*result.find("w2"), connectorEntryPath(QPointF(1, 0), QPointF(916, 310), *paths.find("w2")));
    EXPECT_EQ(*result.find("w3"), *paths.find("w3"));
}

TEST(ConnectorEntryPaths, TwoReversedWiresExchangeLanesBetweenTheCrossoverDepths) {
    const WirePathMap paths = breakouts({{"x", 330}, {"top", 250}, {"bottom", 350}});
    const PreparedConnector connector = connectorWithAnchors({{"top", {916, 330}}, {"bottom", {916, 270}}});
    const WirePathMap result = connectorEntryPaths(connector, paths);
    // Wires with anchors first, then the others.
    EXPECT_EQ(result.keys(), (std::vector<QString>{"top", "bottom", "x"}));
    EXPECT_EQ(*result.find("x"), *paths.find("x"));
    EXPECT_EQ(result, literalCrossover(connector, paths));

    // b = 166: the lanes are taken at depth 46.48 and exchanged by 129.48.
    const PathContour top = *firstPathContour(*result.find("top"));
    const PathContour bottom = *firstPathContour(*result.find("bottom"));
    // offsetAtDepth gives the length along the contour at which a depth is reached, which
    // positionAt then turns into a point.
    const double laneTop = top.positionAt(offsetAtDepth(top, {750, 300}, {1, 0}, 0.28 * 166))->y();
    const double laneBottom = bottom.positionAt(offsetAtDepth(bottom, {750, 300}, {1, 0}, 0.28 * 166))->y();
    EXPECT_LT(laneTop, 300);
    EXPECT_GT(laneBottom, 300);
    // At 0.78 b the exchange is complete: each wire is at the height the other had at 0.28 b.
    EXPECT_NEAR(top.positionAt(offsetAtDepth(top, {750, 300}, {1, 0}, 0.78 * 166))->y(), laneBottom, 1e-6);
    EXPECT_NEAR(bottom.positionAt(offsetAtDepth(bottom, {750, 300}, {1, 0}, 0.78 * 166))->y(), laneTop, 1e-6);
    // Each arrives at its anchor along the direction.
    const PathTangent end = *top.tangentAt(top.length());
    EXPECT_EQ(end.position, QPointF(916, 330));
    EXPECT_NEAR(end.vector.x(), 1, 1e-9);
}

TEST(ConnectorEntryPaths, AnAnchorNotOutwardOfItsStartFallsBackToTheLeadIn) {
    const WirePathMap paths = breakouts({{"top", 250}, {"bottom", 350}});
    // The anchor of top has the same x as its start, so b is 0 and no depth is left to exchange
    // lanes in. Both wires then get the plain lead-in, although their order is reversed and bottom
    // has room enough.
    const PreparedConnector connector = connectorWithAnchors({{"top", {750, 330}}, {"bottom", {916, 270}}});
    const WirePathMap result = connectorEntryPaths(connector, paths);
    EXPECT_EQ(result.keys(), paths.keys());
    EXPECT_EQ(*result.find("top"), connectorEntryPath(QPointF(1, 0), QPointF(750, 330), *paths.find("top")));
    EXPECT_EQ(*result.find("bottom"), connectorEntryPath(QPointF(1, 0), QPointF(916, 270), *paths.find("bottom")));
}

TEST(ConnectorEntryPaths, LaneTrackingTracesTheSameCoursesAsEveryExchangeDrawnOut) {
    // The fixed seed makes the rounds repeatable. A new seed must still leave at least one swap in
    // every round: in matching order connectorEntryPaths gives plain lead-ins, while
    // literalCrossover draws a curve of its own.
    std::mt19937 random(19);
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(testing::Message() << "side " << static_cast<int>(side) << " round " << round);
            // Rounds of 3, 6, 9 and 12 wires; cavityOf[i] is the place of wire i's cavity, counted
            // from the top.
            const int count = 3 + round * 3;
            std::vector<int> cavityOf(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) cavityOf[static_cast<std::size_t>(i)] = i;
            std::shuffle(cavityOf.begin(), cavityOf.end(), random);
            const double s = outwardDirection(side);
            const double startX = side == CableSide::a ? 250 : 750;
            WirePathMap paths;
            std::vector<std::pair<QString, QPointF>> anchors;
            for (int i = 0; i < count; ++i) {
                // Two wires share a height now and then: ties break by id.
                const double y = 220 + 20 * (i - (i % 4 == 3 ? 1 : 0));
                paths.insert(paddedWireId(i), wirePathForSide(side, 300, startX, startX + s * 100, y));
                anchors.emplace_back(paddedWireId(i), QPointF(startX + s * 116, 210 + 17.5 * cavityOf[static_cast<std::size_t>(i)]));
            }
            const PreparedConnector connector = connectorWithAnchors(anchors, QPointF(s, 0));
            const WirePathMap expected = literalCrossover(connector, paths);
            const WirePathMap actual = connectorEntryPaths(connector, paths);
            // The keys must agree before the loop, which dereferences what find returns for each
            // expected wire.
            ASSERT_EQ(actual.keys(), expected.keys());
            for (const auto& [id, path] : expected) {
                SCOPED_TRACE(id.toStdString());
                expectSameCourse(*actual.find(id), path);
            }
        }
    }
}

TEST(ConnectorEntryPaths, FiveHundredWiresInReverseCavityOrderStayFarBelowWiresTimesSwaps) {
    const int count = 500;
    WirePathMap paths;
    std::vector<std::pair<QString, QPointF>> anchors;
    for (int i = 0; i < count; ++i) {
        // The breakouts go down by 8 a wire from y 2, while the anchors go up by 8 from y 5990, so
        // every pair of wires has to cross: 500 * 499 / 2 = 124 750 swaps.
        paths.insert(paddedWireId(i), wirePathForSide(CableSide::b, 2000, 750, 850, 2.0 + 8 * i));
        anchors.emplace_back(paddedWireId(i), QPointF(866, 2000 + 3990 - 8 * i));
    }
    const PreparedConnector connector = connectorWithAnchors(anchors);
    const WirePathMap result = connectorEntryPaths(connector, paths);
    ASSERT_EQ(result.size(), static_cast<std::size_t>(count));
    // Each wire crosses the 499 others once: a few curves around each lane
    // change and one line along each lane, instead of 124 751 curves a wire.
    for (int i = 0; i < count; i += 37) {
        const QPainterPath& path = *result.find(paddedWireId(i));
        // The limit is 6012 elements a wire, so it grows with the number of wires and not with the
        // number of swaps.
        EXPECT_LT(path.elementCount(), 12 * (count + 1)) << i;
        EXPECT_EQ(path.currentPosition(), anchors[static_cast<std::size_t>(i)].second);
    }
}

TEST(ConnectorEntryPaths, CrossingsMadeFromTheSameEntriesAreTakenOverOthersBuiltAfresh) {
    const WirePathMap paths = breakouts({{"top", 250}, {"middle", 300}, {"bottom", 350}});
    const PreparedConnector connector =
        connectorWithAnchors({{"top", {916, 330}}, {"middle", {916, 300}}, {"bottom", {916, 270}}});
    // Receives the crossings that the call used, whether built or taken over, so that they can be
    // given to a later call as the earlier ones.
    ConnectorCrossingsList made;
    const WirePathMap fresh = connectorEntryPaths(connector, paths, 0, nullptr, &made);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front()->paths, fresh);
    EXPECT_EQ(made.front()->wireIds, (std::vector<QString>{"top", "middle", "bottom"}));

    // Earlier crossings whose paths are marked: taken over, they show.
    auto marked = std::make_shared<ConnectorCrossings>(*made.front());
    // A short line that no routing of these wires would give, so finding it in a result proves
    // that the earlier path was used.
    QPainterPath mark;
    mark.moveTo(1, 2);
    mark.lineTo(3, 4);
    marked->paths.insert(QStringLiteral("top"), mark);
    const ConnectorCrossingsList earlier{marked};
    ConnectorCrossingsList takenOver;
    EXPECT_EQ(*connectorEntryPaths(connector, paths, 0, &earlier, &takenOver).find("top"), mark);
    ASSERT_EQ(takenOver.size(), 1u);
    // Comparing the shared pointers shows that the earlier object itself is passed on, not an
    // equal copy.
    EXPECT_EQ(takenOver.front(), marked);

    // Entries that differ in the last bit of an anchor, of a source point,
    // in a wire or in the direction are built afresh.
    PreparedConnector nudged = connector;
    // The next double above 300. Qt's own comparison of points has a tolerance and would call the
    // two anchors equal, so the entries have to be compared exactly.
    nudged.cavityAnchorsByRouteId.insert(QStringLiteral("middle"), QPointF(916, std::nextafter(300.0, 301.0)));
    WirePathMap bent = paths;
    QPainterPath source = *paths.find("bottom");
    source.setElementPositionAt(1, source.elementAt(1).x, std::nextafter(source.elementAt(1).y, 0.0));
    bent.insert(QStringLiteral("bottom"), source);
    // The middle wire keeps its points and changes only its id, so the geometry alone is not
    // enough for a match.
    PreparedConnector renamed = connectorWithAnchors({{"top", {916, 330}}, {"centre", {916, 300}}, {"bottom", {916, 270}}});
    WirePathMap renamedPaths = breakouts({{"top", 250}, {"centre", 300}, {"bottom", 350}});
    PreparedConnector turned = connector;
    turned.direction = QPointF(1, std::nextafter(0.0, 1.0));
    const std::vector<std::pair<PreparedConnector, WirePathMap>> cases{
        {nudged, paths}, {connector, bent}, {renamed, renamedPaths}, {turned, paths}};
    for (const auto& [housing, sources] : cases) {
        ConnectorCrossingsList remade;
        const WirePathMap result = connectorEntryPaths(housing, sources, 0, &earlier, &remade);
        // The result must be the same as without any earlier crossings; the mark and the earlier
        // object must both be gone.
        EXPECT_EQ(result, connectorEntryPaths(housing, sources));
        EXPECT_NE(*result.find("top"), mark);
        ASSERT_EQ(remade.size(), 1u);
        EXPECT_NE(remade.front(), marked);
    }
}


// Twisted pairs of side B, leaving the body at (750, 300) and ending at x
// 850 in lanes 20 apart: curves of many shapes, several of them shared.
WirePathMap twistedBreakouts(int pairs) {
    WirePathMap paths;
    for (int k = 0; k < pairs; ++k) {
        const double top = 250 + 40 * k;
        // Midway between the two wires of the pair, which end at top and top + 20. For the second
        // pair these are 290 and 310, with 300 between them.
        const double mid = top + 10;
        for (int m = 0; m < 2; ++m) {
            const double y = top + 20 * m;
            paths.insert(paddedWireId(2 * k + m),
                         buildTwistedConductorPath(2, QPointF(850, y), QPointF(750, 300), QPointF(830, mid),
                                                   QPointF(770, mid), 5, 0, 1, 0, m == 0 ? -1 : 1));
        }
    }
    return paths;
}

void expectSameElements(const WirePathMap& actual, const WirePathMap& expected) {
    // Checked first because the loop dereferences what find returns; after that every differing
    // wire is reported, not just the first.
    ASSERT_EQ(actual.keys(), expected.keys());
    for (const auto& [id, path] : expected) EXPECT_TRUE(sameElements(*actual.find(id), path)) << id.toStdString();
}

TEST(ConnectorEntryPaths, LeadInsOfWiresInOrderAreTakenOverOneByOneWhereTheirEntryIsTheSame) {
    const WirePathMap paths = twistedBreakouts(3);
    std::vector<std::pair<QString, QPointF>> anchors;
    // The anchors are 22 apart and the breakouts end 20 apart, both going down in the order of the
    // ids. Nothing crosses, so each wire gets a lead-in of its own.
    for (int i = 0; i < 6; ++i) anchors.emplace_back(paddedWireId(i), QPointF(916, 240 + 22 * i));
    const PreparedConnector connector = connectorWithAnchors(anchors);
    ConnectorCrossingsList made;
    const WirePathMap fresh = connectorEntryPaths(connector, paths, 0, nullptr, &made);
    // Each lead-in is the one connectorEntryPath gives for its wire alone.
    for (const auto& [id, path] : paths) {
        const QPointF anchor = *connector.cavityAnchorsByRouteId.find(id);
        EXPECT_TRUE(sameElements(*fresh.find(id), connectorEntryPath(QPointF(1, 0), anchor, path))) << id.toStdString();
    }
    ASSERT_EQ(made.size(), 1u);
    // Lead-ins do not depend on one another, unlike the lanes of a crossover, so they can be taken
    // over wire by wire.
    EXPECT_TRUE(made.front()->separate);
    expectSameElements(made.front()->paths, fresh);

    // Earlier lead-ins with a marked path: taken over where the wire's
    // entry is the same, so the mark shows there alone.
    auto marked = std::make_shared<ConnectorCrossings>(*made.front());
    QPainterPath mark;
    mark.moveTo(1, 2);
    mark.lineTo(3, 4);
    for (const int i : {0, 3, 4}) marked->paths.insert(paddedWireId(i), mark);
    const ConnectorCrossingsList earlier{marked};

    // Wire 3's breakout ends a little lower; wire 4's cavity anchor moves by
    // its last bit.
    WirePathMap edited = paths;
    // The path is the one twistedBreakouts gives for this wire except that it ends at y 311
    // instead of 310.
    edited.insert(paddedWireId(3), buildTwistedConductorPath(2, QPointF(850, 311), QPointF(750, 300), QPointF(830, 300),
                                                             QPointF(770, 300), 5, 0, 1, 0, 1));
    PreparedConnector moved = connector;
    // 240 + 88 is the anchor height of wire 4, here raised to the next double. Of the three marked
    // wires only wire 0 still has its old entry.
    moved.cavityAnchorsByRouteId.insert(paddedWireId(4), QPointF(916, std::nextafter(240.0 + 88, 400.0)));
    ConnectorCrossingsList remade;
    const WirePathMap result = connectorEntryPaths(moved, edited, 0, &earlier, &remade);
    const WirePathMap expected = connectorEntryPaths(moved, edited);
    ASSERT_EQ(result.keys(), expected.keys());
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QPainterPath& path = *result.find(paddedWireId(i));
        if (i == 0) {
            EXPECT_TRUE(sameElements(path, mark));
        } else {
            EXPECT_TRUE(sameElements(path, *expected.find(paddedWireId(i))));
        }
    }
    ASSERT_EQ(remade.size(), 1u);
    // The new list holds the mixture of taken-over and fresh lead-ins, so it can serve as the
    // earlier one for the next call.
    expectSameElements(remade.front()->paths, result);

    // Another direction leads every wire in afresh.
    PreparedConnector turned = connector;
    // The smallest double above zero: even this change of direction must keep the marks out.
    turned.direction = QPointF(1, std::nextafter(0.0, 1.0));
    expectSameElements(connectorEntryPaths(turned, paths, 0, &earlier), connectorEntryPaths(turned, paths));

    // Without the first wire every other entry comes one place earlier than
    // among the earlier lead-ins: each is still found by its wire, so the
    // marked ones with the same entry are taken over and the rest match a
    // fresh lead-in.
    WirePathMap withoutFirst;
    for (const auto& [id, path] : paths)
        if (id != paddedWireId(0)) withoutFirst.insert(id, path);
    const WirePathMap shifted = connectorEntryPaths(connector, withoutFirst, 0, &earlier);
    const WirePathMap shiftedFresh = connectorEntryPaths(connector, withoutFirst);
    ASSERT_EQ(shifted.keys(), withoutFirst.keys());
    for (int i = 1; i < 6; ++i) {
        // Neither the connector nor the remaining paths were edited here, so wires 3 and 4 show
        // their marks again. Wires 1, 2 and 5 were never marked and match a fresh lead-in either
        // way.
        const QPainterPath& expected = i == 3 || i == 4 ? mark : *shiftedFresh.find(paddedWireId(i));
        EXPECT_TRUE(sameElements(*shifted.find(paddedWireId(i)), expected)) << i;
    }
}

}  // namespace
}  // namespace veltrion
