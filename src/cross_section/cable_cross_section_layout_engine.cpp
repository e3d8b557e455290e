#include "cross_section/cable_cross_section_layout_engine.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace veltrion {

namespace {

// Layout units before normalisation: a core has radius 1.
constexpr double kCoreRadius = 1.0;
constexpr double kIndividualShieldRadius = 1.18;
constexpr double kPackingGap = 0.24;
constexpr double kGroupMargin = 0.22;
constexpr double kGroupShieldAllowance = 0.16;
constexpr double kSmallestBundleRadius = 0.5;
constexpr double kInnerJacketThickness = 0.35;
constexpr double kOverallShieldThickness = 0.25;
constexpr double kOuterJacketThickness = 0.35;
// Normalised units: filler radii relative to the smallest core radius.
constexpr double kSmallestFillerFactor = 0.1;
constexpr double kLargestFillerFactor = 0.25;
constexpr double kFillerClearanceDivisor = 1.15;
constexpr double kFillerTolerance = 1e-9;
constexpr int kFewestRingPoints = 12;

using Point = CableCrossSectionPoint;
using Circle = CableCrossSectionCircle;
using cross_section_detail::pointDistance;

struct Node {
    QString id;
    double radius = 0;
};

struct LocalMember {
    const CableCrossSectionCore* core = nullptr;
    Point position;
};

struct LocalGroup {
    const CableCrossSectionGroup* group = nullptr;
    std::vector<LocalMember> members;
    double radius = 0;       // the envelope
    double outerRadius = 0;  // envelope plus shield allowance
};


double nodeRadius(const CableCrossSectionCore& core) {
    return core.shield ? kIndividualShieldRadius : kCoreRadius;
}

Circle centered(double radius) { return Circle{{0, 0}, radius}; }

Circle scaleCircle(const Circle& circle, double factor) {
    return Circle{{circle.center.x * factor, circle.center.y * factor}, circle.radius * factor};
}

CableCrossSectionCoreLayout scaleCore(CableCrossSectionCoreLayout core, double factor) {
    core.circle = scaleCircle(core.circle, factor);
    if (core.shieldCircle) core.shieldCircle = scaleCircle(*core.shieldCircle, factor);
    return core;
}

CableCrossSectionGroupLayout scaleGroup(CableCrossSectionGroupLayout group, double factor) {
    group.circle = scaleCircle(group.circle, factor);
    if (group.shieldCircle) group.shieldCircle = scaleCircle(*group.shieldCircle, factor);
    return group;
}

CableCrossSectionCoreLayout coreLayout(const CableCrossSectionCore& core, Point at) {
    CableCrossSectionCoreLayout layout{.core = core,
                                       .wireId = core.wireId,
                                       .label = core.label,
                                       .circle = Circle{at, kCoreRadius},
                                       .shieldCircle = std::nullopt,
                                       .color = core.color};
    if (core.shield) layout.shieldCircle = Circle{at, kIndividualShieldRadius};
    return layout;
}

const Circle& outermost(const CableCrossSectionCoreLayout& core) {
    return core.shieldCircle ? *core.shieldCircle : core.circle;
}
const Circle& outermost(const CableCrossSectionGroupLayout& group) {
    return group.shieldCircle ? *group.shieldCircle : group.circle;
}

double reach(const Circle& circle) { return pointDistance(circle.center, {0, 0}) + circle.radius; }

// What validation finds, with the wire index the layout reuses: every
// wire ID is looked up once.
struct Validation {
    std::vector<CableCrossSectionLayoutIssue> issues;
    // By group position; invalidity goes by ID, so every group with an
    // invalid ID is marked.
    std::vector<bool> groupInvalid;
    // By core position: the position of the first core with its wire ID;
    // for a first core, the last position of its wire ID.
    std::vector<int> firstCoreOf;
    std::vector<int> lastPositionOf;
    // By group position and member: the first core of the member's wire ID,
    // or −1 for an unknown one.
    std::vector<std::vector<int>> memberCores;
};

Validation validate(const CableCrossSectionProjection& projection) {
    using Code = CableCrossSectionLayoutIssueCode;
    Validation result;
    const auto& cores = projection.cores;
    QHash<QString, int> firstCoreById;
    firstCoreById.reserve(static_cast<qsizetype>(cores.size()));
    result.firstCoreOf.resize(cores.size());
    result.lastPositionOf.resize(cores.size());
    for (std::size_t i = 0; i < cores.size(); ++i) {
        // Positions are stored plus one: a new entry reads 0.
        int& slot = firstCoreById[cores[i].wireId];
        const bool repeated = slot != 0;
        if (!repeated) slot = static_cast<int>(i) + 1;
        const int first = slot - 1;
        if (repeated) {
            result.issues.push_back({Code::duplicateWireId,
                                     QStringLiteral("Wire ID ") + cores[i].wireId +
                                         QStringLiteral(" occurs more than once."),
                                     cores[i].wireId, std::nullopt});
        }
        result.firstCoreOf[i] = first;
        result.lastPositionOf[static_cast<std::size_t>(first)] = static_cast<int>(i);
    }

    const auto& groups = projection.groups;
    // A group is known by the position of the first group with its ID.
    QHash<QString, int> groupKeyById;
    groupKeyById.reserve(static_cast<qsizetype>(groups.size()));
    std::vector<int> keyOf(groups.size());
    std::vector<bool> keyInvalid(groups.size(), false);
    // Owning group keys by first core (known wires) or by wire ID (unknown).
    std::vector<int> owner(cores.size(), 0);
    QHash<QString, int> unknownOwner;
    // The group that last held each first core: repeated members.
    std::vector<int> seenIn(cores.size(), -1);
    std::vector<QString> unknownSeen;
    result.memberCores.resize(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto& group = groups[g];
        const QString& id = group.id;
        int& slot = groupKeyById[id];  // plus one, as above
        const bool repeated = slot != 0;
        if (!repeated) slot = static_cast<int>(g) + 1;
        const int key = slot - 1;
        keyOf[g] = key;
        if (repeated) {
            keyInvalid[static_cast<std::size_t>(key)] = true;
            result.issues.push_back({Code::duplicateGroupId,
                                     QStringLiteral("Group ID ") + id + QStringLiteral(" occurs more than once."),
                                     std::nullopt, id});
        }

        unknownSeen.clear();
        auto& members = result.memberCores[g];
        members.reserve(group.memberWireIds.size());
        for (const QString& w : group.memberWireIds) {
            const int core = firstCoreById.value(w) - 1;
            members.push_back(core);
            bool repeated = false;
            if (core >= 0) {
                repeated = seenIn[static_cast<std::size_t>(core)] == static_cast<int>(g);
                seenIn[static_cast<std::size_t>(core)] = static_cast<int>(g);
            } else {
                repeated = std::find(unknownSeen.begin(), unknownSeen.end(), w) != unknownSeen.end();
                if (!repeated) unknownSeen.push_back(w);
            }
            if (repeated) {
                keyInvalid[static_cast<std::size_t>(key)] = true;
                result.issues.push_back({Code::duplicateGroupMember,
                                         QStringLiteral("Group ") + id + QStringLiteral(" repeats Wire ") + w + u'.', w,
                                         id});
            }
            if (core < 0) {
                keyInvalid[static_cast<std::size_t>(key)] = true;
                result.issues.push_back({Code::unknownGroupMember,
                                         QStringLiteral("Group ") + id + QStringLiteral(" references unknown Wire ") +
                                             w + u'.',
                                         w, id});
            }
            // Owners are stored plus one: 0 is none.
            int& wireOwner = core >= 0 ? owner[static_cast<std::size_t>(core)] : unknownOwner[w];
            if (wireOwner == 0 || wireOwner == key + 1) {
                wireOwner = key + 1;
            } else {
                const int ownerKey = wireOwner - 1;
                keyInvalid[static_cast<std::size_t>(ownerKey)] = true;
                keyInvalid[static_cast<std::size_t>(key)] = true;
                result.issues.push_back({Code::wireInMultipleGroups,
                                         QStringLiteral("Wire ") + w + QStringLiteral(" belongs to Groups ") +
                                             groups[static_cast<std::size_t>(ownerKey)].id + QStringLiteral(" and ") +
                                             id + u'.',
                                         w, id});
            }
        }
        if (group.drainWireId && !firstCoreById.contains(*group.drainWireId)) {
            const QString& d = *group.drainWireId;
            result.issues.push_back({Code::invalidDrainReference,
                                     QStringLiteral("Group ") + id + QStringLiteral(" references unknown Drain Wire ") +
                                         d + u'.',
                                     d, id});
        }
    }
    result.groupInvalid.resize(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g)
        result.groupInvalid[g] = keyInvalid[static_cast<std::size_t>(keyOf[g])];
    return result;
}


// Positions of the nodes, in node order: two side by side, more in rings
// of 6k around the largest (the first of the largest on a tie).
std::vector<Point> pack(const std::vector<Node>& nodes) {
    std::vector<Point> positions(nodes.size());
    if (nodes.size() <= 1) return positions;
    if (nodes.size() == 2) {
        const double r1 = nodes[0].radius;
        const double r2 = nodes[1].radius;
        positions[0] = {-(r2 + kPackingGap / 2), 0};
        positions[1] = {r1 + kPackingGap / 2, 0};
        return positions;
    }
    std::size_t centre = 0;
    for (std::size_t i = 1; i < nodes.size(); ++i)
        if (nodes[i].radius > nodes[centre].radius) centre = i;
    std::vector<std::size_t> others;
    others.reserve(nodes.size() - 1);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (i != centre) others.push_back(i);

    double ringRadius = 0;
    double previousLargest = nodes[centre].radius;
    std::size_t next = 0;
    for (std::size_t ring = 1; next < others.size(); ++ring) {
        const std::size_t count = std::min(6 * ring, others.size() - next);
        double largest = 0;
        for (std::size_t i = 0; i < count; ++i) largest = std::max(largest, nodes[others[next + i]].radius);
        ringRadius = ringRadius + previousLargest + largest + kPackingGap;
        for (std::size_t i = 0; i < count; ++i) {
            const double angle = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count) -
                                 std::numbers::pi / 2;
            positions[others[next + i]] = {ringRadius * std::cos(angle), ringRadius * std::sin(angle)};
        }
        previousLargest = largest;
        next += count;
    }
    return positions;
}

LocalGroup layoutGroup(const CableCrossSectionGroup& group, const std::vector<const CableCrossSectionCore*>& cores) {
    std::vector<Node> nodes;
    nodes.reserve(cores.size());
    for (const auto* core : cores) nodes.push_back({core->wireId, nodeRadius(*core)});
    const std::vector<Point> positions = pack(nodes);
    LocalGroup local{.group = &group, .members = {}, .radius = 0, .outerRadius = 0};
    double extent = 0;
    for (std::size_t i = 0; i < cores.size(); ++i) {
        local.members.push_back({cores[i], positions[i]});
        extent = std::max(extent, pointDistance(positions[i], {0, 0}) + nodes[i].radius);
    }
    local.radius = kGroupMargin + extent;
    local.outerRadius = group.shield ? local.radius + kGroupShieldAllowance : local.radius;
    return local;
}

// A uniform grid of obstacle circles by their centres, for the smallest
// value of (distance from a point to a centre − radius) over all of them.
class ObstacleGrid {
public:
    ObstacleGrid(const std::vector<Circle>& obstacles, double extent) : obstacles_(obstacles) {
        double largest = 0;
        for (const auto& circle : obstacles) {
            largest = std::max(largest, circle.radius);
            extent = std::max({extent, std::abs(circle.center.x), std::abs(circle.center.y)});
        }
        origin_ = -extent;
        // Cells about as wide as the largest obstacle, with a handful of
        // obstacles per cell when they are small and many.
        const double span = 2 * extent;
        double side = std::max(2 * largest, span / 256);
        if (!(side > 0) || !std::isfinite(side)) side = std::max(span, 1.0);
        columns_ = std::max(1, std::min(256, static_cast<int>(std::ceil(span / side))));
        side_ = std::max(span / columns_, side);
        if (!(side_ > 0)) side_ = 1.0;
        cellLargest_.assign(static_cast<std::size_t>(columns_ * columns_), 0.0);
        cellStart_.assign(static_cast<std::size_t>(columns_ * columns_) + 1, 0);
        std::vector<int> cellOf(obstacles.size());
        for (std::size_t i = 0; i < obstacles.size(); ++i) {
            const int cell = cellIndex(column(obstacles[i].center.x), column(obstacles[i].center.y));
            cellOf[i] = cell;
            ++cellStart_[static_cast<std::size_t>(cell) + 1];
            auto& cellLargest = cellLargest_[static_cast<std::size_t>(cell)];
            cellLargest = std::max(cellLargest, obstacles[i].radius);
        }
        for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
        members_.resize(obstacles.size());
        std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
        for (std::size_t i = 0; i < obstacles.size(); ++i)
            members_[static_cast<std::size_t>(fill[static_cast<std::size_t>(cellOf[i])]++)] = static_cast<int>(i);
        largest_ = largest;
    }

    // The smallest of `start` and (distance − radius) over the obstacles,
    // exactly as a pass over all obstacles gives it; or any value below
    // `giveUp` as soon as the smallest is known to lie below it. With
    // `rings`, only the obstacles of the cells within that many rings around
    // the point's cell (0: its own cell) count: an upper bound.
    double smallestClearance(Point p, double start, double giveUp,
                             int rings = std::numeric_limits<int>::max()) const {
        // Candidates differ from the exact smallest value by rounding only;
        // cells are skipped with this margin to spare.
        constexpr double kMargin = 1e-9;
        double smallest = start;
        if (smallest < giveUp) return smallest;
        const int homeColumn = column(p.x);
        const int homeRow = column(p.y);
        for (int ring = 0; ring < columns_ && ring <= rings; ++ring) {
            if ((ring - 1) * side_ - largest_ > smallest + kMargin) break;
            // The cells of this ring: whole top and bottom rows, only the
            // two end cells of the rows between them.
            bool givenUp = false;
            const auto visit = [&](int col, int row) {
                if (givenUp || col < 0 || row < 0 || col >= columns_ || row >= columns_) return;
                const int cell = cellIndex(col, row);
                const int begin = cellStart_[static_cast<std::size_t>(cell)];
                const int end = cellStart_[static_cast<std::size_t>(cell) + 1];
                if (begin == end) return;
                // Squared distances spare the square roots of everything out
                // of reach: a centre farther than smallest + radius (+ margin)
                // cannot lower the value.
                const double cellReach = smallest + kMargin + cellLargest_[static_cast<std::size_t>(cell)];
                if (cellReach < 0 || squaredDistanceToCell(p, col, row) > cellReach * cellReach) return;
                for (int m = begin; m < end; ++m) {
                    const Circle& circle = obstacles_[static_cast<std::size_t>(members_[static_cast<std::size_t>(m)])];
                    const double reach = smallest + kMargin + circle.radius;
                    const double dx = p.x - circle.center.x;
                    const double dy = p.y - circle.center.y;
                    if (reach < 0 || dx * dx + dy * dy > reach * reach) continue;
                    smallest = std::min(smallest, pointDistance(p, circle.center) - circle.radius);
                }
                givenUp = smallest < giveUp;
            };
            for (int col = homeColumn - ring; col <= homeColumn + ring; ++col) visit(col, homeRow - ring);
            if (ring > 0) {
                for (int row = homeRow - ring + 1; row < homeRow + ring; ++row) {
                    visit(homeColumn - ring, row);
                    visit(homeColumn + ring, row);
                }
                for (int col = homeColumn - ring; col <= homeColumn + ring; ++col) visit(col, homeRow + ring);
            }
            if (givenUp) return smallest;
        }
        return smallest;
    }

private:
    int column(double coordinate) const {
        const double at = std::floor((coordinate - origin_) / side_);
        if (!(at >= 0)) return 0;
        return at >= columns_ ? columns_ - 1 : static_cast<int>(at);
    }
    int cellIndex(int col, int row) const { return row * columns_ + col; }
    double squaredDistanceToCell(Point p, int col, int row) const {
        const double left = origin_ + col * side_;
        const double top = origin_ + row * side_;
        const double dx = std::max({left - p.x, 0.0, p.x - (left + side_)});
        const double dy = std::max({top - p.y, 0.0, p.y - (top + side_)});
        return dx * dx + dy * dy;
    }

    const std::vector<Circle>& obstacles_;
    double origin_ = 0;
    double side_ = 1;
    int columns_ = 1;
    double largest_ = 0;
    std::vector<double> cellLargest_;
    std::vector<int> cellStart_;
    std::vector<int> members_;
};

// Upper bounds of (distance to an obstacle's centre − its radius) over
// small pixels of the bundle: a pixel near obstacles keeps, for each, the
// value at the pixel's farthest corner, so the bound holds for every point
// in it. Most candidates lie inside a core or a group or close to one, and
// the bound rejects them, or ranks them, without a search.
class ClearanceBounds {
public:
    ClearanceBounds(const std::vector<Circle>& obstacles, double extent) {
        double smallestRadius = std::numeric_limits<double>::infinity();
        double largestRadius = 0;
        for (const auto& circle : obstacles) {
            smallestRadius = std::min(smallestRadius, circle.radius);
            largestRadius = std::max(largestRadius, circle.radius);
            extent = std::max({extent, std::abs(circle.center.x), std::abs(circle.center.y)});
        }
        origin_ = -extent;
        const double span = 2 * extent;
        if (obstacles.empty() || !(span > 0) || !(smallestRadius > 0) || !std::isfinite(span)) return;
        // A few pixels across the smallest obstacle, within a fixed budget;
        // single precision keeps the table in the cache.
        size_ = std::clamp(static_cast<int>(std::ceil(span / (smallestRadius / 2))), 16, 1024);
        side_ = span / size_;
        inverseSide_ = 1 / side_;
        bounds_.assign(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_),
                       std::numeric_limits<float>::infinity());
        // Each obstacle bounds the pixels up to half the largest radius
        // beyond its edge; farther pixels have a nearer obstacle or lie in an
        // open gap, where the bundle edge bounds them.
        const double reach = largestRadius / 2;
        // Against rounding, here and in single precision (whose step is
        // below 5e-7 for the values of a unit bundle): a bound is never
        // below the value a point in the pixel computes.
        constexpr double kMargin = 1e-6;
        for (const auto& circle : obstacles) {
            const double limit = circle.radius + reach;
            const int first = pixel(circle.center.x - limit);
            const int last = pixel(circle.center.x + limit);
            const int top = pixel(circle.center.y - limit);
            const int bottom = pixel(circle.center.y + limit);
            const double limitSquared = limit * limit;
            for (int row = top; row <= bottom; ++row) {
                const double y0 = origin_ + row * side_ - circle.center.y;
                const double dy = std::max(y0 * y0, (y0 + side_) * (y0 + side_));
                for (int col = first; col <= last; ++col) {
                    const double x0 = origin_ + col * side_ - circle.center.x;
                    const double dx = std::max(x0 * x0, (x0 + side_) * (x0 + side_));
                    if (dx + dy > limitSquared) continue;
                    float& bound = bounds_[index(col, row)];
                    bound = std::min(bound, static_cast<float>(std::sqrt(dx + dy) - circle.radius + kMargin));
                }
            }
        }
    }

    // An upper bound of the smallest (distance − radius) at p; infinity
    // when no obstacle bounds it.
    double at(Point p) const {
        if (bounds_.empty()) return std::numeric_limits<double>::infinity();
        const double col = std::floor((p.x - origin_) * inverseSide_);
        const double row = std::floor((p.y - origin_) * inverseSide_);
        if (!(col >= 0 && row >= 0 && col < size_ && row < size_)) return std::numeric_limits<double>::infinity();
        // Only a point inside the pixel's square takes its bound.
        const double x0 = origin_ + col * side_;
        const double y0 = origin_ + row * side_;
        if (p.x < x0 || p.x > x0 + side_ || p.y < y0 || p.y > y0 + side_)
            return std::numeric_limits<double>::infinity();
        return bounds_[index(static_cast<int>(col), static_cast<int>(row))];
    }

private:
    int pixel(double coordinate) const {
        const double at = std::floor((coordinate - origin_) / side_);
        if (!(at >= 0)) return 0;
        return at >= size_ ? size_ - 1 : static_cast<int>(at);
    }
    std::size_t index(int col, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(col);
    }

    double origin_ = 0;
    double side_ = 1;
    double inverseSide_ = 1;
    int size_ = 0;
    std::vector<float> bounds_;
};

// Calls visit(x, y) for every filler candidate, in order (see
// cross_section_detail::fillerCandidates), without keeping them: the pair
// midpoints alone are n (n − 1) / 2 points.
template <typename Visit>
void forEachFillerCandidate(const std::vector<Point>& coreCenters, double bundleRadius, double smallestFillerRadius,
                            const Visit& visit) {
    const std::size_t n = coreCenters.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            visit((coreCenters[i].x + coreCenters[j].x) / 2, (coreCenters[i].y + coreCenters[j].y) / 2);
    visit(0.0, 0.0);
    const double step = std::max(2.5 * smallestFillerRadius, bundleRadius / 12);
    if (!(step > 0) || !std::isfinite(step)) return;
    for (int ring = 1;; ++ring) {
        const double e = step * ring;
        if (!(e + smallestFillerRadius <= bundleRadius)) break;
        const int count = std::max(static_cast<int>(std::ceil(2 * std::numbers::pi * e / step)), kFewestRingPoints);
        for (int k = 0; k < count; ++k) {
            const double angle = 2 * std::numbers::pi * k / count - std::numbers::pi / 2;
            visit(e * std::cos(angle), e * std::sin(angle));
        }
    }
}

double clearanceOf(double smallest) { return smallest / kFillerClearanceDivisor; }
bool acceptable(double clearance, double smallestRadius) {
    return clearance + kFillerTolerance >= smallestRadius;
}

// The filler search over the candidates that forEachCandidate(visit)
// presents as visit(x, y), in their order (see cross_section_detail::layoutFillers).
template <typename ForEachCandidate>
std::vector<std::optional<Circle>> placeFillers(const ForEachCandidate& forEachCandidate,
                                                const std::vector<Circle>& obstacles, std::size_t fillerCount,
                                                double bundleRadius, double smallestFillerRadius,
                                                double largestFillerRadius) {
    std::vector<std::optional<Circle>> result(fillerCount);
    if (fillerCount == 0) return result;

    // The obstacles are the same for every filler, and placed fillers only
    // lower a clearance. Each candidate first gets an upper bound of its
    // value against the bundle edge and the obstacles (from its pixel); one
    // whose bound is not acceptable never is. Each filler then
    // takes the candidates best bound first and computes exact values until
    // no bound can beat the best value found: the result is the candidate a
    // pass over all of them in order chooses (the largest value, the
    // earliest on a tie), as every value is computed the same way.
    const ObstacleGrid grid(obstacles, bundleRadius);
    // Any m below this is rejected (m / 1.15 + 1e-9 < rMin, with a margin
    // far above rounding), so the search of a candidate may stop there.
    const double giveUp = (smallestFillerRadius - kFillerTolerance) * kFillerClearanceDivisor - 1e-12;
    const ClearanceBounds pixelBounds(obstacles, bundleRadius);
    struct Open {
        Point point;
        double obstacleClearance;  // before the divisor; an upper bound until exact
        bool exact;
        bool rejected;
    };
    std::vector<Open> open;
    std::vector<std::size_t> candidateIndex;
    std::size_t c = 0;
    forEachCandidate([&](double x, double y) {
        const Point p{x, y};
        const std::size_t index = c++;
        const double near = pixelBounds.at(p);
        if (near < giveUp) return;
        const double bound = std::min(bundleRadius - pointDistance(p, {0, 0}), near);
        if (bound < giveUp || !acceptable(clearanceOf(bound), smallestFillerRadius)) return;
        open.push_back({p, bound, false, false});
        candidateIndex.push_back(index);
    });

    std::vector<Circle> placed;
    std::vector<std::size_t> placedIndex;
    struct Bound {
        double value;
        std::uint32_t index;  // into open
    };
    // A max-heap by bound; on equal bounds the earlier candidate first.
    const auto lower = [](const Bound& a, const Bound& b) {
        return a.value < b.value || (a.value == b.value && a.index > b.index);
    };
    std::vector<Bound> heap;
    std::vector<double> bounds;
    const auto makeExact = [&](Open& candidate) {
        if (candidate.exact) return;
        candidate.obstacleClearance = grid.smallestClearance(candidate.point, candidate.obstacleClearance, giveUp);
        candidate.exact = true;
        candidate.rejected = candidate.obstacleClearance < giveUp;
    };
    for (std::size_t f = 0; f < fillerCount; ++f) {
        const auto withFillers = [&](const Open& candidate) {
            double smallest = candidate.obstacleClearance;
            for (const Circle& filler : placed)
                smallest = std::min(smallest, pointDistance(candidate.point, filler.center) - filler.radius);
            return smallest;
        };
        // The exact value of the candidate with the best bound is a value
        // the winner reaches; only candidates whose bound reaches it too
        // take part in the search.
        bounds.resize(open.size());
        std::optional<std::size_t> seed;
        for (std::size_t i = 0; i < open.size(); ++i) {
            bounds[i] = open[i].rejected ? -std::numeric_limits<double>::infinity() : withFillers(open[i]);
            if (!open[i].rejected && (!seed || bounds[i] > bounds[*seed])) seed = i;
        }
        double floor = -std::numeric_limits<double>::infinity();
        if (seed) {
            makeExact(open[*seed]);
            if (!open[*seed].rejected) floor = clearanceOf(withFillers(open[*seed]));
        }
        heap.clear();
        for (std::size_t i = 0; i < open.size(); ++i)
            if (!open[i].rejected && !(clearanceOf(bounds[i]) < floor))
                heap.push_back({bounds[i], static_cast<std::uint32_t>(i)});
        std::make_heap(heap.begin(), heap.end(), lower);

        std::optional<std::size_t> best;
        double bestClearance = 0;
        while (!heap.empty()) {
            const Bound top = heap.front();
            // Placed fillers and exact values only lower a bound, so no
            // candidate left can beat the best, and an equal one could only
            // win by coming earlier.
            if (best && clearanceOf(top.value) < bestClearance) break;
            if (!acceptable(clearanceOf(top.value), smallestFillerRadius)) break;
            std::pop_heap(heap.begin(), heap.end(), lower);
            heap.pop_back();
            Open& candidate = open[top.index];
            makeExact(candidate);
            if (candidate.rejected) continue;
            const double clearance = clearanceOf(withFillers(candidate));
            if (!acceptable(clearance, smallestFillerRadius)) continue;
            if (!best || clearance > bestClearance ||
                (clearance == bestClearance && candidateIndex[top.index] < candidateIndex[*best])) {
                best = top.index;
                bestClearance = clearance;
            }
        }
        if (!best) continue;
        placed.push_back(Circle{open[*best].point, smallestFillerRadius});
        placedIndex.push_back(f);
    }

    // Growth in placing order, each against the others as they are now.
    for (std::size_t j = 0; j < placed.size(); ++j) {
        const Point c = placed[j].center;
        double smallest = bundleRadius - pointDistance(c, {0, 0});
        for (const Circle& obstacle : obstacles)
            smallest = std::min(smallest, pointDistance(c, obstacle.center) - obstacle.radius);
        for (std::size_t k = 0; k < placed.size(); ++k)
            if (k != j) smallest = std::min(smallest, pointDistance(c, placed[k].center) - placed[k].radius);
        placed[j].radius = std::max(smallestFillerRadius, std::min(largestFillerRadius, clearanceOf(smallest)));
    }
    for (std::size_t j = 0; j < placed.size(); ++j) result[placedIndex[j]] = placed[j];
    return result;
}


std::vector<CableCrossSectionInternalElementLayout> layoutInternalElements(
    const CableCrossSectionProjection& projection, const std::vector<CableCrossSectionCoreLayout>& cores,
    const std::vector<CableCrossSectionGroupLayout>& groups, double bundleRadius) {
    std::vector<Circle> obstacles;
    obstacles.reserve(cores.size() + groups.size());
    for (const auto& core : cores) obstacles.push_back(outermost(core));
    for (const auto& group : groups) obstacles.push_back(outermost(group));

    double smallestCore = bundleRadius;
    if (!cores.empty()) {
        smallestCore = std::numeric_limits<double>::infinity();
        for (const auto& core : cores) smallestCore = std::min(smallestCore, core.circle.radius);
    }
    const double smallest = kSmallestFillerFactor * smallestCore;
    const double largest = kLargestFillerFactor * smallestCore;

    std::size_t fillerCount = 0;
    for (const auto& element : projection.internalElements)
        if (element.type == CableInternalElementType::filler) ++fillerCount;

    std::vector<std::optional<Circle>> fillers;
    if (fillerCount > 0) {
        std::vector<Point> centers;
        centers.reserve(cores.size());
        for (const auto& core : cores) centers.push_back(core.circle.center);
        fillers = placeFillers(
            [&](const auto& visit) { forEachFillerCandidate(centers, bundleRadius, smallest, visit); }, obstacles,
            fillerCount, bundleRadius, smallest, largest);
    }

    std::vector<CableCrossSectionInternalElementLayout> layouts;
    layouts.reserve(projection.internalElements.size());
    std::size_t nextFiller = 0;
    for (const auto& element : projection.internalElements) {
        CableCrossSectionInternalElementLayout layout{
            .id = element.id,
            .label = element.label,
            .color = element.color,
            .placement = CableCrossSectionInternalElementPlacement::legendOnly,
            .circle = std::nullopt};
        if (element.type == CableInternalElementType::filler) {
            if (const auto& circle = fillers[nextFiller++]) {
                layout.placement = CableCrossSectionInternalElementPlacement::schematic;
                layout.circle = circle;
            }
        }
        layouts.push_back(std::move(layout));
    }
    return layouts;
}

}  // namespace

namespace cross_section_detail {

std::vector<CableCrossSectionPoint> fillerCandidates(const std::vector<CableCrossSectionPoint>& coreCenters,
                                                     double bundleRadius, double smallestFillerRadius) {
    std::vector<Point> candidates;
    const std::size_t n = coreCenters.size();
    candidates.reserve(n * (n > 0 ? n - 1 : 0) / 2 + 1);
    forEachFillerCandidate(coreCenters, bundleRadius, smallestFillerRadius,
                           [&](double x, double y) { candidates.push_back({x, y}); });
    return candidates;
}

std::vector<std::optional<CableCrossSectionCircle>> layoutFillers(
    const std::vector<CableCrossSectionPoint>& candidates, const std::vector<CableCrossSectionCircle>& obstacles,
    std::size_t fillerCount, double bundleRadius, double smallestFillerRadius, double largestFillerRadius) {
    return placeFillers(
        [&](const auto& visit) {
            for (const Point& p : candidates) visit(p.x, p.y);
        },
        obstacles, fillerCount, bundleRadius, smallestFillerRadius, largestFillerRadius);
}

}  // namespace cross_section_detail

std::shared_ptr<const CableCrossSectionLayout> CableCrossSectionLayoutEngine::layout(
    const CableCrossSectionProjection& projection) const {
    Validation validation = validate(projection);

    const auto& allCores = projection.cores;
    std::vector<std::size_t> validGroups;
    std::vector<bool> grouped(allCores.size(), false);
    std::size_t groupedCount = 0;
    for (std::size_t g = 0; g < projection.groups.size(); ++g) {
        if (validation.groupInvalid[g]) continue;
        validGroups.push_back(g);
        // The members of a valid group are known wires, held by it alone.
        for (const int core : validation.memberCores[g]) grouped[static_cast<std::size_t>(core)] = true;
        groupedCount += validation.memberCores[g].size();
    }

    std::vector<LocalGroup> localGroups;
    localGroups.reserve(validGroups.size());
    for (const std::size_t g : validGroups) {
        std::vector<const CableCrossSectionCore*> members;
        members.reserve(validation.memberCores[g].size());
        for (const int core : validation.memberCores[g]) members.push_back(&allCores[static_cast<std::size_t>(core)]);
        localGroups.push_back(layoutGroup(projection.groups[g], members));
    }

    // Loose cores: the first core of every wire ID that no valid group
    // holds, the cores of invalid groups among them.
    std::vector<Node> nodes;
    std::vector<std::size_t> looseCores;
    nodes.reserve(localGroups.size() + allCores.size());
    for (const auto& local : localGroups) nodes.push_back({QStringLiteral("group:") + local.group->id, local.outerRadius});
    for (std::size_t i = 0; i < allCores.size(); ++i) {
        if (validation.firstCoreOf[i] != static_cast<int>(i) || grouped[i]) continue;
        looseCores.push_back(i);
        nodes.push_back({QStringLiteral("wire:") + allCores[i].wireId, nodeRadius(allCores[i])});
    }
    const std::vector<Point> positions = pack(nodes);

    std::vector<CableCrossSectionCoreLayout> cores;
    std::vector<CableCrossSectionGroupLayout> groups;
    cores.reserve(looseCores.size() + groupedCount);
    std::vector<int> sortKeys;
    sortKeys.reserve(looseCores.size() + groupedCount);
    groups.reserve(localGroups.size());
    for (std::size_t g = 0; g < localGroups.size(); ++g) {
        const LocalGroup& local = localGroups[g];
        const Point at = positions[g];
        for (const auto& member : local.members) {
            cores.push_back(coreLayout(*member.core, {at.x + member.position.x, at.y + member.position.y}));
            sortKeys.push_back(validation.lastPositionOf[static_cast<std::size_t>(member.core - allCores.data())]);
        }
        const CableCrossSectionGroup& group = *local.group;
        CableCrossSectionGroupLayout layout{.group = group,
                                            .id = group.id,
                                            .label = group.label,
                                            .memberWireIds = group.memberWireIds,
                                            .circle = Circle{at, local.radius},
                                            .shieldCircle = std::nullopt,
                                            .shield = group.shield,
                                            .drainWireId = group.drainWireId,
                                            .drainLabel = group.drainLabel,
                                            .drainLocation = CableCrossSectionDrainLocation::unspecified};
        if (group.shield) layout.shieldCircle = Circle{at, local.outerRadius};
        groups.push_back(std::move(layout));
    }
    for (std::size_t i = 0; i < looseCores.size(); ++i) {
        cores.push_back(coreLayout(allCores[looseCores[i]], positions[localGroups.size() + i]));
        sortKeys.push_back(validation.lastPositionOf[looseCores[i]]);
    }

    // Wire IDs of the core layouts are distinct, so their positions are too.
    std::vector<std::pair<int, std::size_t>> order;
    order.reserve(cores.size());
    for (std::size_t i = 0; i < cores.size(); ++i) order.emplace_back(sortKeys[i], i);
    std::sort(order.begin(), order.end());
    std::vector<CableCrossSectionCoreLayout> sorted;
    sorted.reserve(cores.size());
    for (const auto& [position, index] : order) sorted.push_back(std::move(cores[index]));
    cores = std::move(sorted);

    double bundle = 0;
    for (const auto& core : cores) bundle = std::max(bundle, reach(outermost(core)));
    for (const auto& group : groups) bundle = std::max(bundle, reach(outermost(group)));
    bundle = std::max(bundle, kSmallestBundleRadius);

    auto layout = std::make_shared<CableCrossSectionLayout>();
    double radius = bundle;
    if (projection.innerJacket) {
        radius += kInnerJacketThickness;
        layout->innerJacketCircle = centered(radius);
    }
    if (projection.overallShield) {
        radius += kOverallShieldThickness;
        layout->overallShieldCircle = centered(radius);
    }
    const double scale = 1.0 / (radius + kOuterJacketThickness);

    for (auto& core : cores) core = scaleCore(std::move(core), scale);
    for (auto& group : groups) group = scaleGroup(std::move(group), scale);
    if (layout->innerJacketCircle) layout->innerJacketCircle = scaleCircle(*layout->innerJacketCircle, scale);
    if (layout->overallShieldCircle) layout->overallShieldCircle = scaleCircle(*layout->overallShieldCircle, scale);
    const double bundleRadius = bundle * scale;

    layout->internalElementLayouts = layoutInternalElements(projection, cores, groups, bundleRadius);
    layout->cableRunId = projection.cableRunId;
    layout->label = projection.label;
    layout->notice = cableCrossSectionNotice();
    layout->outerJacketCircle = centered(1.0);
    layout->outerJacket = projection.outerJacket;
    layout->overallShield = projection.overallShield;
    layout->innerJacket = projection.innerJacket;
    layout->bounds = CableCrossSectionBounds{-bundleRadius, bundleRadius};
    layout->coreLayouts = std::move(cores);
    layout->groupLayouts = std::move(groups);
    layout->issues = std::move(validation.issues);
    return layout;
}

}  // namespace veltrion
