#include "rendering/drawing_rect.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace veltrion {
namespace {


QRectF edges(double left, double top, double right, double bottom) {
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

TEST(DrawingRectTest, OverlapIsStrictAndNaNCountsAsOverlap) {
    struct Case {
        QRectF a;
        QRectF b;
        bool overlap;
    };
    const QRectF base = edges(0, 0, 10, 10);
    const Case cases[] = {
        {base, edges(5, 5, 15, 15), true},
        {base, edges(10, 0, 20, 10), false},  // touching on the right
        {base, edges(0, 10, 10, 20), false},  // touching below
        {base, edges(10, 10, 20, 20), false},  // touching at a corner
        {base, edges(2, 2, 3, 3), true},       // inside
        {base, edges(20, 0, 30, 10), false},
        {base, edges(nan, 0, 20, 10), true},
        {base, edges(0, 0, 10, nan), true},
        {edges(nan, nan, nan, nan), edges(100, 100, 200, 200), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rectsOverlap(c.a, c.b), c.overlap) << c.b.left() << "," << c.b.top();
        EXPECT_EQ(rectsOverlap(c.b, c.a), c.overlap);
        // Touching counts for the loose test; only what lies apart does not.
        const bool apart = c.b.left() == 20;
        EXPECT_EQ(rectsTouch(c.a, c.b), !apart) << c.b.left() << "," << c.b.top();
        EXPECT_EQ(rectsTouch(c.b, c.a), !apart);
    }
}

TEST(DrawingRectTest, EmptinessFollowsTheEdges) {
    EXPECT_FALSE(isEmptyRect(edges(0, 0, 1, 1)));
    EXPECT_TRUE(isEmptyRect(edges(0, 0, 0, 1)));
    EXPECT_TRUE(isEmptyRect(edges(0, 0, 1, 0)));
    EXPECT_TRUE(isEmptyRect(edges(nan, 0, 1, 1)));
    // QRectF normalises nothing here: a rectangle with right < left is empty.
    EXPECT_TRUE(isEmptyRect(QRectF(10, 0, -5, 5)));
}

TEST(DrawingRectTest, UnionTakesEmptyRectanglesAndTheOtherSkipsThem) {
    const QRectF a = edges(10, 10, 20, 20);
    const QRectF point = edges(50, 0, 50, 0);  // empty, still counts
    EXPECT_EQ(rectUnion(a, point), edges(10, 0, 50, 20));
    EXPECT_EQ(a.united(point), a);  // what QRectF does instead

    const std::vector<QRectF> rects = {point, a, edges(0, 30, 5, 40)};
    EXPECT_EQ(unionOfNonEmpty(rects), edges(0, 10, 20, 40));
    const std::vector<QRectF> none = {point, QRectF()};
    EXPECT_FALSE(unionOfNonEmpty(none).has_value());
}

TEST(DrawingRectTest, RoundedRectangleContainment) {
    const QRectF r = edges(0, 0, 100, 40);
    EXPECT_TRUE(roundedRectContains(r, 10, 10, {50, 20}));
    EXPECT_TRUE(roundedRectContains(r, 10, 10, {0, 20}));     // left edge
    EXPECT_FALSE(roundedRectContains(r, 10, 10, {100, 20}));  // right edge
    EXPECT_FALSE(roundedRectContains(r, 10, 10, {1, 1}));     // cut corner
    EXPECT_TRUE(roundedRectContains(r, 10, 10, {3, 3}));      // inside the arc: (7² + 7²) < 10²
    EXPECT_FALSE(roundedRectContains(r, 10, 10, {2.5, 2.5}));
    EXPECT_TRUE(roundedRectContains(r, 0, 0, {0.1, 0.1}));
    // Radii larger than half the side are clamped: a capsule.
    EXPECT_FALSE(roundedRectContains(r, 100, 100, {2, 2}));
    EXPECT_TRUE(roundedRectContains(r, 100, 100, {50, 1}));
    EXPECT_FALSE(roundedRectContains(r, 100, 100, {20, 2}));  // radii clamped each on its own, as addRoundedRect does
    EXPECT_FALSE(roundedRectContains(r, 10, 10, {nan, 20}));
}

}  // namespace
}  // namespace veltrion
