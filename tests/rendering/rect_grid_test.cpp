#include "rendering/rect_grid.h"

#include "rendering/drawing_rect.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace veltrion {
namespace {


// Rectangles of every kind a grid files: small ones in one cell, ones over
// several cells and on cell edges, negative places, one too wide to file,
// and ones with edges that are not finite.
RectGrid filledGrid() {
    RectGrid grid;
    for (int i = 0; i < 40; ++i) {
        const double x = -300 + 37.5 * i;
        const double y = -200 + 23.25 * (i % 13);
        grid.add(QRectF(x, y, 10 + (i % 5) * 30, 5 + (i % 3) * 70));
    }
    grid.add(QRectF(QPointF(64, 64), QPointF(128, 128)));  // exactly on cell edges
    grid.add(QRectF(0, 0, 64 * 100, 10));                  // spans too many cells
    grid.add(QRectF(QPointF(-inf, 5), QPointF(inf, 6)));
    grid.add(QRectF(QPointF(nan, 5), QPointF(10, 6)));
    grid.add(QRectF(QPointF(30, 30), QPointF(20, 20)));  // turned inside out
    return grid;
}

// Every rectangle that overlaps or touches a region is visited, and none
// twice, whichever way the grid answers: through the cells the region
// covers, through the filled cells when the region covers more, or through
// everything for a region with an edge that is not a number.
TEST(RectGridTest, VisitsEveryRectangleNearARegionOnce) {
    const RectGrid grid = filledGrid();
    const QRectF regions[] = {
        QRectF(0, 0, 10, 10),
        QRectF(QPointF(128, 128), QPointF(140, 140)),  // touches a corner only
        QRectF(QPointF(-64, -64), QPointF(0, 0)),
        QRectF(-1000, -1000, 5000, 5000),               // more cells than filled
        QRectF(QPointF(-inf, -10), QPointF(inf, 10)),   // infinite edges
        QRectF(QPointF(nan, 0), QPointF(10, 10)),
        QRectF(QPointF(50, 50), QPointF(40, 40)),       // turned inside out
        QRectF(1e9, 1e9, 10, 10),                       // far from everything
    };
    for (const QRectF& region : regions) {
        std::map<std::size_t, int> visits;
        grid.forEachNear(region, [&](std::size_t index, const QRectF& rect) {
            EXPECT_EQ(&rect, &grid[index]);
            ++visits[index];
        });
        for (const auto& [index, count] : visits) EXPECT_EQ(count, 1) << "rectangle " << index;
        for (std::size_t i = 0; i < grid.size(); ++i) {
            if (rectsTouch(grid[i], region)) {
                EXPECT_TRUE(visits.contains(i)) << "rectangle " << i << " near region " << region.x() << ", "
                                                << region.y() << ", " << region.width() << ", " << region.height();
            }
        }
    }
}

TEST(RectGridTest, AnEmptyGridVisitsNothing) {
    const RectGrid grid;
    int visits = 0;
    grid.forEachNear(QRectF(0, 0, 100, 100), [&](std::size_t, const QRectF&) { ++visits; });
    EXPECT_EQ(visits, 0);
}

}  // namespace
}  // namespace veltrion
