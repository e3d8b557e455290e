/*
 * Works out the curve and stroke width of a wire, and places and paints its end labels and the
 * green and yellow pattern of a sleeve. drawWireLabel takes its boxes from
 * wirePositionLabelBounds, which hands custom labels on to wireCustomLabelBounds, so a caller that
 * asks for the bounds gets the rectangle that is painted. The functions share no state beyond the
 * constants below, and their results depend on their arguments alone.
 */
#include "painters/wire_paths.h"

#include "models/wire.h"
#include "painters/heat_shrink_label.h"
#include "painters/wire_termination_geometry.h"
#include "painters/part_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_metrics.h"
#include "utils/text.h"
#include "utils/wire_gauge_conversion.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace veltrion {

namespace {

// Share of the horizontal distance from start to end at which the curve's control point lies.
constexpr double breakoutControlFraction = 0.8;

constexpr double thinnestInsulation = 2;
constexpr double thickestInsulation = 12;

constexpr double circleLabelRadius = 22;
constexpr std::uint32_t circleLabelFill = 0xFFFFFFFF;
constexpr std::uint32_t circleLabelInk = 0xFF000000;
constexpr double circleLabelOutlineWidth = 2;

constexpr std::uint32_t customLabelText = 0xFF263238;
constexpr std::uint32_t customLabelOutline = 0xFF90A4AE;
constexpr double customLabelOutlineWidth = 1;
constexpr double customLabelFillOpacity = 0.96;
constexpr double customLabelCornerRadius = 3;
constexpr double customLabelPaddingX = 5;
constexpr double customLabelPaddingY = 4;
// The custom label's half width for its distance from the wire end.
constexpr double customLabelDistancePadding = 12;
constexpr double drawingEdgeInset = 8;
// Equals both edge insets and both side paddings together, 2 * 8 + 2 * 5, so the widest text
// allowed still leaves its box within the insets.
constexpr double customLabelWidthReserve = 26;

constexpr double sleevePatternWidth = 7.5;

DrawingTextLayout circleLabelLayout(const QString& text) {
    return DrawingTextLayout(text, DrawingTextStyle{.color = argbColor(circleLabelInk), .size = 19.8, .weight = 700, .heightFactor = std::nullopt});
}

// A layout 40 wide and 16 high around (100, 50) starts at (80, 42).
QPointF centeredTopLeft(QPointF centre, const DrawingTextLayout& layout) {
    return QPointF(centre.x() - layout.width() / 2, centre.y() - layout.height() / 2);
}

}  // namespace

// The control point lies at the height of the end point, so the curve arrives there horizontally
// and can be continued by a straight wire without a kink. The distance is taken without its sign,
// leaving the side to s alone: from 100 to 200 with s = 1 the control point is at x = 180. If
// start and end share the same x, the curve is a straight vertical line.
QPainterPath wirePathForSide(CableSide side, double centreY, double startX, double endX, double y) {
    const double s = outwardDirection(side);
    const double e = std::abs(endX - startX);
    QPainterPath path;
    path.moveTo(startX, centreY);
    path.quadTo(startX + s * breakoutControlFraction * e, y, endX, y);
    return path;
}

double wireInsulationStrokeWidth(const Wire& wire) {
    return wireInsulationStrokeWidthForArea(effectiveCrossSectionMm2(wire.awg(), wire.useAwg(), wire.crossSectionMm2));
}

double wireInsulationStrokeWidthForArea(std::optional<double> area) {
    if (!area) return thinnestInsulation;
    // The diameter of a circle with the given area, used directly as drawing units. An area of 10
    // gives about 3.57; areas below about 3.14 all give 2, and those above about 113.1 give 12. A
    // missing area is drawn like the thinnest wire.
    return std::clamp(2 * std::sqrt(*area / std::numbers::pi), thinnestInsulation, thickestInsulation);
}

DrawingTextLayout wireCustomLabelPainter(const QString& text, const WireCustomLabelOptions& options) {
    return DrawingTextLayout(text, DrawingTextStyle{.color = argbColor(customLabelText), .size = 12, .weight = 600, .heightFactor = std::nullopt},
                             TextLayoutOptions{.maxWidth = options.maxWidth});
}

QRectF wirePositionLabelBounds(const QString& text, WireLabelMode labelMode, const WireTermination& termination,
                               double coreLength, double direction, double drawingWidth, double wireEndX, double y) {
    const bool custom = labelMode == WireLabelMode::custom;
    // Half the room the label takes along the wire. A text 48 wide counts as 30, one unit more
    // than half of its 58 wide box; a circle counts as its radius whatever its text.
    const double half =
        custom ? (wireCustomLabelPainter(text).width() + customLabelDistancePadding) / 2 : circleLabelRadius;
    const double distance = terminationLabelCenterDistance(termination, coreLength, half);
    // Direction is -1 for labels to the left of the wire end and 1 for those to the right, as
    // drawWireLabel passes it for A and B.
    const QPointF centre(wireEndX + direction * distance, y);
    if (custom) return wireCustomLabelBounds(text, centre, drawingWidth);
    return QRectF(centre.x() - circleLabelRadius, centre.y() - circleLabelRadius, 2 * circleLabelRadius,
                  2 * circleLabelRadius);
}

QRectF wireCustomLabelBounds(const QString& text, QPointF centre, double drawingWidth) {
    const QString label = trimmed(text);
    // The zero rectangle is the sign for "no label", which drawWireLabel tests before it paints;
    // its position at the origin means nothing.
    if (label.isEmpty()) return QRectF(0, 0, 0, 0);
    const DrawingTextLayout layout =
        wireCustomLabelPainter(label, {.maxWidth = std::max(0.0, drawingWidth - customLabelWidthReserve)});
    const double boxWidth = layout.width() + 2 * customLabelPaddingX;
    const double boxHeight = layout.height() + 2 * customLabelPaddingY;
    // Pushes the box inside the drawing's left and right insets; its height is not limited. In a
    // drawing 400 wide, a box 100 wide centred at 30 moves from -20 to 8, and one centred at 390
    // moves from 340 to 292. The inner max keeps the upper limit from falling below the lower one,
    // which std::clamp does not allow; a box too wide for the drawing then starts at 8.
    const double left = std::clamp(centre.x() - boxWidth / 2, drawingEdgeInset,
                                   std::max(drawingEdgeInset, drawingWidth - drawingEdgeInset - boxWidth));
    return QRectF(left, centre.y() - boxHeight / 2, boxWidth, boxHeight);
}

void drawWireLabel(QPainter& canvas, const QString& text, WireLabelMode labelMode, const WireTermination& terminationA,
                   const WireTermination& terminationB, bool showA, double y, double wireEndXA, double wireEndXB,
                   double drawingWidth, double coreLengthA, double coreLengthB, bool showB) {
    const bool custom = labelMode == WireLabelMode::custom;
    const DrawingTextLayout layout = custom ? wireCustomLabelPainter(text) : circleLabelLayout(text);
    std::vector<QRectF> rects;
    if (showA) {
        rects.push_back(
            wirePositionLabelBounds(text, labelMode, terminationA, coreLengthA, -1, drawingWidth, wireEndXA, y));
    }
    if (showB) {
        rects.push_back(
            wirePositionLabelBounds(text, labelMode, terminationB, coreLengthB, 1, drawingWidth, wireEndXB, y));
    }

    const PainterStateScope state(canvas);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    for (const QRectF& rect : rects) {
        // Taken from the finished box and not from the wire end, because clamping may have shifted
        // the box sideways and the text has to move with it.
        const QPointF centre = rect.center();
        if (custom) {
            // A blank text has no box.
            if (isEmptyRect(rect)) continue;
            QPainterPath box;
            box.addRoundedRect(rect, customLabelCornerRadius, customLabelCornerRadius);
            canvas.fillPath(box, withOpacity(QColor(Qt::white), customLabelFillOpacity));
            canvas.strokePath(box, strokePen(argbColor(customLabelOutline), customLabelOutlineWidth));
        } else {
            QPainterPath circle;
            circle.addEllipse(centre, circleLabelRadius, circleLabelRadius);
            // Filled before it is outlined, or the fill would cover the inner half of the line.
            // The outer half lies beyond the label's bounds: the circle of radius 22 is inked out
            // to 23.
            canvas.fillPath(circle, argbColor(circleLabelFill));
            canvas.strokePath(circle, strokePen(argbColor(circleLabelInk), circleLabelOutlineWidth));
        }
        layout.paint(canvas, centeredTopLeft(centre, layout));
    }
}

// Paints the whole sleeve green and then lays the yellow stretches over it, so the green ones need
// no strokes of their own. Yellow goes on the first contour only, and a path without one gets no
// stripes.
void drawGreenYellowWirePattern(QPainter& canvas, const QPainterPath& sleevePath) {
    const PainterStateScope state(canvas);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.strokePath(sleevePath, strokePen(argbColor(heatShrinkStripeGreen), sleevePatternWidth, Qt::RoundCap,
                                            Qt::RoundJoin));
    if (const std::optional<PathContour> contour = firstPathContour(sleevePath)) {
        // Flat caps end each yellow stretch exactly at its interval; round ones would run 3.75
        // units into the green on both sides and would also colour the sleeve's rounded ends.
        const QPen yellow =
            strokePen(argbColor(heatShrinkStripeYellow), sleevePatternWidth, Qt::FlatCap, Qt::RoundJoin);
        for (const StripeInterval& stripe : heatShrinkGreenYellowStripeIntervals(contour->length())) {
            if (stripe.color != heatShrinkStripeYellow) continue;
            canvas.strokePath(contour->extract(stripe.start, stripe.end), yellow);
        }
    }
}

}  // namespace veltrion
