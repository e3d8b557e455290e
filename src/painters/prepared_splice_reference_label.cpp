#include "painters/prepared_splice_reference_label.h"

#include "painters/part_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "rendering/path_metrics.h"
#include "utils/text.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace veltrion {

namespace {

constexpr ArgbColor referenceColor = 0xFF263238;
constexpr double referenceSize = 11;
constexpr int referenceWeight = 600;
constexpr double clearance = 2;
constexpr double pathPieceLength = 8;
constexpr double minimumPathMargin = 0.5;
constexpr double defaultStrokeWidth = 1;
constexpr double verticalGap = 5;
constexpr double outwardGap = 9;
constexpr double candidateStep = 8;
constexpr int candidateSteps = 12;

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

}  // namespace

DrawingTextLayout electricalSpliceReferenceTextPainter(const QString& text) {
    return DrawingTextLayout(text, referenceStyle());
}

std::vector<QRectF> electricalSpliceReferencePathObstacles(const WirePathMap& wirePaths,
                                                           const QHash<QString, double>& strokeWidths) {
    std::vector<QString> ids = wirePaths.keys();
    std::sort(ids.begin(), ids.end(), CodeUnitLess{});
    std::vector<QRectF> result;
    for (const QString& id : ids) {
        const double margin = std::max(strokeWidths.value(id, defaultStrokeWidth) / 2, minimumPathMargin);
        for (const PathContour& contour : pathContours(*wirePaths.find(id))) {
            const double length = contour.length();
            for (int k = 0; k * pathPieceLength < length; ++k) {
                const double start = k * pathPieceLength;
                const QRectF bounds = pathBounds(contour.extract(start, std::min(start + pathPieceLength, length)));
                if (!isFiniteRect(bounds)) continue;
                const QRectF grown = inflatedRect(bounds, margin);
                if (!isEmptyRect(grown)) result.push_back(grown);
            }
        }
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
    std::vector<std::size_t> order(preparedSplices.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return compareCodeUnits(preparedSplices[a].spliceId(), preparedSplices[b].spliceId()) < 0;
    });

    std::vector<QRectF> fixedObstacles{bodySpan};
    for (const QRectF& obstacle : furtherObstacles) {
        if (!isEmptyRect(obstacle)) fixedObstacles.push_back(obstacle);
    }
    // The path pieces of a side are the same for every splice of it.
    std::array<std::optional<std::vector<QRectF>>, 2> pathObstaclesBySide;
    const auto pathObstacles = [&](CableSide side) -> const std::vector<QRectF>& {
        std::optional<std::vector<QRectF>>& pieces = pathObstaclesBySide[side == CableSide::a ? 0 : 1];
        if (!pieces) {
            const WirePathMap* paths = wirePathsBySide.find(side);
            pieces = paths ? electricalSpliceReferencePathObstacles(*paths, strokeWidths) : std::vector<QRectF>{};
        }
        return *pieces;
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

        std::vector<QRectF> obstacles = fixedObstacles;
        obstacles.insert(obstacles.end(), placedLabels.begin(), placedLabels.end());
        obstacles.push_back(inflatedRect(pathBounds(splice.circlePath()), clearance));
        const std::vector<QRectF>& pieces = pathObstacles(splice.side());
        obstacles.insert(obstacles.end(), pieces.begin(), pieces.end());

        const std::vector<QRectF> candidates = spliceReferenceCandidates(splice, layout.size());
        const auto chosen = std::find_if(candidates.begin(), candidates.end(),
                                         [&](const QRectF& candidate) { return isClear(candidate, obstacles); });
        const QRectF rect = chosen != candidates.end() ? *chosen : candidates.back();
        placedLabels.push_back(inflatedRect(rect, clearance));
        result[index] = splice.copyWithReferenceLabel(PreparedSpliceReferenceLabel{text, rect.topLeft(), rect});
    }
    return result;
}

void drawPreparedElectricalSpliceReference(QPainter& canvas, const PreparedElectricalSplice& splice) {
    const auto& label = splice.referenceLabel();
    if (!label) return;
    electricalSpliceReferenceTextPainter(label->text).paint(canvas, label->origin);
}

}  // namespace veltrion
