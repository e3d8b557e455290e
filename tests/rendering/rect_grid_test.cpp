#include "rendering/rect_grid.h"

#include "rendering/drawing_rect.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <span>
#include <type_traits>
#include <vector>

namespace veltrion {
namespace {

// A grid laid out ahead for each half of its rectangles (while empty, and
// again once filled) before they are added one by one.
struct PreparedRectGrid : RectGrid {};

// Rectangles of every kind a grid files: small ones in one cell, ones over
// several cells and on cell edges, negative places, ones landing beyond all
// filed before on every side, one too wide to file, one too far, and ones
// with edges that are not finite.
template <typename Grid>
Grid filledGrid() {
    std::vector<QRectF> rects;
    for (int i = 0; i < 40; ++i) {
        const double x = -300 + 37.5 * i;
        const double y = -200 + 23.25 * (i % 13);
        rects.push_back(QRectF(x, y, 10 + (i % 5) * 30, 5 + (i % 3) * 70));
        if (i == 20) rects.push_back(QRectF(-2000, -1500, 30, 30));
    }
    rects.push_back(QRectF(QPointF(64, 64), QPointF(128, 128)));  // exactly on cell edges
    rects.push_back(QRectF(3000, 2500, 100, 100));
    rects.push_back(QRectF(0, 0, 64 * 100, 10));  // spans too many cells
    rects.push_back(QRectF(1e8, 1e8, 10, 10));    // farther than cells are laid out
    rects.push_back(QRectF(QPointF(-inf, 5), QPointF(inf, 6)));
    rects.push_back(QRectF(QPointF(nan, 5), QPointF(10, 6)));
    rects.push_back(QRectF(QPointF(30, 30), QPointF(20, 20)));  // turned inside out
    rects.push_back(QRectF(-10, -10, 5, 5));
    Grid grid;
    const std::size_t half = rects.size() / 2;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if constexpr (std::is_same_v<Grid, PreparedRectGrid>) {
            if (i == 0 || i == half) {
                grid.prepareFor(std::span(rects).subspan(i, i == 0 ? half : rects.size() - half));
            }
        }
        grid.add(rects[i]);
    }
    return grid;
}

template <typename Grid>
class RectGridTest : public testing::Test {};
using Grids = testing::Types<RectGrid, PreparedRectGrid>;
TYPED_TEST_SUITE(RectGridTest, Grids);

// Every rectangle that overlaps or touches a region is visited, and none
// twice, whichever way the grid answers: through the cells the region
// covers, through the filled cells when the region covers more, or through
// everything for a region with an edge that is not a number.
TYPED_TEST(RectGridTest, VisitsEveryRectangleNearARegionOnce) {
    const TypeParam grid = filledGrid<TypeParam>();
    const QRectF regions[] = {
        QRectF(0, 0, 10, 10),
        QRectF(QPointF(128, 128), QPointF(140, 140)),  // touches a corner only
        QRectF(QPointF(-64, -64), QPointF(0, 0)),
        QRectF(-1000, -1000, 5000, 5000),               // more cells than filled
        QRectF(QPointF(-inf, -10), QPointF(inf, 10)),   // infinite edges
        QRectF(QPointF(nan, 0), QPointF(10, 10)),
        QRectF(QPointF(50, 50), QPointF(40, 40)),       // turned inside out
        QRectF(1e9, 1e9, 10, 10),                       // far from everything
        QRectF(-2100, -1600, 6000, 100),                // across the widened cells
        QRectF(3050, 2550, 1, 1),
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

TYPED_TEST(RectGridTest, AnEmptyGridVisitsNothing) {
    const TypeParam grid;
    int visits = 0;
    grid.forEachNear(QRectF(0, 0, 100, 100), [&](std::size_t, const QRectF&) { ++visits; });
    EXPECT_EQ(visits, 0);
}

}  // namespace
}  // namespace veltrion
