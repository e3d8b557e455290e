#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace veltrion {

// How a drawing's production units land in a viewport: one uniform scale
// and the viewport position of the production origin. Immutable.
class ProductionViewportTransform {
public:
    ProductionViewportTransform(double scale, QPointF offset) : scale_(scale), offset_(offset) {}

    double scale() const { return scale_; }
    QPointF offset() const { return offset_; }

    // The transform that shows `bounds` as large as possible, at most at
    // `maximumScale`, inside the viewport less `padding` on every side and
    // centred in the whole viewport. None when the bounds have no extent,
    // the viewport is empty or too small for the padding, or any value is
    // not finite.
    static std::optional<ProductionViewportTransform> resolve(const QRectF& bounds, QSizeF viewportSize,
                                                              double maximumScale, double padding);

    // Translates the canvas by the offset, then scales it.
    void applyToCanvas(QPainter& canvas) const;

    // Both raise an ArgumentError ("must be finite") for a point with a
    // coordinate that is infinite or not a number.
    QPointF productionToPreview(QPointF productionPoint) const;
    QPointF previewToProduction(QPointF previewPoint) const;

    friend bool operator==(const ProductionViewportTransform&, const ProductionViewportTransform&) = default;

private:
    static void requireFinitePoint(QPointF point, const char* name);

    double scale_;
    QPointF offset_;
};

// The fitting every decorator layer does in paint(): resolve the transform
// of `bounds` and paint the layer's production drawing under it, or paint
// nothing when there is no transform.
class ProductionDrawingPainter;
void paintFittedProduction(const ProductionDrawingPainter& layer, QPainter& canvas, QSizeF size,
                           const QRectF& bounds, double maximumScale, double padding);

}  // namespace veltrion
