#include "painters/linear_dimension.h"

#include "rendering/drawing_part.h"
#include "painters/part_geometry.h"

#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"

#include <QPainter>

#include <algorithm>
#include <cmath>


namespace veltrion {

namespace {

constexpr double dimensionLabelPaddingX = 3;
constexpr double dimensionLabelPaddingY = 1;
constexpr double labelCornerRadius = 2;
constexpr double dimensionLabelBackgroundOpacity = 0.94;
constexpr double lineBoundsInflation = 0.5;
constexpr double collisionInflation = 2;

// The rectangle with both points as corners, whichever way they lie.
QRectF normalizedSpan(QPointF a, QPointF b) {
    return QRectF(a, b).normalized();
}

QPointF labelCenter(const LinearDimensionLayout& layout) {
    return QPointF(layout.labelCenterX.value_or((layout.start.x() + layout.end.x()) / 2),
                   layout.lineY() + layout.labelOffset);
}

}  // namespace

DrawingTextStyle dimensionTextStyle() {
    return DrawingTextStyle{.color = argbColor(dimensionColor), .size = 10, .weight = 500, .heightFactor = std::nullopt};
}

DrawingTextLayout dimensionTextPainter(const QString& text) {
    return DrawingTextLayout(text, dimensionTextStyle());
}

QRectF dimensionTextBounds(const LinearDimensionLayout& layout, const DrawingTextLayout& textLayout) {
    const QPointF center = labelCenter(layout);
    const double width = textLayout.width() + 2 * dimensionLabelPaddingX;
    const double height = textLayout.height() + 2 * dimensionLabelPaddingY;
    return QRectF(center.x() - width / 2, center.y() - height / 2, width, height);
}

PreparedLinearDimension prepareLinearDimension(const LinearDimensionLayout& layout) {
    PreparedLinearDimension prepared;
    prepared.textLayout = dimensionTextPainter(layout.text);
    prepared.labelRect = dimensionTextBounds(layout, prepared.textLayout);
    const QRectF line = normalizedSpan(layout.start, layout.end);
    prepared.lineBounds = inflatedRect(line, lineBoundsInflation);
    prepared.contentBounds = rectUnion(inflatedRect(line, linearDimensionTickHalfLength), prepared.labelRect);
    prepared.fullBounds = prepared.contentBounds;
    if (layout.startExtensionOrigin) {
        prepared.fullBounds = rectUnion(
            prepared.fullBounds, inflatedRect(normalizedSpan(*layout.startExtensionOrigin, layout.start), lineBoundsInflation));
    }
    if (layout.endExtensionOrigin) {
        prepared.fullBounds = rectUnion(
            prepared.fullBounds, inflatedRect(normalizedSpan(*layout.endExtensionOrigin, layout.end), lineBoundsInflation));
    }
    return prepared;
}

QRectF linearDimensionLabelBounds(const LinearDimensionLayout& layout) {
    return prepareLinearDimension(layout).labelRect;
}

QRectF linearDimensionLineBounds(const LinearDimensionLayout& layout) {
    return prepareLinearDimension(layout).lineBounds;
}

QRectF linearDimensionContentBounds(const LinearDimensionLayout& layout) {
    return prepareLinearDimension(layout).contentBounds;
}

QRectF linearDimensionCollisionBounds(const LinearDimensionLayout& layout) {
    return inflatedRect(linearDimensionContentBounds(layout), collisionInflation);
}

QRectF linearDimensionBounds(const LinearDimensionLayout& layout) {
    return prepareLinearDimension(layout).fullBounds;
}

LinearDimensionLayout shiftLinearDimension(const LinearDimensionLayout& layout, double dy) {
    const QPointF delta(0, dy);
    LinearDimensionLayout shifted = layout;
    shifted.start += delta;
    shifted.end += delta;
    if (shifted.startExtensionOrigin) *shifted.startExtensionOrigin += delta;
    if (shifted.endExtensionOrigin) *shifted.endExtensionOrigin += delta;
    return shifted;
}

void DimensionLineGaps::add(const QRectF& textBounds) {
    if (!isFiniteRect(textBounds) || textBounds.isEmpty()) return;
    texts_.add(inflatedRect(textBounds, margin));
}

std::vector<std::pair<QPointF, QPointF>> DimensionLineGaps::pieces(QPointF from, QPointF to, const QRectF& own) const {
    // The stretches of the segment, as parameters from 0 at `from` to 1 at
    // `to`, that lie inside a grown text.
    std::vector<std::pair<double, double>> cuts;
    const QRectF grownOwn = own.isNull() ? QRectF() : inflatedRect(own, margin);
    const QPointF delta = to - from;
    if (!texts_.empty() && std::isfinite(delta.x()) && std::isfinite(delta.y())) {
        texts_.forEachNear(QRectF(from, to).normalized(), [&](std::size_t, const QRectF& text) {
            if (!own.isNull() && text == grownOwn) return;
            // The segment clipped to the rectangle, one axis at a time.
            double enter = 0;
            double leave = 1;
            const auto clip = [&](double start, double change, double low, double high) {
                if (change == 0) {
                    if (start <= low || start >= high) leave = -1;
                    return;
                }
                double a = (low - start) / change;
                double b = (high - start) / change;
                if (a > b) std::swap(a, b);
                enter = std::max(enter, a);
                leave = std::min(leave, b);
            };
            clip(from.x(), delta.x(), text.left(), text.right());
            clip(from.y(), delta.y(), text.top(), text.bottom());
            if (enter < leave) cuts.emplace_back(enter, leave);
        });
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<std::pair<QPointF, QPointF>> result;
    double at = 0;
    for (const auto& [enter, leave] : cuts) {
        if (enter > at) result.emplace_back(from + delta * at, from + delta * enter);
        at = std::max(at, leave);
    }
    if (at < 1) result.emplace_back(from + delta * at, to);
    return result;
}

namespace {

void drawDimension(QPainter& canvas, const LinearDimensionLayout& layout, const DimensionLineGaps* gaps) {
    const PreparedLinearDimension prepared = prepareLinearDimension(layout);
    const DrawingPartScope part(canvas, DrawingPartKind::dimension);
    const PainterStateScope state(canvas);
    canvas.setPen(strokePen(argbColor(dimensionColor), 1));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawLine(layout.start, layout.end);
    for (const QPointF& point : {layout.start, layout.end}) {
        canvas.drawLine(QPointF(point.x(), point.y() - linearDimensionTickHalfLength), QPointF(point.x(), point.y() + linearDimensionTickHalfLength));
    }
    for (const auto& [origin, end] : {std::pair{layout.startExtensionOrigin, layout.start},
                                      std::pair{layout.endExtensionOrigin, layout.end}}) {
        if (!origin) continue;
        if (!gaps || gaps->empty()) {
            canvas.drawLine(end, *origin);
            continue;
        }
        for (const auto& [a, b] : gaps->pieces(end, *origin, prepared.labelRect)) canvas.drawLine(a, b);
    }

    // The background hides the line where the label sits on it.
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(withOpacity(QColor(Qt::white), dimensionLabelBackgroundOpacity));
    canvas.drawRoundedRect(prepared.labelRect, labelCornerRadius, labelCornerRadius);

    const QPointF center = labelCenter(layout);
    prepared.textLayout.paint(canvas, QPointF(center.x() - prepared.textLayout.width() / 2,
                                              center.y() - prepared.textLayout.height() / 2));
}

}  // namespace

void drawLinearDimension(QPainter& canvas, const LinearDimensionLayout& layout) {
    drawDimension(canvas, layout, nullptr);
}

void drawLinearDimension(QPainter& canvas, const LinearDimensionLayout& layout, const DimensionLineGaps& gaps) {
    drawDimension(canvas, layout, &gaps);
}

}  // namespace veltrion
