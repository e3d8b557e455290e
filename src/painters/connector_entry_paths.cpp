#include "painters/connector_entry_paths.h"

#include "utils/same_bits.h"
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
    // The wire's position among the paths led in.
    std::size_t position = 0;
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

// The entries' sources, each measured once at the first ask. Wires of
// one cable share most of their curves' shapes (the quarter waves of every
// twisted pair), whose measures are shared too.
class SourceContours {
public:
    explicit SourceContours(const std::vector<Entry>& entries)
        : entries_(entries), contours_(entries.size()), measured_(entries.size(), false) {}

    const std::optional<PathContour>& at(std::size_t i) {
        if (!measured_[i]) {
            contours_[i] = firstPathContour(entries_[i].source, &memo_);
            measured_[i] = true;
        }
        return contours_[i];
    }

private:
    const std::vector<Entry>& entries_;
    std::vector<std::optional<PathContour>> contours_;
    std::vector<bool> measured_;
    CurveLengthMemo memo_;
};

// The y of the end of a first contour; 0 without one.
double contourEndY(const std::optional<PathContour>& contour) {
    if (!contour) return 0;
    return contour->positionAt(contour->length())->y();
}

// What earlier lead-ins know of an entry: where its source ends, when one
// was made from the same source, and its lead-in, when a separate one was
// made from the same entry.
struct EarlierEntry {
    std::optional<double> sourceEndY;
    const QPainterPath* leadIn = nullptr;
};

// The entry of a wire id among earlier lead-ins. The entries of one side
// mostly keep their order from one drawing to the next, so the entry at
// the same number is tried before the wire id is looked up.
std::optional<std::size_t> earlierEntryOf(const ConnectorCrossings& crossings, const QString& wireId,
                                          std::size_t likely) {
    if (likely < crossings.wireIds.size() && crossings.wireIds[likely] == wireId) return likely;
    const std::size_t* found = crossings.entryOf.find(wireId);
    if (!found) return std::nullopt;
    return *found;
}

EarlierEntry earlierEntry(const ConnectorCrossingsList* earlier, QPointF direction, const Entry& entry,
                          std::size_t entryNumber) {
    EarlierEntry known;
    if (!earlier) return known;
    for (const std::shared_ptr<const ConnectorCrossings>& crossings : *earlier) {
        if (!crossings) continue;
        const std::optional<std::size_t> found = earlierEntryOf(*crossings, entry.wireId, entryNumber);
        if (!found) continue;
        const std::size_t i = *found;
        if (i >= crossings->sources.size() || i >= crossings->sourceEndYs.size() ||
            !sameElements(crossings->sources[i], entry.source)) {
            continue;
        }
        known.sourceEndY = crossings->sourceEndYs[i];
        if (crossings->separate && i < crossings->anchors.size() &&
            sameBits(crossings->direction, direction) && sameBits(crossings->anchors[i], entry.anchor)) {
            known.leadIn = crossings->paths.find(entry.wireId);
            if (known.leadIn) return known;
        }
    }
    return known;
}

// Lead-ins made from these entries, to be shared with the next drawing.
std::shared_ptr<ConnectorCrossings> keptLeadIns(QPointF direction, const std::vector<Entry>& entries,
                                                const std::vector<double>& sourceEndYs, WirePathMap paths,
                                                bool separate) {
    auto kept = std::make_shared<ConnectorCrossings>();
    kept->direction = direction;
    kept->anchors.reserve(entries.size());
    kept->sources.reserve(entries.size());
    kept->wireIds.reserve(entries.size());
    kept->entryOf.reserve(entries.size());
    // The entries are distinct wires: each id is new.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        kept->anchors.push_back(entries[i].anchor);
        kept->sources.push_back(entries[i].source);
        kept->wireIds.push_back(entries[i].wireId);
        kept->entryOf.insert(entries[i].wireId, i);
    }
    kept->paths = std::move(paths);
    kept->separate = separate;
    kept->sourceEndYs = sourceEndYs;
    return kept;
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
    const PathContour* contour;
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
        QPainterPath result = wire_.contour->extract(0, cut);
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
                                          SourceContours& contours, const std::vector<std::size_t>& sourceOrder,
                                          const std::vector<IndexSwap>& swaps) {
    std::vector<RoutedWire> wires;
    wires.reserve(entries.size());
    double b = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::optional<PathContour>& contour = contours.at(i);
        if (!contour) return std::nullopt;
        const std::optional<QPointF> start = contour->positionAt(0);
        if (!start) return std::nullopt;
        const double depth = depthOf(entries[i].anchor, *start, direction);
        b = std::isnan(b) || std::isnan(depth) ? std::numeric_limits<double>::quiet_NaN() : std::min(b, depth);
        wires.push_back(RoutedWire{&*contour, *start});
    }
    if (!std::isfinite(b) || !(b > 0)) return std::nullopt;

    const double e = firstCrossoverDepth * b;
    std::vector<double> cuts(entries.size());
    std::vector<QPointF> firstPoints(entries.size());
    std::vector<QPointF> firstTangents(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RoutedWire& wire = wires[i];
        cuts[i] = offsetAtDepth(*wire.contour, wire.start, direction, e);
        const PathTangent at = *wire.contour->tangentAt(cuts[i]);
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

namespace {

// The lead-in of one wire from its source's first contour, measured.
QPainterPath leadIn(QPointF direction, QPointF anchor, const QPainterPath& source,
                    const std::optional<PathContour>& contour) {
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

}  // namespace

QPainterPath connectorEntryPath(QPointF direction, QPointF anchor, const QPainterPath& source) {
    return leadIn(direction, anchor, source, firstPathContour(source));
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

// Whether the crossings were made from exactly these entries.
bool crossingsMadeFrom(const ConnectorCrossings& crossings, QPointF direction, const std::vector<Entry>& entries) {
    if (crossings.separate || !sameBits(crossings.direction, direction) ||
        crossings.wireIds.size() != entries.size()) {
        return false;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (crossings.wireIds[i] != entries[i].wireId || !sameBits(crossings.anchors[i], entries[i].anchor) ||
            !sameElements(crossings.sources[i], entries[i].source)) {
            return false;
        }
    }
    return true;
}

// The crossover routing of the entries: that of earlier crossings made from
// the same entries, else built (none where crossoverPaths makes none). The
// exchanges that turn the sources' order into the anchors' (as many as
// there are pairs of entries when one side is seated in reverse) are
// worked out only to build.
std::optional<WirePathMap> sharedCrossoverPaths(QPointF direction, const std::vector<Entry>& entries,
                                                SourceContours& contours, const std::vector<double>& sourceEndYs,
                                                const std::vector<std::size_t>& sourceOrder,
                                                const std::vector<std::size_t>& anchorOrder,
                                                const ConnectorCrossingsList* earlier, ConnectorCrossingsList* made) {
    if (earlier) {
        for (const std::shared_ptr<const ConnectorCrossings>& crossings : *earlier) {
            if (!crossings || !crossingsMadeFrom(*crossings, direction, entries)) continue;
            if (made) made->push_back(crossings);
            return crossings->paths;
        }
    }
    std::optional<WirePathMap> crossed =
        crossoverPaths(direction, entries, contours, sourceOrder, neighbourSwaps(sourceOrder, anchorOrder));
    if (crossed && made) made->push_back(keptLeadIns(direction, entries, sourceEndYs, *crossed, false));
    return crossed;
}

}  // namespace

WirePathMap connectorEntryPaths(const PreparedConnector& connector, const WirePathMap& paths, double frontReach,
                                const ConnectorCrossingsList* earlier, ConnectorCrossingsList* made) {
    const QPointF direction = connector.direction;
    std::vector<Entry> entries;
    entries.reserve(paths.size());
    std::size_t position = 0;
    for (const auto& [wireId, path] : paths) {
        if (const QPointF* anchor = connector.cavityAnchorsByRouteId.find(wireId)) {
            entries.push_back(Entry{*anchor, path, wireId, position});
        }
        ++position;
    }

    // Each source is measured once, and only when earlier lead-ins were
    // not made from the same one.
    SourceContours contours(entries);
    std::vector<EarlierEntry> known;
    known.reserve(entries.size());
    std::vector<double> sourceYs;
    std::vector<double> anchorYs;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        known.push_back(earlierEntry(earlier, direction, entries[i], i));
        sourceYs.push_back(known.back().sourceEndY ? *known.back().sourceEndY : contourEndY(contours.at(i)));
        anchorYs.push_back(entries[i].anchor.y());
    }
    const std::vector<std::size_t> sourceOrder = orderedBy(entries, sourceYs);
    const std::vector<std::size_t> anchorOrder = orderedBy(entries, anchorYs);
    // The entries are distinct wires, so both orders hold each entry once:
    // the exchanges by entry number are those of connectorCrossoverSwaps,
    // and there are some exactly where the orders differ.
    if (sourceOrder != anchorOrder) {
        if (std::optional<WirePathMap> crossed = sharedCrossoverPaths(direction, entries, contours, sourceYs,
                                                                      sourceOrder, anchorOrder, earlier, made)) {
            for (const auto& [wireId, path] : paths) {
                if (!crossed->contains(wireId)) crossed->insert(wireId, unseatedWirePath(connector, frontReach, path));
            }
            return *crossed;
        }
    }

    // Each wire is led in by itself: a lead-in made earlier from the same
    // entry is taken over. The entries follow the paths' order.
    WirePathMap leadIns;
    leadIns.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        leadIns.insert(entry.wireId, known[i].leadIn ? *known[i].leadIn
                                                     : leadIn(direction, entry.anchor, entry.source, contours.at(i)));
    }
    WirePathMap result;
    result.reserve(paths.size());
    std::size_t nextEntry = 0;
    position = 0;
    for (const auto& [wireId, path] : paths) {
        if (nextEntry < entries.size() && entries[nextEntry].position == position) {
            result.insert(wireId, leadIns.at(nextEntry).second);
            ++nextEntry;
        } else {
            result.insert(wireId, unseatedWirePath(connector, frontReach, path));
        }
        ++position;
    }
    if (made) made->push_back(keptLeadIns(direction, entries, sourceYs, std::move(leadIns), true));
    return result;
}

namespace {

// The same keys in the same order, each with the same value.
template <typename Value, typename Same>
bool sameInOrder(const InsertionOrderedMap<QString, Value>& a, const InsertionOrderedMap<QString, Value>& b,
                 Same same) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](const auto& x, const auto& y) {
               return x.first == y.first && same(x.second, y.second);
           });
}

bool entriesMadeFrom(const KeptConnectorEntryPaths& kept, const PreparedConnector& connector,
                     const WirePathMap& paths, double frontReach) {
    return sameBits(kept.direction, connector.direction) && sameBits(kept.anchor, connector.anchor) &&
           sameBits(kept.housing, connector.body.rect) && sameBits(kept.frontReach, frontReach) &&
           sameInOrder(kept.anchors, connector.cavityAnchorsByRouteId, [](QPointF x, QPointF y) { return sameBits(x, y); }) &&
           sameInOrder(kept.sources, paths, [](const QPainterPath& x, const QPainterPath& y) {
               return sameElements(x, y);
           });
}

}  // namespace

WirePathMap connectorEntryPathsOfSide(const PreparedConnector& connector, const WirePathMap& paths, double frontReach,
                                      const std::shared_ptr<const KeptConnectorEntryPaths>& earlierSide,
                                      const ConnectorCrossingsList* earlier,
                                      std::shared_ptr<const KeptConnectorEntryPaths>& madeSide,
                                      ConnectorCrossingsList* made) {
    if (earlierSide && entriesMadeFrom(*earlierSide, connector, paths, frontReach)) {
        madeSide = earlierSide;
        if (made) made->insert(made->end(), earlierSide->crossings.begin(), earlierSide->crossings.end());
        return earlierSide->paths;
    }
    ConnectorCrossingsList added;
    WirePathMap result = connectorEntryPaths(connector, paths, frontReach, earlier, &added);
    if (made) made->insert(made->end(), added.begin(), added.end());
    madeSide = std::make_shared<const KeptConnectorEntryPaths>(KeptConnectorEntryPaths{
        .direction = connector.direction,
        .anchor = connector.anchor,
        .housing = connector.body.rect,
        .frontReach = frontReach,
        .anchors = connector.cavityAnchorsByRouteId,
        .sources = paths,
        .paths = result,
        .crossings = std::move(added),
    });
    return result;
}

}  // namespace veltrion
