/*
 * Builds the outlines of a connector's backshell and boot from its prepared housing, and paints
 * housing and parts together. Preparation starts at the housing's cable-facing anchor and works
 * against its outward direction, so one set of formulas serves both cable ends. The parts form a
 * chain: the boot begins at the backshell's tip when there is one, so the backshell has to be
 * prepared first. Painting runs the chain backwards, from boot to housing, so that each part
 * covers the joint with the one behind it. The prepared assembly is a plain value that drawing and
 * the banded outline rectangles only read.
 */
#include "painters/prepared_connector_assembly.h"

#include "rendering/drawing_part.h"

#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "utils/errors.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace veltrion {

namespace {

constexpr std::uint32_t bootFill = 0xFFCFD8DC;
constexpr std::uint32_t backshellFill = 0xFFE1E6E8;
// Same value as emptyCavityFill, so an empty cavity shows on the housing only by its outline ring;
// changing one of the two alone makes empty cavities stand out.
constexpr std::uint32_t housingFill = 0xFFECEFF1;
constexpr std::uint32_t assemblyOutline = 0xFF455A64;
constexpr double assemblyOutlineWidth = 2;
constexpr std::uint32_t emptyCavityFill = 0xFFECEFF1;
constexpr std::uint32_t occupiedCavityFill = 0xFF546E7A;
constexpr std::uint32_t cavityOutline = 0xFF263238;
constexpr double cavityOutlineWidth = 1;
// Drawn lengths are the part's millimetres plus this much.
constexpr double partLengthAllowance = 8;

// The height of the housing body as its outline draws it.
double housingHeight(const PreparedConnector& housing) {
    return pathBounds(housing.outline).height();
}

// The narrow end of a backshell on a housing body of height H.
double backshellNarrowHeight(double housingBodyHeight) {
    // The floor of 12 takes over for bodies lower than about 31.6: a height of 60 gives 22.8, a
    // height of 20 gives 12 instead of 7.6. The boot takes its starting height from here too, so
    // both parts meet at the same height.
    return std::max(0.38 * housingBodyHeight, 12.0);
}

// Takes the full height and halves it here, so callers pass whole part heights around a centre
// line; y grows downwards, hence the minus.
QPointF above(QPointF point, double height) {
    return QPointF(point.x(), point.y() - height / 2);
}

QPointF below(QPointF point, double height) {
    return QPointF(point.x(), point.y() + height / 2);
}

// The stroke goes on after the fill because half of its width lies inside the path and the fill
// would cover it.
void fillAndStroke(QPainter& canvas, const QPainterPath& path, std::uint32_t fill) {
    canvas.fillPath(path, argbColor(fill));
    canvas.strokePath(path, strokePen(argbColor(assemblyOutline), assemblyOutlineWidth));
}


// The outline cut into horizontal bands of `bandHeight`, each band's
// reach as one rectangle: a backshell or boot narrows towards the cable,
// and a text may stand beside its narrow part where its bounds would not
// let it.
std::vector<QRectF> outlineBandRects(const QPainterPath& outline, double bandHeight) {
    // Works on the path flattened to one polygon, so the cubic curves become short straight edges
    // that can be cut exactly at the band limits. Bands are counted from the top of the bounds;
    // one that no edge meets, or whose reach has no width, gives no rectangle.
    std::vector<QRectF> bands;
    const QPolygonF polygon = outline.toFillPolygon();
    const QRectF bounds = polygon.boundingRect();
    if (polygon.size() < 2 || isEmptyRect(bounds) || !std::isfinite(bounds.height())) return bands;
    // Rounded up, with the last band cut at the bottom of the bounds: a height of 20 in bands of 8
    // gives 3 bands, 0 to 8, 8 to 16 and 16 to 20.
    const auto count = static_cast<std::size_t>(std::ceil(bounds.height() / bandHeight));
    const auto topOf = [&](std::size_t b) { return bounds.top() + static_cast<double>(b) * bandHeight; };
    const auto bottomOf = [&](std::size_t b) { return std::min(topOf(b) + bandHeight, bounds.bottom()); };
    // Edge by edge, each widening only the bands it meets (a housing of a
    // thousand wires is hundreds of bands high and its boot's outline
    // hundreds of edges long), in the edges' order within every band.
    std::vector<double> lefts(count, std::numeric_limits<double>::infinity());
    // An untouched band keeps left at plus and right at minus infinity, which fails the left <
    // right test at the end.
    std::vector<double> rights(count, -std::numeric_limits<double>::infinity());
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF p = polygon[i];
        // The modulo joins the last point to the first, so the polygon counts as closed even if
        // its end point isn't repeated.
        const QPointF q = polygon[(i + 1) % polygon.size()];
        const double low = std::min(p.y(), q.y());
        const double high = std::max(p.y(), q.y());
        // The bands the edge may meet, a band more either side for the
        // rounding of the division; the exact test below decides.
        std::size_t first = 0;
        std::size_t last = count;
        // Edges with a non-finite end skip the narrowing and are tried against every band, since
        // converting such a value to an index would be undefined. For a finite edge from 9 to 17
        // below the top, with bands of 8, from is 0 and to is 4, cut to the band count.
        if (std::isfinite(low) && std::isfinite(high)) {
            const double from = std::floor((low - bounds.top()) / bandHeight) - 1;
            const double to = std::floor((high - bounds.top()) / bandHeight) + 2;
            first = from <= 0 ? 0 : std::min(count, static_cast<std::size_t>(from));
            last = to <= 0 ? 0 : std::min(count, static_cast<std::size_t>(to));
        }
        for (std::size_t b = first; b < last; ++b) {
            const double top = topOf(b);
            const double bottom = bottomOf(b);
            // Strict comparisons, so an edge that just touches a limit widens the bands on both
            // sides of it.
            if (high < top || low > bottom) continue;
            // The edge's piece inside the band.
            const auto xAt = [&](double y) {
                // A horizontal edge would divide by zero below. Giving only its first point is
                // enough, because its second point is the first point of the next edge.
                if (p.y() == q.y()) return p.x();
                const double t = std::clamp((y - p.y()) / (q.y() - p.y()), 0.0, 1.0);
                return p.x() + t * (q.x() - p.x());
            };
            // Along a straight piece x is extreme at the ends, so the two cut points give its
            // whole reach in the band.
            for (const double x : {xAt(std::max(top, low)), xAt(std::min(bottom, high))}) {
                lefts[b] = std::min(lefts[b], x);
                rights[b] = std::max(rights[b], x);
            }
        }
    }
    bands.reserve(count);
    for (std::size_t b = 0; b < count; ++b) {
        if (lefts[b] < rights[b]) bands.emplace_back(QPointF(lefts[b], topOf(b)), QPointF(rights[b], bottomOf(b)));
    }
    return bands;
}

}  // namespace

// A straight collar at full housing height, then an S-curve down to the narrow end. With lengthMm
// 20 the length is 28 and the collar 7, so half is 10.5 and c1 and c2 fall on the same x, midway
// between collar and tip; that makes the curve leave and arrive horizontally.
PreparedConnectorBackshell prepareConnectorBackshell(const ConnectorBackshell& backshell,
                                                     const PreparedConnector& housing) {
    const QPointF direction = housing.direction;
    const QPointF anchor = housing.anchor;
    const double length = backshell.lengthMm() + partLengthAllowance;
    const QPointF tip = anchor - direction * length;
    const double height = housingHeight(housing);
    const double narrow = backshellNarrowHeight(height);
    // A quarter of the length, at most 7, so the collar never uses up a short backshell and half
    // stays positive for any positive length.
    const double collar = std::min(0.25 * length, 7.0);
    const QPointF collarEnd = anchor - direction * collar;
    const double half = (length - collar) / 2;
    const QPointF c1 = collarEnd - direction * half;
    const QPointF c2 = tip + direction * half;

    QPainterPath outline;
    outline.moveTo(above(anchor, height));
    // The upper side runs from housing to tip and the lower side back again with the control
    // points in reverse order, which keeps the outline symmetric about the centre line.
    outline.lineTo(above(collarEnd, height));
    outline.cubicTo(above(c1, height), above(c2, narrow), above(tip, narrow));
    outline.lineTo(below(tip, narrow));
    outline.cubicTo(below(c2, narrow), below(c1, height), below(collarEnd, height));
    outline.lineTo(below(anchor, height));
    outline.closeSubpath();
    return PreparedConnectorBackshell{.backshellId = backshell.id(),
                                      .outline = outline,
                                      .bounds = pathBounds(outline),
                                      .tip = tip,
                                      .direction = direction};
}

// Starts at the backshell's tip, or at the housing's anchor without one, and takes the matching
// start height. Pass the backshell prepared from this same housing, since the height is worked out
// from the housing and only the position comes from the backshell.
PreparedConnectorBoot prepareConnectorBoot(const std::optional<PreparedConnectorBackshell>& backshell,
                                           const ConnectorBoot& boot, const PreparedConnector& housing) {
    const QPointF direction = housing.direction;
    const double length = boot.lengthMm() + partLengthAllowance;
    const QPointF start = backshell ? backshell->tip : housing.anchor;
    const QPointF tip = start - direction * length;
    double height = housingHeight(housing);
    if (backshell) height = backshellNarrowHeight(height);
    // The outer min keeps the boot from widening towards the cable when the floor of 8 exceeds the
    // start height: 22.8 gives 12.54, 12 gives 8, and 6 stays 6.
    const double narrow = std::min(std::max(0.55 * height, 8.0), height);
    const QPointF p1 = start - direction * (0.3 * length);
    const QPointF p2 = start - direction * (0.72 * length);

    QPainterPath outline;
    outline.moveTo(above(start, height));
    outline.cubicTo(above(p1, height), above(p2, narrow), above(tip, narrow));
    outline.lineTo(below(tip, narrow));
    outline.cubicTo(below(p2, narrow), below(p1, height), below(start, height));
    outline.closeSubpath();
    return PreparedConnectorBoot{.outline = outline, .bounds = pathBounds(outline), .tip = tip};
}

PreparedConnectorAssembly prepareConnectorAssembly(const Connector& connector, const PreparedConnector& housing) {
    // The housing carries only the id of its connector, so this comparison is what stops one
    // connector's parts from being sized to another's body.
    if (connector.id() != housing.connectorId) {
        throw ArgumentError(QStringLiteral("housing"), QStringLiteral("Prepared housing must belong to the connector."),
                            housing.connectorId);
    }
    PreparedConnectorAssembly assembly;
    assembly.housing = housing;
    if (connector.backshell()) assembly.backshell = prepareConnectorBackshell(*connector.backshell(), housing);
    // Reads assembly.backshell, so it must follow the line that fills it; otherwise the boot would
    // start at the housing and overlap the backshell.
    if (connector.boot()) assembly.boot = prepareConnectorBoot(assembly.backshell, *connector.boot(), housing);

    std::vector<QRectF> parts{housing.bounds};
    if (assembly.backshell) parts.push_back(assembly.backshell->bounds);
    if (assembly.boot) parts.push_back(assembly.boot->bounds);
    assembly.bounds = parts.front();
    for (const QRectF& rect : parts) {
        assembly.bounds = rectUnion(assembly.bounds, rect);
        // A part with empty bounds is left out of the obstacles, so positions in that list don't
        // tell which part a rectangle belongs to.
        if (!isEmptyRect(rect)) assembly.obstacles.push_back(rect);
    }
    return assembly;
}

void drawPreparedConnectorAssembly(QPainter& canvas, const PreparedConnectorAssembly& assembly) {
    const DrawingPartScope part(canvas, DrawingPartKind::connector);
    const PainterStateScope state(canvas);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    if (assembly.boot) fillAndStroke(canvas, assembly.boot->outline, bootFill);
    if (assembly.backshell) fillAndStroke(canvas, assembly.backshell->outline, backshellFill);
    drawPreparedConnectorHousing(canvas, assembly.housing);
    drawPreparedConnectorDetails(canvas, assembly.housing);
}

void drawPreparedConnectorHousing(QPainter& canvas, const PreparedConnector& housing) {
    const PainterStateScope state(canvas);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    fillAndStroke(canvas, housing.outline, housingFill);
    const QPen pen = strokePen(argbColor(assemblyOutline), assemblyOutlineWidth);
    for (const QPainterPath& detail : housing.details) canvas.strokePath(detail, pen);
}

// Lays out the texts again with the painters declared beside the housing's preparation; the widths
// given here have to match the ones used when the rectangles were made, or a text could be cut
// differently from its reserved place.
void drawPreparedConnectorDetails(QPainter& canvas, const PreparedConnector& housing) {
    const PainterStateScope state(canvas);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    const QPen cavityPen = strokePen(argbColor(cavityOutline), cavityOutlineWidth);
    for (const PreparedConnectorCavity& cavity : housing.cavities) {
        QPainterPath circle;
        circle.addEllipse(cavity.rect);
        canvas.fillPath(circle, argbColor(cavity.routeId ? occupiedCavityFill : emptyCavityFill));
        canvas.strokePath(circle, cavityPen);
    }
    // A second pass, so that no circle is painted over the designation of an earlier cavity.
    for (const PreparedConnectorCavity& cavity : housing.cavities) {
        if (!cavity.designationRect) continue;
        connectorCavityDesignationPainter(cavity.designationText, cavity.designationRect->width())
            .paint(canvas, cavity.designationRect->topLeft());
    }
    if (housing.labelRect) {
        connectorLabelPainter(housing.labelText, connectorLabelMaxWidth(housing.body.rect))
            .paint(canvas, housing.labelRect->topLeft());
    }
}

std::vector<QRectF> connectorAssemblyOutlineRects(const PreparedConnectorAssembly& assembly) {
    constexpr double bandHeight = 8;
    std::vector<QRectF> rects{assembly.housing.bounds};
    // The pointers refer into the assembly, which outlives the loop; an absent part is a null
    // entry and is skipped. The housing goes in whole as the first rectangle, followed by the
    // backshell's bands and then the boot's.
    for (const QPainterPath* outline : {assembly.backshell ? &assembly.backshell->outline : nullptr,
                                        assembly.boot ? &assembly.boot->outline : nullptr}) {
        if (!outline) continue;
        const std::vector<QRectF> bands = outlineBandRects(*outline, bandHeight);
        rects.insert(rects.end(), bands.begin(), bands.end());
    }
    return rects;
}

}  // namespace veltrion
