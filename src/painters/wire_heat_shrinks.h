#pragma once

#include "models/heat_shrink.h"
#include "models/wire_color.h"
#include "painters/heat_shrink_label.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace veltrion {

// A sleeve over one wire's breakout: a thick stroke along the piece of the
// wire's drawn path that it covers.
struct PreparedWireHeatShrink {
    QPainterPath sleevePath;
    // The bounds of sleevePath inflated by 5: the sleeve's obstacle rectangle.
    QRectF bounds;
    double outlineStrokeWidth = 10;
    double fillStrokeWidth = 7.5;
    ArgbColor fillColor = 0;
    ArgbColor outlineColor = heatShrinkOutlineColor;
    bool isGreenYellow = false;
    std::optional<PreparedHeatShrinkLabel> label;

    friend bool operator==(const PreparedWireHeatShrink&, const PreparedWireHeatShrink&) = default;
};

// The sleeve of a heat shrink over one wire. The offset and length are
// shares of the wire's real length on that side (wireLengthMm) laid on the
// drawn path from the cable body outwards, measured along its first
// contour, so they also follow a twisted path. None for another target, a
// wire length, sleeve length or offset out of range, a path without a
// contour, or a sleeve that starts at or beyond the wire end.
std::optional<PreparedWireHeatShrink> prepareWireHeatShrink(const HeatShrink& heatShrink, const QPainterPath& wirePath,
                                                            double wireLengthMm);

// The sleeves of the heat shrinks that target exactly this one wire, in
// list order.
std::vector<PreparedWireHeatShrink> prepareWireHeatShrinksForWire(const std::vector<HeatShrink>& heatShrinks,
                                                                  const QString& wireId, const QPainterPath& wirePath,
                                                                  double wireLengthMm);

// Paints one sleeve: a dark stroke 10 wide, the colour band 7.5 wide over
// it (or the green-yellow pattern), then its label.
void drawWireHeatShrink(QPainter& canvas, const PreparedWireHeatShrink& sleeve);

// Prepares the wire's sleeves afresh and paints them in order: a dark
// stroke 10 wide, the colour band 7.5 wide over it (or the green-yellow
// pattern), then the label.
void drawWireHeatShrinks(QPainter& canvas, const std::vector<HeatShrink>& heatShrinks, const QString& wireId,
                         const QPainterPath& wirePath, double wireLengthMm);

}  // namespace veltrion
