#include "cross_section/cable_cross_section_layout_engine.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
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

struct Validation {
    std::vector<CableCrossSectionLayoutIssue> issues;
    QSet<QString> invalidGroupIds;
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

Validation validate(const CableCrossSectionProjection& projection) {
    Validation result;
    QSet<QString> knownWireIds;
    for (const auto& core : projection.cores) {
        if (knownWireIds.contains(core.wireId)) {
            result.issues.push_back({CableCrossSectionLayoutIssueCode::duplicateWireId,
                                     QStringLiteral("Wire ID ") + core.wireId +
                                         QStringLiteral(" occurs more than once."),
                                     core.wireId, std::nullopt});
        }
        knownWireIds.insert(core.wireId);
    }

    QSet<QString> seenGroupIds;
    QHash<QString, QString> owners;  // wire ID -> group ID
    for (const auto& group : projection.groups) {
        const QString& g = group.id;
        if (seenGroupIds.contains(g)) {
            result.invalidGroupIds.insert(g);
            result.issues.push_back({CableCrossSectionLayoutIssueCode::duplicateGroupId,
                                     QStringLiteral("Group ID ") + g + QStringLiteral(" occurs more than once."),
                                     std::nullopt, g});
        }
        seenGroupIds.insert(g);

        QSet<QString> seenMembers;
        for (const QString& w : group.memberWireIds) {
            if (seenMembers.contains(w)) {
                result.invalidGroupIds.insert(g);
                result.issues.push_back({CableCrossSectionLayoutIssueCode::duplicateGroupMember,
                                         QStringLiteral("Group ") + g + QStringLiteral(" repeats Wire ") + w +
                                             u'.',
                                         w, g});
            }
            seenMembers.insert(w);
            if (!knownWireIds.contains(w)) {
                result.invalidGroupIds.insert(g);
                result.issues.push_back({CableCrossSectionLayoutIssueCode::unknownGroupMember,
                                         QStringLiteral("Group ") + g +
                                             QStringLiteral(" references unknown Wire ") + w + u'.',
                                         w, g});
            }
            const auto owner = owners.constFind(w);
            if (owner == owners.constEnd() || *owner == g) {
                owners.insert(w, g);
            } else {
                result.invalidGroupIds.insert(*owner);
                result.invalidGroupIds.insert(g);
                result.issues.push_back({CableCrossSectionLayoutIssueCode::wireInMultipleGroups,
                                         QStringLiteral("Wire ") + w + QStringLiteral(" belongs to Groups ") +
                                             *owner + QStringLiteral(" and ") + g + u'.',
                                         w, g});
            }
        }
        if (group.drainWireId && !knownWireIds.contains(*group.drainWireId)) {
            const QString& d = *group.drainWireId;
            result.issues.push_back({CableCrossSectionLayoutIssueCode::invalidDrainReference,
                                     QStringLiteral("Group ") + g +
                                         QStringLiteral(" references unknown Drain Wire ") + d + u'.',
                                     d, g});
        }
    }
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
        fillers = cross_section_detail::layoutFillers(
            cross_section_detail::fillerCandidates(centers, bundleRadius, smallest), obstacles, fillerCount,
            bundleRadius, smallest, largest);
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
    // `giveUp` as soon as the smallest is known to lie below it.
    double smallestClearance(Point p, double start, double giveUp) const {
        // Candidates differ from the exact smallest value by rounding only;
        // cells are skipped with this margin to spare.
        constexpr double kMargin = 1e-9;
        double smallest = start;
        if (smallest < giveUp) return smallest;
        const int homeColumn = column(p.x);
        const int homeRow = column(p.y);
        for (int ring = 0; ring < columns_; ++ring) {
            if ((ring - 1) * side_ - largest_ > smallest + kMargin) break;
            // The cells of this ring: whole top and bottom rows, only the
            // two end cells of the rows between them.
            bool givenUp = false;
            const auto visit = [&](int col, int row) {
                if (givenUp || col < 0 || row < 0 || col >= columns_ || row >= columns_) return;
                const int cell = cellIndex(col, row);
                const int begin = cellStart_[static_cast<std::size_t>(cell)];
                const int end = cellStart_[static_cast<std::size_t>(cell) + 1];
                if (begin == end ||
                    distanceToCell(p, col, row) - cellLargest_[static_cast<std::size_t>(cell)] > smallest + kMargin)
                    return;
                for (int m = begin; m < end; ++m) {
                    const Circle& circle = obstacles_[static_cast<std::size_t>(members_[static_cast<std::size_t>(m)])];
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
    double distanceToCell(Point p, int col, int row) const {
        const double left = origin_ + col * side_;
        const double top = origin_ + row * side_;
        const double dx = std::max({left - p.x, 0.0, p.x - (left + side_)});
        const double dy = std::max({top - p.y, 0.0, p.y - (top + side_)});
        return std::sqrt(dx * dx + dy * dy);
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

double clearanceOf(double smallest) { return smallest / kFillerClearanceDivisor; }
bool acceptable(double clearance, double smallestRadius) {
    return clearance + kFillerTolerance >= smallestRadius;
}

}  // namespace

namespace cross_section_detail {

std::vector<CableCrossSectionPoint> fillerCandidates(const std::vector<CableCrossSectionPoint>& coreCenters,
                                                     double bundleRadius, double smallestFillerRadius) {
    std::vector<Point> candidates;
    const std::size_t n = coreCenters.size();
    candidates.reserve(n * (n > 0 ? n - 1 : 0) / 2 + 1);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            candidates.push_back({(coreCenters[i].x + coreCenters[j].x) / 2, (coreCenters[i].y + coreCenters[j].y) / 2});
    candidates.push_back({0, 0});
    const double step = std::max(2.5 * smallestFillerRadius, bundleRadius / 12);
    if (!(step > 0) || !std::isfinite(step)) return candidates;
    for (int ring = 1;; ++ring) {
        const double e = step * ring;
        if (!(e + smallestFillerRadius <= bundleRadius)) break;
        const int count = std::max(static_cast<int>(std::ceil(2 * std::numbers::pi * e / step)), kFewestRingPoints);
        for (int k = 0; k < count; ++k) {
            const double angle = 2 * std::numbers::pi * k / count - std::numbers::pi / 2;
            candidates.push_back({e * std::cos(angle), e * std::sin(angle)});
        }
    }
    return candidates;
}

std::vector<std::optional<CableCrossSectionCircle>> layoutFillers(
    const std::vector<CableCrossSectionPoint>& candidates, const std::vector<CableCrossSectionCircle>& obstacles,
    std::size_t fillerCount, double bundleRadius, double smallestFillerRadius, double largestFillerRadius) {
    std::vector<std::optional<Circle>> result(fillerCount);
    if (fillerCount == 0) return result;

    // The obstacles are the same for every filler, and placed fillers only
    // lower a clearance: a candidate whose clearance against the bundle edge
    // and the obstacles alone is not acceptable never is, and the others
    // keep that value as an upper bound.
    const ObstacleGrid grid(obstacles, bundleRadius);
    // Any m below this is rejected (m / 1.15 + 1e-9 < rMin, with a margin
    // far above rounding), so the search of a candidate may stop there.
    const double giveUp = (smallestFillerRadius - kFillerTolerance) * kFillerClearanceDivisor - 1e-12;
    struct Open {
        Point point;
        double obstacleClearance;  // before the divisor
    };
    std::vector<Open> open;
    for (const Point& p : candidates) {
        const double edge = bundleRadius - pointDistance(p, {0, 0});
        const double smallest = grid.smallestClearance(p, edge, giveUp);
        if (smallest < giveUp || !acceptable(clearanceOf(smallest), smallestFillerRadius)) continue;
        open.push_back({p, smallest});
    }

    std::vector<Circle> placed;
    std::vector<std::size_t> placedIndex;
    for (std::size_t f = 0; f < fillerCount; ++f) {
        std::optional<std::size_t> best;
        double bestClearance = 0;
        for (std::size_t i = 0; i < open.size(); ++i) {
            // Placed fillers only lower the value: a candidate whose bound
            // does not beat the best (ties go to the earlier one) cannot win.
            if (best && !(clearanceOf(open[i].obstacleClearance) > bestClearance)) continue;
            double smallest = open[i].obstacleClearance;
            for (const Circle& filler : placed)
                smallest = std::min(smallest, pointDistance(open[i].point, filler.center) - filler.radius);
            const double clearance = clearanceOf(smallest);
            if (!acceptable(clearance, smallestFillerRadius)) continue;
            if (!best || clearance > bestClearance) {
                best = i;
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

}  // namespace cross_section_detail

std::shared_ptr<const CableCrossSectionLayout> CableCrossSectionLayoutEngine::layout(
    const CableCrossSectionProjection& projection) const {
    Validation validation = validate(projection);

    std::vector<const CableCrossSectionGroup*> validGroups;
    QSet<QString> groupedWireIds;
    for (const auto& group : projection.groups) {
        if (validation.invalidGroupIds.contains(group.id)) continue;
        validGroups.push_back(&group);
        for (const QString& id : group.memberWireIds) groupedWireIds.insert(id);
    }

    QHash<QString, const CableCrossSectionCore*> coreById;
    QHash<QString, int> lastPosition;
    coreById.reserve(static_cast<qsizetype>(projection.cores.size()));
    lastPosition.reserve(static_cast<qsizetype>(projection.cores.size()));
    for (std::size_t i = 0; i < projection.cores.size(); ++i) {
        const auto& core = projection.cores[i];
        if (!coreById.contains(core.wireId)) coreById.insert(core.wireId, &core);
        lastPosition.insert(core.wireId, static_cast<int>(i));
    }

    std::vector<LocalGroup> localGroups;
    localGroups.reserve(validGroups.size());
    for (const auto* group : validGroups) {
        std::vector<const CableCrossSectionCore*> members;
        members.reserve(group->memberWireIds.size());
        for (const QString& id : group->memberWireIds) members.push_back(coreById.value(id));
        localGroups.push_back(layoutGroup(*group, members));
    }

    std::vector<Node> nodes;
    std::vector<const CableCrossSectionCore*> looseCores;
    nodes.reserve(localGroups.size() + projection.cores.size());
    for (const auto& local : localGroups) nodes.push_back({QStringLiteral("group:") + local.group->id, local.outerRadius});
    for (const auto& core : projection.cores) {
        if (coreById.value(core.wireId) != &core || groupedWireIds.contains(core.wireId)) continue;
        looseCores.push_back(&core);
        nodes.push_back({QStringLiteral("wire:") + core.wireId, nodeRadius(core)});
    }
    const std::vector<Point> positions = pack(nodes);

    std::vector<CableCrossSectionCoreLayout> cores;
    std::vector<CableCrossSectionGroupLayout> groups;
    cores.reserve(nodes.size() + groupedWireIds.size());
    groups.reserve(localGroups.size());
    for (std::size_t g = 0; g < localGroups.size(); ++g) {
        const LocalGroup& local = localGroups[g];
        const Point at = positions[g];
        for (const auto& member : local.members)
            cores.push_back(coreLayout(*member.core, {at.x + member.position.x, at.y + member.position.y}));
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
    for (std::size_t i = 0; i < looseCores.size(); ++i)
        cores.push_back(coreLayout(*looseCores[i], positions[localGroups.size() + i]));

    std::stable_sort(cores.begin(), cores.end(), [&](const auto& a, const auto& b) {
        return lastPosition.value(a.wireId) < lastPosition.value(b.wireId);
    });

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
