#pragma once

#include "painters/prepared_single_wire.h"

#include <QPainterPath>
#include <QRectF>

#include <vector>

class QPainter;

namespace veltrion {

// Paints prepared single wires; stateless, so one constant instance serves
// every drawing.
class SingleWirePainter {
public:
    // Insulation (outline, then colour), terminations, label and, when the
    // wire shows dimensions, its length dimension and the strip and tinning
    // dimensions of its unattached ends. An attached end stops 36 short of
    // its anchor, where the route to the connector takes over, and shows no
    // termination; the length dimension's extension line there reaches the
    // wire where it stops.
    void paint(QPainter& canvas, const PreparedSingleWire& wire, bool attachedA, bool attachedB) const;

    // The route from an attached end to its connector cavity, in the wire's
    // first colour over the outline.
    void paintConnectorRoute(QPainter& canvas, const PreparedSingleWire& wire, const QPainterPath& route) const;

    // Extension lines, dimension line, ticks and the text, without a label
    // background.
    void paintDimension(QPainter& canvas, const PreparedSingleWireDimension& dimension) const;
};

inline constexpr SingleWirePainter singleWirePainter{};

// The length dimension as painted: at an attached end it measures to where
// the wire is drawn straight, its label kept in the middle of its line.
PreparedSingleWireDimension paintedLengthDimension(const PreparedSingleWire& wire, bool attachedA, bool attachedB);

// The boxes of the texts paint() draws for the wire (its label, its
// dimensions' labels), in wire coordinates: what is drawn over the wire
// keeps clear of them.
std::vector<QRectF> singleWireTextRects(const PreparedSingleWire& wire, bool attachedA, bool attachedB);

}  // namespace veltrion
