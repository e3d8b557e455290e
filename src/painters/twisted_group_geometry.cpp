/*
 * Turns the separately drawn wires of a twisted pair or quad into interwoven wave-shaped conductor
 * paths on one side of a cable. Both kinds run through the same preparation, which resolves the
 * group's wires to neighbouring places in the cable, measures their base paths, lanes, strokes and
 * breakouts, and derives one common twist stretch, amplitude and cycle count. Each member's path
 * is then built from these shared numbers, differing in its own ends and its sign, offset or
 * phase. A group that fails a check along the way yields no result at all, so partly twisted
 * groups do not arise.
 */
#include "painters/twisted_group_geometry.h"

#include "models/wire.h"
#include "models/wire_group.h"
#include "painters/part_geometry.h"
#include "rendering/path_metrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

namespace veltrion {

namespace {

constexpr double pi = std::numbers::pi;
// With the mean wire run shorter than this, the group is not twisted. At exactly 40 the lead-ins
// take 8 each and 24 is left to twist.
constexpr double minimumOutwardLength = 40;
// Share of the mean run given to each lead-in, until the maximum below takes over at a run of 120.
// Two of them take at most 40 percent, so a stretch to twist remains.
constexpr double leadInShare = 0.2;
constexpr double maximumLeadIn = 24;
constexpr int minimumCycles = 1;
constexpr int maximumCycles = 8;

// What differs between a pair and a quad.
struct TwistKind {
    WireGroupType type;
    // Also the exact number of distinct, adjacent cable positions the group must resolve to.
    std::size_t memberCount;
    // The quad checks every number for being finite (and stroke widths and
    // breakouts for being positive); the pair only checks presence and its
    // shortest breakout.
    bool strictValues;
};

constexpr TwistKind pairKind{WireGroupType::pair, 2, false};
constexpr TwistKind quadKind{WireGroupType::quad, 4, true};

// `wireIds` and `paths` run in parallel and in cable order, not in the order the group lists its
// members.
struct TwistedMembers {
    std::vector<QString> wireIds;
    std::vector<QPainterPath> paths;
    QPointF twistStart;
    QPointF twistEnd;
};

// min and max that give not-a-number when either value is one, so that a
// member without a usable number never goes unnoticed.
double strictMin(double a, double b) {
    return std::isnan(a) || std::isnan(b) ? std::numeric_limits<double>::quiet_NaN() : std::min(a, b);
}
// A plain std::max(a, b) returns `a` when `b` is not a number, because the comparison is false;
// the loop over the members would then drop the bad value silently.
double strictMax(double a, double b) {
    return std::isnan(a) || std::isnan(b) ? std::numeric_limits<double>::quiet_NaN() : std::max(a, b);
}

// Checks come first, then measuring, then the shared geometry, and the paths last. An empty result
// means the group can't be drawn twisted with these inputs.
std::optional<TwistedMembers> prepareTwistedMembers(const TwistKind& kind, const WirePathMap& basePaths,
                                                    const WireGroup& group, CableSide side,
                                                    const WireValueMap& strokeWidths, const WireValueMap& lanePositions,
                                                    const CableWireIndex& index) {
    // `construction` is dereferenced for the lay length further down without another test, so this
    // check has to stay ahead of it.
    if (group.type != kind.type || !group.hasTwistedConstruction() || group.wireIds.size() != kind.memberCount) {
        return std::nullopt;
    }
    // The members' positions in cable order. A pair or quad is valid only
    // with every member a wire of the cable and all of them side by side, so
    // the membership rule of the model needs to see just that stretch of the
    // cable.
    std::vector<std::size_t> positions;
    for (const QString& id : group.wireIds) {
        const std::optional<std::size_t> position = index.indexOf(id);
        if (!position) return std::nullopt;
        positions.push_back(*position);
    }
    // Sorting and dropping repeats lets two comparisons prove the members distinct and adjacent.
    // Positions 7, 4, 6, 5 become 4 to 7, and 7 - 4 + 1 = 4 fits a quad; 4, 5, 7, 8 span 5 and
    // fail; 4, 4, 5, 6 leave only three and fail.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    if (positions.size() != kind.memberCount || positions.back() - positions.front() + 1 != kind.memberCount) {
        return std::nullopt;
    }
    const auto stretchBegin = index.ids().begin() + static_cast<std::ptrdiff_t>(positions.front());
    const std::vector<QString> stretch(stretchBegin, stretchBegin + static_cast<std::ptrdiff_t>(kind.memberCount));
    if (!isValidWireGroupMembership(stretch, group.wireIds, kind.type)) return std::nullopt;

    // Taken in sorted position order, which later decides the strand each wire gets: its sign in a
    // pair, its offset and phase in a quad. The pointers are borrowed for this call only.
    std::vector<const Wire*> members;
    for (const std::size_t position : positions) members.push_back(index.wires()[position].get());

    struct Member {
        QPointF start;
        QPointF end;
        double laneY;
        double strokeWidth;
        double breakout;
    };
    std::vector<Member> measured;
    measured.reserve(members.size());
    for (const Wire* wire : members) {
        const QPainterPath* path = basePaths.find(wire->id());
        const double* laneY = lanePositions.find(wire->id());
        const double* strokeWidth = strokeWidths.find(wire->id());
        if (path == nullptr || laneY == nullptr || strokeWidth == nullptr) return std::nullopt;
        // Only the first contour is measured. Its beginning serves as the inner end and its far
        // end as the outer one, so base paths must run outwards.
        const std::optional<PathContour> contour = firstPathContour(*path);
        if (!contour) return std::nullopt;
        const std::optional<QPointF> start = contour->positionAt(0);
        const std::optional<QPointF> end = contour->positionAt(contour->length());
        if (!start || !end) return std::nullopt;
        const double breakout = breakoutLengthMm(*wire, side);
        // `!(x > 0)` is also true for not-a-number, unlike `x <= 0`. A pair skips this test and is
        // judged by the combined lengths and the amplitude below.
        if (kind.strictValues &&
            (!isFinitePoint(*start) || !isFinitePoint(*end) || !std::isfinite(*laneY) || !std::isfinite(*strokeWidth) ||
             !(*strokeWidth > 0) || !std::isfinite(breakout) || !(breakout > 0))) {
            return std::nullopt;
        }
        measured.push_back({*start, *end, *laneY, *strokeWidth, breakout});
    }

    // Used as a sign: multiplying x differences by it makes outward lengths positive on either
    // side of the cable.
    const double direction = outwardDirection(side);
    const double count = static_cast<double>(measured.size());
    QPointF meanStart;
    QPointF meanEnd;
    double meanLane = 0;
    double topLane = measured.front().laneY;
    double bottomLane = measured.front().laneY;
    double widestStroke = measured.front().strokeWidth;
    double shortestBreakout = measured.front().breakout;
    for (const Member& member : measured) {
        meanStart += member.start / count;
        meanEnd += member.end / count;
        meanLane += member.laneY / count;
        topLane = strictMin(topLane, member.laneY);
        bottomLane = strictMax(bottomLane, member.laneY);
        widestStroke = strictMax(widestStroke, member.strokeWidth);
        shortestBreakout = strictMin(shortestBreakout, member.breakout);
    }

    // A path running inwards gives a negative length here and is turned away by the minimum.
    const double outwardLength = (meanEnd.x() - meanStart.x()) * direction;
    if (!std::isfinite(outwardLength) || outwardLength < minimumOutwardLength) return std::nullopt;
    if (!std::isfinite(shortestBreakout) || !(shortestBreakout > 0)) return std::nullopt;

    // A run of 100 gives lead-ins of 20 and a twist stretch of 60; a run of 200 gives the capped
    // 24 and a stretch of 152.
    const double leadIn = std::min(leadInShare * outwardLength, maximumLeadIn);
    const QPointF twistStart(meanStart.x() + direction * leadIn, meanLane);
    const QPointF twistEnd(meanEnd.x() - direction * leadIn, meanLane);
    const double span = (twistEnd.x() - twistStart.x()) * direction;
    if (!std::isfinite(span) || !(span > 0)) return std::nullopt;

    const double laneDistance = bottomLane - topLane;
    // The second limit keeps the wave plus half the widest stroke within half the lane distance of
    // the centre line. A pair with lanes 12 apart and strokes of 4 gets min(3, 4) = 3; strokes of
    // 8 give min(3, 2) = 2; strokes of 12 leave 0, which is rejected next. The quad divides its
    // room by 1.27 because its outermost strands are also shifted by 0.12 of the amplitude.
    const double amplitude =
        kind.type == WireGroupType::pair
            ? strictMin(laneDistance / 4, strictMax(laneDistance / 2 - widestStroke / 2, 0.0))
            : strictMin(laneDistance / 3 * 0.34, strictMax((laneDistance / 2 - widestStroke / 2) / 1.27, 0.0));
    if (!std::isfinite(amplitude) || !(amplitude > 0)) return std::nullopt;

    // One count for all members, taken from the shortest breakout, keeps the strands in step along
    // the whole stretch.
    const int cycles = visibleTwistedGroupCycleCount(group.construction->layLengthMm, shortestBreakout);

    // Pair strands mirror each other about the centre line, the first one
    // starting above it; quad strands follow one wave a quarter cycle apart.
    static constexpr std::array<double, 2> pairSigns{-1, 1};
    // Fractions of the amplitude that sum to zero, so the bundle stays centred on the mean lane:
    // an amplitude of 10 shifts the strands by -1.2, -0.4, 0.4 and 1.2.
    static constexpr std::array<double, 4> quadOffsets{-0.12, -0.04, 0.04, 0.12};
    static constexpr std::array<double, 4> quadPhases{0, pi / 2, pi, 3 * pi / 2};

    TwistedMembers result{.wireIds = {}, .paths = {}, .twistStart = twistStart, .twistEnd = twistEnd};
    for (std::size_t i = 0; i < measured.size(); ++i) {
        const bool pair = kind.type == WireGroupType::pair;
        const double offset = pair ? 0.0 : quadOffsets[i] * amplitude;
        const double phase = pair ? 0.0 : quadPhases[i];
        const double sign = pair ? pairSigns[i] : 1.0;
        result.wireIds.push_back(members[i]->id());
        // The outer points are passed before the inner ones. All four are QPointF, so a swapped
        // pair would still compile.
        result.paths.push_back(buildTwistedConductorPath(cycles, measured[i].end, measured[i].start, twistEnd,
                                                         twistStart, amplitude, offset, direction, phase, sign));
    }
    return result;
}

}  // namespace

CableWireIndex::CableWireIndex(const std::vector<std::shared_ptr<Wire>>& wires) : wires_(wires) {
    auto made = std::make_shared<Ids>();
    made->ids.reserve(wires.size());
    made->positions.reserve(static_cast<qsizetype>(wires.size()));
    for (std::size_t i = 0; i < wires.size(); ++i) {
        // Repeated ids are kept in this list so that its places match those of `wires`; the lookup
        // below keeps the first place of an id.
        made->ids.push_back(wires[i]->id());
        if (!made->positions.contains(wires[i]->id())) made->positions.insert(wires[i]->id(), i);
    }
    ids_ = std::move(made);
}

// Reuses ids already filed. They must come from a list with the same ids in the same order, since
// positions found through them are used to pick from `wires`; nothing here checks that.
CableWireIndex::CableWireIndex(const std::vector<std::shared_ptr<Wire>>& wires, std::shared_ptr<const Ids> ids)
    : wires_(wires), ids_(std::move(ids)) {}

std::optional<std::size_t> CableWireIndex::indexOf(const QString& id) const {
    const auto found = ids_->positions.constFind(id);
    if (found == ids_->positions.constEnd()) return std::nullopt;
    return *found;
}

double breakoutLengthMm(const Wire& wire, CableSide side) {
    return side == CableSide::a ? wire.left : wire.right;
}

WirePathMap PreparedTwistedPair::pathsByWireId() const {
    WirePathMap paths;
    paths.insert(firstWireId, firstPath);
    paths.insert(secondWireId, secondPath);
    return paths;
}

WirePathMap PreparedTwistedQuad::pathsByWireId() const {
    WirePathMap paths;
    // Stops at the shorter list, so an id without a path is left out.
    for (std::size_t i = 0; i < wireIds.size() && i < conductorPaths.size(); ++i) {
        paths.insert(wireIds[i], conductorPaths[i]);
    }
    return paths;
}

std::optional<PreparedTwistedPair> prepareTwistedPair(const WirePathMap& basePaths, const WireGroup& group,
                                                      CableSide side, const WireValueMap& strokeWidths,
                                                      const WireValueMap& lanePositions, const CableWireIndex& wires) {
    std::optional<TwistedMembers> members =
        prepareTwistedMembers(pairKind, basePaths, group, side, strokeWidths, lanePositions, wires);
    if (!members) return std::nullopt;
    // The indices 0 and 1 exist because `pairKind` admits exactly two members. "First" is the wire
    // earlier in the cable.
    return PreparedTwistedPair{.firstWireId = members->wireIds[0],
                               .secondWireId = members->wireIds[1],
                               .firstPath = members->paths[0],
                               .secondPath = members->paths[1],
                               .twistStart = members->twistStart,
                               .twistEnd = members->twistEnd};
}

std::optional<PreparedTwistedPair> prepareTwistedPair(const WirePathMap& basePaths, const WireGroup& group,
                                                      CableSide side, const WireValueMap& strokeWidths,
                                                      const WireValueMap& lanePositions,
                                                      const std::vector<std::shared_ptr<Wire>>& wires) {
    // Files all the cable's wires for this one call; with several groups on a cable, building one
    // index and passing it to the other overload avoids repeating that.
    return prepareTwistedPair(basePaths, group, side, strokeWidths, lanePositions, CableWireIndex(wires));
}

std::optional<PreparedTwistedQuad> prepareTwistedQuad(const WirePathMap& basePaths, const WireGroup& group,
                                                      CableSide side, const WireValueMap& strokeWidths,
                                                      const WireValueMap& lanePositions, const CableWireIndex& wires) {
    std::optional<TwistedMembers> members =
        prepareTwistedMembers(quadKind, basePaths, group, side, strokeWidths, lanePositions, wires);
    if (!members) return std::nullopt;
    return PreparedTwistedQuad{.wireIds = std::move(members->wireIds),
                               .conductorPaths = std::move(members->paths),
                               .twistStart = members->twistStart,
                               .twistEnd = members->twistEnd};
}

std::optional<PreparedTwistedQuad> prepareTwistedQuad(const WirePathMap& basePaths, const WireGroup& group,
                                                      CableSide side, const WireValueMap& strokeWidths,
                                                      const WireValueMap& lanePositions,
                                                      const std::vector<std::shared_ptr<Wire>>& wires) {
    return prepareTwistedQuad(basePaths, group, side, strokeWidths, lanePositions, CableWireIndex(wires));
}

// Draws a level-ended lead-in, a cosine wave in quarter-cycle curves, and a lead-out. Callers need
// at least one cycle and a nonzero span, as both end up as divisors.
QPainterPath buildTwistedConductorPath(int cycles, QPointF endPoint, QPointF startPoint, QPointF twistEnd,
                                       QPointF twistStart, double amplitude, double yOffset, double direction,
                                       double phase, double sign) {
    const double height = sign * amplitude;
    const double baseY = twistStart.y() + yOffset;
    // `k` counts quarter cycles from the twist's start. With a phase of 0 and a height of -3, the
    // wave lies at -3, 0, 3, 0 and again -3 from its base, the first being above it as y grows
    // downwards.
    const auto angle = [&](int k) { return phase + k * pi / 2; };
    const auto waveY = [&](int k) { return baseY + height * std::cos(angle(k)); };

    const int quarters = 4 * cycles;
    const double span = (twistEnd.x() - twistStart.x()) * direction;
    const double quarter = span / quarters;
    // The steepest gradient of the wave per unit of outward distance; times the sine of the angle
    // it gives the gradient at any point. Three cycles over a span of 60 make 12 quarters of 5
    // each.
    const double slope = -height * 2 * pi * cycles / span;
    const auto waveX = [&](int k) { return twistStart.x() + k * direction * quarter; };

    // Measured from this conductor's own ends, which may lie off the mean ends the twist was
    // placed by.
    const double leadIn = std::abs(twistStart.x() - startPoint.x());
    const double leadOut = std::abs(endPoint.x() - twistEnd.x());

    QPainterPath path;
    path.moveTo(startPoint);
    path.cubicTo(QPointF(startPoint.x() + direction * leadIn / 3, startPoint.y()),
                 QPointF(twistStart.x() - direction * leadIn / 3, waveY(0)), QPointF(twistStart.x(), waveY(0)));
    // Handles a third of a quarter long, set along the wave's own gradient, make each curve follow
    // the cosine closely. Neighbouring curves share the gradient at their common point, so the
    // joins show no corner.
    for (int k = 0; k < quarters; ++k) {
        path.cubicTo(QPointF(waveX(k) + direction * quarter / 3, waveY(k) + std::sin(angle(k)) * slope * quarter / 3),
                     QPointF(waveX(k + 1) - direction * quarter / 3,
                             waveY(k + 1) - std::sin(angle(k + 1)) * slope * quarter / 3),
                     QPointF(waveX(k + 1), waveY(k + 1)));
    }
    // After whole cycles the wave is back at its starting height, so the lead-out leaves from the
    // height the lead-in reached.
    path.cubicTo(QPointF(twistEnd.x() + direction * leadOut / 3, waveY(quarters)),
                 QPointF(endPoint.x() - direction * leadOut / 3, endPoint.y()), endPoint);
    return path;
}

int visibleTwistedGroupCycleCount(double layLengthMm, double breakoutLengthMm) {
    const double quotient = breakoutLengthMm / layLengthMm;
    // Zero over zero ends here. It has to be caught before the clamp, which would pass
    // not-a-number on to the integer conversion, where the result is undefined.
    if (std::isnan(quotient)) return minimumCycles;
    // Clamped as a real first: a tiny lay length gives a quotient far beyond
    // any integer.
    const double clamped = std::clamp(quotient, double{minimumCycles}, double{maximumCycles});
    // Rounding after the clamp can't leave the range, as both limits are whole. A breakout of 100
    // with a lay length of 30 gives 3.33 and so 3 cycles; a lay length of 0 gives infinity and so
    // 8.
    return static_cast<int>(std::round(clamped));
}

}  // namespace veltrion
