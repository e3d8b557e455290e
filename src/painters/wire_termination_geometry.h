#pragma once

#include "models/wire_termination.h"
#include "painters/prepared_conductor_preparation.h"
#include "painters/rounded_rect.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>

class QPainter;

namespace veltrion {

// The termination hardware at a wire end, drawn at a fixed schematic size
// that depends only on the termination type and the drawn core length.
//
// Shapes are described in the local frame of the wire end: origin where the
// drawn wire stops, x growing away from the cable, y = 0 on the wire axis.
// The core runs from 0 to c = the core length clamped to 10..28; a crimp
// barrel from c - 4 to c + 24 (14 high) holds it, and every contact begins
// at the barrel end e = c + 24. Side A draws the same shapes mirrored.

// The core length as drawn: clamped to 10..28. The model does not check
// termination lengths, so one that is not a number draws as 10.
double drawnCoreLength(double length);

// The lead of a contact is a line on the axis from leadStart to leadEnd that
// joins the barrel to the contact body. The visual bounds of every contact
// but the splice hold the lead's box (e - 3, -2) .. (leadEnd.x + 2, 2).

struct SpliceContactGeometry {
    QPointF leadStart;
    QPointF leadEnd;
    // A sleeve 38 long and 16 high.
    RoundedRect body;
    // The sleeve's centre.
    double centerX = 0;
    // The sleeve grown by 0.9 (without the lead).
    QRectF visualBounds;
};

struct BulletFemaleContactGeometry {
    QPointF leadStart;
    QPointF leadEnd;
    // The bore, open at the contact's outer end.
    QPainterPath bore;
    // The rounded body without the bore.
    RoundedRect shell;
    // The rounded body with the bore cut out (even-odd fill). The bore
    // reaches 1.8 beyond the body so that it cuts cleanly through the
    // body's edge; what lies beyond the body is not painted.
    QPainterPath body;
    // The body's edge without the bore's mouth, and the bore's edge.
    QPainterPath outline;
    QRectF visualBounds;
};

struct BulletMaleContactGeometry {
    QPointF leadStart;
    QPointF leadEnd;
    RoundedRect body;
    QRectF visualBounds;
};

struct FemaleReceptacleContactGeometry {
    QPointF leadStart;
    QPointF leadEnd;
    // The body without the slot.
    RoundedRect shell;
    // The body with the slot cut out (even-odd fill); as with the female
    // bullet, the slot reaches beyond the body, which is not painted.
    QPainterPath body;
    // The body's edge without the slot's mouth, and the slot's edge.
    QPainterPath outline;
    QRectF visualBounds;
};

struct MaleBladeContactGeometry {
    QPointF leadStart;
    QPointF leadEnd;
    // A blade 30 long and 10 high with a tapered root.
    QPainterPath body;
    QRectF visualBounds;
};

struct PinContactGeometry {
    QPointF leadStart;
    // The pin's tip.
    QPointF leadEnd;
    QRectF visualBounds;
};

// The geometries at a barrel end e.
SpliceContactGeometry spliceContactGeometry(double barrelEnd);
BulletFemaleContactGeometry bulletFemaleContactGeometry(double barrelEnd);
BulletMaleContactGeometry bulletMaleContactGeometry(double barrelEnd);
FemaleReceptacleContactGeometry femaleReceptacleContactGeometry(double barrelEnd);
MaleBladeContactGeometry maleBladeContactGeometry(double barrelEnd);
PinContactGeometry pinContactGeometry(double barrelEnd);

// The visual bounds of a contact for a core length (clamped as drawn).
QRectF spliceContactVisualBounds(double length);
QRectF bulletFemaleContactVisualBounds(double length);
QRectF bulletMaleContactVisualBounds(double length);
QRectF femaleReceptacleContactVisualBounds(double length);
QRectF maleBladeContactVisualBounds(double length);
QRectF pinContactVisualBounds(double length);

// How far the drawn termination reaches beyond the wire end. Only the type
// matters, never the insulation.
double terminationVisualExtent(const WireTermination& termination, double length);

// The rectangle the termination covers in the frame of the wire end:
// (0, -h) .. (extent, h) for direction >= 0, mirrored otherwise. The half
// height h is fixed per type.
QRectF terminationVisualBounds(const WireTermination& termination, double length, double direction);

// The distance from the wire end to the centre of the wire's label, clear
// of the termination.
double terminationLabelCenterDistance(const WireTermination& termination, double length, double halfLabelWidth);

// The drawn length of a free core (stripped, tinned); 0 for other types.
double terminationCoreVisualLength(TerminationType type, double length);

// Stripped and tinned ends show their bare core.
bool isFreeExposedCore(TerminationType type);

// Every type but none, stripped and tinned is crimped in a barrel.
bool terminationHasBarrel(TerminationType type);

// Paints both ends of one drawn wire at height y: side A at xA pointing
// left, side B at xB pointing right. A preparation replaces the plain core
// of an end without barrel. Lengths are the core lengths before clamping.
// The canvas state is unchanged afterwards.
void drawWireTerminations(QPainter& canvas, const WireTermination& terminationA, const WireTermination& terminationB,
                          const std::optional<PreparedConductorPreparation>& preparationA,
                          const std::optional<PreparedConductorPreparation>& preparationB, double y, double xA,
                          double xB, double lengthA, double lengthB);

// One end at origin; direction -1 mirrors the local frame (side A).
void drawWireTerminationSide(QPainter& canvas, QPointF origin, const WireTermination& termination,
                             const std::optional<PreparedConductorPreparation>& preparation, double direction,
                             double length);

}  // namespace veltrion
