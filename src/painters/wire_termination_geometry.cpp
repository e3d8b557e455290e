/*
 * Draws and measures what sits at the end of a wire. The painting entry moves the canvas to the
 * wire end, mirrors it for one side, then lays down core, barrel and contact in that order, or a
 * prepared conductor instead. Six contact types take their shapes from geometry functions of the
 * barrel end e, which both the painter and the bounds functions call, so a changed dimension
 * reaches both. Ferrule, ring and fork are painted directly and share named end constants with the
 * extent calculation, while half heights sit in a separate table that has to be kept in step by
 * hand. Between calls, only the last measured bounds per geometry type are kept, separately on
 * each thread.
 */
#include "painters/wire_termination_geometry.h"

#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace veltrion {

namespace {

// These limits put the barrel end between 34 (10 - 4 + 28) and 52 (28 - 4 + 28).
constexpr double shortestCore = 10;
constexpr double longestCore = 28;

// The crimp barrel overlaps the core by 4 and is 28 long and 14 high.
constexpr double barrelOverlap = 4;
constexpr double barrelLength = 28;
constexpr double barrelHalfHeight = 7;
constexpr double barrelCornerRadius = 3;

// Shapes drawn here directly; their ends give the extents.
constexpr double ferruleSleeveEnd = 26;
// The lead stops at the ring's outer edge: 24 - 14 = 10.
constexpr double ringLeadEnd = 10;
constexpr double ringCenterOffset = 24;
constexpr double ringOuterRadius = 14;
constexpr double ringInnerRadius = 6.5;
constexpr double forkLeadEnd = 8;
constexpr double forkTineEnd = 37;
// Beyond the last shape.
constexpr double extentMargin = 2;
constexpr double freeCoreMargin = 2;

// Contacts begin this far beyond the barrel end.
constexpr double contactOffset = 6;
// Half of the outline width of 1.8, because a stroke is centred on its path and so half of it
// falls outside. Change the two together.
constexpr double boundsGrowth = 0.9;
// Half of the lead's pen width of 4.
constexpr double leadBoxHalfHeight = 2;

// The gap between the end of the termination and the near edge of the label.
constexpr double labelClearance = 10;
// Decides the label's place when the extent is below 15, since the clearance of 10 then gives less
// than 25.
constexpr double minimumLabelDistance = 25;

constexpr std::uint32_t copper = 0xFFC78336;
constexpr std::uint32_t bareMetal = 0xFFBCC5CA;
constexpr std::uint32_t insulation = 0xFF78909C;
constexpr std::uint32_t terminationOutline = 0xFF39434A;
constexpr std::uint32_t markColor = 0xFF68747C;
constexpr double terminationOutlineWidth = 1.8;
constexpr double conductorWidth = 5;
constexpr double leadWidth = 4;
constexpr double crimpLineWidth = 1.4;
constexpr double markWidth = 1.2;
// Where a free core or prepared conductor starts, under the wire's end.
constexpr double bareConductorStart = -1.5;
constexpr double unknownStripDashLength = 2.5;
constexpr double unknownStripDashPitch = 5;
constexpr double unknownStripOpacity = 0.55;

// Has to agree with the value drawTerminationBarrel returns, because bounds are measured from this
// one and contacts are painted from the other. A core of 18 gives 18 - 4 + 28 = 42 in both.
double barrelEndFor(double coreLength) {
    return coreLength - barrelOverlap + barrelLength;
}

// The visual bounds of a contact geometry for a core length before clamping.
template <typename Geometry>
QRectF contactVisualBoundsAt(Geometry (*geometryAt)(double), double length);

// The lead's box joined with a body rectangle grown by 0.9.
QRectF contactBounds(double e, QPointF leadEnd, const QRectF& body) {
    // The lead starts at e - 1 and its round cap adds 2 at either end, hence e - 3 and leadEnd.x +
    // 2. For a receptacle at e = 34 the lead box runs from 31 to 43 and the grown body from 39.1
    // to 76.9, so the union spans 31 to 76.9.
    const QRectF leadBox(QPointF(e - 3, -leadBoxHalfHeight), QPointF(leadEnd.x() + 2, leadBoxHalfHeight));
    return rectUnion(leadBox, inflatedRect(body, boundsGrowth));
}

// Takes two corners, where QRectF's constructor of four numbers takes a width and a height. Left
// must not exceed right, nor top bottom, or the rectangle has a negative size.
QRectF spanRect(double left, double top, double right, double bottom) {
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The edge of a contact body 16 high from a to b with corners of `radius`,
// open at its outer end between -mouth and mouth.
QPainterPath openBodyEdge(double a, double b, double radius, double mouth) {
    // Must equal the half height of the body rectangles in both female contacts, because their
    // shells are built separately from this edge. The path is left unclosed, as closing it would
    // draw a line across the mouth.
    constexpr double h = 8;
    QPainterPath edge;
    edge.moveTo(b, -mouth);
    edge.lineTo(b, -h + radius);
    edge.quadTo(b, -h, b - radius, -h);
    edge.lineTo(a + radius, -h);
    edge.quadTo(a, -h, a, -h + radius);
    edge.lineTo(a, h - radius);
    edge.quadTo(a, h, a + radius, h);
    edge.lineTo(b - radius, h);
    edge.quadTo(b, h, b, h - radius);
    edge.lineTo(b, mouth);
    return edge;
}

// The values with .9 are the contact's own half height plus half the outline: 8 + 0.9 for the
// receptacle, 12 + 0.9 for the fork. Ferrule and pin are thinner than the barrel and take its 7; a
// free core takes half the conductor width of 5. Nothing derives these numbers, so they must
// follow a change to the shapes.
double halfHeight(TerminationType type) {
    switch (type) {
    case TerminationType::none: return 0;
    case TerminationType::stripped:
    case TerminationType::tinned: return 2.5;
    case TerminationType::ferrule: return 7;
    case TerminationType::ringTerminal: return 14;
    case TerminationType::forkTerminal: return 12.9;
    case TerminationType::pinTerminal: return 7;
    case TerminationType::maleBlade: return 5.9;
    case TerminationType::femaleReceptacle: return 8.9;
    case TerminationType::bulletMale: return 6.9;
    case TerminationType::bulletFemale: return 8.9;
    case TerminationType::splice: return 8.9;
    }
    // Reached only by a value that is none of the enumerators above. Without a default case,
    // compilers that check switches can report a newly added type.
    return 0;
}

// The round cap carries the stroke 2.5 beyond both given end points.
QPen conductorPen(std::uint32_t color, double opacity = 1) {
    return strokePen(withOpacity(color, opacity), conductorWidth, Qt::RoundCap);
}

QPen leadPen() {
    return strokePen(argbColor(markColor), leadWidth, Qt::RoundCap);
}

QPen outlinePen(Qt::PenJoinStyle join = Qt::MiterJoin, Qt::PenCapStyle cap = Qt::FlatCap) {
    return strokePen(argbColor(terminationOutline), terminationOutlineWidth, cap, join);
}

// Leaves its pen set on the canvas; the state scope in drawWireTerminationSide puts the caller's
// pen back.
void drawLine(QPainter& canvas, QPointF from, QPointF to, const QPen& pen) {
    canvas.setPen(pen);
    canvas.drawLine(QLineF(from, to));
}

void drawMark(QPainter& canvas, double x, double top, double bottom, double width) {
    drawLine(canvas, QPointF(x, top), QPointF(x, bottom), strokePen(argbColor(markColor), width));
}

// The fill goes first so that the inner half of the outline stays visible on top of it.
void drawOutlinedRRect(QPainter& canvas, const RoundedRect& shape, std::uint32_t fill) {
    const QPainterPath path = shape.toPath();
    canvas.fillPath(path, argbColor(fill));
    canvas.strokePath(path, outlinePen());
}

// Fills a body with a bore or slot cut out. The even-odd rule would fill the
// part of the opening that reaches beyond the body and so close its mouth
// with a sliver of metal; the fill stays within the body's shell instead.
void fillOpenBody(QPainter& canvas, const QPainterPath& body, const RoundedRect& shell) {
    // The scope ends the clip before the callers stroke the outline. Were it still in force, the
    // outer 0.9 of that stroke would be cut off along the body. Intersecting keeps a clip the
    // canvas already has.
    const PainterStateScope state(canvas);
    canvas.setClipPath(shell.toPath(), Qt::IntersectClip);
    canvas.fillPath(body, argbColor(bareMetal));
}

void drawLead(QPainter& canvas, QPointF start, QPointF end) {
    drawLine(canvas, start, end, leadPen());
}

// Returns the barrel end.
double drawTerminationBarrel(QPainter& canvas, double x0, bool insulated) {
    // The whole barrel is painted in metal even when insulated, and the insulation then covers its
    // inner half, so the outer half needs no shape of its own. With x0 = 6 the barrel runs from 6
    // to 34 and the insulation ends at 20.
    drawOutlinedRRect(canvas, RoundedRect{spanRect(x0, -barrelHalfHeight, x0 + barrelLength, barrelHalfHeight),
                                          barrelCornerRadius},
                      bareMetal);
    const double middle = x0 + barrelLength / 2;
    if (insulated) {
        drawOutlinedRRect(canvas,
                          RoundedRect{spanRect(x0, -barrelHalfHeight, middle, barrelHalfHeight), barrelCornerRadius},
                          insulation);
    } else {
        drawMark(canvas, middle, -5, 5, crimpLineWidth);
    }
    return x0 + barrelLength;
}

// Expects the local frame of the wire end and a barrel that is already painted. Leads and the
// ferrule sleeve start at e - 1, overlapping the barrel by 1 so that no gap shows. Each lead is
// drawn before its body, which then covers the lead's inner end.
void drawContact(QPainter& canvas, const WireTermination& termination, double e) {
    switch (termination.type()) {
    case TerminationType::ferrule:
        drawOutlinedRRect(canvas, RoundedRect{spanRect(e - 1, -4, e + ferruleSleeveEnd, 4), 1.5}, bareMetal);
        drawMark(canvas, e + 23, -3, 3, markWidth);
        break;
    case TerminationType::ringTerminal: {
        drawLead(canvas, QPointF(e - 1, 0), QPointF(e + ringLeadEnd, 0));
        const QPointF center(e + ringCenterOffset, 0);
        QPainterPath ring;
        // The inner circle lies wholly inside the outer one, so the even-odd rule leaves it as a
        // hole. Stroking the same path outlines both circles at once.
        ring.setFillRule(Qt::OddEvenFill);
        ring.addEllipse(center, ringOuterRadius, ringOuterRadius);
        ring.addEllipse(center, ringInnerRadius, ringInnerRadius);
        canvas.fillPath(ring, argbColor(bareMetal));
        canvas.strokePath(ring, outlinePen());
        break;
    }
    case TerminationType::forkTerminal: {
        drawLead(canvas, QPointF(e - 1, 0), QPointF(e + forkLeadEnd, 0));
        QPainterPath tines;
        // Each pass adds one closed tine, mirrored about the axis by the sign of s. The two meet
        // at the lead's end and leave a slot 10 high between them from e + 19 outwards.
        for (const double s : {-1.0, 1.0}) {
            tines.moveTo(e + forkLeadEnd, 0);
            tines.lineTo(e + 19, 12 * s);
            tines.lineTo(e + forkTineEnd, 9 * s);
            tines.lineTo(e + forkTineEnd, 5 * s);
            tines.lineTo(e + 19, 5 * s);
            tines.closeSubpath();
        }
        canvas.fillPath(tines, argbColor(bareMetal));
        canvas.strokePath(tines, outlinePen(Qt::RoundJoin, Qt::RoundCap));
        break;
    }
    case TerminationType::pinTerminal: {
        const PinContactGeometry pin = pinContactGeometry(e);
        drawLead(canvas, pin.leadStart, pin.leadEnd);
        QPainterPath tip;
        // Reaches leadEnd.x + 2, the right edge of the pin's visual bounds.
        tip.addEllipse(pin.leadEnd, 2, 2);
        canvas.fillPath(tip, argbColor(markColor));
        break;
    }
    case TerminationType::maleBlade: {
        const MaleBladeContactGeometry blade = maleBladeContactGeometry(e);
        drawLead(canvas, blade.leadStart, blade.leadEnd);
        canvas.fillPath(blade.body, argbColor(bareMetal));
        canvas.strokePath(blade.body, outlinePen(Qt::RoundJoin));
        // Taken from the body so that the mark stays 5 short of the blade's end if its length
        // changes: e + 36 - 5 = e + 31.
        const double r = pathBounds(blade.body).right();
        drawMark(canvas, r - 5, -2.5, 2.5, markWidth);
        break;
    }
    case TerminationType::femaleReceptacle: {
        const FemaleReceptacleContactGeometry receptacle = femaleReceptacleContactGeometry(e);
        drawLead(canvas, receptacle.leadStart, receptacle.leadEnd);
        fillOpenBody(canvas, receptacle.body, receptacle.shell);
        canvas.strokePath(receptacle.outline, outlinePen(Qt::RoundJoin));
        // Only the left, top and bottom of these bounds are edges of the body; the right one
        // includes the slot's reach beyond it. The mark falls at e + 13, on solid metal, as the
        // slot starts at e + 28.
        const QRectF bounds = pathBounds(receptacle.body);
        drawMark(canvas, bounds.left() + 7, bounds.top() + 3, bounds.bottom() - 3, markWidth);
        break;
    }
    case TerminationType::bulletMale: {
        const BulletMaleContactGeometry bullet = bulletMaleContactGeometry(e);
        drawLead(canvas, bullet.leadStart, bullet.leadEnd);
        drawOutlinedRRect(canvas, bullet.body, bareMetal);
        const QRectF& body = bullet.body.rect;
        drawMark(canvas, body.left() + 6, body.top() + 2, body.bottom() - 2, markWidth);
        break;
    }
    case TerminationType::bulletFemale: {
        const BulletFemaleContactGeometry bullet = bulletFemaleContactGeometry(e);
        drawLead(canvas, bullet.leadStart, bullet.leadEnd);
        fillOpenBody(canvas, bullet.body, bullet.shell);
        canvas.strokePath(bullet.outline, outlinePen(Qt::RoundJoin));
        break;
    }
    case TerminationType::splice: {
        const SpliceContactGeometry splice = spliceContactGeometry(e);
        drawLead(canvas, splice.leadStart, splice.leadEnd);
        // Here insulation colours the whole sleeve, on top of the insulated half of the barrel,
        // and adds a mark 5 in from either end.
        drawOutlinedRRect(canvas, splice.body, termination.insulated() ? insulation : bareMetal);
        const QRectF& sleeve = splice.body.rect;
        drawMark(canvas, splice.centerX, sleeve.top() + 2, sleeve.bottom() - 2, crimpLineWidth);
        if (termination.insulated()) {
            drawMark(canvas, sleeve.left() + 5, sleeve.top() + 3, sleeve.bottom() - 3, markWidth);
            drawMark(canvas, sleeve.right() - 5, sleeve.top() + 3, sleeve.bottom() - 3, markWidth);
        }
        break;
    }
    // These types have no contact and do not get here from drawWireTerminationSide; they are
    // listed to keep the switch complete.
    case TerminationType::none:
    case TerminationType::stripped:
    case TerminationType::tinned:
        break;
    }
}

// A positive strip length wins over the unknown flag, and with neither nothing is drawn. The
// tinned stretch is the outer part of the strip and is painted over the copper: for s = 20 and t =
// 6, copper runs to 20 and tin covers 14 to 20. This expects t to be no greater than s.
void drawPreparedConductor(QPainter& canvas, const PreparedConductorPreparation& preparation) {
    const double s = preparation.drawnStripLength;
    const double t = preparation.drawnTinningLength;
    if (s > 0) {
        drawLine(canvas, QPointF(bareConductorStart, 0), QPointF(s, 0), conductorPen(copper));
        if (t > 0) drawLine(canvas, QPointF(s - t, 0), QPointF(s, 0), conductorPen(bareMetal));
    } else if (preparation.stripLengthUnknown) {
        // A faded dashed placeholder where the strip length is missing.
        const QPen pen = conductorPen(copper, unknownStripOpacity);
        for (double x = 0; x < unknownStripPlaceholderLength; x += unknownStripDashPitch) {
            // The minimum cuts the last dash where it would pass the placeholder's end.
            drawLine(canvas, QPointF(x, 0), QPointF(std::min(x + unknownStripDashLength, unknownStripPlaceholderLength), 0),
                     pen);
        }
    }
}

}  // namespace

double drawnCoreLength(double length) {
    // Comparisons with a NaN are false, so std::clamp cannot bring it into range and it would
    // spread into every coordinate. Infinities need no such check and clamp to 10 or 28.
    if (std::isnan(length)) return shortestCore;
    return std::clamp(length, shortestCore, longestCore);
}

namespace {

template <typename Geometry>
QRectF contactVisualBoundsAt(Geometry (*geometryAt)(double), double length) {
    // The wire ends of a cable ask with a few lengths, over and over as
    // placement looks: the geometry (paths made to be measured) is made
    // once per length in a row, per thread. The same bits give the same
    // geometry.
    struct Last {
        // Null until the first call, which therefore never matches and computes the bounds.
        Geometry (*geometryAt)(double) = nullptr;
        std::uint64_t barrelEnd = 0;
        QRectF bounds;
    };
    // Being local to a template, there is one slot for each Geometry type, so asking for different
    // contacts in turn does not push out each other's entry. Being per thread, it needs no lock.
    thread_local Last last;
    // Clamping before the comparison lets all lengths with the same drawn core share an entry: 3
    // and 10 both give a barrel end of 34.
    const double barrelEnd = barrelEndFor(drawnCoreLength(length));
    const auto bits = std::bit_cast<std::uint64_t>(barrelEnd);
    if (last.geometryAt != geometryAt || last.barrelEnd != bits) {
        last = Last{.geometryAt = geometryAt, .barrelEnd = bits, .bounds = geometryAt(barrelEnd).visualBounds};
    }
    return last.bounds;
}

}  // namespace

// The sleeve starts where the lead ends, 4 beyond the barrel, and not at the contact offset of 6
// used by the bodies of the blade, bullets and receptacle. Its centre is (4 + 42) / 2 = 23 from e.
SpliceContactGeometry spliceContactGeometry(double e) {
    const RoundedRect sleeve{spanRect(e + 4, -8, e + 42, 8), 4};
    return SpliceContactGeometry{.leadStart = QPointF(e - 1, 0),
                                 .leadEnd = QPointF(e + 4, 0),
                                 .body = sleeve,
                                 .centerX = e + 23,
                                 .visualBounds = inflatedRect(sleeve.rect, boundsGrowth)};
}

BulletFemaleContactGeometry bulletFemaleContactGeometry(double e) {
    const double a = e + contactOffset;
    const double b = a + 36;
    BulletFemaleContactGeometry geometry;
    geometry.leadStart = QPointF(e - 1, 0);
    geometry.leadEnd = QPointF(a + 1, 0);

    // The inner end is a shallow curve: with the control point at b - 17 it gets no deeper than b
    // - 15.5, halfway between that point and the ends at b - 14.
    geometry.bore.moveTo(b + 1.8, -4.5);
    geometry.bore.lineTo(b - 14, -4.5);
    geometry.bore.quadTo(b - 17, 0, b - 14, 4.5);
    geometry.bore.lineTo(b + 1.8, 4.5);
    geometry.bore.closeSubpath();

    const QRectF bodyRect = spanRect(a, -8, b, 8);
    geometry.shell = RoundedRect{bodyRect, 6};
    geometry.body = geometry.shell.toPath();
    // Has to follow the assignment above, which replaces the whole path including its fill rule.
    geometry.body.setFillRule(Qt::OddEvenFill);
    geometry.body.addPath(geometry.bore);

    QPainterPath& outline = geometry.outline;
    outline = openBodyEdge(a, b, 6, 4.5);
    // The bore's edge again as an open contour, since closing it would draw a line across the
    // mouth. Its coordinates repeat those of the bore and must change with them.
    outline.moveTo(b + 1.8, -4.5);
    outline.lineTo(b - 14, -4.5);
    outline.quadTo(b - 17, 0, b - 14, 4.5);
    outline.lineTo(b + 1.8, 4.5);

    geometry.visualBounds = contactBounds(e, geometry.leadEnd, bodyRect);
    return geometry;
}

BulletMaleContactGeometry bulletMaleContactGeometry(double e) {
    const double a = e + contactOffset;
    // The radius equals the half height of 6, so both ends are half circles.
    const RoundedRect body{spanRect(a, -6, a + 32, 6), 6};
    const QPointF leadEnd(a + 1, 0);
    return BulletMaleContactGeometry{.leadStart = QPointF(e - 1, 0),
                                     .leadEnd = leadEnd,
                                     .body = body,
                                     .visualBounds = contactBounds(e, leadEnd, body.rect)};
}

FemaleReceptacleContactGeometry femaleReceptacleContactGeometry(double e) {
    const double a = e + contactOffset;
    const double b = a + 36;
    FemaleReceptacleContactGeometry geometry;
    geometry.leadStart = QPointF(e - 1, 0);
    geometry.leadEnd = QPointF(a + 1, 0);

    const QRectF bodyRect = spanRect(a, -8, b, 8);
    geometry.shell = RoundedRect{bodyRect, 2.5};
    geometry.body = geometry.shell.toPath();
    geometry.body.setFillRule(Qt::OddEvenFill);
    // The slot spans only -4 to 4 of a body from -8 to 8, which leaves walls 4 thick above and
    // below it.
    geometry.body.addRect(spanRect(b - 14, -4, b + 1.8, 4));

    QPainterPath& outline = geometry.outline;
    outline = openBodyEdge(a, b, 2.5, 4);
    outline.moveTo(b, -4);
    outline.lineTo(b - 14, -4);
    outline.lineTo(b - 14, 4);
    outline.lineTo(b, 4);

    // Measures the body rectangle and not the path, whose slot extends to b + 1.8 where nothing is
    // filled. The right edge is thus b + 0.9 = e + 42.9.
    geometry.visualBounds = contactBounds(e, geometry.leadEnd, bodyRect);
    return geometry;
}

MaleBladeContactGeometry maleBladeContactGeometry(double e) {
    const double s = e + contactOffset;
    MaleBladeContactGeometry geometry;
    geometry.leadStart = QPointF(e - 1, 0);
    geometry.leadEnd = QPointF(s + 1, 0);
    // The root is 5 high, just enough to take the lead of 4, and widens to the full 10 over the
    // next 4. The lead ends 1 inside it.
    geometry.body.moveTo(s, -2.5);
    geometry.body.lineTo(s + 4, -5);
    geometry.body.lineTo(s + 30, -5);
    geometry.body.lineTo(s + 30, 5);
    geometry.body.lineTo(s + 4, 5);
    geometry.body.lineTo(s, 2.5);
    geometry.body.closeSubpath();
    geometry.visualBounds = contactBounds(e, geometry.leadEnd, pathBounds(geometry.body));
    return geometry;
}

// The pin is nothing but a long lead, so its bounds are the lead's box alone, with no body to
// join.
PinContactGeometry pinContactGeometry(double e) {
    const QPointF leadEnd(e + 38, 0);
    return PinContactGeometry{.leadStart = QPointF(e - 1, 0),
                              .leadEnd = leadEnd,
                              .visualBounds = spanRect(e - 3, -leadBoxHalfHeight, leadEnd.x() + 2, leadBoxHalfHeight)};
}

// This and the five functions below return bounds measured from the wire end, not from the barrel
// end. For a length of 18, e is 42, the sleeve runs from 46 to 84 and the bounds from 45.1 to
// 84.9.
QRectF spliceContactVisualBounds(double length) {
    return contactVisualBoundsAt(spliceContactGeometry, length);
}

QRectF bulletFemaleContactVisualBounds(double length) {
    return contactVisualBoundsAt(bulletFemaleContactGeometry, length);
}

QRectF bulletMaleContactVisualBounds(double length) {
    return contactVisualBoundsAt(bulletMaleContactGeometry, length);
}

QRectF femaleReceptacleContactVisualBounds(double length) {
    return contactVisualBoundsAt(femaleReceptacleContactGeometry, length);
}

QRectF maleBladeContactVisualBounds(double length) {
    return contactVisualBoundsAt(maleBladeContactGeometry, length);
}

QRectF pinContactVisualBounds(double length) {
    return contactVisualBoundsAt(pinContactGeometry, length);
}

// Bounds start from the wire end, so their right edge is already the distance wanted and includes
// the outline or cap; the shapes drawn from constants add a margin of 2 instead. A ring on a core
// of 18 reaches 42 + 24 + 14 + 2 = 82.
double terminationVisualExtent(const WireTermination& termination, double length) {
    const double c = drawnCoreLength(length);
    const double e = barrelEndFor(c);
    switch (termination.type()) {
    case TerminationType::none: return 0;
    case TerminationType::stripped:
    case TerminationType::tinned: return c + freeCoreMargin;
    case TerminationType::ferrule: return e + ferruleSleeveEnd + extentMargin;
    case TerminationType::ringTerminal: return e + ringCenterOffset + ringOuterRadius + extentMargin;
    case TerminationType::forkTerminal: return e + forkTineEnd + extentMargin;
    case TerminationType::pinTerminal: return pinContactVisualBounds(length).right();
    case TerminationType::maleBlade: return maleBladeContactVisualBounds(length).right();
    case TerminationType::femaleReceptacle: return femaleReceptacleContactVisualBounds(length).right();
    case TerminationType::bulletMale: return bulletMaleContactVisualBounds(length).right();
    case TerminationType::bulletFemale: return bulletFemaleContactVisualBounds(length).right();
    case TerminationType::splice: return spliceContactVisualBounds(length).right();
    }
    return 0;
}

QRectF terminationVisualBounds(const WireTermination& termination, double length, double direction) {
    const double extent = terminationVisualExtent(termination, length);
    const double h = halfHeight(termination.type());
    // Only the sign of the direction matters, and zero counts as positive. The mirrored case swaps
    // the corners so that the width stays positive.
    return direction >= 0 ? spanRect(0, -h, extent, h) : spanRect(-extent, -h, 0, h);
}

double terminationLabelCenterDistance(const WireTermination& termination, double length, double halfLabelWidth) {
    // With a half label width of 22, a bare wire end gives max(47, 32) = 47, and a stripped core
    // of 28, with an extent of 30, gives max(47, 62) = 62.
    return std::max(minimumLabelDistance + halfLabelWidth,
                    terminationVisualExtent(termination, length) + labelClearance + halfLabelWidth);
}

double terminationCoreVisualLength(TerminationType type, double length) {
    return isFreeExposedCore(type) ? drawnCoreLength(length) : 0;
}

bool isFreeExposedCore(TerminationType type) {
    return type == TerminationType::stripped || type == TerminationType::tinned;
}

bool terminationHasBarrel(TerminationType type) {
    // A type added later counts as crimped unless it is excluded here, and would then be drawn
    // with a barrel and ignore any preparation.
    return type != TerminationType::none && !isFreeExposedCore(type);
}

void drawWireTerminations(QPainter& canvas, const WireTermination& terminationA, const WireTermination& terminationB,
                          const std::optional<PreparedConductorPreparation>& preparationA,
                          const std::optional<PreparedConductorPreparation>& preparationB, double y, double xA,
                          double xB, double lengthA, double lengthB) {
    drawWireTerminationSide(canvas, QPointF(xA, y), terminationA, preparationA, -1, lengthA);
    drawWireTerminationSide(canvas, QPointF(xB, y), terminationB, preparationB, 1, lengthB);
}

void drawWireTerminationSide(QPainter& canvas, QPointF origin, const WireTermination& termination,
                             const std::optional<PreparedConductorPreparation>& preparation, double direction,
                             double length) {
    const TerminationType type = termination.type();
    // A crimped end ignores its preparation. An end of type none is still drawn when it has one.
    const bool prepared = preparation && !terminationHasBarrel(type);
    if (!prepared && type == TerminationType::none) return;

    const PainterStateScope state(canvas);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    // Translation must come before the mirroring so that the origin is read in the caller's
    // coordinates; the other way round, x = 100 on side A would land at -100. As written, the
    // local point 34 comes out at 100 - 34 = 66.
    canvas.translate(origin);
    // The direction is used as a factor and must be exactly -1 or 1, since another size would
    // stretch the shapes along the wire.
    canvas.scale(direction, 1);
    if (prepared) {
        drawPreparedConductor(canvas, *preparation);
    } else if (isFreeExposedCore(type)) {
        const double c = drawnCoreLength(length);
        drawLine(canvas, QPointF(bareConductorStart, 0), QPointF(c, 0),
                 conductorPen(type == TerminationType::tinned ? bareMetal : copper));
    } else {
        const double c = drawnCoreLength(length);
        drawLine(canvas, QPointF(0, 0), QPointF(c, 0), conductorPen(copper));
        // The barrel hides the core's outer end, which lies 4 inside it, and hands on the point
        // where the contact begins.
        const double e = drawTerminationBarrel(canvas, c - barrelOverlap, termination.insulated());
        drawContact(canvas, termination, e);
    }
}

}  // namespace veltrion
