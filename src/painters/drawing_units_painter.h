#pragma once

#include "rendering/production_drawing_painter.h"
#include "rendering/drawing_text.h"

#include <QString>

#include <memory>

namespace veltrion {

// The layer that adds the units note ("All dimensions in mm/mm²")
// right-aligned under the layer below. Its text is laid out once, in the
// constructor, so that a stack can be painted on any thread.
class DrawingUnitsPainter final : public ProductionDrawingPainter {
public:
    static constexpr double kMaximumScale = 1.0;
    static constexpr double kPadding = 16;
    static constexpr double kGap = 8;

    // inner must not be null.
    DrawingUnitsPainter(std::shared_ptr<const ProductionDrawingPainter> inner, QString text);

    const std::shared_ptr<const ProductionDrawingPainter>& inner() const { return inner_; }
    const QString& text() const { return text_; }
    const DrawingTextLayout& textPainter() const { return textPainter_; }

    // The note's rectangle: right edge on the inner bounds' right edge, top
    // kGap below their bottom, the size of the laid-out text.
    QRectF labelBounds() const;

    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const ProductionDrawingPainter& previous) const override;
    void paintProductionLogical(QPainter& canvas) const override;
    QRectF productionVisualBounds() const override;
    QSizeF productionLogicalSize() const override;

private:
    std::shared_ptr<const ProductionDrawingPainter> inner_;
    QString text_;
    DrawingTextLayout textPainter_;
    QRectF labelBounds_;
    QRectF bounds_;
};

}  // namespace veltrion
