/*
 * Turns heat shrinks fitted on a single wire into sleeves that follow the wire's drawn path.
 * Preparation converts millimetres along the wire into a stretch of the path and stores that piece
 * with its bounds, colour and label; drawing then works from the prepared sleeve alone. A heat
 * shrink that cannot be placed yields no sleeve and is skipped.
 */
#include "painters/wire_heat_shrinks.h"

#include "rendering/drawing_part.h"

#include "painters/wire_paths.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "rendering/path_metrics.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

constexpr double wireSleeveBoundsMargin = 5;
constexpr double labelHeight = 10;

}  // namespace

std::optional<PreparedWireHeatShrink> prepareWireHeatShrink(const HeatShrink& heatShrink, const QPainterPath& wirePath,
                                                            double wireLengthMm) {
    const double lengthMm = heatShrink.lengthMm();
    const double offsetMm = heatShrink.offsetFromCableBodyMm();
    // The wire length must be above zero because it divides below. An offset of zero is valid and
    // starts the sleeve at the path's beginning.
    if (heatShrink.targetType() != HeatShrinkTargetType::wire || !(std::isfinite(wireLengthMm) && wireLengthMm > 0) ||
        !(std::isfinite(lengthMm) && lengthMm > 0) || !(std::isfinite(offsetMm) && offsetMm >= 0)) {
        return std::nullopt;
    }
    const std::optional<PathContour> contour = firstPathContour(wirePath);
    if (!contour) return std::nullopt;
    const double length = contour->length();
    // Positions are shares of the wire's length, so the drawn path need not be to scale. On a 200
    // mm wire drawn 400 long, offset 20 and length 30 give 0.1 and 0.25, the stretch from 40 to
    // 100.
    const double t0 = std::clamp(offsetMm / wireLengthMm, 0.0, 1.0);
    const double t1 = std::clamp((offsetMm + lengthMm) / wireLengthMm, 0.0, 1.0);
    // An offset at or past the wire's end clamps both shares to 1, leaving nothing to draw; a
    // sleeve that only overruns the end is cut there.
    if (!(t0 < t1)) return std::nullopt;

    PreparedWireHeatShrink sleeve;
    sleeve.sleevePath = contour->extract(t0 * length, t1 * length);
    sleeve.bounds = inflatedRect(pathBounds(sleeve.sleevePath), wireSleeveBoundsMargin);
    sleeve.fillColor = heatShrinkSleeveColor(heatShrink.color());
    sleeve.isGreenYellow = heatShrink.color() == HeatShrinkColor::greenYellow;
    // The label sits halfway along the sleeve, at 70 in the example above, turned to the path's
    // direction there and given the drawn length, 60.
    if (const std::optional<PathTangent> middle = contour->tangentAt((t0 * length + t1 * length) / 2)) {
        sleeve.label = prepareHeatShrinkLabel(middle->position, heatShrink.color(), heatShrink.label(), labelHeight,
                                              (t1 - t0) * length,
                                              {.angleRadians = std::atan2(middle->vector.y(), middle->vector.x())});
    }
    return sleeve;
}

std::vector<PreparedWireHeatShrink> prepareWireHeatShrinksForWire(const std::vector<HeatShrink>& heatShrinks,
                                                                  const QString& wireId, const QPainterPath& wirePath,
                                                                  double wireLengthMm) {
    std::vector<PreparedWireHeatShrink> sleeves;
    for (const HeatShrink& heatShrink : heatShrinks) {
        // The size check comes first so that front() is never called on an empty list.
        if (heatShrink.targetType() != HeatShrinkTargetType::wire || heatShrink.wireIds().size() != 1 ||
            heatShrink.wireIds().front() != wireId) {
            continue;
        }
        if (auto sleeve = prepareWireHeatShrink(heatShrink, wirePath, wireLengthMm)) {
            sleeves.push_back(std::move(*sleeve));
        }
    }
    return sleeves;
}

void drawWireHeatShrink(QPainter& canvas, const PreparedWireHeatShrink& sleeve) {
    const DrawingPartScope part(canvas, DrawingPartKind::heatShrink);
    {
        const PainterStateScope state(canvas);
        canvas.setRenderHint(QPainter::Antialiasing, true);
        // The outline goes down before the fill, since both follow the same path and the later
        // stroke covers the earlier.
        canvas.strokePath(sleeve.sleevePath, strokePen(argbColor(sleeve.outlineColor), sleeve.outlineStrokeWidth,
                                                       Qt::RoundCap, Qt::RoundJoin));
        if (sleeve.isGreenYellow) {
            drawGreenYellowWirePattern(canvas, sleeve.sleevePath);
        } else {
            canvas.strokePath(sleeve.sleevePath, strokePen(argbColor(sleeve.fillColor), sleeve.fillStrokeWidth,
                                                           Qt::RoundCap, Qt::RoundJoin));
        }
    }
    drawHeatShrinkLabel(canvas, sleeve.label);
}

void drawWireHeatShrinks(QPainter& canvas, const std::vector<HeatShrink>& heatShrinks, const QString& wireId,
                         const QPainterPath& wirePath, double wireLengthMm) {
    // Sleeves are painted in list order, so a later one covers an earlier one where they overlap.
    for (const PreparedWireHeatShrink& sleeve :
         prepareWireHeatShrinksForWire(heatShrinks, wireId, wirePath, wireLengthMm)) {
        drawWireHeatShrink(canvas, sleeve);
    }
}

}  // namespace veltrion
