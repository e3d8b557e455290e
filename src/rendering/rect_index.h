#pragma once

#include "rendering/drawing_rect.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace veltrion {

// A fixed list of rectangles filed once into a uniform grid, so that a
// question about a box looks only at the rectangles near it instead of
// scanning the whole list: the place where a label of every wire is tried
// against thousands of texts of a connector.
//
// The index only narrows the search; the caller tests each rectangle it is
// handed with the very comparison a scan of the list would make, so every
// answer is the scan's. A rectangle is handed over whenever it may touch
// the box grown by the reach the question gives (the caller's inflation),
// with room for rounding. Rectangles with an edge that is not finite and
// ones turned inside out are handed to every question, as a box with an
// edge that is not a number is near everything.
//
// The cells come in levels, each four times as large as the one below, up
// to one cell holding the list's whole extent: a rectangle is filed at the
// finest level where it spans a few cells only, so that a long one (a
// curve's reach across a connector) is not handed to every question, nor
// filed into hundreds of small cells. A question looks at the cells it
// covers on every level that holds rectangles.
//
// RectGrid (rect_grid.h) is the index to use for a list that grows as
// things are placed; this one is for a list known whole beforehand, filed
// into flat arrays bounded by the list's extent, so that a question over a
// band across the whole plane looks only at the cells the list occupies.
//
// Questions only read: an index may be asked from several threads at once.
class RectIndex {
public:
    RectIndex() = default;
    explicit RectIndex(std::span<const QRectF> rects);

    std::size_t size() const { return rects_.size(); }
    bool empty() const { return rects_.empty(); }
    const std::vector<QRectF>& rects() const { return rects_; }
    const QRectF& operator[](std::size_t index) const { return rects_[index]; }

    // Calls `visit(index, rect)` once with each rectangle that may touch
    // the box between the edges grown by `reach`, in the order of the list
    // (so a fold over the visits is the scan's fold), and perhaps with
    // others. Edges may be infinite (a band across the whole plane).
    template <typename Visit>
    void forEachNear(double left, double top, double right, double bottom, double reach, Visit&& visit) const {
        if (everywhere_.empty() && levels_.size() == 1) {
            // Most questions meet a single cell, whose rectangles are in the
            // order of the list already: handed over as they lie, without
            // gathering them first.
            const Level& level = levels_.front();
            Cells cells;
            if (!cellsOf(level, left, top, right, bottom, reach, cells)) {
                if (!cells.everything) return;
            } else if (cells.r0 == cells.r1 && cells.c0 == cells.c1) {
                const std::size_t cell = cells.r0 * level.columns + cells.c0;
                for (std::uint32_t k = level.cellStart[cell]; k < level.cellStart[cell + 1]; ++k) {
                    visit(static_cast<std::size_t>(level.cellItems[k]), rects_[level.cellItems[k]]);
                }
                return;
            }
        }
        std::vector<std::uint32_t> found;
        gather(left, top, right, bottom, reach, found);
        for (const std::uint32_t index : found) visit(static_cast<std::size_t>(index), rects_[index]);
    }
    template <typename Visit>
    void forEachNear(const QRectF& box, double reach, Visit&& visit) const {
        forEachNear(box.left(), box.top(), box.right(), box.bottom(), reach, std::forward<Visit>(visit));
    }

    // Whether `test` holds for any rectangle that may touch the box grown
    // by `reach`: as std::any_of over the list for a test that holds for
    // none farther away. Rectangles are tested in no particular order and
    // perhaps more than once.
    template <typename Test>
    bool anyNear(const QRectF& box, double reach, Test&& test) const {
        for (const std::uint32_t index : everywhere_) {
            if (test(rects_[index])) return true;
        }
        for (const Level& level : levels_) {
            Cells cells;
            if (!cellsOf(level, box.left(), box.top(), box.right(), box.bottom(), reach, cells)) {
                if (!cells.everything) continue;
                for (const std::uint32_t index : filed_) {
                    if (test(rects_[index])) return true;
                }
                return false;
            }
            for (std::size_t row = cells.r0; row <= cells.r1; ++row) {
                const std::size_t first = row * level.columns;
                for (std::uint32_t k = level.cellStart[first + cells.c0];
                     k < level.cellStart[first + cells.c1 + 1]; ++k) {
                    if (test(rects_[level.cellItems[k]])) return true;
                }
            }
        }
        return false;
    }

    // Calls `test(index, rect)` once with each rectangle that may touch the
    // box grown by `reach` (and perhaps with others), until it answers
    // true; answers whether it did. In a fixed order, that of no list: the
    // rectangles handed to every question first, then level by level, the
    // finest first, cell by cell. Asks nothing of the heap.
    template <typename Test>
    bool findNear(const QRectF& box, double reach, Test&& test) const {
        for (const std::uint32_t index : everywhere_) {
            if (test(static_cast<std::size_t>(index), rects_[index])) return true;
        }
        for (const Level& level : levels_) {
            Cells cells;
            if (!cellsOf(level, box.left(), box.top(), box.right(), box.bottom(), reach, cells)) {
                if (!cells.everything) continue;
                for (const std::uint32_t index : filed_) {
                    if (test(static_cast<std::size_t>(index), rects_[index])) return true;
                }
                return false;
            }
            const auto levelIndex = static_cast<std::uint8_t>(&level - levels_.data());
            for (std::size_t row = cells.r0; row <= cells.r1; ++row) {
                for (std::size_t column = cells.c0; column <= cells.c1; ++column) {
                    const std::size_t cell = row * level.columns + column;
                    for (std::uint32_t k = level.cellStart[cell]; k < level.cellStart[cell + 1]; ++k) {
                        const std::uint32_t index = level.cellItems[k];
                        // Once: in the first of its cells that the box covers.
                        if (firstLevel_[index] == levelIndex &&
                            std::max<std::size_t>(firstColumn_[index], cells.c0) == column &&
                            std::max<std::size_t>(firstRow_[index], cells.r0) == row &&
                            test(static_cast<std::size_t>(index), rects_[index]))
                            return true;
                    }
                }
            }
        }
        return false;
    }

    // Whether any rectangle grown by `inflation` overlaps `box`
    // (rectsOverlap), as a scan of the list answers it.
    bool anyOverlapping(const QRectF& box, double inflation) const {
        return anyNear(box, inflation,
                       [&](const QRectF& rect) { return rectsOverlap(box, inflatedRect(rect, inflation)); });
    }

private:
    // A rectangle is filed at the finest level where it spans no more cells
    // than this (at the coarsest, one cell holds everything).
    static constexpr std::size_t maxCellsPerRect = 32;

    // One grid of cells over the list's extent.
    struct Level {
        double cellSize = 1;
        std::size_t columns = 0;
        std::size_t rows = 0;
        // The rectangles of cell c (row by row) are cellItems[cellStart[c]]
        // up to cellItems[cellStart[c + 1]], in the order of the list; the
        // cells of a row follow one another, so a run of cells in a row is
        // one run of items.
        std::vector<std::uint32_t> cellStart;
        std::vector<std::uint32_t> cellItems;
    };
    struct Cells {
        std::size_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
        // The box's edges did not all compare: every filed rectangle is near.
        bool everything = false;
    };
    // The cells of `level` that a box grown by `reach` (and by room for
    // rounding) covers, clamped to the grid; false when it misses the grid
    // or is near everything.
    bool cellsOf(const Level& level, double left, double top, double right, double bottom, double reach,
                 Cells& cells) const;
    void gather(double left, double top, double right, double bottom, double reach,
                std::vector<std::uint32_t>& found) const;

    std::vector<QRectF> rects_;
    // Handed to every question, in the order of the list.
    std::vector<std::uint32_t> everywhere_;
    // The others, in the order of the list.
    std::vector<std::uint32_t> filed_;
    double left_ = 0;
    double top_ = 0;
    // The largest magnitude among the filed edges and extents: rounding in
    // the caller's comparisons grows with it.
    double maxMagnitude_ = 0;
    // The finest first; only levels that hold rectangles (the finest is
    // kept even when empty, for its cells' size).
    std::vector<Level> levels_;
    // The level of each filed rectangle, and its first cell there (column
    // and row), so that one filed in several cells a question covers is
    // handed over once.
    std::vector<std::uint8_t> firstLevel_;
    std::vector<std::uint32_t> firstColumn_;
    std::vector<std::uint32_t> firstRow_;
};

}  // namespace veltrion
