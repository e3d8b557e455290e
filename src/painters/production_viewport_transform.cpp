/*
 * Fits a drawing's bounds into a viewport and converts points between the two coordinate systems.
 * A transform is resolved from bounds, viewport size, largest scale and padding, and is then
 * applied to a canvas or used to map single points, both by the same rule: scale first, then add
 * the offset. Input that cannot be fitted gives no transform, and then nothing is painted.
 */
#include "painters/production_viewport_transform.h"

#include "rendering/drawing_paint.h"
#include "rendering/production_drawing_painter.h"
#include "utils/errors.h"
#include "utils/number_text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veltrion {

std::optional<ProductionViewportTransform> ProductionViewportTransform::resolve(const QRectF& bounds,
                                                                                QSizeF viewportSize,
                                                                                double maximumScale,
                                                                                double padding) {
    const double left = bounds.left();
    const double right = bounds.right();
    const double top = bounds.top();
    const double bottom = bounds.bottom();
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom) ||
        !(left < right) || !(top < bottom))
        return std::nullopt;
    const double w = viewportSize.width();
    const double h = viewportSize.height();
    if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0) || !(h > 0)) return std::nullopt;
    if (!std::isfinite(padding) || !(padding >= 0) || !std::isfinite(maximumScale) || !(maximumScale > 0))
        return std::nullopt;
    const double availableWidth = w - 2 * padding;
    const double availableHeight = h - 2 * padding;
    if (!std::isfinite(availableWidth) || !std::isfinite(availableHeight) || !(availableWidth > 0) ||
        !(availableHeight > 0))
        return std::nullopt;
    const double width = right - left;
    const double height = bottom - top;
    // Bounds of 400 by 100 in a viewport of 300 by 200 with padding 10 and largest scale 2 give
    // min(2, 280 / 400, 180 / 100) = 0.7.
    const double scale = std::min({maximumScale, availableWidth / width, availableHeight / height});
    if (!std::isfinite(scale) || !(scale > 0)) return std::nullopt;
    // Centres in the full viewport; the padding has already had its effect through the scale. In
    // the example above with left at 50, x is (300 - 280) / 2 - 35 = -25, which puts the left edge
    // at 10.
    const QPointF offset((w - width * scale) / 2 - left * scale, (h - height * scale) / 2 - top * scale);
    if (!std::isfinite(offset.x()) || !std::isfinite(offset.y())) return std::nullopt;
    return ProductionViewportTransform(scale, offset);
}

void ProductionViewportTransform::applyToCanvas(QPainter& canvas) const {
    // The order matters: QPainter applies the later call to points first, so they are scaled and
    // then moved, as in productionToPreview. Swapped, the offset would be scaled as well.
    canvas.translate(offset_);
    canvas.scale(scale_, scale_);
}

void ProductionViewportTransform::requireFinitePoint(QPointF point, const char* name) {
    if (std::isfinite(point.x()) && std::isfinite(point.y())) return;
    throw ArgumentError(QString::fromLatin1(name), QStringLiteral("must be finite"),
                        ErrorValue::raw(QStringLiteral("Offset(%1, %2)")
                                            .arg(doubleToText(point.x()), doubleToText(point.y()))));
}

QPointF ProductionViewportTransform::productionToPreview(QPointF productionPoint) const {
    requireFinitePoint(productionPoint, "productionPoint");
    return offset_ + productionPoint * scale_;
}

QPointF ProductionViewportTransform::previewToProduction(QPointF previewPoint) const {
    requireFinitePoint(previewPoint, "previewPoint");
    // The exact reverse of productionToPreview, up to rounding. A scale from resolve is above
    // zero, so the division is defined for it.
    return (previewPoint - offset_) / scale_;
}

void paintFittedProduction(const ProductionDrawingPainter& layer, QPainter& canvas, QSizeF size,
                           const QRectF& bounds, double maximumScale, double padding) {
    const auto transform = ProductionViewportTransform::resolve(bounds, size, maximumScale, padding);
    if (!transform) return;
    // Taken before the transform is applied, so that the caller gets its canvas back without the
    // fitting.
    const PainterStateScope state(canvas);
    transform->applyToCanvas(canvas);
    layer.paintProductionLogical(canvas);
}

}  // namespace veltrion
