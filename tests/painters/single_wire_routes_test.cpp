#include "painters/single_wire_routes.h"

#include <gtest/gtest.h>

#include <QLineF>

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

// Refuses every piece that meets one of the boxes.
auto boxes(std::vector<QRectF> rects) {
    return [rects = std::move(rects)](const QRectF& piece) {
        for (const QRectF& rect : rects)
            if (rect.intersects(piece)) return true;
        return false;
    };
}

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
    EXPECT_TRUE(samePath(clearConnectorRoute(rising, boxes({}), {}), plain));
    EXPECT_TRUE(samePath(clearConnectorRoute(rising, boxes({QRectF(700, 100, 50, 20)}), {}), plain));
}

TEST(SingleWireRoutesTest, PiecesMeetWhatTheStrokeReaches) {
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
        const QPainterPath route = clearConnectorRoute(c.ends, boxes(c.texts), {.halfWidth = 2});
        EXPECT_FALSE(connectorRouteMeets(route, 2, boxes(c.texts)));
        expectLevelEnds(route, c.ends);
        // Near the plain route: within the ends' span, widened by the reach
        // (and what a curve through its edge bulges beyond).
        const QRectF span = QRectF(c.ends.from, c.ends.to).normalized();
        EXPECT_TRUE(span.adjusted(-96 - 40, -96 - 40, 96 + 40, 96 + 40).contains(route.boundingRect()));
    }
}

TEST(SingleWireRoutesTest, WithNoClearRouteThePlainOneIsTheLastResort) {
    const QPainterPath plain = plainConnectorRoute(rising);
    // A text across the whole span, and a text on the cavity itself.
    for (const QRectF& text : {QRectF(-1000, 300, 3000, 12), QRectF(95, 95, 10, 10)}) {
        EXPECT_TRUE(samePath(clearConnectorRoute(rising, boxes({text}), {}), plain));
    }
}

}  // namespace
}  // namespace veltrion
