#include "painters/connector_entry_paths.h"

#include "utils/text.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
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
constexpr double unseatedClearance = 12;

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

// An exchange of neighbours, by item number.
struct IndexSwap {
    std::size_t lower;
    std::size_t upper;
};

// The exchanges of neighbours that turn `from` into `to`, both orders of the
// items 0 .. n - 1, bringing each item of `to` up to its place in turn.
std::vector<IndexSwap> neighbourSwaps(const std::vector<std::size_t>& from, const std::vector<std::size_t>& to) {
    std::vector<std::size_t> order = from;
    std::vector<std::size_t> position(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) position[order[i]] = i;
    std::vector<IndexSwap> swaps;
    for (std::size_t i = 0; i < to.size(); ++i) {
        for (std::size_t j = position[to[i]]; j > i; --j) {
            swaps.push_back({order[j], order[j - 1]});
            std::swap(order[j - 1], order[j]);
            position[order[j]] = j;
            position[order[j - 1]] = j - 1;
        }
    }
    return swaps;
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

    // The segments that are not straight lines along one lane: the first,
    // and those with an end point or a neighbour of one where the height
    // changes. Sorted.
    std::vector<std::size_t> curvedSegments() const {
        std::vector<std::size_t> curved{0};
        const auto addAround = [&](std::size_t k) {
            if (point(k).y() == point(k - 1).y()) return;
            // Changes come in ascending order, so the segments do too.
            for (std::size_t m = k >= 2 ? k - 2 : 0; m <= k && m < last_; ++m) {
                if (m > curved.back()) curved.push_back(m);
            }
        };
        for (const LaneChange& change : changes_) addAround(change.index);
        addAround(last_);
        return curved;
    }

    // The breakout up to u_0, then the route. Runs of straight segments on
    // one lane are one line: their points all lie on it.
    QPainterPath path(double cut) const {
        QPainterPath result = wire_.contour.extract(0, cut);
        const std::vector<std::size_t> curved = curvedSegments();
        result.reserve(result.elementCount() + 4 * static_cast<int>(curved.size()) + 1);
        std::size_t reached = 0;
        // The tangent at the end of the previous curve, which the next curve
        // often starts from.
        std::size_t knownIndex = 0;
        QPointF knownTangent = tangent(0);
        for (const std::size_t m : curved) {
            if (m > reached) result.lineTo(point(m));
            const QPointF from = point(m);
            const QPointF to = point(m + 1);
            const QPointF startTangent = knownIndex == m ? knownTangent : tangent(m);
            const QPointF endTangent = tangent(m + 1);
            const double h = controlFraction * (depth(m + 1) - depth(m));
            result.cubicTo(from + startTangent * h, to - endTangent * h, to);
            knownIndex = m + 1;
            knownTangent = endTangent;
            reached = m + 1;
        }
        if (reached < last_) result.lineTo(point(last_));
        return result;
    }

private:
    // The lane at point m. Points are asked for in nearly ascending order,
    // so a cursor over the changes walks a step or two per question.
    std::size_t laneAt(std::size_t m) const {
        while (cursor_ < changes_.size() && changes_[cursor_].index <= m) ++cursor_;
        while (cursor_ > 0 && changes_[cursor_ - 1].index > m) --cursor_;
        return cursor_ == 0 ? initialLane_ : changes_[cursor_ - 1].lane;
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
    // The number of changes at or before the last point asked for.
    mutable std::size_t cursor_ = 0;
};

// The crossover routing of the entries, or none when a wire has no start or
// an anchor does not lie outward of every start.
std::optional<WirePathMap> crossoverPaths(QPointF direction, const std::vector<Entry>& entries,
                                          const std::vector<std::size_t>& sourceOrder,
                                          const std::vector<IndexSwap>& swaps) {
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
    for (std::size_t j = 0; j < sourceOrder.size(); ++j) {
        laneYs[j] = firstPoints[sourceOrder[j]].y();
        lanes[sourceOrder[j]] = j;
    }
    const std::vector<std::size_t> initialLanes = lanes;

    // Exchange k puts both of its wires on each other's lane from point k.
    std::vector<std::vector<LaneChange>> changes(entries.size());
    for (std::size_t k = 1; k <= swaps.size(); ++k) {
        const std::size_t lower = swaps[k - 1].lower;
        const std::size_t upper = swaps[k - 1].upper;
        std::swap(lanes[lower], lanes[upper]);
        changes[lower].push_back({k, lanes[lower]});
        changes[upper].push_back({k, lanes[upper]});
    }

    // One route after another, on this thread: building them is mostly
    // writing memory never touched before, and writers on several threads
    // contend for the allocator and the page tables, which costs more CPU
    // than the threads save in time.
    const double crossoverEnd = lastCrossoverDepth * b;
    WirePathMap result;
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
    QHash<QString, std::size_t> indexOf;
    indexOf.reserve(static_cast<qsizetype>(lhs.size()));
    for (std::size_t i = 0; i < lhs.size(); ++i) {
        if (indexOf.contains(lhs[i])) return {};
        indexOf.insert(lhs[i], i);
    }
    std::vector<std::size_t> target;
    target.reserve(rhs.size());
    for (const QString& id : rhs) {
        const auto found = indexOf.constFind(id);
        if (found == indexOf.cend()) return {};
        target.push_back(*found);
    }
    std::vector<std::size_t> identity(lhs.size());
    for (std::size_t i = 0; i < identity.size(); ++i) identity[i] = i;

    std::vector<ConnectorCrossoverSwap> swaps;
    for (const IndexSwap& swap : neighbourSwaps(identity, target)) swaps.push_back({lhs[swap.lower], lhs[swap.upper]});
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
    // The curve leaves the cut along the breakout's own tangent, so that the
    // lead-in continues it without a kink.
    result.cubicTo(p + at->vector * lead1, anchor - direction * lead2, anchor);
    return result;
}

namespace {

// A wire whose route ends in no cavity of the connector but whose path runs
// up to the housing would look seated in whichever cavity lies next to its
// end. Such a path stops `unseatedClearance` short of what is drawn in front
// of the housing (`frontReach` towards the cable from its inner end: a
// backshell or boot); a path that ends clear of the housing stays as it is.
QPainterPath unseatedWirePath(const PreparedConnector& connector, double frontReach, const QPainterPath& source) {
    const QRectF housing = connector.body.rect;
    if (housing.isEmpty()) return source;
    const std::optional<PathContour> contour = firstPathContour(source);
    if (!contour || !(contour->length() > 0)) return source;
    const std::optional<QPointF> start = contour->positionAt(0);
    const std::optional<QPointF> end = contour->positionAt(contour->length());
    if (!start || !end) return source;
    const QPointF direction = connector.direction;
    const double stop = -(std::max(0.0, frontReach) + unseatedClearance);
    const bool reachesHousing = depthOf(*end, connector.anchor, direction) > stop &&
                                end->y() >= housing.top() - unseatedClearance &&
                                end->y() <= housing.bottom() + unseatedClearance;
    if (!reachesHousing || !(depthOf(*start, connector.anchor, direction) < stop)) return source;
    return contour->extract(0, offsetAtDepth(*contour, connector.anchor, direction, stop));
}

}  // namespace

namespace {

// Equal bit for bit.
bool sameEntryPoint(QPointF a, QPointF b) {
    return std::bit_cast<std::uint64_t>(a.x()) == std::bit_cast<std::uint64_t>(b.x()) &&
           std::bit_cast<std::uint64_t>(a.y()) == std::bit_cast<std::uint64_t>(b.y());
}

// Whether the crossings were made from exactly these entries.
bool crossingsMadeFrom(const ConnectorCrossings& crossings, QPointF direction, const std::vector<Entry>& entries) {
    if (!sameEntryPoint(crossings.direction, direction) || crossings.wireIds.size() != entries.size()) return false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (crossings.wireIds[i] != entries[i].wireId || !sameEntryPoint(crossings.anchors[i], entries[i].anchor) ||
            !sameElements(crossings.sources[i], entries[i].source)) {
            return false;
        }
    }
    return true;
}

// The crossover routing of the entries: that of earlier crossings made from
// the same entries, else built (none where crossoverPaths makes none).
std::optional<WirePathMap> sharedCrossoverPaths(QPointF direction, const std::vector<Entry>& entries,
                                                const std::vector<std::size_t>& sourceOrder,
                                                const std::vector<IndexSwap>& swaps,
                                                const ConnectorCrossingsList* earlier, ConnectorCrossingsList* made) {
    if (earlier) {
        for (const std::shared_ptr<const ConnectorCrossings>& crossings : *earlier) {
            if (!crossings || !crossingsMadeFrom(*crossings, direction, entries)) continue;
            if (made) made->push_back(crossings);
            return crossings->paths;
        }
    }
    std::optional<WirePathMap> crossed = crossoverPaths(direction, entries, sourceOrder, swaps);
    if (crossed && made) {
        auto kept = std::make_shared<ConnectorCrossings>();
        kept->direction = direction;
        for (const Entry& entry : entries) {
            kept->anchors.push_back(entry.anchor);
            kept->sources.push_back(entry.source);
            kept->wireIds.push_back(entry.wireId);
        }
        kept->paths = *crossed;
        made->push_back(std::move(kept));
    }
    return crossed;
}

}  // namespace

WirePathMap connectorEntryPaths(const PreparedConnector& connector, const WirePathMap& paths, double frontReach,
                                const ConnectorCrossingsList* earlier, ConnectorCrossingsList* made) {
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
    // The entries are distinct wires, so both orders hold each entry once:
    // the exchanges by entry number are those of connectorCrossoverSwaps.
    const std::vector<IndexSwap> swaps = neighbourSwaps(sourceOrder, anchorOrder);

    if (!swaps.empty()) {
        if (std::optional<WirePathMap> crossed =
                sharedCrossoverPaths(direction, entries, sourceOrder, swaps, earlier, made)) {
            for (const auto& [wireId, path] : paths) {
                if (!crossed->contains(wireId)) crossed->insert(wireId, unseatedWirePath(connector, frontReach, path));
            }
            return *crossed;
        }
    }

    WirePathMap result;
    for (const auto& [wireId, path] : paths) {
        const QPointF* anchor = connector.cavityAnchorsByRouteId.find(wireId);
        result.insert(wireId, anchor ? connectorEntryPath(direction, *anchor, path) : unseatedWirePath(connector, frontReach, path));
    }
    return result;
}

}  // namespace veltrion
