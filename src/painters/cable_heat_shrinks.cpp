#include "painters/cable_heat_shrinks.h"

#include "rendering/drawing_part.h"

#include "painters/part_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <functional>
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

namespace {

}  // namespace

QString cableSleeveOwner(CableSide side, std::size_t index) {
    return QStringLiteral("cable sleeve %1%2").arg(side == CableSide::a ? u'A' : u'B').arg(index + 1);
}

std::optional<PreparedHeatShrinkLabel> cableHeatShrinkLabelClearOf(const PreparedCableHeatShrink& sleeve,
                                                                   std::span<const QRectF> obstacles) {
    return cableHeatShrinkLabelClearOf(sleeve, [&](const QRectF& text) {
        return std::any_of(obstacles.begin(), obstacles.end(),
                           [&](const QRectF& obstacle) { return isFiniteRect(obstacle) && rectsOverlap(text, obstacle); });
    });
}

std::optional<PreparedHeatShrinkLabel> cableHeatShrinkLabelClearOf(
    const PreparedCableHeatShrink& sleeve, const std::function<bool(const QRectF& text)>& taken) {
    std::optional<PreparedHeatShrinkLabel> label = sleeve.label;
    if (!label || label->angleRadians != 0) return label;
    const QRectF local = label->localBounds();
    const auto textAt = [&](QPointF centre) { return inflatedRect(local.translated(centre), 1); };
    const auto isFree = [&](const QRectF& text) { return !taken(text); };
    if (isFree(textAt(label->position))) return label;
    const QRectF inside = sleeve.sleeveRRect.rect;
    const double step = local.height() + 2;
    if (!(step > 0) || !std::isfinite(step)) return label;
    for (int k = 1;; ++k) {
        bool within = false;
        for (const double sign : {-1.0, 1.0}) {
            const QPointF centre = label->position + QPointF(0, sign * step * k);
            const QRectF text = textAt(centre);
            if (text.top() < inside.top() || text.bottom() > inside.bottom()) continue;
            within = true;
            if (isFree(text)) {
                label->position = centre;
                return label;
            }
        }
        if (!within) return label;
    }
}

std::vector<std::optional<PreparedHeatShrinkLabel>> laterCableHeatShrinkLabels(
    const QRectF& bodyRect, const std::vector<HeatShrink>& heatShrinks, CableSide side, double jacketBodyLength,
    const std::function<bool(std::size_t index, const QRectF& text)>& taken) {
    const std::vector<PreparedCableHeatShrink> sleeves =
        prepareCableHeatShrinks(bodyRect, heatShrinks, side, jacketBodyLength);
    std::vector<std::optional<PreparedHeatShrinkLabel>> labels;
    labels.reserve(sleeves.size());
    for (std::size_t i = 0; i < sleeves.size(); ++i) {
        const PreparedCableHeatShrink& sleeve = sleeves[i];
        std::optional<PreparedHeatShrinkLabel> label =
            cableHeatShrinkLabelClearOf(sleeve, [&](const QRectF& text) { return taken(i, text); });
        // Drawn after the wires, which leave the jacket under the sleeve: a
        // plate of the sleeve's colour keeps the label readable where they
        // run under it (and shows nothing where they do not).
        if (label && !label->backgroundColor && !label->haloColor && !sleeve.isGreenYellow) {
            label->backgroundColor = argbColor(sleeve.fillColor);
        }
        labels.push_back(std::move(label));
    }
    return labels;
}

void drawLaterCableHeatShrinkLabels(QPainter& canvas, CableSide side,
                                    const std::vector<std::optional<PreparedHeatShrinkLabel>>& labels) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const DrawingPartScope part(canvas, DrawingPartKind::heatShrink, cableSleeveOwner(side, i));
        drawHeatShrinkLabel(canvas, labels[i]);
    }
}

QRectF heatShrinkLabelRect(const PreparedHeatShrinkLabel& label) {
    QTransform turned;
    turned.translate(label.position.x(), label.position.y());
    turned.rotateRadians(label.angleRadians);
    const QRectF local = label.backgroundColor ? label.plateBounds() : label.localBounds();
    return inflatedRect(turned.mapRect(local), label.haloColor ? label.haloWidth / 2 : 0);
}

void drawCableHeatShrinks(QPainter& canvas, const QRectF& bodyRect, const std::vector<HeatShrink>& heatShrinks,
                          CableSide side, double jacketBodyLength, CableHeatShrinkLabels labels) {
    const std::vector<PreparedCableHeatShrink> sleeves =
        prepareCableHeatShrinks(bodyRect, heatShrinks, side, jacketBodyLength);
    for (std::size_t i = 0; i < sleeves.size(); ++i) {
        const PreparedCableHeatShrink& sleeve = sleeves[i];
        const DrawingPartScope part(canvas, DrawingPartKind::heatShrink,
                                    labels == CableHeatShrinkLabels::later ? cableSleeveOwner(side, i) : QString());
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
        if (labels == CableHeatShrinkLabels::drawn) drawHeatShrinkLabel(canvas, sleeve.label);
    }
}

}  // namespace veltrion
