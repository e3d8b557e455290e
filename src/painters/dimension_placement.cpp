#include "painters/dimension_placement.h"

#include "painters/heat_shrink_dimensions.h"
#include "painters/part_geometry.h"
#include "painters/prepared_cable_body.h"
#include "rendering/drawing_rect.h"
#include "utils/errors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <ranges>
#include <span>

namespace veltrion {

namespace {

// The drawing that the lane count of the heat-shrink dimensions is taken on.
constexpr QSizeF laneCountDrawingSize(1000, 360);

// The label and collision bounds of a dimension, from its measured text
// alone: no text layout is made (every placed dimension and every candidate
// asks for them).
struct PlacementBounds {
    QRectF label;
    QRectF collision;
};

PlacementBounds placementBoundsOf(const LinearDimensionLayout& layout) {
    return {linearDimensionLabelBounds(layout), linearDimensionCollisionBounds(layout)};
}

bool overlapsHorizontally(const QRectF& a, const QRectF& b) {
    return a.right() > b.left() && b.right() > a.left();
}

thread_local AskedDimensionRegions* openAskedRegions = nullptr;

// The rectangles that can block a dimension whose collision bounds are
// `own`: a dimension only ever moves vertically, so whatever lies beside it
// never matters. Rectangles with an edge that is not finite are left out:
// they would count as overlapping every candidate and no search would end.
//
// A stack of wire-end dimensions may be pushed past hundreds of placed
// dimensions one pass at a time, so the low rectangles (nearly all of them)
// are kept sorted by their top edge and each query looks only at those
// whose top lies within reach; tall ones are tested one by one. The placed
// dimensions and the shared obstacles are many and filed by place: they
// are asked about the candidate only.
class Blockers {
public:
    explicit Blockers(const QRectF& own) : own_(own) {}

    void add(const QRectF& rect) {
        if (!isFiniteRect(rect) || !overlapsHorizontally(own_, rect)) return;
        if (rect.height() > lowHeight) {
            tall_.push_back(rect);
        } else {
            low_.push_back(rect);
            sorted_ = false;
        }
    }
    void addInflated(std::span<const QRectF> rects) {
        for (const QRectF& rect : rects) add(inflatedRect(rect, dimensionObstacleInflation));
    }
    // The placed dimensions are looked up where a candidate lies rather
    // than copied: they must outlive this.
    void addPlaced(const PlacedDimensions& placed) { placed_ = &placed; }

    // Calls `visit` with every rectangle that overlaps `candidate`, which
    // lies straight above or below `own` (some more than once).
    template <typename Visit>
    void forEachOverlapping(const QRectF& candidate, Visit&& visit) const {
        forEachOwnOverlapping(candidate, visit);
        if (shared_ == nullptr) return;
        shared_->forEachNear(candidate, [&](const QRectF& rect) {
            if (rectsOverlap(candidate, rect)) visit(rect);
        });
    }

    // The same among the rectangles added and the placed dimensions.
    template <typename Visit>
    void forEachOwnOverlapping(const QRectF& candidate, Visit&& visit) const {
        AskedDimensionRegions::note(candidate);
        sort();
        for (const QRectF& rect : tall_) {
            if (rectsOverlap(candidate, rect)) visit(rect);
        }
        // A low rectangle can only overlap when its top lies above the
        // candidate's bottom and less than its own height above its top.
        auto it = std::lower_bound(low_.begin(), low_.end(), candidate.top() - lowHeight,
                                   [](const QRectF& rect, double top) { return rect.top() < top; });
        for (; it != low_.end() && it->top() < candidate.bottom(); ++it) {
            if (rectsOverlap(candidate, *it)) visit(*it);
        }
        if (placed_ == nullptr) return;
        placed_->forEachNear(candidate, [&](const QRectF& rect) {
            if (isFiniteRect(rect) && rectsOverlap(candidate, rect)) visit(rect);
        });
    }

    // Shared obstacles are tested as they stand: a candidate only moves
    // vertically, so a rectangle beside `own` never overlaps it and needs
    // no filtering out. A rectangle filed in several columns may be visited
    // more than once, which neither a test nor a push minds.
    void addShared(const SharedDimensionObstacles& shared) { shared_ = &shared; }

    // Stops at the first blocker: the shared obstacles may have to be
    // worked out to be looked at. They are asked first: a lane that the
    // rest certainly blocks is ruled out before it is tested, so a lane
    // tested here is mostly blocked by shared obstacles (wire pieces) or
    // by nothing.
    bool blocks(const QRectF& candidate) const {
        return blocks(candidate, [](const QRectF&) {});
    }
    // The same, telling `met` of the shared obstacle that blocks, if one does.
    template <typename Met>
    bool blocks(const QRectF& candidate, Met&& met) const {
        AskedDimensionRegions::note(candidate);
        if (shared_ != nullptr) {
            if (const std::optional<QRectF> obstacle = shared_->firstOverlapping(candidate)) {
                met(*obstacle);
                return true;
            }
        }
        bool found = false;
        forEachOwnOverlapping(candidate, [&](const QRectF&) { found = true; });
        return found;
    }

    // Calls `visit` with the rectangles that overlap `own` horizontally and
    // reach into the band of rows [top, bottom] (perhaps with a few more):
    // those added, the placed dimensions and the large shared obstacles.
    // The many small shared obstacles (wire pieces) are left to the exact
    // test of each lane: gathering them for every band would cost more than
    // the tests it saves. The placed dimensions are left out with
    // `withoutPlaced`.
    template <typename Visit>
    void forEachInBand(double top, double bottom, bool withoutPlaced, Visit&& visit) const {
        AskedDimensionRegions::note(QRectF(QPointF(own_.left(), top), QPointF(own_.right(), bottom)));
        for (const QRectF& rect : tall_) visit(rect);
        for (const QRectF& rect : low_) visit(rect);
        if (placed_ != nullptr && !withoutPlaced) {
            const QRectF band(QPointF(own_.left(), top), QPointF(own_.right(), bottom));
            placed_->forEachNear(band, [&](const QRectF& rect) {
                if (isFiniteRect(rect) && overlapsHorizontally(own_, rect)) visit(rect);
            });
        }
        if (shared_ == nullptr) return;
        shared_->forEachLarge([&](const QRectF& rect) {
            if (overlapsHorizontally(own_, rect)) visit(rect);
        });
    }

private:
    static constexpr double lowHeight = SharedDimensionObstacles::lowHeight;

    void sort() const {
        if (sorted_) return;
        std::sort(low_.begin(), low_.end(), [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
        sorted_ = true;
    }

    QRectF own_;
    std::vector<QRectF> tall_;
    mutable std::vector<QRectF> low_;
    mutable bool sorted_ = true;
    const PlacedDimensions* placed_ = nullptr;
    const SharedDimensionObstacles* shared_ = nullptr;
};

QRectF shiftedRect(const QRectF& rect, double dy) {
    return rect.translated(0, dy);
}

bool insideProductionBounds(QPointF point, const QRectF& bounds) {
    return bounds.left() <= point.x() && point.x() < bounds.right() && bounds.top() <= point.y() &&
           point.y() < bounds.bottom();
}

// One dimension of a wire-end stack with what it is tested against.
struct StackMember {
    QRectF collision;
    QRectF full;
    Blockers blockers;
};

struct StackCandidate {
    std::vector<double> shifts;
    bool cleared = false;
    bool insideBounds = false;
    int directionIndex = 0;
};

std::vector<double> packedShifts(std::span<const LinearDimensionLayout> dimensions,
                                 const std::vector<StackMember>& members, double targetY, double direction) {
    const double firstDistance = std::abs(dimensions.front().lineY() - targetY);
    std::vector<double> shifts(members.size(), 0.0);
    shifts[0] = targetY + firstDistance * direction - dimensions.front().lineY();
    QRectF stack = shiftedRect(members[0].collision, shifts[0]);
    for (std::size_t i = 1; i < members.size(); ++i) {
        const QRectF& own = members[i].collision;
        shifts[i] = direction > 0 ? stack.bottom() - own.top() : stack.top() - own.bottom();
        stack = rectUnion(stack, shiftedRect(own, shifts[i]));
    }
    return shifts;
}

StackCandidate clearedStack(std::vector<double> shifts, const std::vector<StackMember>& members,
                            std::size_t passLimit, const QRectF& productionBounds, double direction) {
    StackCandidate candidate{.shifts = std::move(shifts), .directionIndex = direction > 0 ? 0 : 1};
    for (std::size_t pass = 0; pass < passLimit; ++pass) {
        double push = 0;
        for (std::size_t i = 0; i < members.size(); ++i) {
            const QRectF r = shiftedRect(members[i].collision, candidate.shifts[i]);
            if (!isFiniteRect(r)) continue;
            members[i].blockers.forEachOverlapping(r, [&](const QRectF& o) {
                push = direction > 0 ? std::max(push, o.bottom() - r.top()) : std::min(push, o.top() - r.bottom());
            });
        }
        if (push == 0) {
            candidate.cleared = true;
            candidate.insideBounds = true;
            for (std::size_t i = 0; i < members.size(); ++i) {
                const QRectF full = shiftedRect(members[i].full, candidate.shifts[i]);
                if (!insideProductionBounds(full.topLeft(), productionBounds) ||
                    !insideProductionBounds(full.bottomRight(), productionBounds)) {
                    candidate.insideBounds = false;
                }
            }
            return candidate;
        }
        for (double& shift : candidate.shifts) shift += push;
    }
    return candidate;
}

struct StackRank {
    double maximumDistance = 0;
    double span = 0;
    double totalShift = 0;
    int directionIndex = 0;
};

std::vector<LinearDimensionLayout> shiftedLayouts(std::span<const LinearDimensionLayout> dimensions,
                                                  const std::vector<double>& shifts) {
    std::vector<LinearDimensionLayout> layouts;
    layouts.reserve(dimensions.size());
    for (std::size_t i = 0; i < dimensions.size(); ++i) {
        layouts.push_back(moveLinearDimensionLine(dimensions[i], shifts[i]));
    }
    return layouts;
}

StackRank rankOf(std::span<const LinearDimensionLayout> dimensions, const std::vector<LinearDimensionLayout>& placed,
                 double targetY, int directionIndex) {
    StackRank rank{.directionIndex = directionIndex};
    double lowest = placed.front().lineY();
    double highest = lowest;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const double y = placed[i].lineY();
        rank.maximumDistance = std::max(rank.maximumDistance, std::abs(y - targetY));
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        rank.totalShift += std::abs(y - dimensions[i].lineY());
    }
    rank.span = highest - lowest;
    return rank;
}

// Lexicographic; a key that is not a number ties and hands over to the next.
bool ranksBefore(const StackRank& a, const StackRank& b) {
    for (const auto& [x, y] : {std::pair{a.maximumDistance, b.maximumDistance}, std::pair{a.span, b.span},
                               std::pair{a.totalShift, b.totalShift}}) {
        if (x < y) return true;
        if (y < x) return false;
    }
    return a.directionIndex < b.directionIndex;
}

}  // namespace

namespace {

const std::shared_ptr<const FiledDimensionObstacles>& noFiledObstacles() {
    static const auto none = std::make_shared<const FiledDimensionObstacles>();
    return none;
}

}  // namespace

SharedDimensionObstacles::SharedDimensionObstacles() : filed_(noFiledObstacles()) {}

SharedDimensionObstacles::SharedDimensionObstacles(std::span<const QRectF> obstacles,
                                                   std::shared_ptr<const DeferredDimensionObstacles> deferred)
    : SharedDimensionObstacles(std::make_shared<const FiledDimensionObstacles>(obstacles), std::move(deferred)) {}

FiledDimensionObstacles::FiledDimensionObstacles(std::span<const QRectF> obstacles) {
    // A rectangle spanning more columns than this is tested one by one
    // rather than filed many times.
    constexpr double maxColumnsPerRect = 16;
    constexpr double maxColumns = 1 << 16;
    std::vector<QRectF> low;
    double firstColumn = std::numeric_limits<double>::infinity();
    double lastColumn = -std::numeric_limits<double>::infinity();
    for (const QRectF& obstacle : obstacles) {
        const QRectF rect = inflatedRect(obstacle, dimensionObstacleInflation);
        if (!isFiniteRect(rect)) continue;
        ++count_;
        const double left = std::floor(rect.left() / columnWidth);
        const double right = std::floor(rect.right() / columnWidth);
        if (rect.height() > lowHeight || right - left >= maxColumnsPerRect) {
            large_.push_back(rect);
            continue;
        }
        low.push_back(rect);
        firstColumn = std::min(firstColumn, left);
        lastColumn = std::max(lastColumn, right);
    }
    if (low.empty()) return;
    if (lastColumn - firstColumn > maxColumns) {
        // Obstacles scattered that far apart are few enough to test one by one.
        large_.insert(large_.end(), low.begin(), low.end());
        return;
    }
    firstColumn_ = firstColumn;
    const std::size_t columnCount = static_cast<std::size_t>(lastColumn - firstColumn) + 1;
    // Rows as high as the band a lookup spans, fewer when the tops spread
    // so far that the row tables would grow large.
    constexpr double maxRowEntries = 1 << 20;
    double firstTop = std::numeric_limits<double>::infinity();
    double lastTop = -std::numeric_limits<double>::infinity();
    for (const QRectF& rect : low) {
        firstTop = std::min(firstTop, rect.top());
        lastTop = std::max(lastTop, rect.top());
    }
    const double maxRows = std::max(2.0, std::floor(maxRowEntries / static_cast<double>(columnCount)));
    firstTop_ = firstTop;
    rowHeight_ = std::max(lowHeight, (lastTop - firstTop) / (maxRows - 1));
    rowCount_ = static_cast<std::size_t>(std::floor((lastTop - firstTop) / rowHeight_)) + 1;

    auto span = [&](const QRectF& rect) {
        return std::pair{static_cast<std::size_t>(std::floor(rect.left() / columnWidth) - firstColumn),
                         static_cast<std::size_t>(std::floor(rect.right() / columnWidth) - firstColumn)};
    };
    // A counting sort by row, column by column.
    columns_.resize(columnCount);
    for (Column& column : columns_) column.rowStart.assign(rowCount_ + 1, 0);
    std::vector<std::uint32_t> rows(low.size());
    for (std::size_t i = 0; i < low.size(); ++i) {
        rows[i] = static_cast<std::uint32_t>(rowAt(low[i].top()));
        const auto [from, to] = span(low[i]);
        for (std::size_t c = from; c <= to; ++c) ++columns_[c].rowStart[rows[i] + 1];
    }
    std::vector<std::vector<std::uint32_t>> cursors(columnCount);
    for (std::size_t c = 0; c < columnCount; ++c) {
        std::vector<std::uint32_t>& starts = columns_[c].rowStart;
        for (std::size_t r = 1; r < starts.size(); ++r) starts[r] += starts[r - 1];
        columns_[c].rects.resize(starts.back());
        cursors[c] = starts;
    }
    for (std::size_t i = 0; i < low.size(); ++i) {
        const auto [from, to] = span(low[i]);
        for (std::size_t c = from; c <= to; ++c) columns_[c].rects[cursors[c][rows[i]]++] = low[i];
    }
}

RowExtents* SharedDimensionObstacles::rowsBeside(double left, double right, double join, bool keep) const {
    if (!deferred_) return nullptr;
    if (RowExtents* kept = keptRows_.find(left, right, join)) return kept;
    return keep ? keptRows_.keep(left, right, RowExtents(join)) : nullptr;
}

PlacedDimensions::PlacedDimensions(std::span<const LinearDimensionLayout> layouts) {
    add(layouts);
}

namespace {

// The thin rectangles an extension line of `layout` strokes, its line moved
// by dy and its origins staying.
template <typename Visit>
void forEachExtensionLine(const LinearDimensionLayout& layout, double dy, Visit&& visit) {
    constexpr double halfPen = 0.5;
    for (const auto& [end, origin] : {std::pair{layout.start, layout.startExtensionOrigin},
                                      std::pair{layout.end, layout.endExtensionOrigin}}) {
        if (!origin) continue;
        const QRectF line = inflatedRect(spannedRect(end + QPointF(0, dy), *origin), halfPen);
        if (isFiniteRect(line)) visit(line);
    }
}

}  // namespace

namespace {

// A dimension whose extension lines could not run whole to their feature
// without passing under a text is drawn without them: a line cut by labels
// or running through a text misleads more than none.
LinearDimensionLayout withoutExtensionLines(LinearDimensionLayout layout) {
    layout.startExtensionOrigin.reset();
    layout.endExtensionOrigin.reset();
    return layout;
}

}  // namespace

bool PlacedDimensions::crossesExtensionLines(const LinearDimensionLayout& layout, const QRectF& ownLabel,
                                             double dy) const {
    AskedDimensionRegions::note(shiftedRect(ownLabel, dy));
    bool crosses = false;
    forEachExtensionLine(layout, dy, [&](const QRectF& line) {
        AskedDimensionRegions::note(line);
        // Stops at the first label met: a line through a long stack of
        // them is asked about at lane after lane.
        crosses = crosses || labels_.anyNear(line, [&](std::size_t, const QRectF& label) {
                      return rectsOverlap(line, label);
                  });
    });
    if (crosses || extensionLines_.empty()) return crosses;
    const QRectF label = shiftedRect(ownLabel, dy);
    const double edges[] = {label.left(), label.top(), label.right(), label.bottom()};
    if (std::any_of(std::begin(edges), std::end(edges), [](double edge) { return std::isnan(edge); })) {
        return std::any_of(extensionLines_.begin(), extensionLines_.end(),
                           [&](const QRectF& line) { return rectsOverlap(label, line); });
    }
    // The columns whose right edge may lie beyond the label's left edge,
    // with room for rounding in right minus left; each is tested exactly.
    const double slack = 1 + 1e-9 * (std::abs(label.left()) + widestExtensionLine_);
    constexpr double everywhere = -std::numeric_limits<double>::infinity();
    const double reach = label.left() - widestExtensionLine_ - slack;
    const double from = std::isnan(reach) ? everywhere : reach;
    for (auto it = extensionLineColumns_.lower_bound({from, everywhere});
         it != extensionLineColumns_.end() && it->first.first < label.right(); ++it) {
        if (!(it->first.second > label.left())) continue;
        // The rows are apart and in order: the first ending below the
        // label's top is the only one that can reach above its bottom.
        const std::vector<RowExtents::Extent>& rows = it->second.extents();
        const auto row = std::lower_bound(rows.begin(), rows.end(), label.top(),
                                          [](const RowExtents::Extent& extent, double top) { return extent.second <= top; });
        if (row != rows.end() && row->first < label.bottom()) return true;
    }
    return false;
}

void PlacedDimensions::add(const LinearDimensionLayout& layout) {
    add(std::span(&layout, 1));
}

void PlacedDimensions::add(std::span<const LinearDimensionLayout> layouts) {
    const auto addOne = [&](const LinearDimensionLayout& layout, const PlacementBounds& bounds) {
        layouts_.push_back(layout);
        collisionBounds_.push_back(bounds.collision);
        labels_.add(bounds.label);
        forEachExtensionLine(layout, 0, [&](const QRectF& line) {
            extensionLines_.push_back(line);
            // Rows that touch are joined: a label overlapping the joined row
            // overlaps one of them.
            extensionLineColumns_.try_emplace({line.left(), line.right()}, RowExtents(0))
                .first->second.add(line.top(), line.bottom());
            widestExtensionLine_ = std::max(widestExtensionLine_, line.right() - line.left());
        });
        filed_.add(bounds.collision);
        const QRectF& collision = bounds.collision;
        if (!isFiniteRect(collision)) return;
        keptRows_.forEach([&](double left, double right, RowExtents& rows) {
            if (collision.right() > left && right > collision.left()) rows.add(collision.top(), collision.bottom());
        });
    };
    if (layouts.size() == 1) {
        addOne(layouts.front(), placementBoundsOf(layouts.front()));
        return;
    }
    // Many at once (all the wires' dimensions a cable's body is placed
    // against): the grids are laid out for all of them first instead of
    // again and again as they spread.
    std::vector<PlacementBounds> bounds;
    bounds.reserve(layouts.size());
    for (const LinearDimensionLayout& layout : layouts) bounds.push_back(placementBoundsOf(layout));
    labels_.prepareFor(bounds | std::views::transform(&PlacementBounds::label));
    filed_.prepareFor(bounds | std::views::transform(&PlacementBounds::collision));
    layouts_.reserve(layouts_.size() + layouts.size());
    collisionBounds_.reserve(collisionBounds_.size() + layouts.size());
    for (std::size_t i = 0; i < layouts.size(); ++i) addOne(layouts[i], bounds[i]);
}

const RowExtents* PlacedDimensions::rowsBeside(double left, double right, double join, bool gather) const {
    if (const RowExtents* kept = keptRows_.find(left, right, join)) return kept;
    if (!gather) return nullptr;
    // Taken before the rows are gathered: with enough widths kept already,
    // none are gathered only to be dropped, again at every band.
    RowExtents* kept = keptRows_.keep(left, right, RowExtents(join));
    if (kept == nullptr) return nullptr;
    std::vector<RowExtents::Extent> extents;
    for (const QRectF& bounds : collisionBounds_) {
        if (isFiniteRect(bounds) && bounds.right() > left && right > bounds.left()) {
            extents.emplace_back(bounds.top(), bounds.bottom());
        }
    }
    *kept = RowExtents(join, std::move(extents));
    return kept;
}

RowExtents::RowExtents(double join, std::vector<Extent> extents) : join_(join) {
    std::sort(extents.begin(), extents.end());
    for (const Extent& extent : extents) {
        if (!extents_.empty() && extent.first <= extents_.back().second + join_) {
            extents_.back().second = std::max(extents_.back().second, extent.second);
        } else {
            extents_.push_back(extent);
        }
    }
}

void RowExtents::add(double top, double bottom) {
    // The extents that the new one overlaps or comes within join of are
    // joined to it.
    auto first = std::lower_bound(extents_.begin(), extents_.end(), top,
                                  [&](const Extent& extent, double t) { return extent.second + join_ < t; });
    auto last = first;
    for (; last != extents_.end() && last->first <= bottom + join_; ++last) {
        top = std::min(top, last->first);
        bottom = std::max(bottom, last->second);
    }
    if (first == last) {
        extents_.insert(first, {top, bottom});
        return;
    }
    *first = {top, bottom};
    extents_.erase(first + 1, last);
}

RowExtents* KeptRowExtents::find(double left, double right, double join) {
    for (Entry& entry : entries_) {
        if (entry.left == left && entry.right == right && entry.rows.join() == join) return &entry.rows;
    }
    return nullptr;
}

RowExtents* KeptRowExtents::keep(double left, double right, RowExtents rows) {
    if (entries_.size() >= maxEntries) return nullptr;
    // Room for every entry at once: the rows handed out stay where they are.
    entries_.reserve(maxEntries);
    entries_.push_back({left, right, std::move(rows)});
    return &entries_.back().rows;
}

LinearDimensionLayout placeDimensionClearOfHeatShrinks(const LinearDimensionLayout& layout,
                                                       std::span<const QRectF> obstacles,
                                                       const PlacedDimensions& placedDimensions,
                                                       std::span<const QRectF> heatShrinkBounds,
                                                       double preferredLaneDirection,
                                                       std::span<const QRectF> extensionObstacles,
                                                       const DimensionRefusal& refused) {
    static const SharedDimensionObstacles none;
    return placeDimensionClearOfHeatShrinks(layout, none, obstacles, placedDimensions, heatShrinkBounds,
                                            preferredLaneDirection, extensionObstacles, refused);
}

namespace {

using ShiftInterval = std::pair<double, double>;

// The interval of `intervals`, each moved by the offsets, that certainly
// blocks a shift, if any. The intervals lie in order, apart.
std::optional<ShiftInterval> certainlyBlockingIn(const std::vector<ShiftInterval>& intervals, double fromOffset,
                                                 double toOffset, double shift) {
    auto after = std::upper_bound(intervals.begin(), intervals.end(), shift,
                                  [&](double s, const ShiftInterval& i) { return s < i.first + fromOffset; });
    if (after == intervals.begin()) return std::nullopt;
    const ShiftInterval interval{std::prev(after)->first + fromOffset, std::prev(after)->second + toOffset};
    if (interval.first < shift && shift < interval.second) return interval;
    return std::nullopt;
}

// The lanes a dimension may move to, and the shifts certainly blocked: a
// shift s overlaps `rect` when it lies strictly between rect.top() -
// own.bottom() and rect.bottom() - own.top(). The intervals are narrowed by
// a margin far beyond rounding, so a lane inside one is certainly blocked;
// a lane outside all of them is confirmed by the exact test, which alone
// decides the touching cases.
struct DimensionLaneBlocks {
    static constexpr double margin = 1e-6;

    QRectF own;
    // The preferred direction: +1 down, -1 up.
    double d = 1;
    // The blocked shifts of the blockers within the current band, merged.
    std::vector<ShiftInterval> merged{};
    // The rows kept beside the dimension's width, where they apply.
    RowExtents* sharedRows = nullptr;
    const RowExtents* placedRows = nullptr;

    // The shift of lane j on one side (+1: the preferred one), worked out as
    // the search always has.
    double laneShift(int j, double side) const {
        return side > 0 ? dimensionLaneHeight * j * d : -dimensionLaneHeight * j * d;
    }

    // The interval that certainly blocks a shift, if any: a row of rects
    // (top, bottom) blocks the shifts strictly between top - own.bottom()
    // and bottom - own.top().
    std::optional<ShiftInterval> blockingInterval(double shift) const {
        if (auto interval = certainlyBlockingIn(merged, 0, 0, shift)) return interval;
        for (const RowExtents* rows : {static_cast<const RowExtents*>(sharedRows), placedRows}) {
            if (rows == nullptr) continue;
            if (auto interval =
                    certainlyBlockingIn(rows->extents(), margin - own.bottom(), -margin - own.top(), shift)) {
                return interval;
            }
        }
        return std::nullopt;
    }

    // The first lane from j on one side that is not certainly blocked. The
    // shifts of a side move one way as j grows, so the lanes inside one
    // interval are consecutive: a long stack of placed dimensions is passed
    // over in a few steps instead of lane by lane, with the same result.
    int firstOpenLane(int j, double side) const {
        while (const std::optional<ShiftInterval> interval = blockingInterval(laneShift(j, side))) {
            const auto inside = [&](int lane) {
                const double shift = laneShift(lane, side);
                return interval->first < shift && shift < interval->second;
            };
            int step = 1;
            while (inside(j + step)) {
                // Lanes that far out are never reached; left to the lane by
                // lane search.
                if (step > (std::numeric_limits<int>::max() - j) / 4) return j;
                step *= 2;
            }
            // Lane j + step / 2 is inside (or is j), lane j + step is not.
            int low = j + step / 2;
            int high = j + step;
            while (high - low > 1) {
                const int middle = low + (high - low) / 2;
                (inside(middle) ? low : high) = middle;
            }
            j = high;
        }
        return j;
    }

    // The shifts the blockers within `reach` of the dimension rule out.
    void ruleOutBand(const Blockers& blockers, double reach) {
        std::vector<ShiftInterval> ruledOut;
        blockers.forEachInBand(own.top() - reach, own.bottom() + reach, placedRows != nullptr, [&](const QRectF& rect) {
            const double from = rect.top() - own.bottom() + margin;
            const double to = rect.bottom() - own.top() - margin;
            if (from < to) ruledOut.emplace_back(from, to);
        });
        std::sort(ruledOut.begin(), ruledOut.end());
        merged.clear();
        for (const auto& interval : ruledOut) {
            if (!merged.empty() && interval.first < merged.back().second) {
                merged.back().second = std::max(merged.back().second, interval.second);
            } else {
                merged.push_back(interval);
            }
        }
    }
};

}  // namespace

LinearDimensionLayout placeDimensionClearOfHeatShrinks(const LinearDimensionLayout& layout,
                                                       const SharedDimensionObstacles& sharedObstacles,
                                                       std::span<const QRectF> obstacles,
                                                       const PlacedDimensions& placedDimensions,
                                                       std::span<const QRectF> heatShrinkBounds,
                                                       double preferredLaneDirection,
                                                       std::span<const QRectF> extensionObstacles,
                                                       const DimensionRefusal& refused) {
    const auto refusedAt = [&](double shift) { return refused && refused(moveLinearDimensionLine(layout, shift)); };
    if (heatShrinkBounds.empty() && obstacles.empty() && placedDimensions.empty() && sharedObstacles.empty() &&
        !refusedAt(0)) {
        return layout;
    }
    const PlacementBounds ownBounds = placementBoundsOf(layout);
    const QRectF& own = ownBounds.collision;
    if (!isFiniteRect(own)) return layout;
    Blockers blockers(own);
    blockers.addShared(sharedObstacles);
    blockers.addInflated(heatShrinkBounds);
    blockers.addInflated(obstacles);
    blockers.addPlaced(placedDimensions);
    // Extension lines run whole from the line to their feature: a lane where
    // one would pass under a placed label, or the label would lie over a
    // placed extension line, is passed over. Where no lane within reach of
    // the first clear one avoids that, the first clear one is taken.
    const bool checksExtensions =
        layout.startExtensionOrigin || layout.endExtensionOrigin || placedDimensions.hasExtensionLines();
    const QRectF ownLabel = checksExtensions ? ownBounds.label : QRectF();
    const auto crossesObstacle = [&](double shift) {
        bool crosses = false;
        for (const auto& [end, origin] : {std::pair{layout.start, layout.startExtensionOrigin},
                                          std::pair{layout.end, layout.endExtensionOrigin}}) {
            if (!origin || crosses) continue;
            const QRectF line = inflatedRect(spannedRect(end + QPointF(0, shift), *origin), 0.5);
            crosses = std::any_of(extensionObstacles.begin(), extensionObstacles.end(), [&](const QRectF& rect) {
                return isFiniteRect(rect) && rectsOverlap(line, rect) && !rect.contains(*origin);
            });
        }
        return crosses;
    };
    const auto extensionsClear = [&](double shift) {
        return !checksExtensions ||
               (!placedDimensions.crossesExtensionLines(layout, ownLabel, shift) && !crossesObstacle(shift));
    };
    constexpr int extensionSearchLanes = 24;
    std::optional<double> firstClearShift;
    // Without a lane for whole extension lines near the first clear one, the
    // dimension goes without them, placed again so that its label still
    // keeps off the extension lines placed before it.
    const auto withoutReach = [&] {
        if (layout.startExtensionOrigin || layout.endExtensionOrigin) {
            return placeDimensionClearOfHeatShrinks(withoutExtensionLines(layout), sharedObstacles, obstacles,
                                                    placedDimensions, heatShrinkBounds, preferredLaneDirection,
                                                    extensionObstacles, refused);
        }
        return moveLinearDimensionLine(layout, *firstClearShift);
    };
    int firstClearLane = 0;
    // The first lane clear of every blocker that the drawing refuses: where
    // it refuses every lane near that one (its extension lines would run
    // under what a later layer draws over them), the dimension goes without
    // them, as where they cannot run whole.
    std::optional<int> firstRefusedLane;
    const bool hasExtensionLines = layout.startExtensionOrigin || layout.endExtensionOrigin;
    if (!blockers.blocks(own)) {
        if (!refusedAt(0)) {
            if (extensionsClear(0)) return layout;
            firstClearShift = 0;
        } else {
            firstRefusedLane = 0;
        }
    }

    // A crowded wire end can push a dimension past hundreds of lanes, each
    // tested against thousands of wire pieces. So the shifts that the
    // blockers within a band of rows around `own` rule out are worked out
    // once per band. The band grows fourfold until a lane is clear: the
    // lanes are tried in the same order, and each band only saves exact
    // tests.
    DimensionLaneBlocks lanes{own, preferredLaneDirection < 0 ? -1.0 : 1.0};
    constexpr double margin = DimensionLaneBlocks::margin;
    // Many dimensions of one width are moved through one crowd: the wire
    // pieces of a large fan-out, a long stack of dimensions placed before.
    // Once a placement has to look beyond its first band, the rows that the
    // placed dimensions take beside its width are kept up to date for the
    // placements after it, and so are the rows of the shared obstacles its
    // exact tests meet (the wire pieces are too many to gather whole); a
    // shift that lands inside a kept row is certainly blocked. Rows joined
    // across a gap rule out no shift that none of them would, as long as
    // the dimension is more than twice the margin higher than the gap.
    const bool rowsApply = own.height() > 8 * margin;
    const double join = own.height() - 4 * margin;
    lanes.sharedRows = rowsApply ? sharedObstacles.rowsBeside(own.left(), own.right(), join, false) : nullptr;
    lanes.placedRows = rowsApply ? placedDimensions.rowsBeside(own.left(), own.right(), join, false) : nullptr;
    const auto clear = [&](const QRectF& candidate) {
        return !blockers.blocks(candidate, [&](const QRectF& obstacle) {
            if (lanes.sharedRows != nullptr) lanes.sharedRows->add(obstacle.top(), obstacle.bottom());
        });
    };
    // Every blocker is finite, so some lane beyond all of them is clear and
    // the search ends there at the latest.
    int k = 1;
    constexpr double firstReach = 16 * dimensionLaneHeight;
    for (double reach = firstReach;; reach *= 4) {
        if (rowsApply && reach > firstReach) {
            if (lanes.sharedRows == nullptr) {
                lanes.sharedRows = sharedObstacles.rowsBeside(own.left(), own.right(), join, true);
            }
            if (lanes.placedRows == nullptr) {
                lanes.placedRows = placedDimensions.rowsBeside(own.left(), own.right(), join, true);
            }
        }
        lanes.ruleOutBand(blockers, reach);
        // The lanes whose shifted bounds lie within the band, in order (at
        // each lane the preferred side first), leaving out those certainly
        // blocked.
        const int first = k;
        int preferred = lanes.firstOpenLane(first, 1);
        int other = lanes.firstOpenLane(first, -1);
        for (int lane = std::min(preferred, other); dimensionLaneHeight * lane <= reach;
             lane = std::min(preferred, other)) {
            if ((firstClearShift && lane > firstClearLane + extensionSearchLanes) ||
                (!firstClearShift && hasExtensionLines && firstRefusedLane &&
                 lane > *firstRefusedLane + extensionSearchLanes)) {
                return withoutReach();
            }
            for (const double side : {1.0, -1.0}) {
                int& next = side > 0 ? preferred : other;
                if (next != lane) continue;
                const double shift = lanes.laneShift(lane, side);
                // Past the first clear lane, only its side: the
                // dimension stays on the side the search order gave it.
                const bool sameSide = !firstClearShift || *firstClearShift == 0 || (*firstClearShift > 0) == (shift > 0);
                const bool clearHere = sameSide && clear(shiftedRect(own, shift));
                if (clearHere && refusedAt(shift)) {
                    if (!firstRefusedLane) firstRefusedLane = lane;
                } else if (clearHere) {
                    if (extensionsClear(shift)) return moveLinearDimensionLine(layout, shift);
                    if (!firstClearShift) {
                        firstClearShift = shift;
                        firstClearLane = lane;
                    }
                }
                next = lanes.firstOpenLane(lane + 1, side);
            }
        }
        if (firstClearShift && reach / dimensionLaneHeight > firstClearLane + extensionSearchLanes) {
            return withoutReach();
        }
        // The next band goes on from the first lane beyond this one.
        k = std::max(first, static_cast<int>(std::min(reach / dimensionLaneHeight, 1e9)));
        while (dimensionLaneHeight * k <= reach) ++k;
        while (k > first && dimensionLaneHeight * (k - 1) > reach) --k;
    }
}

LinearDimensionLayout placeDimensionClearOfHeatShrinks(const LinearDimensionLayout& layout,
                                                       std::span<const QRectF> obstacles,
                                                       std::span<const LinearDimensionLayout> placedDimensions,
                                                       std::span<const QRectF> heatShrinkBounds,
                                                       double preferredLaneDirection) {
    return placeDimensionClearOfHeatShrinks(layout, obstacles, PlacedDimensions(placedDimensions), heatShrinkBounds,
                                            preferredLaneDirection);
}

std::vector<LinearDimensionLayout> placeWireEndDimensionGroup(
    std::span<const LinearDimensionLayout> dimensions, std::span<const std::vector<QRectF>> occupiedBoundsByDimension,
    const PlacedDimensions& placedDimensions, std::span<const QRectF> heatShrinkBounds, const QRectF& productionBounds,
    double targetY) {
    if (dimensions.empty()) return {};
    if (occupiedBoundsByDimension.size() != dimensions.size()) {
        throw ArgumentError(QStringLiteral("occupiedBoundsByDimension"),
                            QStringLiteral("must have one entry for every dimension"),
                            occupiedBoundsByDimension.size());
    }

    std::size_t occupiedCount = 0;
    std::vector<StackMember> members;
    members.reserve(dimensions.size());
    for (std::size_t i = 0; i < dimensions.size(); ++i) {
        const QRectF collision = linearDimensionCollisionBounds(dimensions[i]);
        StackMember member{
            .collision = collision, .full = linearDimensionBounds(dimensions[i]), .blockers = Blockers(collision)};
        member.blockers.addInflated(heatShrinkBounds);
        member.blockers.addPlaced(placedDimensions);
        member.blockers.addInflated(occupiedBoundsByDimension[i]);
        occupiedCount += occupiedBoundsByDimension[i].size();
        members.push_back(std::move(member));
    }
    const std::size_t passLimit = heatShrinkBounds.size() + placedDimensions.size() + occupiedCount + 2;

    std::vector<StackCandidate> candidates;
    for (const double direction : {1.0, -1.0}) {
        candidates.push_back(clearedStack(packedShifts(dimensions, members, targetY, direction), members, passLimit,
                                          productionBounds, direction));
    }

    const auto best = [&](auto&& admissible) -> std::optional<std::vector<LinearDimensionLayout>> {
        std::optional<std::vector<LinearDimensionLayout>> winner;
        StackRank winnerRank;
        for (const StackCandidate& candidate : candidates) {
            if (!admissible(candidate)) continue;
            std::vector<LinearDimensionLayout> placed = shiftedLayouts(dimensions, candidate.shifts);
            const StackRank rank = rankOf(dimensions, placed, targetY, candidate.directionIndex);
            if (!winner || ranksBefore(rank, winnerRank)) {
                winner = std::move(placed);
                winnerRank = rank;
            }
        }
        return winner;
    };
    if (auto placed = best([](const StackCandidate& c) { return c.cleared && c.insideBounds; })) return *placed;
    if (auto placed = best([](const StackCandidate& c) { return c.cleared; })) return *placed;
    return shiftedLayouts(dimensions, packedShifts(dimensions, members, targetY, 1.0));
}

std::vector<LinearDimensionLayout> placeWireEndDimensionGroup(
    std::span<const LinearDimensionLayout> dimensions, std::span<const std::vector<QRectF>> occupiedBoundsByDimension,
    std::span<const LinearDimensionLayout> placedDimensions, std::span<const QRectF> heatShrinkBounds,
    const QRectF& productionBounds, double targetY) {
    return placeWireEndDimensionGroup(dimensions, occupiedBoundsByDimension, PlacedDimensions(placedDimensions),
                                      heatShrinkBounds, productionBounds, targetY);
}

int cableHeatShrinkDimensionLaneCount(LengthDisplaySystem lengthSystem, const std::vector<HeatShrink>& heatShrinksA,
                                      const std::vector<HeatShrink>& heatShrinksB, double jacketBodyLength) {
    if (!(std::isfinite(jacketBodyLength) && jacketBodyLength > 0)) return 0;
    const QRectF body = prepareOuterJacket(laneCountDrawingSize).outerRect;
    const std::vector<LinearDimensionLayout> layouts =
        cableHeatShrinkDimensionLayouts(body, lengthSystem, heatShrinksA, heatShrinksB, jacketBodyLength);
    if (layouts.empty()) return 0;
    double lowest = layouts.front().lineY();
    for (const LinearDimensionLayout& layout : layouts) lowest = std::max(lowest, layout.lineY());
    double lanes = 0;
    for (const LinearDimensionLayout& layout : layouts) {
        lanes = std::max(lanes, std::round((lowest - layout.lineY()) / dimensionLaneHeight));
    }
    return 1 + static_cast<int>(lanes);
}

AskedDimensionRegions::AskedDimensionRegions() : outer_(openAskedRegions) { openAskedRegions = this; }

AskedDimensionRegions::~AskedDimensionRegions() { openAskedRegions = outer_; }

void AskedDimensionRegions::note(const QRectF& region) {
    AskedDimensionRegions* open = openAskedRegions;
    if (open == nullptr) return;
    constexpr double everywhere = 1e300;
    const QRectF noted = isFiniteRect(region) ? region.normalized()
                                              : QRectF(QPointF(-everywhere, -everywhere), QPointF(everywhere, everywhere));
    std::vector<QRectF>& regions = open->regions_;
    if (!regions.empty() && regions.back().left() <= noted.right() && noted.left() <= regions.back().right()) {
        QRectF& last = regions.back();
        last = QRectF(QPointF(std::min(last.left(), noted.left()), std::min(last.top(), noted.top())),
                      QPointF(std::max(last.right(), noted.right()), std::max(last.bottom(), noted.bottom())));
        return;
    }
    regions.push_back(noted);
}

}  // namespace veltrion
