/*
 * Works out the rectangle a twisted group of wires covers between the two ends of its twist. The
 * conductor path of each member is cut to the stretch between the two x positions, which are found
 * by bisection along the path, and the stroked bounds of these pieces are united. One memo of
 * curve lengths serves the whole group, and a single unusable member means no envelope at all.
 */
#include "painters/prepared_wire_group_envelope.h"

#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "rendering/path_metrics.h"

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

// For a contour 400 units long, 18 halvings leave an interval of about 0.0015 units.
constexpr int envelopeBisectionSteps = 18;

// The arc length at which a contour that runs one way in x reaches x, by a
// fixed number of bisection steps (precise to length / 2^18).
double distanceForX(const PathContour& contour, double x) {
    const QPointF start = contour.positionAt(0).value_or(QPointF());
    const QPointF end = contour.positionAt(contour.length()).value_or(QPointF());
    const bool runsRightwards = start.x() <= end.x();
    double low = 0;
    double high = contour.length();
    for (int step = 0; step < envelopeBisectionSteps; ++step) {
        const double middle = (low + high) / 2;
        const bool leftOfTarget = contour.positionAt(middle).value_or(QPointF()).x() < x;
        // True when the target lies further along, whichever way the contour runs. Going from x
        // 100 to 0 with target 30, a middle at x 50 is not left of the target and the contour does
        // not run rightwards, so the search goes on in the later half.
        if (leftOfTarget == runsRightwards) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return (low + high) / 2;
}

}  // namespace

std::optional<QPainterPath> pathBetweenX(const QPainterPath& path, double x1, double x2, CurveLengthMemo* memo) {
    const std::optional<PathContour> contour = firstPathContour(path, memo);
    // Written as a negated comparison so that a length that is not a number is refused too.
    if (!contour || !(contour->length() > 0)) return std::nullopt;
    const double d1 = distanceForX(*contour, x1);
    const double d2 = distanceForX(*contour, x2);
    // On a contour running leftwards the smaller x has the larger distance, so the two are put in
    // order before cutting.
    return contour->extract(std::min(d1, d2), std::max(d1, d2));
}

std::optional<PreparedWireGroupEnvelope> prepareWireGroupEnvelope(const std::vector<QString>& memberIds,
                                                                  const WirePathMap& conductorPathsByWireId,
                                                                  const WireValueMap& strokeWidthsByWireId,
                                                                  QPointF twistEnd, QPointF twistStart,
                                                                  double visualBreakoutLength,
                                                                  double breakoutLengthMm) {
    // Both lengths divide later: neither may be zero.
    if (!std::isfinite(visualBreakoutLength) || !(visualBreakoutLength > 0) || !std::isfinite(breakoutLengthMm) ||
        !(breakoutLengthMm > 0)) {
        return std::nullopt;
    }
    if (memberIds.empty()) return std::nullopt;
    std::optional<QRectF> bounds;
    // The members' twists repeat the same curves.
    CurveLengthMemo memo;
    for (const QString& id : memberIds) {
        const QPainterPath* path = conductorPathsByWireId.find(id);
        const double* strokeWidth = strokeWidthsByWireId.find(id);
        if (path == nullptr || strokeWidth == nullptr || !(*strokeWidth > 0)) return std::nullopt;
        const std::optional<QPainterPath> piece = pathBetweenX(*path, twistStart.x(), twistEnd.x(), &memo);
        if (!piece) return std::nullopt;
        const QRectF stroked = strokedPathBounds(*piece, *strokeWidth);
        bounds = bounds ? rectUnion(*bounds, stroked) : stroked;
    }
    // The bounds are set here: the list is not empty, and each pass of the loop either sets them
    // or returns.
    if (isEmptyRect(*bounds)) return std::nullopt;
    return PreparedWireGroupEnvelope{.twistStart = twistStart,
                                     .twistEnd = twistEnd,
                                     .visualBreakoutLength = visualBreakoutLength,
                                     .breakoutLengthMm = breakoutLengthMm,
                                     .bounds = *bounds};
}

}  // namespace veltrion
