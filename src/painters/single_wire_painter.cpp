/*
 * Paints a prepared single wire in layers: insulation, terminations and label, then the dimensions
 * on top. An end attached to a connector gives up its last stretch to a route that
 * paintConnectorRoute draws with the same stroke, and the attached flags decide what that end
 * still shows. singleWireTextRects repeats the conditions of paint to report where the texts land,
 * so the two must change together. Both take the length dimension from paintedLengthDimension.
 */
#include "painters/single_wire_painter.h"

#include "painters/linear_dimension.h"
#include "painters/wire_termination_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_part.h"
#include "utils/text.h"

#include <QPainter>

namespace veltrion {

namespace {

constexpr ArgbColor singleWireOutlineColor = 0xFF263238;
// The insulation and the length dimension both use this inset, which keeps the extension line on
// the drawn end of the wire.
constexpr double attachedInset = 36;
constexpr int gradientRepeats = 12;

// Several colours repeat along the wire, 12 times each.
QBrush insulationBrush(const PreparedSingleWire& wire) {
    // The wire needs at least one colour, as front() is undefined on an empty list.
    const std::vector<ArgbColor>& colors = wire.color.colors();
    if (colors.size() < 2) return QBrush(argbColor(colors.front()));
    const std::size_t count = gradientRepeats * colors.size();
    std::vector<GradientStop> stops;
    stops.reserve(count);
    // Two colours give 24 stops at 0, 1/23, 2/23 and so on up to 1, taking the colours in turn.
    // From two colours on, count is at least 24, so the divisor is never zero.
    for (std::size_t k = 0; k < count; ++k) {
        stops.push_back({static_cast<double>(k) / static_cast<double>(count - 1), argbColor(colors[k % colors.size()])});
    }
    // Spans the full wire, not the shortened insulation, so attaching an end leaves the colours
    // where they were.
    return QBrush(linearGradient(wire.start, wire.end, stops, GradientTileMode::repeat));
}

void strokeWire(QPainter& canvas, const QPainterPath& path, double strokeWidth, const QBrush& colour) {
    // Two wider than the colour painted over it, so an edge of 1 shows on both sides.
    canvas.strokePath(path, strokePen(argbColor(singleWireOutlineColor), strokeWidth + 2, Qt::RoundCap));
    canvas.strokePath(path, strokePen(colour, StrokeStyle{.width = strokeWidth, .cap = Qt::RoundCap}));
}

}  // namespace

void SingleWirePainter::paint(QPainter& canvas, const PreparedSingleWire& wire, bool attachedA,
                              bool attachedB) const {
    const PainterStateScope state(canvas);
    std::optional<DrawingPartScope> part;
    part.emplace(canvas, DrawingPartKind::wire, wire.id);
    QPainterPath insulation(QPointF(wire.start.x() + (attachedA ? attachedInset : 0), wire.start.y()));
    insulation.lineTo(wire.end.x() - (attachedB ? attachedInset : 0), wire.end.y());
    strokeWire(canvas, insulation, wire.strokeWidth, insulationBrush(wire));

    // An attached end passes this default and no preparation, so one call covers every combination
    // of ends.
    const WireTermination none;
    const std::shared_ptr<WireTermination> terminationA = wire.terminationA.createTermination();
    const std::shared_ptr<WireTermination> terminationB = wire.terminationB.createTermination();
    drawWireTerminations(canvas, attachedA ? none : *terminationA, attachedB ? none : *terminationB,
                         attachedA ? std::nullopt : std::optional(wire.terminationA.preparation),
                         attachedB ? std::nullopt : std::optional(wire.terminationB.preparation), wire.start.y(),
                         wire.start.x(), wire.end.x(), wire.terminationA.terminationLengthMm,
                         wire.terminationB.terminationLengthMm);

    if (!isBlank(wire.customLabel)) {
        const DrawingTextLayout label = singleWireLabelPainter(wire.customLabel);
        label.paint(canvas, wire.labelCenter - QPointF(label.width() / 2, label.height() / 2));
    }
    // Ends the wire's part before the dimensions, which open parts of their own kind.
    part.reset();
    if (wire.showsDimensions) {
        paintDimension(canvas, paintedLengthDimension(wire, attachedA, attachedB));
        for (const PreparedSingleWireDimension& dimension : wire.preparationDimensions) {
            const bool attached = dimension.side == CableSide::a ? attachedA : attachedB;
            if (!attached) paintDimension(canvas, dimension);
        }
    }
}

PreparedSingleWireDimension paintedLengthDimension(const PreparedSingleWire& wire, bool attachedA, bool attachedB) {
    // An attached end's wire stops short where its route takes over, and
    // the route leaves it bending away towards the cavity: the length's
    // extension line at that end reaches the wire where it is drawn
    // straight, at the joint with the route.
    PreparedSingleWireDimension length = wire.lengthDimension;
    // The inset takes A as the left end and B as the right. For a dimension from 0 to 400 on such
    // a wire, attaching A moves the start to 36 and the label by 18; with both ends attached the
    // shifts cancel and the label stays.
    if (attachedA) length.start = QPointF(wire.start.x() + attachedInset, wire.start.y());
    if (attachedB) length.end = QPointF(wire.end.x() - attachedInset, wire.end.y());
    // The label stays in the middle of the line.
    length.labelRect.translate(
        ((length.start.x() + length.end.x()) - (wire.lengthDimension.start.x() + wire.lengthDimension.end.x())) / 2, 0);
    return length;
}

std::vector<QRectF> singleWireTextRects(const PreparedSingleWire& wire, bool attachedA, bool attachedB) {
    std::vector<QRectF> rects;
    // The same tests as in paint, so a blank label or hidden dimensions add no box.
    if (!isBlank(wire.customLabel)) {
        // Laid out once as the wire was prepared.
        const QSizeF size = wire.labelSize.isEmpty() ? singleWireLabelPainter(wire.customLabel).size() : wire.labelSize;
        rects.push_back(QRectF(wire.labelCenter - QPointF(size.width() / 2, size.height() / 2), size));
    }
    if (wire.showsDimensions) {
        rects.push_back(paintedLengthDimension(wire, attachedA, attachedB).labelRect);
        for (const PreparedSingleWireDimension& dimension : wire.preparationDimensions) {
            const bool attached = dimension.side == CableSide::a ? attachedA : attachedB;
            if (!attached) rects.push_back(dimension.labelRect);
        }
    }
    return rects;
}

void SingleWirePainter::paintConnectorRoute(QPainter& canvas, const PreparedSingleWire& wire,
                                            const QPainterPath& route) const {
    const DrawingPartScope part(canvas, DrawingPartKind::wire, wire.id);
    const PainterStateScope state(canvas);
    // A plain brush, since the gradient of a multicoloured wire is laid out along the straight
    // wire and would not follow the route.
    strokeWire(canvas, route, wire.strokeWidth, QBrush(argbColor(wire.color.colors().front())));
}

void SingleWirePainter::paintDimension(QPainter& canvas, const PreparedSingleWireDimension& dimension) const {
    const DrawingPartScope part(canvas, DrawingPartKind::dimension);
    const PainterStateScope state(canvas);
    canvas.setPen(strokePen(argbColor(dimensionColor), 1));
    const QPointF lineStart(dimension.start.x(), dimension.lineY);
    const QPointF lineEnd(dimension.end.x(), dimension.lineY);
    // The extension lines keep the x of the measured points, so they are vertical even when start
    // and end differ in height.
    canvas.drawLine(dimension.start, lineStart);
    canvas.drawLine(dimension.end, lineEnd);
    canvas.drawLine(lineStart, lineEnd);
    for (const QPointF& point : {lineStart, lineEnd}) {
        canvas.drawLine(QPointF(point.x(), point.y() - linearDimensionTickHalfLength), QPointF(point.x(), point.y() + linearDimensionTickHalfLength));
    }
    // The text starts at the rectangle's corner, so moving labelRect is enough to move the label.
    dimensionTextPainter(dimension.text).paint(canvas, dimension.labelRect.topLeft());
}

}  // namespace veltrion
