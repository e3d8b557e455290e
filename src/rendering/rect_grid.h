#pragma once

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace veltrion {

// The cells of square grids: which a rectangle lies in and which a region
// covers.
namespace grid_cells {

// Cell numbers beyond this are not filed (far beyond any drawing).
inline constexpr double maxCell = 1 << 30;

struct Span {
    std::int64_t c0 = 0, c1 = -1, r0 = 0, r1 = -1;
    bool filed() const { return c0 <= c1 && r0 <= r1; }
    std::uint64_t cellCount() const {
        return static_cast<std::uint64_t>(c1 - c0 + 1) * static_cast<std::uint64_t>(r1 - r0 + 1);
    }
};

// The cells of a rectangle, false when an edge is not finite or lies beyond
// the cells filed.
inline bool spanOf(const QRectF& rect, double cellSize, Span& span) {
    const double edges[] = {std::floor(rect.left() / cellSize), std::floor(rect.right() / cellSize),
                            std::floor(rect.top() / cellSize), std::floor(rect.bottom() / cellSize)};
    for (const double edge : edges) {
        if (!(std::abs(edge) <= maxCell)) return false;
    }
    span = Span{static_cast<std::int64_t>(edges[0]), static_cast<std::int64_t>(edges[1]),
                static_cast<std::int64_t>(edges[2]), static_cast<std::int64_t>(edges[3])};
    return span.filed();
}

// The cells a region covers, clamped just beyond the cells filed; false when
// an edge is not a number or the region is turned inside out (then it is
// near everything, as the exact tests of such a region are left to the
// caller).
inline bool clampedSpanOf(const QRectF& region, double cellSize, Span& span) {
    double edges[] = {std::floor(region.left() / cellSize), std::floor(region.right() / cellSize),
                      std::floor(region.top() / cellSize), std::floor(region.bottom() / cellSize)};
    for (double& edge : edges) {
        if (std::isnan(edge)) return false;
        edge = std::clamp(edge, -maxCell - 1, maxCell + 1);
    }
    span = Span{static_cast<std::int64_t>(edges[0]), static_cast<std::int64_t>(edges[1]),
                static_cast<std::int64_t>(edges[2]), static_cast<std::int64_t>(edges[3])};
    return span.filed();
}

}  // namespace grid_cells

// Rectangles filed by their bounds into square cells as they are added, so
// that a question about a region looks only at what lies near it instead of
// at every rectangle: the index for a list that grows as things are placed
// (a label placed is an obstacle for the next). RectIndex (rect_index.h) is
// the one for a list known whole beforehand, filed once into arrays bounded
// by the list's extent. Rectangles are known by their index in the order
// added; questions are answered in no fixed order. The rectangles of each
// cell are chained through one flat list instead of kept in a table of
// lists, so that filing one costs no hashing and no allocation of its own,
// and a grid of thousands is made and dropped cheaply. The cells cover the
// rectangles filed so far and are laid out again, wider, when one lands
// beyond them. A rectangle with an edge that is not finite, or one spanning
// more cells than a few, is looked at by every question.
//
// Questions only read: a grid that is not being added to may be asked from
// several threads at once.
class RectGrid {
public:
    explicit RectGrid(double cellSize = 64) : cellSize_(cellSize) {}

    void add(const QRectF& rect) {
        const auto index = static_cast<std::uint32_t>(rects_.size());
        rects_.push_back(rect);
        Span span;
        if (!spanOf(rect, span) || span.cellCount() > maxCellsPerRect || rects_.size() > severalCells) {
            spans_.push_back(Span{});
            everywhere_.push_back(index);
            return;
        }
        spans_.push_back(span);
        // Cells laid out again file it with the others.
        if (covers(span)) {
            file(index);
        } else if (!widenFor(span)) {
            spans_.back() = Span{};
            everywhere_.push_back(index);
        }
    }

    // Lays the cells out once to cover the rectangles about to be added, so
    // that a long list added one by one does not lay them out again each
    // time one lands beyond them. Each is then filed as add would file it:
    // a question sees every rectangle near it either way.
    template <typename Rects>
    void prepareFor(const Rects& rects) {
        Span all;
        for (const QRectF& rect : rects) {
            Span span;
            if (!spanOf(rect, span) || span.cellCount() > maxCellsPerRect) continue;
            if (!all.filed()) {
                all = span;
                continue;
            }
            all.c0 = std::min(all.c0, span.c0);
            all.c1 = std::max(all.c1, span.c1);
            all.r0 = std::min(all.r0, span.r0);
            all.r1 = std::max(all.r1, span.r1);
        }
        // Too wide for the cells allowed, they are left to add one by one.
        if (all.filed() && !covers(all)) widenFor(all);
    }

    // Makes room for `count` more rectangles, so that a batch added one by
    // one does not move what is filed again and again.
    void reserve(std::size_t count) {
        growFor(rects_, count);
        growFor(spans_, count);
        if (columns_ > 0) growFor(nodes_, count);
    }

    std::size_t size() const { return rects_.size(); }
    bool empty() const { return rects_.empty(); }
    const QRectF& operator[](std::size_t index) const { return rects_[index]; }

    // Calls `visit(index, rect)` once with each rectangle that overlaps or
    // touches `region`, and perhaps with others, in no particular order. A
    // region with an edge that is not a number, or one turned inside out,
    // is near everything.
    template <typename Visit>
    void forEachNear(const QRectF& region, Visit&& visit) const {
        anyNear(region, [&](std::size_t index, const QRectF& rect) {
            visit(index, rect);
            return false;
        });
    }

    // Whether `test(index, rect)` holds for one of the rectangles that
    // forEachNear would visit, asking them in its order until one does.
    template <typename Test>
    bool anyNear(const QRectF& region, Test&& test) const {
        for (const std::uint32_t index : everywhere_) {
            if (test(static_cast<std::size_t>(index), rects_[index])) return true;
        }
        if (columns_ == 0) return false;
        Span query;
        if (!spanOfRegion(region, query)) {
            for (std::size_t index = 0; index < rects_.size(); ++index) {
                if (spans_[index].filed() && test(index, rects_[index])) return true;
            }
            return false;
        }
        const std::int64_t c0 = std::max(query.c0, c0_);
        const std::int64_t c1 = std::min(query.c1, c0_ + static_cast<std::int64_t>(columns_) - 1);
        const std::int64_t r0 = std::max(query.r0, r0_);
        const std::int64_t r1 = std::min(query.r1, r0_ + static_cast<std::int64_t>(rows_) - 1);
        for (std::int64_t row = r0; row <= r1; ++row) {
            for (std::int64_t column = c0; column <= c1; ++column) {
                for (std::int32_t node = heads_[cellOf(column, row)]; node >= 0; node = nodes_[node].next) {
                    const std::uint32_t filed = nodes_[node].index;
                    const std::uint32_t index = filed & ~severalCells;
                    // Once: in the first of its cells that the region
                    // covers. A rectangle of one cell is met there alone,
                    // so its cells need not be looked up (a miss of the
                    // cache each, on a board of many thousands).
                    if ((filed & severalCells) != 0) {
                        const Span& own = spans_[index];
                        if (std::max(own.c0, c0) != column || std::max(own.r0, r0) != row) continue;
                    }
                    if (test(static_cast<std::size_t>(index), rects_[index])) return true;
                }
            }
        }
        return false;
    }

private:
    static constexpr std::uint64_t maxCellsPerRect = 64;
    // Rectangles that would take the grid past this many cells are not
    // filed.
    static constexpr std::uint64_t maxCells = std::uint64_t{1} << 22;

    using Span = grid_cells::Span;
    // A node's index with this bit set files a rectangle that lies in
    // several cells.
    static constexpr std::uint32_t severalCells = std::uint32_t{1} << 31;
    struct Node {
        std::uint32_t index;
        std::int32_t next;
    };

    // Room for `count` more, growing by half again at least: many small
    // batches must not take a new block each.
    template <typename Items>
    static void growFor(Items& items, std::size_t count) {
        const std::size_t wanted = items.size() + count;
        if (wanted > items.capacity()) items.reserve(std::max(wanted, items.capacity() + items.capacity() / 2));
    }

    bool spanOf(const QRectF& rect, Span& span) const { return grid_cells::spanOf(rect, cellSize_, span); }
    bool spanOfRegion(const QRectF& region, Span& span) const {
        return grid_cells::clampedSpanOf(region, cellSize_, span);
    }
    bool covers(const Span& span) const {
        return columns_ > 0 && span.c0 >= c0_ && span.r0 >= r0_ &&
               span.c1 < c0_ + static_cast<std::int64_t>(columns_) && span.r1 < r0_ + static_cast<std::int64_t>(rows_);
    }
    std::size_t cellOf(std::int64_t column, std::int64_t row) const {
        return static_cast<std::size_t>(row - r0_) * columns_ + static_cast<std::size_t>(column - c0_);
    }
    void file(std::uint32_t index) {
        const Span& span = spans_[index];
        const std::uint32_t filed = span.cellCount() > 1 ? index | severalCells : index;
        for (std::int64_t row = span.r0; row <= span.r1; ++row) {
            for (std::int64_t column = span.c0; column <= span.c1; ++column) {
                std::int32_t& head = heads_[cellOf(column, row)];
                nodes_.push_back(Node{filed, head});
                head = static_cast<std::int32_t>(nodes_.size() - 1);
            }
        }
    }
    // Lays the cells out again to cover `span` too, with room to spare on
    // the side it grew; false when that would take too many cells.
    bool widenFor(const Span& span) {
        std::int64_t c0 = span.c0, c1 = span.c1, r0 = span.r0, r1 = span.r1;
        if (columns_ > 0) {
            const std::int64_t oldC1 = c0_ + static_cast<std::int64_t>(columns_) - 1;
            const std::int64_t oldR1 = r0_ + static_cast<std::int64_t>(rows_) - 1;
            const auto width = static_cast<std::int64_t>(columns_);
            const auto height = static_cast<std::int64_t>(rows_);
            c0 = c0 < c0_ ? std::min(c0, c0_ - width) : c0_;
            c1 = c1 > oldC1 ? std::max(c1, oldC1 + width) : oldC1;
            r0 = r0 < r0_ ? std::min(r0, r0_ - height) : r0_;
            r1 = r1 > oldR1 ? std::max(r1, oldR1 + height) : oldR1;
        }
        const auto columns = static_cast<std::uint64_t>(c1 - c0 + 1);
        const auto rows = static_cast<std::uint64_t>(r1 - r0 + 1);
        if (columns > maxCells || rows > maxCells || columns * rows > maxCells) return false;
        c0_ = c0;
        r0_ = r0;
        columns_ = static_cast<std::size_t>(columns);
        rows_ = static_cast<std::size_t>(rows);
        heads_.assign(columns_ * rows_, -1);
        nodes_.clear();
        // Every rectangle filed before, and the new one (the last).
        for (std::size_t index = 0; index < spans_.size(); ++index) {
            if (spans_[index].filed() && covers(spans_[index])) file(static_cast<std::uint32_t>(index));
        }
        nodes_.reserve(nodes_.size() * 2);
        return true;
    }

    double cellSize_;
    std::vector<QRectF> rects_;
    // The cells of each rectangle filed; none for those in everywhere_.
    std::vector<Span> spans_;
    std::vector<std::uint32_t> everywhere_;
    // The grid's first cell and extent.
    std::int64_t c0_ = 0;
    std::int64_t r0_ = 0;
    std::size_t columns_ = 0;
    std::size_t rows_ = 0;
    // The last node filed in each cell, or -1; each node links to the one
    // filed in its cell before it.
    std::vector<std::int32_t> heads_;
    std::vector<Node> nodes_;
};

}  // namespace veltrion
