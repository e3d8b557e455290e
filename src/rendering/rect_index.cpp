/*
 * Sorts a list of rectangles into layered grids of square cells and answers which of them lie near
 * a box. The constructor does all the filing: it measures the list's extent, picks a cell size,
 * builds coarser levels on top and fills each with a counting sort. A question goes through
 * gather, which asks cellsOf for the cells the box covers on each level and collects the indexes
 * found there. The two sides share the origin left_ and top_, and must number cells from it in the
 * same way.
 */
#include "rendering/rect_index.h"

#include <limits>
#include <numeric>
#include <stdexcept>

namespace veltrion {

namespace {

// Filed by the grid: finite and not turned inside out.
bool fileable(const QRectF& rect) {
    // Both comparisons allow equality, so a rectangle of no width or height is filed like the
    // others.
    return isFiniteRect(rect) && rect.left() <= rect.right() && rect.top() <= rect.bottom();
}

}  // namespace

// The list is copied, so the caller's storage need not outlive the index.
RectIndex::RectIndex(std::span<const QRectF> rects) : rects_(rects.begin(), rects.end()) {
    const std::size_t count = rects_.size();
    // Indexes are stored in 32 bits, so the count is checked before any is narrowed.
    if (count > std::numeric_limits<std::uint32_t>::max() / 2) {
        throw std::length_error("RectIndex: too many rectangles");
    }
    // Starting from the opposite infinities lets the first fileable rectangle set all four bounds.
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    std::vector<double> extents;
    extents.reserve(count);
    for (const QRectF& rect : rects_) {
        if (!fileable(rect)) continue;
        left = std::min(left, rect.left());
        top = std::min(top, rect.top());
        right = std::max(right, rect.right());
        bottom = std::max(bottom, rect.bottom());
        extents.push_back(std::max(rect.right() - rect.left(), rect.bottom() - rect.top()));
    }
    const double width = right - left;
    const double height = bottom - top;
    // With nothing fileable, or an extent that overflows (edges at -1e308 and 1e308), no level is
    // made. Each rectangle then goes to everywhere_, and questions fall back to a plain scan.
    if (extents.empty() || !std::isfinite(width) || !std::isfinite(height)) {
        everywhere_.resize(count);
        std::iota(everywhere_.begin(), everywhere_.end(), 0u);
        return;
    }
    const auto filedCount = static_cast<double>(extents.size());
    // Cells about as large as the rectangles are, and no more cells than
    // a few per rectangle: a rectangle lies in a few cells, a cell holds a
    // few rectangles.
    auto middle = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
    // The median keeps a few huge rectangles from coarsening the grid: extents 10, 12, 14 and 900
    // give 14. The square root is the side of an average rectangle's share of the area, so 100
    // small rectangles over 1000 by 1000 get cells of 100.
    std::nth_element(extents.begin(), middle, extents.end());
    double cellSize = std::max(*middle, std::sqrt(width * height / filedCount));
    // Reached when the median and the area are both zero, as for points on one line, or when the
    // area overflows. If all points coincide the larger side is zero too, and any positive size
    // will do.
    if (!(cellSize > 0) || !std::isfinite(cellSize)) cellSize = std::max(width, height);
    if (!(cellSize > 0)) cellSize = 1;
    const double maxCells = 4 * filedCount + 16;
    double columns = std::floor(width / cellSize) + 1;
    double rows = std::floor(height / cellSize) + 1;
    while (columns * rows > maxCells) {
        cellSize *= 2;
        columns = std::floor(width / cellSize) + 1;
        rows = std::floor(height / cellSize) + 1;
    }
    left_ = left;
    top_ = top;
    maxMagnitude_ = std::max({std::abs(left), std::abs(top), std::abs(right), std::abs(bottom), width, height});
    // Levels of cells four times as large as the ones below, up to one cell
    // holding everything.
    constexpr std::size_t maxLevels = 16;
    std::vector<Level> levels;
    for (;;) {
        Level level;
        level.cellSize = cellSize;
        level.columns = static_cast<std::size_t>(std::floor(width / cellSize)) + 1;
        level.rows = static_cast<std::size_t>(std::floor(height / cellSize)) + 1;
        levels.push_back(std::move(level));
        if ((levels.back().columns == 1 && levels.back().rows == 1) || levels.size() == maxLevels) break;
        cellSize *= 4;
    }

    // Filed by a counting sort per level: the rectangles of each cell
    // counted, then placed in the order of the list.
    const auto cellOf = [&](double edge, double origin, double size, std::size_t last) {
        const double cell = std::floor((edge - origin) / size);
        return static_cast<std::size_t>(std::clamp(cell, 0.0, static_cast<double>(last)));
    };
    firstLevel_.assign(count, 0);
    firstColumn_.assign(count, 0);
    firstRow_.assign(count, 0);
    std::vector<std::uint32_t> lastColumn(count, 0);
    std::vector<std::uint32_t> lastRow(count, 0);
    // One entry more than there are cells: the count of cell c goes into slot c + 1, leaving slot
    // 0 at zero for the running sum.
    for (Level& level : levels) level.cellStart.assign(level.columns * level.rows + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const QRectF& rect = rects_[i];
        const auto index = static_cast<std::uint32_t>(i);
        if (!fileable(rect)) {
            everywhere_.push_back(index);
            continue;
        }
        bool filed = false;
        for (std::size_t l = 0; l < levels.size() && !filed; ++l) {
            Level& level = levels[l];
            const std::size_t c0 = cellOf(rect.left(), left_, level.cellSize, level.columns - 1);
            const std::size_t c1 = cellOf(rect.right(), left_, level.cellSize, level.columns - 1);
            const std::size_t r0 = cellOf(rect.top(), top_, level.cellSize, level.rows - 1);
            const std::size_t r1 = cellOf(rect.bottom(), top_, level.cellSize, level.rows - 1);
            // A rectangle over 40 cells of one row is passed on to the next level, where cells are
            // four times as large.
            if ((c1 - c0 + 1) * (r1 - r0 + 1) > maxCellsPerRect) continue;
            filed = true;
            firstLevel_[i] = static_cast<std::uint8_t>(l);
            firstColumn_[i] = static_cast<std::uint32_t>(c0);
            firstRow_[i] = static_cast<std::uint32_t>(r0);
            lastColumn[i] = static_cast<std::uint32_t>(c1);
            lastRow[i] = static_cast<std::uint32_t>(r1);
            for (std::size_t r = r0; r <= r1; ++r) {
                for (std::size_t c = c0; c <= c1; ++c) ++level.cellStart[r * level.columns + c + 1];
            }
        }
        // Wider than the coarsest level's few cells (only where the levels
        // were too many to reach one cell).
        (filed ? filed_ : everywhere_).push_back(index);
    }
    for (Level& level : levels) {
        // Turns counts into starts: counts 2, 0, 3 stand as 0, 2, 0, 3 and become 0, 2, 2, 5, so
        // the third cell owns items 2 to 4 and the last entry is the total.
        std::partial_sum(level.cellStart.begin(), level.cellStart.end(), level.cellStart.begin());
        level.cellItems.resize(level.cellStart.back());
    }
    std::vector<std::vector<std::uint32_t>> cursors;
    cursors.reserve(levels.size());
    // Write positions are advanced in copies, since questions need cellStart unchanged.
    for (const Level& level : levels) cursors.emplace_back(level.cellStart.begin(), level.cellStart.end() - 1);
    // Going through filed_ in ascending order leaves each cell's items ascending, which lets a
    // question that meets a single cell skip sorting.
    for (const std::uint32_t index : filed_) {
        Level& level = levels[firstLevel_[index]];
        std::vector<std::uint32_t>& cursor = cursors[firstLevel_[index]];
        for (std::size_t r = firstRow_[index]; r <= lastRow[index]; ++r) {
            for (std::size_t c = firstColumn_[index]; c <= lastColumn[index]; ++c) {
                level.cellItems[cursor[r * level.columns + c]++] = index;
            }
        }
    }
    // Only the levels that hold rectangles are asked (and the finest).
    std::vector<std::uint8_t> kept(levels.size(), 0);
    for (std::size_t l = 0; l < levels.size(); ++l) {
        if (l > 0 && levels[l].cellItems.empty()) continue;
        // Maps old level numbers to new ones: if only levels 0 and 2 hold rectangles, level 2
        // becomes 1. This has to follow the placing above, which still uses the old numbers.
        kept[l] = static_cast<std::uint8_t>(levels_.size());
        levels_.push_back(std::move(levels[l]));
    }
    for (const std::uint32_t index : filed_) firstLevel_[index] = kept[firstLevel_[index]];
}

bool RectIndex::cellsOf(const Level& level, double left, double top, double right, double bottom, double reach,
                        Cells& cells) const {
    // Reset first, because on false the caller reads cells.everything to tell a box near
    // everything from one that misses the grid.
    cells = Cells{};
    if (std::isnan(left) || std::isnan(top) || std::isnan(right) || std::isnan(bottom) || std::isnan(reach)) {
        cells.everything = true;
        return false;
    }
    if (level.columns == 0) return false;
    // A box turned inside out meets only what spans it: its edges in order.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // The caller's comparisons round (a grown rectangle's right edge is its
    // left edge plus its width): a little more room than any rounding.
    const auto room = [&](double edge) {
        // The absolute value makes a negative reach widen the box as well. For reach 5, edge 100
        // and largest magnitude 1000 the room is about 5.00011.
        return std::abs(reach) + 1e-7 * (std::abs(edge) + std::abs(reach) + maxMagnitude_ + 1);
    };
    const double c0 = std::floor((left - room(left) - left_) / level.cellSize);
    const double c1 = std::floor((right + room(right) - left_) / level.cellSize);
    const double r0 = std::floor((top - room(top) - top_) / level.cellSize);
    const double r1 = std::floor((bottom + room(bottom) - top_) / level.cellSize);
    const double lastColumn = static_cast<double>(level.columns - 1);
    const double lastRow = static_cast<double>(level.rows - 1);
    // Decided on doubles, since infinite edges give infinite cell numbers that must be clamped
    // before the cast. Cells -3 to 2 become 0 to 2, while a box ending at cell -1 misses.
    if (!(c1 >= 0 && r1 >= 0 && c0 <= lastColumn && r0 <= lastRow)) return false;
    cells.c0 = static_cast<std::size_t>(std::max(c0, 0.0));
    cells.c1 = static_cast<std::size_t>(std::min(c1, lastColumn));
    cells.r0 = static_cast<std::size_t>(std::max(r0, 0.0));
    cells.r1 = static_cast<std::size_t>(std::min(r1, lastRow));
    return true;
}

void RectIndex::gather(double left, double top, double right, double bottom, double reach,
                       std::vector<std::uint32_t>& found) const {
    found = everywhere_;
    // Room for a few cells' worth at once rather than growing step by step.
    found.reserve(found.size() + 32);
    const std::size_t fromEverywhere = found.size();
    bool several = false;
    for (std::size_t l = 0; l < levels_.size(); ++l) {
        const Level& level = levels_[l];
        Cells cells;
        const bool near = cellsOf(level, left, top, right, bottom, reach, cells);
        if (cells.everything) {
            // Replaces what was collected so far with the whole list, already in order.
            found.resize(rects_.size());
            std::iota(found.begin(), found.end(), 0u);
            return;
        }
        if (!near) continue;
        // Notes whether the indexes may be out of list order: items from more than one cell or
        // level can interleave.
        several = several || found.size() > fromEverywhere || cells.r0 != cells.r1 || cells.c0 != cells.c1;
        for (std::size_t row = cells.r0; row <= cells.r1; ++row) {
            for (std::size_t column = cells.c0; column <= cells.c1; ++column) {
                const std::size_t cell = row * level.columns + column;
                for (std::uint32_t k = level.cellStart[cell]; k < level.cellStart[cell + 1]; ++k) {
                    const std::uint32_t index = level.cellItems[k];
                    // Once: in the first of its cells that the box covers.
                    if (std::max<std::size_t>(firstColumn_[index], cells.c0) == column &&
                        std::max<std::size_t>(firstRow_[index], cells.r0) == row) {
                        found.push_back(index);
                    }
                }
            }
        }
    }
    // Restores list order, skipped when the result is everywhere_ alone or comes from a single
    // cell.
    if (found.size() > fromEverywhere && (fromEverywhere > 0 || several)) std::sort(found.begin(), found.end());
}

}  // namespace veltrion
