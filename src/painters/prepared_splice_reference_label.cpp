#include "painters/prepared_splice_reference_label.h"

#include "rendering/drawing_part.h"

#include "painters/part_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "utils/text.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace veltrion {

namespace {

constexpr ArgbColor referenceColor = 0xFF263238;
constexpr double referenceSize = 11;
constexpr int referenceWeight = 600;
constexpr double clearance = 2;
constexpr double minimumPathMargin = 0.5;
constexpr double defaultStrokeWidth = 1;
constexpr double verticalGap = 5;
constexpr double outwardGap = 9;
constexpr double candidateStep = 8;
constexpr int candidateSteps = 12;
// How far the search goes once the places beside the splice are taken.
constexpr int furtherSteps = 4 * candidateSteps;
constexpr int furtherColumns = 16;

const DrawingTextStyle& referenceStyle() {
    static const DrawingTextStyle style = [] {
        DrawingTextStyle s;
        s.color = argbColor(referenceColor);
        s.size = referenceSize;
        s.weight = referenceWeight;
        return s;
    }();
    return style;
}

QRectF rectAround(QPointF center, QSizeF size) {
    return QRectF(center.x() - size.width() / 2, center.y() - size.height() / 2, size.width(), size.height());
}

bool isClear(const QRectF& candidate, const std::vector<QRectF>& obstacles) {
    const QRectF grown = inflatedRect(candidate, clearance);
    return std::none_of(obstacles.begin(), obstacles.end(),
                        [&](const QRectF& obstacle) { return rectsOverlap(grown, obstacle); });
}

std::vector<QString> idsInOrder(const WirePathMap& wirePaths) {
    std::vector<QString> ids = wirePaths.keys();
    std::sort(ids.begin(), ids.end(), CodeUnitLess{});
    return ids;
}

double pathMargin(const QHash<QString, double>& strokeWidths, const QString& wireId) {
    return std::max(strokeWidths.value(wireId, defaultStrokeWidth) / 2, minimumPathMargin);
}

// The wire's pieces, each piece's bounds grown by the margin.
std::vector<QRectF> grownPieces(const WirePathPieces& pieces, const QString& wireId, double margin) {
    std::vector<QRectF> result;
    for (const QRectF& bounds : pieces.boundsOf(wireId)) {
        if (!isFiniteRect(bounds)) continue;
        const QRectF grown = inflatedRect(bounds, margin);
        if (!isEmptyRect(grown)) result.push_back(grown);
    }
    return result;
}

// The path pieces of one side's wires. A label only ever looks at the
// pieces near its candidates, so a wire is looked at only when its bounds
// come near a label, and then only the runs of its pieces that do.
class SidePathObstacles {
public:
    SidePathObstacles(const WirePathPieces* pieces, const QHash<QString, double>& strokeWidths) : pieces_(pieces) {
        if (!pieces) return;
        for (const QString& id : idsInOrder(pieces->paths())) {
            const double margin = pathMargin(strokeWidths, id);
            // A little more than the margin: a piece's bounds may exceed its
            // run's reach by a rounding error.
            wires_.push_back({id, margin, inflatedRect(reachOf(*pieces, id), margin + boundsTolerance)});
        }
    }

    // Appends the grown pieces that overlap `region`, in order.
    void appendNear(const QRectF& region, std::vector<QRectF>& obstacles) const {
        for (const Wire& wire : wires_) {
            if (!rectsOverlap(wire.bounds, region)) continue;
            pieces_->forEachPieceNear(wire.id, inflatedRect(region, wire.margin + boundsTolerance),
                                      [&](const QRectF& bounds) {
                                          if (!isFiniteRect(bounds)) return;
                                          const QRectF grown = inflatedRect(bounds, wire.margin);
                                          if (!isEmptyRect(grown) && rectsOverlap(grown, region)) {
                                              obstacles.push_back(grown);
                                          }
                                      });
        }
    }

private:
    static constexpr double boundsTolerance = 1e-6;
    // What holds every piece of the wire: its runs' reaches, or the path's
    // bounds where a reach is not finite.
    static QRectF reachOf(const WirePathPieces& pieces, const QString& id) {
        QRectF reach;
        bool first = true;
        for (const WirePathPieces::Chunk& chunk : pieces.chunksOf(id)) {
            if (!chunk.finiteReach) return pathBounds(*pieces.paths().find(id));
            reach = first ? chunk.reach : rectUnion(reach, chunk.reach);
            first = false;
        }
        return reach;
    }
    struct Wire {
        QString id;
        double margin;
        QRectF bounds;
    };
    const WirePathPieces* pieces_;
    std::vector<Wire> wires_;
};

// Where every place beside the splice is taken: the next free place in the
// outward column further up or down, then in the columns further out, each
// a label's width and the outward gap beyond the last. Each column looks
// only at the obstacles near it. None when all of them are taken too.
template <typename ObstaclesNear>
std::optional<QRectF> furtherOutCandidate(const PreparedElectricalSplice& splice, QSizeF labelSize,
                                          ObstaclesNear&& obstaclesNear) {
    const QPointF c = splice.center();
    const double dir = outwardDirection(splice.side());
    const double columnStep = labelSize.width() + outwardGap;
    for (int column = 0; column < furtherColumns; ++column) {
        const QPointF centre(c.x() + dir * (labelSize.width() / 2 + outwardGap + columnStep * column), c.y());
        const int firstStep = column == 0 ? candidateSteps + 1 : 0;
        const QRectF top = rectAround(centre + QPointF(0, -candidateStep * furtherSteps), labelSize);
        const QRectF bottom = rectAround(centre + QPointF(0, candidateStep * furtherSteps), labelSize);
        const std::vector<QRectF> obstacles = obstaclesNear(inflatedRect(rectUnion(top, bottom), clearance));
        for (int k = firstStep; k <= furtherSteps; ++k) {
            for (const double sign : {-1.0, 1.0}) {
                if (k == 0 && sign > 0) continue;
                const QRectF candidate = rectAround(centre + QPointF(0, sign * candidateStep * k), labelSize);
                if (isClear(candidate, obstacles)) return candidate;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

DrawingTextLayout electricalSpliceReferenceTextPainter(const QString& text) {
    return DrawingTextLayout(text, referenceStyle());
}

std::vector<QRectF> electricalSpliceReferencePathObstacles(const WirePathMap& wirePaths,
                                                           const QHash<QString, double>& strokeWidths) {
    std::vector<QRectF> result;
    const WirePathPieces cut(wirePaths);
    for (const QString& id : idsInOrder(wirePaths)) {
        const std::vector<QRectF> pieces = grownPieces(cut, id, pathMargin(strokeWidths, id));
        result.insert(result.end(), pieces.begin(), pieces.end());
    }
    return result;
}

std::vector<QRectF> spliceReferenceCandidates(const PreparedElectricalSplice& splice, QSizeF labelSize) {
    const QRectF circle = pathBounds(splice.circlePath());
    const QPointF c = splice.center();
    const double w = labelSize.width();
    const double h = labelSize.height();
    const double dir = outwardDirection(splice.side());
    const QPointF outward(c.x() + dir * (w / 2 + outwardGap), c.y());

    std::vector<QRectF> candidates;
    candidates.reserve(3 + 2 * candidateSteps);
    candidates.push_back(rectAround(QPointF(c.x(), circle.top() - verticalGap - h / 2), labelSize));
    candidates.push_back(rectAround(QPointF(c.x(), circle.bottom() + verticalGap + h / 2), labelSize));
    candidates.push_back(rectAround(outward, labelSize));
    for (int k = 1; k <= candidateSteps; ++k) {
        candidates.push_back(rectAround(outward + QPointF(0, -candidateStep * k), labelSize));
        candidates.push_back(rectAround(outward + QPointF(0, candidateStep * k), labelSize));
    }
    return candidates;
}

std::vector<PreparedElectricalSplice> prepareElectricalSpliceReferenceLabels(
    const QRectF& bodySpan, const WirePathsBySide& wirePathsBySide, const std::vector<QRectF>& furtherObstacles,
    const std::vector<PreparedElectricalSplice>& preparedSplices, const QHash<QString, double>& strokeWidths) {
    std::array<std::optional<WirePathPieces>, 2> cut;
    std::array<const WirePathPieces*, 2> piecesBySide{};
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        const std::size_t index = side == CableSide::a ? 0 : 1;
        if (const WirePathMap* paths = wirePathsBySide.find(side)) piecesBySide[index] = &cut[index].emplace(*paths);
    }
    return prepareElectricalSpliceReferenceLabels(bodySpan, piecesBySide, furtherObstacles, preparedSplices,
                                                  strokeWidths);
}

std::vector<PreparedElectricalSplice> prepareElectricalSpliceReferenceLabels(
    const QRectF& bodySpan, const std::array<const WirePathPieces*, 2>& wirePiecesBySide,
    const std::vector<QRectF>& furtherObstacles, const std::vector<PreparedElectricalSplice>& preparedSplices,
    const QHash<QString, double>& strokeWidths) {
    std::vector<std::size_t> order(preparedSplices.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return compareCodeUnits(preparedSplices[a].spliceId(), preparedSplices[b].spliceId()) < 0;
    });

    std::vector<QRectF> fixedObstacles{bodySpan};
    for (const QRectF& obstacle : furtherObstacles) {
        if (!isEmptyRect(obstacle)) fixedObstacles.push_back(obstacle);
    }
    std::array<std::optional<SidePathObstacles>, 2> pathObstaclesBySide;
    const auto pathObstacles = [&](CableSide side) -> SidePathObstacles& {
        std::optional<SidePathObstacles>& obstacles = pathObstaclesBySide[side == CableSide::a ? 0 : 1];
        if (!obstacles) obstacles.emplace(wirePiecesBySide[side == CableSide::a ? 0 : 1], strokeWidths);
        return *obstacles;
    };

    std::vector<PreparedElectricalSplice> result = preparedSplices;
    std::vector<QRectF> placedLabels;  // each grown by 2
    for (const std::size_t index : order) {
        const PreparedElectricalSplice& splice = preparedSplices[index];
        const QString text = trimmed(splice.reference());
        if (text.isEmpty()) {
            result[index] = splice.copyWithReferenceLabel(std::nullopt);
            continue;
        }
        const DrawingTextLayout layout = electricalSpliceReferenceTextPainter(text);
        const std::vector<QRectF> candidates = spliceReferenceCandidates(splice, layout.size());

        // Only obstacles that reach the candidates' area can reject one; the
        // choice does not depend on the obstacles' order.
        QRectF region = inflatedRect(candidates.front(), clearance);
        for (const QRectF& candidate : candidates) region = rectUnion(region, inflatedRect(candidate, clearance));
        std::vector<QRectF> obstacles;
        const auto addNear = [&](const QRectF& obstacle) {
            if (rectsOverlap(obstacle, region)) obstacles.push_back(obstacle);
        };
        std::for_each(fixedObstacles.begin(), fixedObstacles.end(), addNear);
        std::for_each(placedLabels.begin(), placedLabels.end(), addNear);
        addNear(inflatedRect(pathBounds(splice.circlePath()), clearance));
        pathObstacles(splice.side()).appendNear(region, obstacles);

        const auto chosen = std::find_if(candidates.begin(), candidates.end(),
                                         [&](const QRectF& candidate) { return isClear(candidate, obstacles); });
        QRectF rect = candidates.back();
        if (chosen != candidates.end()) {
            rect = *chosen;
        } else if (const std::optional<QRectF> further = furtherOutCandidate(splice, layout.size(), [&](
                                                                                 const QRectF& columnRegion) {
                       std::vector<QRectF> near;
                       const auto keepNear = [&](const QRectF& obstacle) {
                           if (rectsOverlap(obstacle, columnRegion)) near.push_back(obstacle);
                       };
                       std::for_each(fixedObstacles.begin(), fixedObstacles.end(), keepNear);
                       std::for_each(placedLabels.begin(), placedLabels.end(), keepNear);
                       keepNear(inflatedRect(pathBounds(splice.circlePath()), clearance));
                       pathObstacles(splice.side()).appendNear(columnRegion, near);
                       return near;
                   })) {
            rect = *further;
        }
        placedLabels.push_back(inflatedRect(rect, clearance));
        result[index] = splice.copyWithReferenceLabel(PreparedSpliceReferenceLabel{text, rect.topLeft(), rect});
    }
    return result;
}

void drawPreparedElectricalSpliceReference(QPainter& canvas, const PreparedElectricalSplice& splice) {
    const auto& label = splice.referenceLabel();
    if (!label) return;
    const DrawingPartScope part(canvas, DrawingPartKind::splice, QStringLiteral("splice ") + splice.spliceId());
    electricalSpliceReferenceTextPainter(label->text).paint(canvas, label->origin);
}

}  // namespace veltrion
