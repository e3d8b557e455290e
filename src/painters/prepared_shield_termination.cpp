/*
 * Prepares and draws the places where a cable's shields end on one side. For each termination a
 * source anchor is found on the shield, then a destination that suits the contact method, and from
 * these two come the straight route and the contact shapes. The rectangles those shapes occupy are
 * collected next, and a termination that fails any of these steps is left out of the result.
 * Drawing then chooses by method which of the stored paths are stroked or filled. The order
 * matters: the destination depends on the anchor, and the obstacles must be measured before the
 * paths are moved into the result.
 */
#include "painters/prepared_shield_termination.h"

#include "painters/part_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "rendering/path_metrics.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrion {

namespace {

// How far a bonded route stops short of the surface it is bonded to, measured against the bond's
// direction.
constexpr double bondStandOff = 23;
constexpr double routeDistanceEpsilon = 1e-10;
constexpr int wireSamples = 96;
constexpr int ternarySteps = 18;
// Half the width of the route and bond outline strokes, since a stroke of width 2 reaches 1 beyond
// its path. Keep it in step with those widths.
constexpr double pieceMargin = 1;
// Half of bandLineWidth, for the same reason.
constexpr double bandLineMargin = 1.25;
constexpr ArgbColor routeColor = 0xFF263238;
constexpr double routeWidth = 2;
constexpr ArgbColor clampFill = 0xFFCFD8DC;
constexpr ArgbColor bondOutline = 0xFF172027;
constexpr double bondOutlineWidth = 2;
constexpr ArgbColor terminationBandFill = 0xFFB0BEC5;
constexpr double bandLineWidth = 2.5;

// The outer edge of a rectangle at its vertical centre.
QPointF outerEdgeCenter(const QRectF& rect, CableSide side) {
    return QPointF(side == CableSide::a ? rect.left() : rect.right(), rect.center().y());
}

// The direction leads from the route's end to the surface. An attachment at (200, 50) with
// direction (1, 0) gives the point (177, 50), while (200, 50) stays as the surface point. The
// stand-off is 23 only for a direction of length 1.
ResolvedDestination bondedDestination(QPointF attachment, QPointF direction, const QPainterPath& outline) {
    return ResolvedDestination{.point = attachment - bondStandOff * direction,
                                     .surfacePoint = attachment,
                                     .direction = direction,
                                     .surfacePath = outline};
}

// Bonded to the shell of the housing of that connector on this side, at
// the centre of its end facing the cable.
std::optional<ResolvedDestination> resolveConnectorShell(
    const std::vector<const PreparedConnectorAssembly*>& assembliesOfSide, CableSide side, const QString& connectorId) {
    for (const PreparedConnectorAssembly* assembly : assembliesOfSide) {
        const PreparedConnector& housing = assembly->housing;
        if (housing.connectorId == connectorId && housing.side == side) {
            return bondedDestination(housing.anchor, housing.direction, housing.outline);
        }
    }
    return std::nullopt;
}

// Bonded to that backshell at its tip, the end nearest the cable.
std::optional<ResolvedDestination> resolveBackshell(
    const std::vector<const PreparedConnectorAssembly*>& assembliesOfSide, const QString& backshellId) {
    for (const PreparedConnectorAssembly* assembly : assembliesOfSide) {
        // No side is compared here, so the caller must pass only the assemblies of the wanted
        // side. An assembly without a backshell is passed over.
        const auto& backshell = assembly->backshell;
        if (backshell && backshell->backshellId == backshellId) {
            return bondedDestination(backshell->tip, backshell->direction, backshell->outline);
        }
    }
    return std::nullopt;
}

// The rectangles a termination occupies, in their order; none when a piece
// is not finite.
std::optional<std::vector<QRectF>> obstacleRectsOf(const QPainterPath& routePath,
                                                   const PreparedContactGeometry& contact,
                                                   ShieldContactMethod method) {
    std::vector<QRectF> candidates;
    // Cleared by `piece` for any path with bounds that are not finite, and read only once all
    // pieces have been looked at. `piece` alone cannot tell the caller the difference, because it
    // returns nothing for an absent path as well.
    bool finite = true;
    // A piece whose bounds are not finite drops the termination; a piece
    // that is not there takes no room.
    const auto piece = [&](const QPainterPath& path) -> std::optional<QRectF> {
        // (A lone move counts: a route that is a single point takes room.)
        if (path.elementCount() == 0) return std::nullopt;
        const QRectF bounds = pathBounds(path);
        if (!isFiniteRect(bounds)) {
            finite = false;
            return std::nullopt;
        }
        return bounds;
    };

    // A route that is a single point still takes the 2 x 2 square around it.
    if (const auto route = piece(routePath)) candidates.push_back(inflatedRect(*route, pieceMargin));
    // A circumferential bond takes its room from the clamp, band and indicator below, not from the
    // contact mark.
    if (method != ShieldContactMethod::circumferential) {
        if (const auto mark = piece(contact.contactPath)) candidates.push_back(inflatedRect(*mark, pieceMargin));
    }
    const auto clamp = piece(contact.clampPath);
    const auto crosses = piece(contact.clampCrossPath);
    // The cross lines widen the clamp's rectangle and never form one of their own, so without a
    // clamp they take no room.
    if (clamp && !isEmptyRect(*clamp)) {
        QRectF rect = inflatedRect(*clamp, pieceMargin);
        if (crosses) rect = rectUnion(rect, inflatedRect(*crosses, pieceMargin));
        candidates.push_back(rect);
    }
    const auto band = piece(contact.bandPath);
    const auto bandLines = piece(contact.bandLinePath);
    if (band && !isEmptyRect(*band)) {
        // The band is only filled, so it gets no margin; just its lines are widened by their half
        // stroke.
        QRectF rect = *band;
        if (bandLines) rect = rectUnion(rect, inflatedRect(*bandLines, bandLineMargin));
        candidates.push_back(rect);
    }
    const auto indicator = piece(contact.indicatorPath);
    if (indicator && !isEmptyRect(*indicator)) candidates.push_back(inflatedRect(*indicator, pieceMargin));

    // Cross or band lines that are not finite drop the termination too, even when there is no
    // clamp or band to add them to.
    if (!finite) return std::nullopt;
    std::vector<QRectF> rects;
    for (const QRectF& rect : candidates) {
        if (!isEmptyRect(rect)) rects.push_back(rect);
    }
    // A returned list therefore holds at least one rectangle and no empty ones, which the caller
    // relies on when it takes the union.
    if (rects.empty()) return std::nullopt;
    return rects;
}

}  // namespace

std::optional<QPointF> sourceAnchor(const WireGroupShieldsById& groupShields,
                                          const PreparedOverallShield& overallShield, CableSide side,
                                          const ShieldTarget& target) {
    if (target.targetKind() == ShieldTargetKind::overall) {
        // An overall shield is anchored on the outer edge of its region for this side; without a
        // region, or with an empty one, the termination has no source.
        const std::optional<PreparedOverallShieldRegion> region = overallShield.regionFor(side);
        if (!region || isEmptyRect(region->rect)) return std::nullopt;
        return outerEdgeCenter(region->rect, side);
    }
    // A target without a group id, or with an id that no shield carries, ends in a null pointer
    // and so in no anchor.
    const PreparedWireGroupShield* shield = target.groupId() ? groupShields.find(*target.groupId()) : nullptr;
    if (!shield) return std::nullopt;
    if (shield->followsTwist) {
        const auto& twistStart = side == CableSide::a ? shield->twistStartA : shield->twistStartB;
        const auto& shieldEnd = side == CableSide::a ? shield->shieldEndA : shield->shieldEndB;
        // The exact shield end is used only when the twist start of the same side is known as
        // well. Otherwise a twisted shield falls back to its bounds, like a straight one.
        if (twistStart && shieldEnd) return *shieldEnd;
    }
    const std::optional<QRectF> bounds = shield->boundsFor(side);
    if (!bounds || isEmptyRect(*bounds)) return std::nullopt;
    return outerEdgeCenter(*bounds, side);
}

// Finds the point of the wire nearest the source: each contour is sampled evenly, then the
// interval around its best sample is narrowed by thirds. The best point is carried across
// contours, so a later contour wins only by being strictly nearer. Nothing is returned for a
// missing path or one whose contours have no length.
std::optional<QPointF> resolveWireDestination(QPointF source, const QPainterPath* wirePath) {
    if (!wirePath) return std::nullopt;
    std::optional<QPointF> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    const auto closerThanBest = [&](const std::optional<QPointF>& position) {
        return position && squaredDistance(*position, source) < bestDistance;
    };
    for (const PathContour& contour : pathContours(*wirePath)) {
        const double length = contour.length();
        if (!(length > 0)) continue;
        double bestOffset = 0;
        for (int j = 0; j <= wireSamples; ++j) {
            const double s = j * length / wireSamples;
            const std::optional<QPointF> position = contour.positionAt(s);
            if (closerThanBest(position)) {
                best = position;
                bestDistance = squaredDistance(*position, source);
                bestOffset = s;
            }
        }
        // The bracket reaches one sample spacing to each side, cut to the contour. With length 960
        // and the best sample at 300 it is 290 to 310, and 18 steps, each keeping two thirds,
        // shrink it to about 0.014.
        double lo = std::max(0.0, bestOffset - length / wireSamples);
        double hi = std::min(length, bestOffset + length / wireSamples);
        for (int step = 0; step < ternarySteps; ++step) {
            const double third = (hi - lo) / 3;
            const double g = lo + third;
            const double h = hi - third;
            const std::optional<QPointF> atG = contour.positionAt(g);
            const std::optional<QPointF> atH = contour.positionAt(h);
            if (!atG || !atH) break;
            // The third next to the farther probe is dropped; on a tie the upper one goes.
            if (squaredDistance(*atG, source) > squaredDistance(*atH, source)) {
                lo = g;
            } else {
                hi = h;
            }
        }
        const std::optional<QPointF> refined = contour.positionAt((lo + hi) / 2);
        // The sampled point stays unless the refined one is strictly nearer, so narrowing cannot
        // make the result worse.
        if (closerThanBest(refined)) {
            best = refined;
            bestDistance = squaredDistance(*refined, source);
        }
    }
    return best;
}

// Pairs each kind of destination with the one contact method it accepts and returns nothing for
// any other pairing. Only bonds to a connector shell or backshell carry a surface point, direction
// and outline; the other two kinds yield a bare point.
std::optional<ResolvedDestination> resolveDestination(
    const std::vector<const PreparedConnectorAssembly*>& assembliesOfSide, const WirePathMap& wirePaths,
    CableSide side, QPointF sourceAnchor, const ShieldTermination& termination) {
    const ShieldTerminationDestination& destination = termination.destination();
    const QString referencedId = destination.referencedId().value_or(QString());
    switch (destination.destinationKind()) {
        case ShieldTerminationDestinationKind::free:
            if (termination.method() != ShieldContactMethod::cutBack) return std::nullopt;
            // The shield simply ends where it is, so the destination equals the anchor and the
            // route becomes a single point.
            return ResolvedDestination{.point = sourceAnchor,
                                             .surfacePoint = std::nullopt,
                                             .direction = std::nullopt,
                                             .surfacePath = std::nullopt};
        case ShieldTerminationDestinationKind::wire: {
            if (termination.method() != ShieldContactMethod::conductor) return std::nullopt;
            // The point depends on the anchor: the same wire is met at a different place when the
            // shield ends elsewhere.
            const std::optional<QPointF> point = resolveWireDestination(sourceAnchor, wirePaths.find(referencedId));
            if (!point) return std::nullopt;
            return ResolvedDestination{.point = *point,
                                             .surfacePoint = std::nullopt,
                                             .direction = std::nullopt,
                                             .surfacePath = std::nullopt};
        }
        case ShieldTerminationDestinationKind::connectorShell:
            if (termination.method() != ShieldContactMethod::circumferential) return std::nullopt;
            return resolveConnectorShell(assembliesOfSide, side, referencedId);
        case ShieldTerminationDestinationKind::backshell:
            if (termination.method() != ShieldContactMethod::circumferential) return std::nullopt;
            return resolveBackshell(assembliesOfSide, referencedId);
    }
    return std::nullopt;
}

std::vector<PreparedShieldTermination> prepareShieldTerminations(
    const std::vector<PreparedConnectorAssembly>& connectorAssemblies, const WirePathMap& wirePaths,
    const std::vector<PreparedWireGroupShield>& wireGroupShields, const PreparedOverallShield& overallShield,
    CableSide side, const std::vector<ShieldTermination>& shieldTerminations) {
    // These point into the caller's vector and are used only during this call. Filtering by side
    // here is what keeps a backshell of the other cable end from being matched.
    std::vector<const PreparedConnectorAssembly*> assembliesOfSide;
    for (const PreparedConnectorAssembly& assembly : connectorAssemblies) {
        if (assembly.housing.side == side) assembliesOfSide.push_back(&assembly);
    }
    WireGroupShieldsById groupShields;
    for (const PreparedWireGroupShield& shield : wireGroupShields) groupShields.insert(shield.groupId, shield);

    std::vector<PreparedShieldTermination> result;
    for (const ShieldTermination& termination : shieldTerminations) {
        const std::optional<QPointF> anchor = sourceAnchor(groupShields, overallShield, side, termination.target());
        if (!anchor || !isFinitePoint(*anchor)) continue;
        const std::optional<ResolvedDestination> destination =
            resolveDestination(assembliesOfSide, wirePaths, side, *anchor, termination);
        if (!destination || !isFinitePoint(destination->point)) continue;

        QPainterPath route;
        route.moveTo(*anchor);
        // Coinciding ends leave the path with its move alone. That lone move still counts as a
        // piece for obstacleRectsOf, so the termination keeps a 2 x 2 obstacle around the point.
        if (std::sqrt(squaredDistance(*anchor, destination->point)) > routeDistanceEpsilon) {
            route.lineTo(destination->point);
        }
        PreparedContactGeometry contact = contactGeometry(destination->point, destination->direction,
                                                          destination->surfacePoint, destination->surfacePath,
                                                          termination.method());
        // Measured while the route and contact paths are still whole; the initializer below moves
        // them away.
        std::optional<std::vector<QRectF>> obstacles = obstacleRectsOf(route, contact, termination.method());
        if (!obstacles) continue;
        // The dereference holds because obstacleRectsOf returns either nothing, handled just
        // above, or at least one rectangle that is not empty. It also has to come before the
        // obstacles are moved.
        const QRectF bounds = *unionOfNonEmpty(*obstacles);
        result.push_back(PreparedShieldTermination{
            .side = side,
            .method = termination.method(),
            .routePath = std::move(route),
            .contactPath = std::move(contact.contactPath),
            .indicatorPath = std::move(contact.indicatorPath),
            .clampPath = std::move(contact.clampPath),
            .clampCrossPath = std::move(contact.clampCrossPath),
            .bandPath = std::move(contact.bandPath),
            .bandLinePath = std::move(contact.bandLinePath),
            .bounds = bounds,
            .obstacleRects = std::move(*obstacles),
        });
    }
    return result;
}

// Pens and brushes are handed over with each call instead of being set on the painter. Paths a
// method does not use are not drawn, although they are stored and may have counted as obstacles.
void drawPreparedShieldTermination(QPainter& canvas, const PreparedShieldTermination& termination) {
    const QPen basePen = strokePen(argbColor(routeColor), routeWidth, Qt::RoundCap, Qt::RoundJoin);
    const QColor outline = argbColor(bondOutline);
    switch (termination.method) {
        // The route is not stroked, as a cut-back shield leads nowhere; only its contact mark
        // shows.
        case ShieldContactMethod::cutBack:
            canvas.strokePath(termination.contactPath, basePen);
            break;
        case ShieldContactMethod::conductor:
            canvas.strokePath(termination.routePath, basePen);
            canvas.fillPath(termination.contactPath, argbColor(routeColor));
            break;
        // Later shapes cover earlier ones: the route lies lowest, the clamp's fill covers it, the
        // cross lines and then the clamp's outline go over that fill, and the band, its lines and
        // the indicator follow. Filling the clamp after stroking it would hide the inner half of
        // its outline.
        case ShieldContactMethod::circumferential:
            canvas.strokePath(termination.routePath, basePen);
            canvas.fillPath(termination.clampPath, argbColor(clampFill));
            canvas.strokePath(termination.clampCrossPath, strokePen(outline, bondOutlineWidth, Qt::SquareCap));
            canvas.strokePath(termination.clampPath,
                              strokePen(outline, bondOutlineWidth, Qt::SquareCap, Qt::MiterJoin));
            canvas.fillPath(termination.bandPath, argbColor(terminationBandFill));
            canvas.strokePath(termination.bandLinePath, strokePen(outline, bandLineWidth, Qt::SquareCap));
            canvas.strokePath(termination.indicatorPath,
                              strokePen(outline, bondOutlineWidth, Qt::SquareCap, Qt::MiterJoin));
            break;
    }
}

}  // namespace veltrion
