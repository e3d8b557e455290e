/*
 * Turns the drawing's packed colours, stroke styles, colour stops and radians into Qt colours,
 * pens, gradients and painter state. Overloads funnel into one implementation each: opacity
 * variants convert to QColor first, a pen's colour is wrapped in a brush, and evenly spread
 * colours become explicit stops. Nothing is kept between calls; only the state scope holds a
 * reference, so its painter must outlive it.
 */
#include "rendering/drawing_paint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veltrion {

PainterStateScope::PainterStateScope(QPainter& painter) : painter_(painter) {
    painter_.save();
}

PainterStateScope::~PainterStateScope() {
    painter_.restore();
}

QColor argbColor(std::uint32_t argb) {
    return QColor::fromRgba(static_cast<QRgb>(argb));
}

std::uint32_t toArgb(const QColor& color) {
    return static_cast<std::uint32_t>(color.rgba());
}

double relativeLuminance(std::uint32_t argb) {
    const auto linear = [](unsigned channel) {
        const double c = channel / 255.0;
        // Undoes the sRGB gamma, because the weights below, which add up to 1, apply to linear
        // light: a channel of 0x80 is about 0.502 as stored but about 0.216 linear.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear((argb >> 16) & 0xFF) + 0.7152 * linear((argb >> 8) & 0xFF) + 0.0722 * linear(argb & 0xFF);
}

QColor withOpacity(const QColor& color, double opacity) {
    // std::clamp would pass NaN through and its rounding has no defined result, so NaN becomes
    // fully transparent.
    const double clamped = std::isnan(opacity) ? 0.0 : std::clamp(opacity, 0.0, 1.0);
    QColor result = color.toRgb();
    // Rounded, not truncated: 0.5 gives 127.5 and so an alpha of 128.
    result.setAlpha(static_cast<int>(std::lround(clamped * 255.0)));
    return result;
}

QColor withOpacity(std::uint32_t argb, double opacity) {
    return withOpacity(argbColor(argb), opacity);
}

QColor withOpacity(Qt::GlobalColor color, double opacity) {
    return withOpacity(QColor(color), opacity);
}

QPen strokePen(const QBrush& brush, StrokeStyle style) {
    QPen pen(brush, style.width, Qt::SolidLine, style.cap, style.join);
    pen.setMiterLimit(4.0);
    pen.setCosmetic(false);
    return pen;
}

QPen strokePen(const QColor& color, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
    return strokePen(QBrush(color), StrokeStyle{.width = width, .cap = cap, .join = join});
}

QLinearGradient linearGradient(QPointF start, QPointF end, const std::vector<QColor>& colors,
                               GradientTileMode mode) {
    std::vector<GradientStop> stops;
    stops.reserve(colors.size());
    const std::size_t count = colors.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Three colours land at 0, 0.5 and 1; a single one would divide by zero, so it sits at 0.
        const double position = count == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(count - 1);
        stops.push_back({position, colors[i]});
    }
    return linearGradient(start, end, stops, mode);
}

QLinearGradient linearGradient(QPointF start, QPointF end, const std::vector<GradientStop>& stops,
                               GradientTileMode mode) {
    QLinearGradient gradient(start, end);
    gradient.setCoordinateMode(QGradient::LogicalMode);
    gradient.setSpread(mode == GradientTileMode::repeat ? QGradient::RepeatSpread : QGradient::PadSpread);
    QGradientStops qtStops;
    for (const GradientStop& stop : stops) {
        // Qt refuses stop positions outside 0..1, so a stop at 1.2 moves to the end instead of
        // being lost.
        qtStops.append({std::clamp(stop.position, 0.0, 1.0), stop.color});
    }
    if (qtStops.size() == 1) {
        qtStops.append({1.0, qtStops.front().second});
    }
    gradient.setStops(qtStops);
    return gradient;
}

void prepareDrawingPainter(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void rotateRadians(QPainter& painter, double radians) {
    // QPainter takes degrees: pi / 2 becomes 90.
    painter.rotate(radians * 180.0 / std::numbers::pi);
}

}  // namespace veltrion
