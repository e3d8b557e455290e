#include "painters/cable_heat_shrinks.h"

#include "rendering/drawing_part.h"

#include "painters/part_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace veltrion {

std::optional<PreparedCableHeatShrink> prepareCableHeatShrink(const QRectF& bodyRect, const HeatShrink& heatShrink,
                                                              CableSide side, double jacketBodyLength) {
    if (heatShrink.targetType() != HeatShrinkTargetType::cable) return std::nullopt;
    const double lengthMm = heatShrink.lengthMm();
    const double offsetMm = heatShrink.offsetFromCableBodyMm();
    if (isEmptyRect(bodyRect) || !(std::isfinite(jacketBodyLength) && jacketBodyLength > 0) ||
        !(std::isfinite(lengthMm) && lengthMm > 0) || !std::isfinite(offsetMm)) {
        return std::nullopt;
    }
    const double scale = bodyRect.width() / jacketBodyLength;
    if (!(std::isfinite(scale) && scale > 0)) return std::nullopt;

    const double x0 = side == CableSide::a ? bodyRect.left() + offsetMm * scale
                                           : bodyRect.right() - offsetMm * scale - lengthMm * scale;
    const QRectF rect(QPointF(x0, bodyRect.top() - PreparedCableHeatShrink::overhang),
                      QPointF(x0 + lengthMm * scale, bodyRect.bottom() + PreparedCableHeatShrink::overhang));
    if (!isFiniteRect(rect) || isEmptyRect(rect)) return std::nullopt;

    PreparedCableHeatShrink sleeve;
    sleeve.sleeveRRect = RoundedRect{rect, PreparedCableHeatShrink::cornerRadius};
    sleeve.bounds = rect;
    sleeve.fillColor = heatShrinkSleeveColor(heatShrink.color());
    sleeve.isGreenYellow = heatShrink.color() == HeatShrinkColor::greenYellow;
    sleeve.label = prepareHeatShrinkLabel(rect.center(), heatShrink.color(), heatShrink.label(), rect.height(),
                                          rect.width());
    return sleeve;
}

std::vector<PreparedCableHeatShrink> prepareCableHeatShrinks(const QRectF& bodyRect,
                                                             const std::vector<HeatShrink>& heatShrinks,
                                                             CableSide side, double jacketBodyLength) {
    std::vector<PreparedCableHeatShrink> sleeves;
    for (const HeatShrink& heatShrink : heatShrinks) {
        if (auto sleeve = prepareCableHeatShrink(bodyRect, heatShrink, side, jacketBodyLength)) {
            sleeves.push_back(std::move(*sleeve));
        }
    }
    return sleeves;
}

void drawCableHeatShrinks(QPainter& canvas, const QRectF& bodyRect, const std::vector<HeatShrink>& heatShrinks,
                          CableSide side, double jacketBodyLength) {
    for (const PreparedCableHeatShrink& sleeve : prepareCableHeatShrinks(bodyRect, heatShrinks, side, jacketBodyLength)) {
        const DrawingPartScope part(canvas, DrawingPartKind::heatShrink);
        {
            const PainterStateScope state(canvas);
            canvas.setRenderHint(QPainter::Antialiasing, true);
            canvas.fillPath(sleeve.sleeveRRect.toPath(), argbColor(sleeve.outlineColor));
            const RoundedRect inner{inflatedRect(sleeve.sleeveRRect.rect, -sleeve.outlineWidth),
                                    sleeve.sleeveRRect.radius - sleeve.outlineWidth};
            if (!isEmptyRect(inner.rect)) {
                if (sleeve.isGreenYellow) {
                    drawGreenYellowShapePattern(canvas, inner.toPath(), inner.rect);
                } else {
                    canvas.fillPath(inner.toPath(), argbColor(sleeve.fillColor));
                }
            }
        }
        drawHeatShrinkLabel(canvas, sleeve.label);
    }
}

}  // namespace veltrion
