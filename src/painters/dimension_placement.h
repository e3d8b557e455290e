#pragma once

#include "models/heat_shrink.h"
#include "painters/linear_dimension.h"
#include "utils/length_display_preferences.h"
#include "rendering/drawing_rect.h"
#include "rendering/rect_grid.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace veltrion {

// The height of one dimension lane.
inline constexpr double dimensionLaneHeight = 18;
// How far obstacles are grown before a dimension is tested against them.
inline constexpr double dimensionObstacleInflation = 3;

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
    std::size_t size() const { return layouts_.size(); }
    bool empty() const { return layouts_.empty(); }

    // Calls `visit` with the collision bounds of every dimension whose
    // bounds overlap or touch `region`, once each, and perhaps with others.
    template <typename Visit>
    void forEachNear(const QRectF& region, Visit&& visit) const {
        filed_.forEachNear(region, [&](std::size_t, const QRectF& bounds) { visit(bounds); });
    }

private:
    std::vector<LinearDimensionLayout> layouts_;
    std::vector<QRectF> collisionBounds_;
    RectGrid filed_;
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
    // Whether any obstacle overlaps `candidate`, working out no more than
    // it takes to answer.
    virtual bool anyOverlapping(const QRectF& candidate) const = 0;
    // Calls `visit` with rectangles that together hold every obstacle
    // overlapping `region`, perhaps coarser ones that are cheaper to find
    // than the obstacles themselves; by default the obstacles.
    virtual void forEachReachNear(const QRectF& region, const Visitor& visit) const { forEachNear(region, visit); }
};

// A long list of obstacles shared by many placements (those at a
// connector), with those deferred until a placement looks: grown by 3, finite ones only, and filed once into columns 64
// wide and, within each column, into rows by top edge, so that each
// placement looks only at the rectangles near its candidate lanes instead
// of copying, filtering and sorting the whole list again.
class SharedDimensionObstacles {
public:
    SharedDimensionObstacles() = default;
    explicit SharedDimensionObstacles(std::span<const QRectF> obstacles,
                                      std::shared_ptr<const DeferredDimensionObstacles> deferred = nullptr);

    bool empty() const { return count_ == 0 && !deferred_; }

    // Calls `visit` with every rectangle that may overlap `candidate`, at
    // least once each, and with none whose top lies outside
    // [candidate.top() - 64, candidate.bottom()) unless it is tall or wide.
    // The order of the visits is unspecified.
    template <typename Visit>
    void forEachNear(const QRectF& candidate, Visit&& visit) const {
        if (deferred_ && defined(candidate)) {
            deferred_->forEachNear(candidate, [&](const QRectF& rect) { visit(rect); });
        }
        forEachFiledNear(candidate, visit);
    }
    // Whether any obstacle overlaps `candidate`; the deferred ones are
    // worked out only as far as it takes to answer.
    bool anyOverlapping(const QRectF& candidate) const {
        bool found = false;
        forEachFiledNear(candidate, [&](const QRectF& rect) { found = found || rectsOverlap(candidate, rect); });
        return found || (deferred_ && defined(candidate) && deferred_->anyOverlapping(candidate));
    }

    // Calls `visit` with each obstacle that is tall or wide, which every
    // question looks at; neither the filed ones nor the deferred ones.
    template <typename Visit>
    void forEachLarge(Visit&& visit) const {
        for (const QRectF& rect : large_) visit(rect);
    }

    static constexpr double lowHeight = 64;
    static constexpr double columnWidth = 64;

private:
    // Nothing overlaps a candidate with an edge that is not a number.
    static bool defined(const QRectF& candidate) {
        return !std::isnan(candidate.left()) && !std::isnan(candidate.top()) && !std::isnan(candidate.right()) &&
               !std::isnan(candidate.bottom());
    }
    template <typename Visit>
    void forEachFiledNear(const QRectF& candidate, Visit&& visit) const {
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
    std::shared_ptr<const DeferredDimensionObstacles> deferred_;
};

// The dimension moved vertically, lane by lane, until its collision bounds
// overlap no heat-shrink rectangle and no obstacle (both grown by 3) and no
// placed dimension: shift 0 first, then +18k·d and -18k·d for k = 1, 2, ...
// with d the preferred direction (+1 is downwards). Rectangles with an edge
// that is not finite take no part, and a layout whose own bounds are not
// finite comes back unchanged, so the search always ends.
LinearDimensionLayout placeDimensionClearOfHeatShrinks(const LinearDimensionLayout& layout,
                                                       std::span<const QRectF> obstacles,
                                                       const PlacedDimensions& placedDimensions,
                                                       std::span<const QRectF> heatShrinkBounds,
                                                       double preferredLaneDirection = 1);
// As above, with the shared obstacles counted as further obstacles.
LinearDimensionLayout placeDimensionClearOfHeatShrinks(const LinearDimensionLayout& layout,
                                                       const SharedDimensionObstacles& sharedObstacles,
                                                       std::span<const QRectF> obstacles,
                                                       const PlacedDimensions& placedDimensions,
                                                       std::span<const QRectF> heatShrinkBounds,
                                                       double preferredLaneDirection = 1);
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
// (downwards first).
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
