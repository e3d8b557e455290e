/*
 * Decides which electrical splices can be drawn and where, and paints each as a filled circle.
 * Every input splice first passes the tests on its connections, then gets a desired centre and one
 * anchor on each joined wire from the wire paths, and is finally moved up or down until it clears
 * the splices already placed on its side. The wire paths must therefore exist before preparation
 * starts. Results come back in input order, one per splice, either renderable or skipped. A
 * reference label is added afterwards on a copy, which also recomputes the bounds and obstacles.
 */
#include "painters/prepared_electrical_splice.h"

#include "rendering/drawing_part.h"

#include "painters/part_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "rendering/path_metrics.h"
#include "utils/text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace veltrion {

namespace {

constexpr ArgbColor spliceFill = 0xFF263238;
constexpr double circleObstacleMargin = 1;
constexpr double labelObstacleMargin = 2;
// Twice seamOffsetMargin, and the two must change together: a reach above 8 is what keeps the
// limits 4 and reach - 4 of the later clamp in order.
constexpr double minimumReach = 8;
constexpr double seamOffsetFactor = 0.55;
constexpr double seamOffsetMargin = 4;
constexpr int positionSamples = 96;
constexpr int centerTries = 128;
constexpr double centerStep = 10;
constexpr double centerClearance = 10;

// The edge of the body at which the given side's wires come out; offsets and reaches are measured
// from it.
double seamX(const QRectF& bodySpan, CableSide side) {
    return side == CableSide::a ? bodySpan.left() : bodySpan.right();
}

QPainterPath circleAround(QPointF center) {
    constexpr double r = PreparedElectricalSplice::diameter / 2;
    QPainterPath path;
    path.addEllipse(QRectF(center.x() - r, center.y() - r, 2 * r, 2 * r));
    return path;
}

// The owning splice of every connection: the one with the smallest id
// among those that name it (the first of equal ids).
std::unordered_map<SpliceConnection, QString> connectionOwners(const std::vector<ElectricalSplice>& splices) {
    std::unordered_map<SpliceConnection, QString> owners;
    for (const ElectricalSplice& splice : splices) {
        for (const SpliceConnection& connection : splice.connections()) {
            // The smaller id takes over whatever the input order: if S2 and then S1 name one
            // connection, S1 owns it. The map holds ids rather than splices, so splices with equal
            // ids all count as owner.
            auto [found, isNew] = owners.try_emplace(connection, splice.id());
            if (!isNew && compareCodeUnits(splice.id(), found->second) < 0) found->second = splice.id();
        }
    }
    return owners;
}

// The side of a splice that passes every test before placement.
std::optional<CableSide> drawableSide(const ElectricalSplice& splice, const std::unordered_map<SpliceConnection, QString>& owners,
                                      const QSet<QString>& drawnWireIds, const WiresInCavities& occupiedA,
                                      const WiresInCavities& occupiedB) {
    const auto& connections = splice.connections();
    // A splice must own all of its connections; losing one skips it as a whole. Ownership is
    // settled before the other tests, so a splice still loses to a smaller id whose own splice
    // turns out not to be drawable.
    const bool ownsAll = std::all_of(connections.begin(), connections.end(), [&](const SpliceConnection& c) {
        const auto found = owners.find(c);
        return found != owners.end() && found->second == splice.id();
    });
    if (!ownsAll) return std::nullopt;
    const bool allDrawn = std::all_of(connections.begin(), connections.end(),
                                      [&](const SpliceConnection& c) { return drawnWireIds.contains(c.wireId()); });
    // all_of is true for an empty list, so emptiness needs its own check, and it has to come
    // before front() is called.
    if (!allDrawn || connections.empty()) return std::nullopt;
    const CableSide side = connections.front().side();
    const bool oneSide = std::all_of(connections.begin(), connections.end(),
                                     [&](const SpliceConnection& c) { return c.side() == side; });
    if (!oneSide) return std::nullopt;
    const WiresInCavities& occupied = side == CableSide::a ? occupiedA : occupiedB;
    // Only the cavities of the splice's own side count; a wire may end in a cavity at the other
    // cable end and still be spliced here.
    const bool free = std::none_of(connections.begin(), connections.end(),
                                   [&](const SpliceConnection& c) { return occupied.contains(c.wireId()); });
    if (!free) return std::nullopt;
    return side;
}

}  // namespace

// Members are initialised in the order the class declares them, so circlePath_ has to be declared
// before bounds_, and bounds_ before obstacleRects_, as each is computed from the one before.
// Without a label the circle's inflated bounds are the only obstacle.
PreparedElectricalSplice::PreparedElectricalSplice(QString spliceId, QString reference, CableSide side,
                                                   QPointF center, SpliceAnchorMap anchorsByConnection)
    : spliceId_(std::move(spliceId)),
      reference_(std::move(reference)),
      side_(side),
      center_(center),
      anchorsByConnection_(std::move(anchorsByConnection)),
      circlePath_(circleAround(center)),
      bounds_(pathBounds(circlePath_)),
      obstacleRects_{inflatedRect(bounds_, circleObstacleMargin)} {}

// Starts again from the circle path instead of the current bounds, so labelling a copy that
// already has a label replaces the old extent rather than adding to it, and passing no label
// removes it. The circle's obstacle stays first and the label's follows.
PreparedElectricalSplice PreparedElectricalSplice::copyWithReferenceLabel(
    std::optional<PreparedSpliceReferenceLabel> label) const {
    PreparedElectricalSplice copy = *this;
    const QRectF circleBounds = pathBounds(circlePath_);
    copy.bounds_ = circleBounds;
    copy.obstacleRects_ = {inflatedRect(circleBounds, circleObstacleMargin)};
    if (label) {
        copy.bounds_ = rectUnion(circleBounds, label->rect);
        copy.obstacleRects_.push_back(inflatedRect(label->rect, labelObstacleMargin));
    }
    copy.referenceLabel_ = std::move(label);
    return copy;
}

ElectricalSplicePreparationResult ElectricalSplicePreparationResult::skipped(QString spliceId) {
    return ElectricalSplicePreparationResult(std::move(spliceId), std::nullopt);
}

ElectricalSplicePreparationResult ElectricalSplicePreparationResult::renderable(PreparedElectricalSplice prepared) {
    // The id is copied out first because prepared is moved from in the next statement.
    QString id = prepared.spliceId();
    return ElectricalSplicePreparationResult(std::move(id), std::move(prepared));
}

// Measures 97 evenly spaced positions, both ends included, and returns the nearest sample, not an
// exact crossing: on a contour 192 long the samples are 2 apart. Among equally near samples the
// one earliest on the contour wins. Gives nothing if no sample has a finite distance.
std::optional<QPointF> closestPositionAtX(const PathContour& contour, double x) {
    const double length = contour.length();
    std::optional<QPointF> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= positionSamples; ++i) {
        const std::optional<QPointF> position = contour.positionAt(i * length / positionSamples);
        if (!position) continue;
        const double distance = std::abs(position->x() - x);
        if (distance < bestDistance) {
            best = position;
            bestDistance = distance;
        }
    }
    return best;
}

// Needs two passes over the connections, because the common x depends on the shortest reach of all
// wires and the anchors depend on that x. One wire without a usable path drops the whole splice.
// Expects at least one connection, which drawableSide has checked; with none, minReach would stay
// infinite.
std::optional<PreparedCandidate> prepareCandidate(const QRectF& bodySpan, const WirePathMap& wirePaths,
                                                              CableSide side, const ElectricalSplice& splice) {
    const double dir = outwardDirection(side);
    const double seam = seamX(bodySpan, side);

    std::vector<PathContour> contours;
    contours.reserve(splice.connections().size());
    double minReach = std::numeric_limits<double>::infinity();
    for (const SpliceConnection& connection : splice.connections()) {
        const QPainterPath* path = wirePaths.find(connection.wireId());
        if (!path) return std::nullopt;
        std::optional<PathContour> contour = firstPathContour(*path);
        if (!contour) return std::nullopt;
        const double length = contour->length();
        if (!std::isfinite(length) || !(length > 0)) return std::nullopt;
        const std::optional<QPointF> start = contour->positionAt(0);
        const std::optional<QPointF> end = contour->positionAt(length);
        if (!start || !end || !isFinitePoint(*start) || !isFinitePoint(*end)) return std::nullopt;
        // The farther end counts, so it makes no difference whether a path runs towards the body
        // or away from it.
        const double reach = std::max(std::abs(start->x() - seam), std::abs(end->x() - seam));
        if (!std::isfinite(reach)) return std::nullopt;
        minReach = std::min(minReach, reach);
        contours.push_back(std::move(*contour));
    }
    // Written as a negated comparison so that NaN would be turned away too. Passing it also
    // guarantees that the clamp below gets a lower limit smaller than its upper one, which
    // std::clamp requires.
    if (!(minReach > minimumReach)) return std::nullopt;

    // A little past halfway along the shortest wire: a reach of 100 gives 55. The upper limit
    // matters for short reaches, where 8.5 would give 4.675 and is cut to 4.5 to stay 4 away from
    // the wire's end.
    const double offset = std::clamp(seamOffsetFactor * minReach, seamOffsetMargin, minReach - seamOffsetMargin);
    const double x = seam + dir * offset;

    SpliceAnchorMap anchors;
    double top = std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < contours.size(); ++i) {
        const std::optional<QPointF> anchor = closestPositionAtX(contours[i], x);
        if (!anchor || !isFinitePoint(*anchor)) return std::nullopt;
        // Contours were collected in connection order, so the same index pairs each anchor with
        // its connection.
        anchors.insert(splice.connections()[i], *anchor);
        top = std::min(top, anchor->y());
        bottom = std::max(bottom, anchor->y());
    }
    // The height is midway between the outermost anchors, not their mean: anchors at 10, 20 and 60
    // give 35. The x is the computed one, while the anchors keep the x of their samples.
    return PreparedCandidate{splice, side, QPointF(x, (top + bottom) / 2), std::move(anchors)};
}

// Tries the desired place, then alternates below and above it in growing steps: 0, +10, -10, +20,
// -20 and so on up to +640. Only y changes, so the splice keeps its distance from the body. If all
// 128 places are taken it returns the desired centre, overlap included.
QPointF nonCollidingCenter(QPointF desiredCenter, const std::vector<QRectF>& obstacles) {
    constexpr double half = centerClearance / 2;
    for (int k = 0; k < centerTries; ++k) {
        const double sign = (k == 0 || k % 2 == 1) ? 1.0 : -1.0;
        // The integer division is intended: it gives tries 1 and 2 the same step of 10, and tries
        // 3 and 4 the step of 20.
        const double shift = ((k + 1) / 2) * centerStep * sign;
        const QPointF center(desiredCenter.x(), desiredCenter.y() + shift);
        const QRectF square(center.x() - half, center.y() - half, centerClearance, centerClearance);
        const bool free = std::none_of(obstacles.begin(), obstacles.end(),
                                       [&](const QRectF& obstacle) { return rectsOverlap(square, obstacle); });
        if (free) return center;
    }
    return desiredCenter;
}

std::vector<ElectricalSplicePreparationResult> prepareElectricalSplices(
    const QRectF& bodySpan, const WirePathsBySide& wirePathsBySide, const WiresInCavities& occupiedA,
    const WiresInCavities& occupiedB, const std::vector<ElectricalSplice>& splices,
    const std::vector<std::shared_ptr<Wire>>& wires) {
    // Of the drawn wires only those the splices join are asked about: the
    // few are looked for among the wires instead of every wire of a large
    // cable being hashed into a set.
    QSet<QString> joined;
    for (const ElectricalSplice& splice : splices) {
        for (const SpliceConnection& connection : splice.connections()) joined.insert(connection.wireId());
    }
    QSet<QString> drawnWireIds;
    // With nothing to join there is no need to walk the wires at all. Null wires are passed over,
    // so a splice that needs one counts as not drawn.
    if (!joined.isEmpty()) {
        for (const auto& wire : wires) {
            if (wire && joined.contains(wire->id())) drawnWireIds.insert(wire->id());
        }
    }
    const std::unordered_map<SpliceConnection, QString> owners = connectionOwners(splices);

    // Stands in for a side without paths; every lookup in it fails, so prepareCandidate returns
    // nothing and the splice is skipped.
    const WirePathMap noPaths;
    // Candidates with the position of their splice in the input.
    std::vector<std::pair<std::size_t, PreparedCandidate>> candidates;
    for (std::size_t i = 0; i < splices.size(); ++i) {
        const ElectricalSplice& splice = splices[i];
        const std::optional<CableSide> side = drawableSide(splice, owners, drawnWireIds, occupiedA, occupiedB);
        if (!side) continue;
        const WirePathMap* paths = wirePathsBySide.find(*side);
        std::optional<PreparedCandidate> candidate =
            prepareCandidate(bodySpan, paths ? *paths : noPaths, *side, splice);
        if (candidate) candidates.emplace_back(i, std::move(*candidate));
    }

    // Indexed by input position rather than by id, so that splices with equal ids keep separate
    // results and the input order survives the sorting below.
    std::vector<std::optional<PreparedElectricalSplice>> placed(splices.size());
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        // Holds pointers into candidates, which must not grow from here on, or they would dangle.
        std::vector<const std::pair<std::size_t, PreparedCandidate>*> ofSide;
        for (const auto& entry : candidates) {
            if (entry.second.side == side) ofSide.push_back(&entry);
        }
        // Top to bottom, so an upper splice keeps its place and a lower one gives way, whatever
        // the input order. Equal heights are settled by id, and equal ids keep their input order
        // through the stable sort.
        std::stable_sort(ofSide.begin(), ofSide.end(), [](const auto* a, const auto* b) {
            const PreparedCandidate& ca = a->second;
            const PreparedCandidate& cb = b->second;
            if (ca.center.y() != cb.center.y()) return ca.center.y() < cb.center.y();
            return compareCodeUnits(ca.splice.id(), cb.splice.id()) < 0;
        });
        // Sides are placed apart: splices of one side never push the other's.
        std::vector<QRectF> obstacles;
        for (const auto* entry : ofSide) {
            const PreparedCandidate& candidate = entry->second;
            // Only the centre may move; the anchors passed on below stay where they were found on
            // the wires.
            const QPointF center = nonCollidingCenter(candidate.center, obstacles);
            PreparedElectricalSplice prepared(candidate.splice.id(), candidate.splice.reference(), side, center,
                                              candidate.anchors);
            // The first rectangle is the circle's; no label has been attached at this point, so
            // labels play no part in the placement.
            obstacles.push_back(prepared.obstacleRects().front());
            placed[entry->first] = std::move(prepared);
        }
    }

    std::vector<ElectricalSplicePreparationResult> results;
    results.reserve(splices.size());
    for (std::size_t i = 0; i < splices.size(); ++i) {
        // Moving out of placed is fine because each entry is read once; an empty entry means the
        // splice failed a test or found no candidate.
        results.push_back(placed[i] ? ElectricalSplicePreparationResult::renderable(std::move(*placed[i]))
                                    : ElectricalSplicePreparationResult::skipped(splices[i].id()));
    }
    return results;
}

// Paints the circle only. Neither the reference label nor any line to the anchors is drawn here,
// so a caller that wants them has to draw them from the prepared data.
void drawPreparedElectricalSplice(QPainter& canvas, const PreparedElectricalSplice& splice) {
    const DrawingPartScope part(canvas, DrawingPartKind::splice, QStringLiteral("splice ") + splice.spliceId());
    canvas.fillPath(splice.circlePath(), argbColor(spliceFill));
}

}  // namespace veltrion
