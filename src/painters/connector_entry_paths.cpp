#include "painters/connector_entry_paths.h"

#include "utils/text.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

namespace veltrion {

namespace {

constexpr int depthBisectionSteps = 32;
constexpr double firstCrossoverDepth = 0.28;
constexpr double lastCrossoverDepth = 0.78;
constexpr double tangentFloor = 0.000001;
constexpr double controlFraction = 0.2;
constexpr double leadInFraction = 0.36;
constexpr double leadOutFraction = 0.4;
constexpr double longestLeadOut = 24;

double dot(QPointF a, QPointF b) {
    return a.x() * b.x() + a.y() * b.y();
}

double depthOf(QPointF point, QPointF start, QPointF direction) {
    return dot(point - start, direction);
}

struct Entry {
    QPointF anchor;
    QPainterPath source;
    QString wireId;
};

// Orders by y, then by id. A y that is not a number sorts after every
// number, so the order stays total.
bool lessByYThenId(double ya, const QString& idA, double yb, const QString& idB) {
    const bool nanA = std::isnan(ya);
    const bool nanB = std::isnan(yb);
    if (nanA != nanB) return nanB;
    if (!nanA && ya != yb) return ya < yb;
    return compareCodeUnits(idA, idB) < 0;
}

// The y of the end of the source's first contour; 0 without one.
double sourceEndY(const QPainterPath& source) {
    const std::optional<PathContour> contour = firstPathContour(source);
    if (!contour) return 0;
    return contour->positionAt(contour->length())->y();
}

// The indices of the entries in the order of their key, ties by wire id.
std::vector<std::size_t> orderedBy(const std::vector<Entry>& entries, const std::vector<double>& keys) {
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return lessByYThenId(keys[a], entries[a].wireId, keys[b], entries[b].wireId);
    });
    return order;
}

// One wire of the crossover routing, measured where it starts.
struct RoutedWire {
    PathContour contour;
    QPointF start;
};

// A lane change of one wire: from point index `index` on it holds `lane`.
struct LaneChange {
    std::size_t index;
    std::size_t lane;
};

// The route of one entry through the crossover: point u_0 at the depth e on
// its breakout, one point per exchange on the lane it then holds, and its
// anchor; cubic curves join neighbouring points with tangents taken from
// their neighbours.
class CrossoverRoute {
public:
    CrossoverRoute(const RoutedWire& wire, QPointF direction, QPointF anchor, QPointF firstPoint, QPointF firstTangent,
                   double e, double crossoverEnd, std::size_t swapCount, const std::vector<double>& laneYs,
                   std::size_t initialLane, const std::vector<LaneChange>& changes)
        : wire_(wire),
          direction_(direction),
          anchor_(anchor),
          firstPoint_(firstPoint),
          firstTangent_(firstTangent),
          e_(e),
          step_((crossoverEnd - e) / static_cast<double>(swapCount)),
          last_(swapCount + 1),
          laneYs_(laneYs),
          initialLane_(initialLane),
          changes_(changes) {}

    std::size_t lastIndex() const { return last_; }

    QPointF point(std::size_t m) const {
        if (m == 0) return firstPoint_;
        if (m == last_) return anchor_;
        return QPointF(wire_.start.x() + direction_.x() * depth(m), laneYs_[laneAt(m)]);
    }

    double depth(std::size_t m) const {
        if (m == 0) return e_;
        if (m == last_) return depthOf(anchor_, wire_.start, direction_);
        return e_ + static_cast<double>(m) * step_;
    }

    QPointF tangent(std::size_t m) const {
        if (m == 0) return firstTangent_;
        if (m == last_) return direction_;
        return (point(m + 1) - point(m - 1)) / (depth(m + 1) - depth(m - 1));
    }

    // Appends the cubic curve from point m to point m + 1.
    void appendSegment(QPainterPath& path, std::size_t m) const {
        const double h = controlFraction * (depth(m + 1) - depth(m));
        const QPointF from = point(m);
        const QPointF to = point(m + 1);
        path.cubicTo(from + tangent(m) * h, to - tangent(m + 1) * h, to);
    }

    // The segments that are not straight lines along one lane: the first,
    // and those with an end point or a neighbour of one where the height
    // changes. Sorted.
    std::vector<std::size_t> curvedSegments() const {
        std::vector<std::size_t> candidates;
        candidates.reserve(changes_.size() + 1);
        for (const LaneChange& change : changes_) candidates.push_back(change.index);
        candidates.push_back(last_);
        std::vector<std::size_t> curved{0};
        for (const std::size_t k : candidates) {
            if (point(k).y() == point(k - 1).y()) continue;
            for (std::size_t m = k >= 2 ? k - 2 : 0; m <= k && m < last_; ++m) curved.push_back(m);
        }
        std::sort(curved.begin(), curved.end());
        curved.erase(std::unique(curved.begin(), curved.end()), curved.end());
        return curved;
    }

    // The breakout up to u_0, then the route. Runs of straight segments on
    // one lane are one line: their points all lie on it.
    QPainterPath path(double cut) const {
        QPainterPath result = wire_.contour.extract(0, cut);
        std::size_t reached = 0;
        for (const std::size_t m : curvedSegments()) {
            if (m > reached) result.lineTo(point(m));
            appendSegment(result, m);
            reached = m + 1;
        }
        if (reached < last_) result.lineTo(point(last_));
        return result;
    }

private:
    std::size_t laneAt(std::size_t m) const {
        const auto after = std::upper_bound(changes_.begin(), changes_.end(), m,
                                            [](std::size_t index, const LaneChange& c) { return index < c.index; });
        return after == changes_.begin() ? initialLane_ : std::prev(after)->lane;
    }

    const RoutedWire& wire_;
    QPointF direction_;
    QPointF anchor_;
    QPointF firstPoint_;
    QPointF firstTangent_;
    double e_;
    double step_;
    std::size_t last_;
    const std::vector<double>& laneYs_;
    std::size_t initialLane_;
    const std::vector<LaneChange>& changes_;
};

// The crossover routing of the entries, or none when a wire has no start or
// an anchor does not lie outward of every start.
std::optional<WirePathMap> crossoverPaths(QPointF direction, const std::vector<Entry>& entries,
                                          const std::vector<std::size_t>& sourceOrder,
                                          const std::vector<ConnectorCrossoverSwap>& swaps) {
    std::vector<RoutedWire> wires;
    wires.reserve(entries.size());
    double b = std::numeric_limits<double>::infinity();
    for (const Entry& entry : entries) {
        std::optional<PathContour> contour = firstPathContour(entry.source);
        if (!contour) return std::nullopt;
        const std::optional<QPointF> start = contour->positionAt(0);
        if (!start) return std::nullopt;
        const double depth = depthOf(entry.anchor, *start, direction);
        b = std::isnan(b) || std::isnan(depth) ? std::numeric_limits<double>::quiet_NaN() : std::min(b, depth);
        wires.push_back(RoutedWire{std::move(*contour), *start});
    }
    if (!std::isfinite(b) || !(b > 0)) return std::nullopt;

    const double e = firstCrossoverDepth * b;
    std::vector<double> cuts(entries.size());
    std::vector<QPointF> firstPoints(entries.size());
    std::vector<QPointF> firstTangents(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RoutedWire& wire = wires[i];
        cuts[i] = offsetAtDepth(wire.contour, wire.start, direction, e);
        const PathTangent at = *wire.contour.tangentAt(cuts[i]);
        firstPoints[i] = at.position;
        const double along = dot(at.vector, direction);
        firstTangents[i] = along > tangentFloor ? at.vector / along : direction;
    }

    // Lane j lies at the height the j-th wire of the source order has at e.
    std::vector<double> laneYs(entries.size());
    std::vector<std::size_t> lanes(entries.size());
    QHash<QString, std::size_t> entryById;
    for (std::size_t j = 0; j < sourceOrder.size(); ++j) {
        laneYs[j] = firstPoints[sourceOrder[j]].y();
        lanes[sourceOrder[j]] = j;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) entryById.insert(entries[i].wireId, i);
    const std::vector<std::size_t> initialLanes = lanes;

    // Exchange k puts both of its wires on each other's lane from point k.
    std::vector<std::vector<LaneChange>> changes(entries.size());
    for (std::size_t k = 1; k <= swaps.size(); ++k) {
        const std::size_t lower = entryById.value(swaps[k - 1].lowerWireId);
        const std::size_t upper = entryById.value(swaps[k - 1].upperWireId);
        std::swap(lanes[lower], lanes[upper]);
        changes[lower].push_back({k, lanes[lower]});
        changes[upper].push_back({k, lanes[upper]});
    }

    WirePathMap result;
    const double crossoverEnd = lastCrossoverDepth * b;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CrossoverRoute route(wires[i], direction, entries[i].anchor, firstPoints[i], firstTangents[i], e,
                                   crossoverEnd, swaps.size(), laneYs, initialLanes[i], changes[i]);
        result.insert(entries[i].wireId, route.path(cuts[i]));
    }
    return result;
}

}  // namespace

double offsetAtDepth(const PathContour& contour, QPointF start, QPointF direction, double targetDepth) {
    double lo = 0;
    double hi = contour.length();
    for (int step = 0; step < depthBisectionSteps; ++step) {
        const double mid = (lo + hi) / 2;
        const std::optional<QPointF> p = contour.positionAt(mid);
        const double depth = p ? depthOf(*p, start, direction) : std::numeric_limits<double>::quiet_NaN();
        if (depth >= targetDepth || std::isnan(depth)) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return (lo + hi) / 2;
}

double connectorEntryTransitionDistance(double dy) {
    return std::clamp(std::abs(dy) * 0.75 + 56, 56.0, 96.0);
}

std::vector<ConnectorCrossoverSwap> connectorCrossoverSwaps(const std::vector<QString>& lhs,
                                                            const std::vector<QString>& rhs) {
    if (lhs.size() != rhs.size()) return {};
    QHash<QString, std::size_t> position;
    position.reserve(static_cast<qsizetype>(lhs.size()));
    for (std::size_t i = 0; i < lhs.size(); ++i) {
        if (position.contains(lhs[i])) return {};
        position.insert(lhs[i], i);
    }
    for (const QString& id : rhs) {
        if (!position.contains(id)) return {};
    }

    std::vector<QString> order = lhs;
    std::vector<ConnectorCrossoverSwap> swaps;
    for (std::size_t i = 0; i < rhs.size(); ++i) {
        std::size_t j = position.value(rhs[i]);
        while (j > i) {
            swaps.push_back({order[j], order[j - 1]});
            std::swap(order[j - 1], order[j]);
            position.insert(order[j], j);
            position.insert(order[j - 1], j - 1);
            --j;
        }
    }
    return swaps;
}

QPainterPath connectorEntryPath(QPointF direction, QPointF anchor, const QPainterPath& source) {
    const std::optional<PathContour> contour = firstPathContour(source);
    if (!contour || !(contour->length() > 0)) {
        QPainterPath lone;
        lone.moveTo(anchor);
        return lone;
    }
    const double length = contour->length();
    const std::optional<QPointF> end = contour->positionAt(length);
    if (!end) return source;
    const double b = std::min(connectorEntryTransitionDistance(anchor.y() - end->y()), length);
    const double cut = std::max(0.0, length - b);
    const std::optional<PathTangent> at = contour->tangentAt(cut);
    if (!at) return source;

    QPainterPath result = contour->extract(0, cut);
    const QPointF p = at->position;
    const double c = std::max(0.0, depthOf(anchor, p, direction));
    const double lead1 = std::min(leadInFraction * b, leadInFraction * c);
    const double lead2 = std::min(leadOutFraction * c, longestLeadOut);
    result.cubicTo(p + QPointF(at->vector.x(), -at->vector.y()) * lead1, anchor - direction * lead2, anchor);
    return result;
}

WirePathMap connectorEntryPaths(const PreparedConnector& connector, const WirePathMap& paths) {
    const QPointF direction = connector.direction;
    std::vector<Entry> entries;
    for (const auto& [wireId, path] : paths) {
        if (const QPointF* anchor = connector.cavityAnchorsByRouteId.find(wireId)) {
            entries.push_back(Entry{*anchor, path, wireId});
        }
    }

    std::vector<double> sourceYs;
    std::vector<double> anchorYs;
    for (const Entry& entry : entries) {
        sourceYs.push_back(sourceEndY(entry.source));
        anchorYs.push_back(entry.anchor.y());
    }
    const std::vector<std::size_t> sourceOrder = orderedBy(entries, sourceYs);
    const std::vector<std::size_t> anchorOrder = orderedBy(entries, anchorYs);
    std::vector<QString> sourceIds;
    std::vector<QString> anchorIds;
    for (const std::size_t i : sourceOrder) sourceIds.push_back(entries[i].wireId);
    for (const std::size_t i : anchorOrder) anchorIds.push_back(entries[i].wireId);
    const std::vector<ConnectorCrossoverSwap> swaps = connectorCrossoverSwaps(sourceIds, anchorIds);

    if (!swaps.empty()) {
        if (std::optional<WirePathMap> crossed = crossoverPaths(direction, entries, sourceOrder, swaps)) {
            for (const auto& [wireId, path] : paths) {
                if (!crossed->contains(wireId)) crossed->insert(wireId, path);
            }
            return *crossed;
        }
    }

    WirePathMap result;
    for (const auto& [wireId, path] : paths) {
        const QPointF* anchor = connector.cavityAnchorsByRouteId.find(wireId);
        result.insert(wireId, anchor ? connectorEntryPath(direction, *anchor, path) : path);
    }
    return result;
}

}  // namespace veltrion
