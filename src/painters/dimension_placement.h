#pragma once

#include "models/heat_shrink.h"
#include "painters/linear_dimension.h"
#include "utils/length_display_preferences.h"
#include "rendering/drawing_rect.h"
#include "rendering/rect_grid.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace veltrion {

// The height of one dimension lane.
inline constexpr double dimensionLaneHeight = 18;
// How far obstacles are grown before a dimension is tested against them.
inline constexpr double dimensionObstacleInflation = 3;

// The rows that rectangles beside a dimension take: their vertical extents
// (top, bottom), joined where they overlap or lie less than `join` apart
// (a dimension lower than that gap cannot pass between them), in order. A
// dimension moved through a crowd of them looks up the rows it would land
// on instead of gathering the crowd again for every placement.
class RowExtents {
public:
    using Extent = std::pair<double, double>;

    explicit RowExtents(double join = 0) : join_(join) {}
    // From extents in any order.
    RowExtents(double join, std::vector<Extent> extents);

    void add(double top, double bottom);
    double join() const { return join_; }
    // Apart by more than join(); ordered by top and so by bottom.
    const std::vector<Extent>& extents() const { return extents_; }

private:
    double join_ = 0;
    std::vector<Extent> extents_;
};

// The rows kept for a few dimension widths and joins: those that many
// dimensions share (the dimensions of one kind at one wire side).
class KeptRowExtents {
public:
    // The rows kept for the columns between left and right with that join,
    // if any.
    RowExtents* find(double left, double right, double join);
    // Keeps `rows` for those columns; nullptr when enough are kept already
    // (a drawing of many different widths gains nothing by it).
    RowExtents* keep(double left, double right, RowExtents rows);

    template <typename Visit>
    void forEach(Visit&& visit) {
        for (Entry& entry : entries_) visit(entry.left, entry.right, entry.rows);
    }

private:
    static constexpr std::size_t maxEntries = 8;
    struct Entry {
        double left;
        double right;
        RowExtents rows;
    };
    std::vector<Entry> entries_;
};

// Dimensions already placed, each with its collision bounds computed once
// when it is added, so that placing many dimensions against one another
// lays out every label only once. The bounds are filed by place, so that a
// placement looks only at the dimensions near it.
class PlacedDimensions {
public:
    PlacedDimensions() = default;
    explicit PlacedDimensions(std::span<const LinearDimensionLayout> layouts);

    void add(const LinearDimensionLayout& layout);
    void add(std::span<const LinearDimensionLayout> layouts);

    const std::vector<LinearDimensionLayout>& layouts() const { return layouts_; }
    // linearDimensionCollisionBounds of each layout, in the same order.
    const std::vector<QRectF>& collisionBounds() const { return collisionBounds_; }
    // Whether the extension lines of `layout` moved by `dy` (the line moves,
    // the origins stay) would run under the label of a placed dimension, or
    // its label would lie over the extension line of one: either hides a
    // piece of an extension line, which must run whole to its feature.
    // `label` is the layout's label rectangle before the move.
    bool crossesExtensionLines(const LinearDimensionLayout& layout, const QRectF& label, double dy) const;
    bool hasExtensionLines() const { return !extensionLines_.empty(); }
    std::size_t size() const { return layouts_.size(); }
    bool empty() const { return layouts_.empty(); }

    // Calls `visit` with the collision bounds of every dimension whose
    // bounds overlap or touch `region`, once each, and perhaps with others.
    template <typename Visit>
    void forEachNear(const QRectF& region, Visit&& visit) const {
        filed_.forEachNear(region, [&](std::size_t, const QRectF& bounds) { visit(bounds); });
    }

    // The rows taken by the finite collision bounds that overlap the
    // columns between `left` and `right` (a dimension of that width could
    // meet them), joined by `join`: gathered on the first ask with `gather`
    // and kept up to date as dimensions are added. Without `gather`,
    // nullptr unless gathered before; nullptr too when too many widths are
    // kept. Not for use from several threads at once.
    const RowExtents* rowsBeside(double left, double right, double join, bool gather) const;

private:
    std::vector<LinearDimensionLayout> layouts_;
    std::vector<QRectF> collisionBounds_;
    // The labels apart from the lines: an extension line at a line's end
    // meets the collision bounds of every dimension across that column,
    // and the labels of few of them.
    RectGrid labels_;
    // The placed extension lines, each as the thin rectangle it strokes.
    std::vector<QRectF> extensionLines_;
    // The same by their left and right edges: the lines at one x (those of
    // a stack of breakouts at the jacket's edge) run through one another,
    // and a label meets one of them exactly when it meets the rows they
    // take together. Keyed in order of the left edge.
    std::map<std::pair<double, double>, RowExtents> extensionLineColumns_;
    // The largest right minus left edge of a line.
    double widestExtensionLine_ = 0;
    RectGrid filed_;
    mutable KeptRowExtents keptRows_;
};

// Obstacles worked out only where a placement looks: a long list of which
// few are ever near a dimension (the pieces of wires crossing over to a
// large connector). The obstacles are as a SharedDimensionObstacles holds
// them: grown by dimensionObstacleInflation, with finite edges.
class DeferredDimensionObstacles {
public:
    using Visitor = std::function<void(const QRectF&)>;
    virtual ~DeferredDimensionObstacles() = default;
    // Calls `visit` with every obstacle that overlaps `region` (and perhaps
    // others touching it), working out what it has not yet.
    virtual void forEachNear(const QRectF& region, const Visitor& visit) const = 0;
    // An obstacle that overlaps `candidate`, if any, working out no more
    // than it takes to answer.
    virtual std::optional<QRectF> firstOverlapping(const QRectF& candidate) const = 0;
    bool anyOverlapping(const QRectF& candidate) const { return firstOverlapping(candidate).has_value(); }
    // Calls `visit` with rectangles that together hold every obstacle
    // overlapping `region`, perhaps coarser ones that are cheaper to find
    // than the obstacles themselves; by default the obstacles.
    virtual void forEachReachNear(const QRectF& region, const Visitor& visit) const { forEachNear(region, visit); }
};

// The obstacles of a SharedDimensionObstacles as filed for lookups: grown
// by 3, finite ones only, filed into columns 64 wide and, within each
// column, into rows by top edge. Read only once made, so that the
// placements of several drawings may share one filing of the same list.
class FiledDimensionObstacles {
public:
    FiledDimensionObstacles() = default;
    explicit FiledDimensionObstacles(std::span<const QRectF> obstacles);

    std::size_t count() const { return count_; }

    // Calls `visit` with each obstacle that is tall or wide.
    template <typename Visit>
    void forEachLarge(Visit&& visit) const {
        for (const QRectF& rect : large_) visit(rect);
    }

    // Calls `visit` with every filed rectangle that may overlap
    // `candidate`, as SharedDimensionObstacles::forEachNear does.
    template <typename Visit>
    void forEachNear(const QRectF& candidate, Visit&& visit) const {
        for (const QRectF& rect : large_) visit(rect);
        if (columns_.empty()) return;
        const double first = std::floor(candidate.left() / columnWidth) - firstColumn_;
        const double last = std::floor(candidate.right() / columnWidth) - firstColumn_;
        const double lastColumn = static_cast<double>(columns_.size()) - 1;
        if (!(first <= lastColumn && last >= 0)) return;
        // The tops in [low, high); an undefined low edge bounds nothing.
        const double high = candidate.bottom();
        if (std::isnan(high)) return;
        const double lowEdge = candidate.top() - lowHeight;
        const double low = std::isnan(lowEdge) ? -std::numeric_limits<double>::infinity() : lowEdge;
        const std::size_t firstRow = rowAt(low);
        const std::size_t lastRow = rowAt(high);
        const auto from = static_cast<std::size_t>(std::max(first, 0.0));
        const auto to = static_cast<std::size_t>(std::min(last, lastColumn));
        for (std::size_t c = from; c <= to; ++c) {
            const Column& column = columns_[c];
            const auto end = column.rects.begin() + column.rowStart[lastRow + 1];
            for (auto it = column.rects.begin() + column.rowStart[firstRow]; it != end; ++it) {
                if (it->top() >= low && it->top() < high) visit(*it);
            }
        }
    }

    static constexpr double lowHeight = 64;
    static constexpr double columnWidth = 64;

private:
    struct Column {
        // Grouped by row; the rectangles of row r are rowStart[r] up to
        // rowStart[r + 1].
        std::vector<QRectF> rects;
        std::vector<std::uint32_t> rowStart;
    };
    // The row of a top edge, clamped to the rows there are.
    std::size_t rowAt(double top) const {
        const double row = std::floor((top - firstTop_) / rowHeight_);
        if (!(row > 0)) return 0;
        return row >= static_cast<double>(rowCount_ - 1) ? rowCount_ - 1 : static_cast<std::size_t>(row);
    }

    std::vector<Column> columns_;
    double firstColumn_ = 0;
    double firstTop_ = 0;
    double rowHeight_ = lowHeight;
    std::size_t rowCount_ = 1;
    // Taller than lowHeight or spanning many columns: tested one by one.
    std::vector<QRectF> large_;
    std::size_t count_ = 0;
};

// A long list of obstacles shared by many placements (those at a
// connector), with those deferred until a placement looks: filed once (see
// FiledDimensionObstacles), so that each placement looks only at the
// rectangles near its candidate lanes instead of copying, filtering and
// sorting the whole list again.
class SharedDimensionObstacles {
public:
    SharedDimensionObstacles();
    explicit SharedDimensionObstacles(std::span<const QRectF> obstacles,
                                      std::shared_ptr<const DeferredDimensionObstacles> deferred = nullptr);
    // With obstacles filed already (never null). A template, so that an
    // empty list written `{}` still means the rectangles.
    template <std::same_as<std::shared_ptr<const FiledDimensionObstacles>> Filed>
    explicit SharedDimensionObstacles(Filed filed, std::shared_ptr<const DeferredDimensionObstacles> deferred = nullptr)
        : filed_(std::move(filed)), deferred_(std::move(deferred)) {}
    // Two lists filed apart (neither null), as one: a long list that stays
    // and a short one that changes need not be filed again together. Every
    // question here is answered alike whichever filing a rectangle is in:
    // none depends on the order of the visits, and an obstacle tested one
    // by one (tall or wide) blocks just the lanes it would block filed.
    SharedDimensionObstacles(std::shared_ptr<const FiledDimensionObstacles> filed,
                             std::shared_ptr<const FiledDimensionObstacles> more)
        : filed_(std::move(filed)), more_(std::move(more)) {}

    bool empty() const { return filed_->count() == 0 && (!more_ || more_->count() == 0) && !deferred_; }

    // Calls `visit` with every rectangle that may overlap `candidate`, at
    // least once each, and with none whose top lies outside
    // [candidate.top() - 64, candidate.bottom()) unless it is tall or wide.
    // The order of the visits is unspecified.
    template <typename Visit>
    void forEachNear(const QRectF& candidate, Visit&& visit) const {
        if (deferred_ && defined(candidate)) {
            deferred_->forEachNear(candidate, [&](const QRectF& rect) { visit(rect); });
        }
        filed_->forEachNear(candidate, visit);
        if (more_) more_->forEachNear(candidate, visit);
    }
    // Whether any obstacle overlaps `candidate`; the deferred ones are
    // worked out only as far as it takes to answer.
    bool anyOverlapping(const QRectF& candidate) const { return firstOverlapping(candidate).has_value(); }
    // An obstacle that overlaps `candidate`, if any, found as anyOverlapping
    // finds it.
    std::optional<QRectF> firstOverlapping(const QRectF& candidate) const {
        std::optional<QRectF> found;
        const auto test = [&](const QRectF& rect) {
            if (!found && rectsOverlap(candidate, rect)) found = rect;
        };
        filed_->forEachNear(candidate, test);
        if (!found && more_) more_->forEachNear(candidate, test);
        if (found || !deferred_ || !defined(candidate)) return found;
        return deferred_->firstOverlapping(candidate);
    }

    // Rows that obstacles are known to take beside the columns between
    // `left` and `right`, joined by `join`, for placements to note the
    // obstacles they meet and to pass over those that placements before
    // them met: the obstacles are too many to gather whole. Kept from the
    // first ask with `keep` on; nullptr without deferred obstacles (the
    // others are few and cheap to test), without `keep` unless kept before,
    // and when too many widths are kept. Not for use from several threads
    // at once, as the deferred obstacles are not.
    RowExtents* rowsBeside(double left, double right, double join, bool keep) const;

    // Calls `visit` with each obstacle that is tall or wide, which every
    // question looks at; neither the filed ones nor the deferred ones.
    template <typename Visit>
    void forEachLarge(Visit&& visit) const {
        filed_->forEachLarge(visit);
        if (more_) more_->forEachLarge(visit);
    }

    static constexpr double lowHeight = FiledDimensionObstacles::lowHeight;
    static constexpr double columnWidth = FiledDimensionObstacles::columnWidth;

private:
    // Nothing overlaps a candidate with an edge that is not a number.
    static bool defined(const QRectF& candidate) {
        return !std::isnan(candidate.left()) && !std::isnan(candidate.top()) && !std::isnan(candidate.right()) &&
               !std::isnan(candidate.bottom());
    }

    std::shared_ptr<const FiledDimensionObstacles> filed_;
    std::shared_ptr<const FiledDimensionObstacles> more_;
    std::shared_ptr<const DeferredDimensionObstacles> deferred_;
    mutable KeptRowExtents keptRows_;
};

// The dimension moved vertically, lane by lane, until its collision bounds
// overlap no heat-shrink rectangle and no obstacle (both grown by 3) and no
// placed dimension: shift 0 first, then +18k·d and -18k·d for k = 1, 2, ...
// with d the preferred direction (+1 is downwards). The line moves, the
// extension origins stay on the feature they mark. Rectangles with an edge
// that is not finite take no part, and a layout whose own bounds are not
// finite comes back unchanged, so the search always ends.
//
// A dimension with extension lines keeps them whole: a lane where one would
// run under a placed dimension's label or across one of
// `extensionObstacles` (texts and boxes; one holding the line's origin is
// the feature itself), or where the label would lie over a placed extension
// line, is passed over for the next lanes on the side of the first clear
// one; where none of those is free of that, the first clear lane is taken
// and the dimension drawn there without extension lines.
//
// A lane where `refused` (when given) refuses the dimension, moved there, is
// passed over as one that is not clear: the drawing's own rule of what
// must stay readable (see PlacementBoard::hidesOrIsHidden).
// The regions the dimension placements on one thread look at for what
// blocks a dimension, noted while one is open there: each place tried and
// each band of rows whose blockers are gathered at once, those of one
// column joined. A caller that would take a placement over from an earlier
// one checks what changed since against them.
class AskedDimensionRegions {
public:
    AskedDimensionRegions();
    ~AskedDimensionRegions();
    AskedDimensionRegions(const AskedDimensionRegions&) = delete;
    AskedDimensionRegions& operator=(const AskedDimensionRegions&) = delete;
    // Notes `region` in the one open on the calling thread, if any; one
    // with an edge that is not finite stands for everywhere.
    static void note(const QRectF& region);
    // What was noted since it opened or was last taken.
    std::vector<QRectF> take() { return std::exchange(regions_, {}); }

private:
    AskedDimensionRegions* outer_;
    std::vector<QRectF> regions_;
};

using DimensionRefusal = std::function<bool(const LinearDimensionLayout&)>;
LinearDimensionLayout placeDimensionClearOfHeatShrinks(const LinearDimensionLayout& layout,
                                                       std::span<const QRectF> obstacles,
                                                       const PlacedDimensions& placedDimensions,
                                                       std::span<const QRectF> heatShrinkBounds,
                                                       double preferredLaneDirection = 1,
                                                       std::span<const QRectF> extensionObstacles = {},
                                                       const DimensionRefusal& refused = {});
// As above, with the shared obstacles counted as further obstacles.
LinearDimensionLayout placeDimensionClearOfHeatShrinks(const LinearDimensionLayout& layout,
                                                       const SharedDimensionObstacles& sharedObstacles,
                                                       std::span<const QRectF> obstacles,
                                                       const PlacedDimensions& placedDimensions,
                                                       std::span<const QRectF> heatShrinkBounds,
                                                       double preferredLaneDirection = 1,
                                                       std::span<const QRectF> extensionObstacles = {},
                                                       const DimensionRefusal& refused = {});
LinearDimensionLayout placeDimensionClearOfHeatShrinks(const LinearDimensionLayout& layout,
                                                       std::span<const QRectF> obstacles,
                                                       std::span<const LinearDimensionLayout> placedDimensions,
                                                       std::span<const QRectF> heatShrinkBounds,
                                                       double preferredLaneDirection = 1);

// The wire-end dimensions of one wire side placed as one stack, in the
// order given, away from the wire at targetY: packed below the wire and
// above it, each stack pushed as one until it is clear of the heat shrinks,
// the placed dimensions and each dimension's own occupied rectangles; the
// stacks that stay inside productionBounds compete by their largest
// distance from the wire, their span, their total shift and the direction
// (downwards first). The lines move, the extension origins stay.
//
// When no stack fits the production bounds, the best stack that cleared is
// taken all the same, or the packed downward stack when neither cleared:
// one crowded wire end must not leave the whole drawing blank, and the
// drawing's visual bounds take the stack in.
//
// Throws ArgumentError when occupiedBoundsByDimension does not hold one
// list per dimension.
std::vector<LinearDimensionLayout> placeWireEndDimensionGroup(
    std::span<const LinearDimensionLayout> dimensions, std::span<const std::vector<QRectF>> occupiedBoundsByDimension,
    const PlacedDimensions& placedDimensions, std::span<const QRectF> heatShrinkBounds, const QRectF& productionBounds,
    double targetY);
std::vector<LinearDimensionLayout> placeWireEndDimensionGroup(
    std::span<const LinearDimensionLayout> dimensions, std::span<const std::vector<QRectF>> occupiedBoundsByDimension,
    std::span<const LinearDimensionLayout> placedDimensions, std::span<const QRectF> heatShrinkBounds,
    const QRectF& productionBounds, double targetY);

// The lanes that the cable heat-shrink dimensions of both ends take above
// the cable body, counted on the jacket of a 1000 × 360 drawing; 0 for a
// jacket body length that is not finite and positive or without sleeves.
int cableHeatShrinkDimensionLaneCount(LengthDisplaySystem lengthSystem, const std::vector<HeatShrink>& heatShrinksA,
                                      const std::vector<HeatShrink>& heatShrinksB, double jacketBodyLength);

}  // namespace veltrion
