#pragma once

#include <QBrush>
#include <QColor>
#include <QLinearGradient>
#include <QPen>
#include <QPointF>

#include <cstdint>
#include <initializer_list>
#include <vector>

class QPainter;

namespace veltrion {

// Saves the painter's state and restores it when the scope ends, on every
// way out of it.
class PainterStateScope {
public:
    explicit PainterStateScope(QPainter& painter);
    ~PainterStateScope();

    PainterStateScope(const PainterStateScope&) = delete;
    PainterStateScope& operator=(const PainterStateScope&) = delete;

private:
    QPainter& painter_;
};

// Colours are written 0xAARRGGBB.
QColor argbColor(std::uint32_t argb);
std::uint32_t toArgb(const QColor& color);

// The WCAG 2.0 relative luminance of an ARGB colour (0 black .. 1 white);
// alpha is ignored.
double relativeLuminance(std::uint32_t argb);

// The colour with its alpha replaced by `opacity` (0..1, clamped).
QColor withOpacity(const QColor& color, double opacity);
QColor withOpacity(std::uint32_t argb, double opacity);
// (Without this, Qt::white would pick the integer overload.)
QColor withOpacity(Qt::GlobalColor color, double opacity);

// A stroke of the drawing: caps flat and joins mitred with a miter limit of
// 4 unless stated (QPen's defaults are square caps, bevel joins and a limit
// of 2); never cosmetic; solid (the drawing draws its dashes by hand).
struct StrokeStyle {
    double width = 1.0;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
};
QPen strokePen(const QBrush& brush, StrokeStyle style);
QPen strokePen(const QColor& color, double width, Qt::PenCapStyle cap = Qt::FlatCap,
               Qt::PenJoinStyle join = Qt::MiterJoin);

// A colour stop of a gradient.
struct GradientStop {
    double position;  // 0..1
    QColor color;
};

// A linear gradient from `start` to `end` in logical coordinates. Colours
// without stops are spread evenly. Clamped (the end colours continue
// beyond the ends) or repeating.
enum class GradientTileMode { clamp, repeat };
QLinearGradient linearGradient(QPointF start, QPointF end, const std::vector<QColor>& colors,
                               GradientTileMode mode = GradientTileMode::clamp);
QLinearGradient linearGradient(QPointF start, QPointF end, const std::vector<GradientStop>& stops,
                               GradientTileMode mode = GradientTileMode::clamp);

// Prepares a painter for drawing: anti-aliasing of shapes and text and
// smooth image scaling on.
void prepareDrawingPainter(QPainter& painter);

// Rotates the painter by the drawing's clockwise radians.
void rotateRadians(QPainter& painter, double radians);

}  // namespace veltrion
