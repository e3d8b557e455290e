/*
 * Gives decorator tests a painter with fully predictable output: both paint entry points end in
 * the same flat fill, and the visual bounds equal the filled area.
 */
#pragma once

#include "rendering/production_drawing_painter.h"
#include "rendering/drawing_paint.h"

#include <QPainter>

namespace veltrion {

// A bottom layer for decorator tests: a filled rectangle over its bounds.
class BoxLayer final : public ProductionDrawingPainter {
public:
    explicit BoxLayer(QRectF bounds, std::uint32_t argb = 0xFF1565C0) : bounds_(bounds), argb_(argb) {}

    void paint(QPainter& canvas, QSizeF) const override { paintProductionLogical(canvas); }
    bool shouldRepaint(const ProductionDrawingPainter& previous) const override {
        // Compares identity, not values: another layer with equal bounds and colour still asks for
        // a repaint, as does a painter of another type.
        return dynamic_cast<const BoxLayer*>(&previous) != this;
    }
    void paintProductionLogical(QPainter& canvas) const override { canvas.fillRect(bounds_, argbColor(argb_)); }
    QRectF productionVisualBounds() const override { return bounds_; }
    QSizeF productionLogicalSize() const override { return bounds_.size(); }

private:
    QRectF bounds_;
    std::uint32_t argb_;
};

}  // namespace veltrion
