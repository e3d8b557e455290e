#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/wire_termination.h"
#include "rendering/drawing_text.h"
#include "utils/wire_label_display.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace veltrion {

class Wire;

// The breakout of a wire: from (startX, centreY), where it leaves the cable
// body, a quadratic curve that arrives horizontally at (endX, y). The curve's
// control point lies 0.8 of the way out at the wire's own height.
QPainterPath wirePathForSide(CableSide side, double centreY, double startX, double endX, double y);

// The drawn width of the wire's insulation: the diameter of a round
// conductor of its cross-section, within 2..12; 2 when the cross-section
// cannot be determined.
double wireInsulationStrokeWidth(const Wire& wire);
// The same for an effective cross-section (none when undetermined).
double wireInsulationStrokeWidthForArea(std::optional<double> areaMm2);

struct WireCustomLabelOptions {
    // None for no limit.
    std::optional<double> maxWidth{};
};

// A custom wire label: 12, weight 600, one line cut with "…".
DrawingTextLayout wireCustomLabelPainter(const QString& text, const WireCustomLabelOptions& options = {});

// The rectangle of the label at one wire end (direction -1 at side A, +1 at
// side B), centred beyond the termination drawn there: a 44 × 44 square for
// numbers and letters, a box around the text for custom labels.
QRectF wirePositionLabelBounds(const QString& text, WireLabelMode labelMode, const WireTermination& termination,
                               double coreLength, double direction, double drawingWidth, double wireEndX, double y);

// The box of a custom label centred on `centre`: the trimmed text with 5
// on either side and 4 above and below, kept 8 inside both edges of the
// drawing whenever it fits; empty at the origin for a blank text.
QRectF wireCustomLabelBounds(const QString& text, QPointF centre, double drawingWidth);

// The wire's label at the ends that show one: a numbered circle, or the
// custom text in a box.
void drawWireLabel(QPainter& canvas, const QString& text, WireLabelMode labelMode, const WireTermination& terminationA,
                   const WireTermination& terminationB, bool showA, double y, double wireEndXA, double wireEndXB,
                   double drawingWidth, double coreLengthA, double coreLengthB, bool showB);

// A green-yellow protective-earth sleeve along a wire: a green stroke with
// round ends along the sleeve's path, with yellow bands over it in the
// yellow intervals of the stripe pattern along the path's first contour.
void drawGreenYellowWirePattern(QPainter& canvas, const QPainterPath& sleevePath);

}  // namespace veltrion
