/*
 * Replaces the paths of wires joined by splices so that they end in the splice's centre. The
 * splices of one side are put in id order, and each connection looks its wire up in a working copy
 * of the path map, so a wire named twice is rerouted from the path its first splice left it. A
 * route is a straight line when a seam point can be used; otherwise the anchor is turned into an
 * arc length, the contour is walked back from there to a cut, and a curve leads on from it. Each
 * replacement also records its bounds and the point where it starts to differ.
 */
#include "painters/prepared_electrical_splice_routes.h"

#include "painters/part_geometry.h"
#include "rendering/path_geometry.h"
#include "rendering/path_metrics.h"
#include "utils/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrion {

namespace {

constexpr int coarseSamples = 192;
constexpr int refinementPasses = 8;
constexpr int seamSamples = 256;
constexpr double cablewardClearance = 18;
constexpr double verticalTangentLimit = 0.001;

// The old path up to the cut, then one cubic curve into the centre whose
// first handle stays between the cut's and the centre's height.
std::optional<std::pair<QPainterPath, QPointF>> curvedRoute(const PathContour& contour, QPointF anchor, QPointF center,
                                                            double dir) {
    // The anchor becomes an arc length first because the seam search walks back along the contour,
    // not through the plane.
    const double cut = cablewardSeamDistance(center, contour, closestDistanceToPoint(contour, anchor), dir);
    const std::optional<PathTangent> at = contour.tangentAt(cut);
    if (!at || !isFinitePoint(at->position)) return std::nullopt;
    const QPointF p = at->position;
    const QPointF v = at->vector;
    const double dx = std::abs(center.x() - p.x());
    // The handles below are thirds of this horizontal run, so a cut level with the centre in x
    // gives no curve. The negated test also rejects a NaN.
    if (!(dx > 0)) return std::nullopt;
    const double lo = std::min(center.y(), p.y());
    const double hi = std::max(center.y(), p.y());
    // A nearly vertical tangent would give a huge slope, so it is treated as flat.
    const double slope = std::abs(v.x()) >= verticalTangentLimit ? v.y() / v.x() : 0.0;
    // With the cut at (100, 50), the centre at (130, 80), dir 1 and slope 0.5, u is 10 and the
    // handles are (110, 55) and (120, 80). A slope of 4 would ask for y 90, which the clamp holds
    // at 80.
    const double u = dx / 3 * dir;
    QPainterPath route = contour.extract(0, cut);
    route.cubicTo(QPointF(p.x() + u, std::clamp(p.y() + slope * u, lo, hi)), QPointF(center.x() - u, center.y()),
                  center);
    return std::pair{route, p};
}

}  // namespace

double closestDistanceToPoint(const PathContour& contour, QPointF point) {
    const double length = contour.length();
    double best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    const auto consider = [&](double distance) {
        const std::optional<QPointF> position = contour.positionAt(distance);
        if (!position) return;
        const double d = squaredDistance(*position, point);
        if (d < bestDistance) {
            best = distance;
            bestDistance = d;
        }
    };
    for (int i = 0; i <= coarseSamples; ++i) consider(i * length / coarseSamples);
    // The first step equals one coarse interval and halves after each pass. For a length of 384 it
    // runs from 2 down to 1/64.
    double step = length / coarseSamples;
    for (int pass = 0; pass < refinementPasses; ++pass) {
        // Both probes start from the same point, even when the first of them has already moved
        // `best`.
        const double from = best;
        consider(std::clamp(from - step, 0.0, length));
        consider(std::clamp(from + step, 0.0, length));
        step /= 2;
    }
    return best;
}

double cablewardSeamDistance(QPointF center, const PathContour& contour, double distance, double dir) {
    const double t0 = std::clamp(distance, 0.0, contour.length());
    for (int i = 0; i <= seamSamples; ++i) {
        // Runs from t0 down to 0. With t0 = 128 the samples are 0.5 apart; on a straight contour
        // starting at x = 0 with the centre at x = 130 and dir 1, the result is 112.
        const double s = (seamSamples - i) * t0 / seamSamples;
        const std::optional<QPointF> position = contour.positionAt(s);
        if (position && (position->x() - center.x()) * -dir >= cablewardClearance) return s;
    }
    return 0;
}

PreparedElectricalSpliceRoutes applyPreparedElectricalSpliceRoutes(
    const QSet<QString>& twistedWireIds, const QHash<QString, QPointF>& seamPoints, CableSide side,
    const WirePathMap& wirePaths, const std::vector<PreparedElectricalSplice>& preparedSplices) {
    PreparedElectricalSpliceRoutes result{.pathsByWireId = wirePaths, .obstacleRects = {}, .anchorsByConnection = {}};
    const double dir = outwardDirection(side);

    std::vector<const PreparedElectricalSplice*> ofSide;
    for (const PreparedElectricalSplice& splice : preparedSplices) {
        if (splice.side() == side) ofSide.push_back(&splice);
    }
    // Sorting by id makes the order of the obstacles, and of repeated reroutes of one wire,
    // independent of the input order.
    std::stable_sort(ofSide.begin(), ofSide.end(), [](const auto* a, const auto* b) {
        return compareCodeUnits(a->spliceId(), b->spliceId()) < 0;
    });

    for (const PreparedElectricalSplice* splice : ofSide) {
        const QPointF center = splice->center();
        for (const auto& [connection, anchor] : splice->anchorsByConnection()) {
            QPainterPath* path = result.pathsByWireId.find(connection.wireId());
            if (!path) continue;
            const std::optional<PathContour> contour = firstPathContour(*path);
            if (!contour || !(contour->length() > 0)) continue;

            QPainterPath route;
            QPointF routeAnchor;
            const auto seam = seamPoints.constFind(connection.wireId());
            if (!twistedWireIds.contains(connection.wireId()) && seam != seamPoints.constEnd() &&
                isFinitePoint(*seam)) {
                route.moveTo(*seam);
                route.lineTo(center);
                routeAnchor = *seam;
            } else {
                auto curved = curvedRoute(*contour, anchor, center, dir);
                if (!curved) continue;
                route = std::move(curved->first);
                routeAnchor = curved->second;
            }
            // The bounds must be taken before the route is moved into the map.
            result.obstacleRects.push_back(pathBounds(route));
            *path = std::move(route);
            result.anchorsByConnection.insert(connection, routeAnchor);
        }
    }
    return result;
}

}  // namespace veltrion
