/*
 * Builds the painter paths for the mark where a cable's shield ends: a cut mark, a dot, or a bond
 * with band, clamp and earth indicator. contactGeometry picks the symbol and hands the bonded case
 * to bondStructure, which works with one unit vector along the part and one across it. Sizes come
 * from probing the part's outline: bisectContainment asks the path whether points along a ray lie
 * inside, and the height and extent functions build on that. No state is kept between calls.
 */
#include "painters/shield_contact_geometry.h"

#include "rendering/path_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace veltrion {

namespace {

constexpr double cutMarkHalfLength = 5;
constexpr double contactDotDiameter = 6;
constexpr double defaultSurfaceHeight = 10;
constexpr double bandHalfLength = 5;
constexpr double bandHeightFactor = 0.72;
constexpr double minimumBandHeight = 14;
constexpr double maximumBandHeight = 40;
constexpr double clampHeightFactor = 0.7;
constexpr double minimumClampHeight = 14;
constexpr double maximumClampHeight = 28;
constexpr double clampCenterOffset = 14;
constexpr double clampHalfLength = 9;
constexpr double crossHalfAxial = 7;
constexpr double crossHalfTransverse = 5;
constexpr double indicatorClearance = 6;
constexpr double indicatorBarStep = 4;
constexpr std::array<double, 3> indicatorBarLengths{12, 8, 4};
constexpr std::array<double, 5> indicatorSampleOffsets{-6, -3, 0, 3, 6};
constexpr int contactBisectionSteps = 24;
// Within this an axis counts as vertical, so rounding such as a cosine of 6e-17 at 90 degrees
// cannot swing the indicator from left to right.
constexpr double axisTolerance = 1e-10;

double length(QPointF v) {
    return std::hypot(v.x(), v.y());
}

double boundsDiagonal(const QPainterPath& path) {
    const QRectF bounds = pathBounds(path);
    return std::hypot(bounds.width(), bounds.height());
}

// The last distance along `direction` from `point`, within `limit`, at
// which the path still contains the point: 24 halvings.
double bisectContainment(const QPainterPath& path, QPointF point, QPointF direction, double limit) {
    // `lo` stays on a contained point, which both callers check for the start, and `hi` begins at
    // the bounds' diagonal, as far as the outline can reach. With a limit of 100 the answer
    // settles within 100 / 2^24, about 0.000006. `direction` must be a unit vector for the result
    // to be a distance. If the ray leaves and re-enters the outline, the result is one of the
    // crossings, not necessarily the nearest.
    double lo = 0;
    double hi = limit;
    for (int step = 0; step < contactBisectionSteps; ++step) {
        const double mid = (lo + hi) / 2;
        if (path.contains(point + mid * direction)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return lo;
}

QPainterPath closedPolygon(std::initializer_list<QPointF> corners) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& corner : corners) {
        if (first) {
            path.moveTo(corner);
            first = false;
        } else {
            path.lineTo(corner);
        }
    }
    path.closeSubpath();
    return path;
}

// The moveTo opens a new subpath, so segments collected in one path stay unconnected.
void addSegment(QPainterPath& path, QPointF from, QPointF to) {
    path.moveTo(from);
    path.lineTo(to);
}

// A rectangle `halfLength` either side of `center` along `u` and
// `halfHeight` either side across it, along `n`.
QPainterPath axisRectangle(QPointF center, QPointF u, QPointF n, double halfLength, double halfHeight) {
    return closedPolygon({center - halfLength * u - halfHeight * n, center + halfLength * u - halfHeight * n,
                          center + halfLength * u + halfHeight * n, center - halfLength * u + halfHeight * n});
}

}  // namespace

// Drawing y grows downwards. Axis (1, 0) has the normal (0, 1) and is flipped to (0, -1), which is
// up; (-1, 0) gives (0, -1) at once and stays. The vertical axes (0, 1) and (0, -1) both end at
// (-1, 0), so reversing an axis keeps the side.
QPointF indicatorTransverse(QPointF axis) {
    const QPointF normal(-axis.y(), axis.x());
    const bool flip = axis.x() >= -axisTolerance && (axis.x() > axisTolerance || axis.y() <= 0);
    return flip ? -normal : normal;
}

double localTransverseHeight(const QPainterPath& surfacePath, QPointF point, QPointF normal) {
    const double diagonal = boundsDiagonal(surfacePath);
    if (diagonal > 0 && surfacePath.contains(point)) {
        return bisectContainment(surfacePath, point, normal, diagonal) +
               bisectContainment(surfacePath, point, -normal, diagonal);
    }
    const QRectF bounds = pathBounds(surfacePath);
    return std::min(bounds.width(), bounds.height());
}

double extentWithinPath(const QPainterPath& surfacePath, QPointF point, QPointF direction) {
    const double diagonal = boundsDiagonal(surfacePath);
    if (!(diagonal > 0) || !surfacePath.contains(point)) return 0;
    return bisectContainment(surfacePath, point, direction, diagonal);
}

double indicatorSurfaceExtent(const QPainterPath& surfacePath, QPointF center, QPointF axis, QPointF transverse) {
    double extent = 0;
    // The offsets span the longest indicator bar, 12 long, so a part that bulges beside the centre
    // still pushes the bars clear. Samples off the outline count as 0.
    for (const double offset : indicatorSampleOffsets) {
        extent = std::max(extent, extentWithinPath(surfacePath, center + offset * axis, transverse));
    }
    return extent;
}

PreparedContactGeometry bondStructure(QPointF direction, QPointF center, const std::optional<QPainterPath>& surfacePath) {
    // `direction` may have any length but zero.
    const QPointF u = direction / length(direction);
    const QPointF n(-u.y(), u.x());
    const QPointF p = center;

    const double surfaceHeight = surfacePath ? localTransverseHeight(*surfacePath, p, n) : defaultSurfaceHeight;
    // A thickness of 30 gives a band 21.6 high and c = 10.8. Below about 19.4 the minimum of 14
    // holds, above about 55.6 the maximum of 40.
    const double bandHeight = std::clamp(bandHeightFactor * surfaceHeight, minimumBandHeight, maximumBandHeight);
    const double c = bandHeight / 2;

    PreparedContactGeometry geometry;
    geometry.bandPath = axisRectangle(p, u, n, bandHalfLength, c);
    geometry.contactPath = geometry.bandPath;
    for (const double k : {-bandHalfLength, 0.0, bandHalfLength}) {
        addSegment(geometry.bandLinePath, p + k * u - c * n, p + k * u + c * n);
    }

    // A band of 21.6 gets a clamp 15.12 high. The tallest band, 40, gives 28, the clamp's own
    // maximum, so the two limits belong together.
    const double clampHeight = std::clamp(clampHeightFactor * bandHeight, minimumClampHeight, maximumClampHeight);
    const QPointF clampCenter = p - clampCenterOffset * u;
    geometry.clampPath = axisRectangle(clampCenter, u, n, clampHalfLength, clampHeight / 2);

    const QPointF t = indicatorTransverse(u);
    // The crosses sit at one and two thirds of the clamp's height: 2.52 either side of its centre
    // for a height of 15.12.
    for (const double h : {clampHeight / 3 - clampHeight / 2, 2 * clampHeight / 3 - clampHeight / 2}) {
        const QPointF q = clampCenter + h * t;
        addSegment(geometry.clampCrossPath, q - crossHalfAxial * u - crossHalfTransverse * t,
                   q + crossHalfAxial * u + crossHalfTransverse * t);
        addSegment(geometry.clampCrossPath, q + crossHalfAxial * u - crossHalfTransverse * t,
                   q - crossHalfAxial * u + crossHalfTransverse * t);
    }

    const QPointF bandEdge = p + c * t;
    const double extent = surfacePath ? indicatorSurfaceExtent(*surfacePath, p, u, t) : c;
    // With c = 10.8 and an extent of 15 the lead is 10.2 and ends at 21, which is 6 past the
    // outline. Where the band overhangs the part, extent - c is negative and the lead stays at 6
    // from the band's edge.
    const double lead = std::max(indicatorClearance, extent - c + indicatorClearance);
    const QPointF leadEnd = bandEdge + lead * t;
    addSegment(geometry.indicatorPath, bandEdge, leadEnd);
    for (std::size_t j = 0; j < indicatorBarLengths.size(); ++j) {
        const QPointF barCenter = leadEnd + indicatorBarStep * static_cast<double>(j) * t;
        const double half = indicatorBarLengths[j] / 2;
        addSegment(geometry.indicatorPath, barCenter - half * u, barCenter + half * u);
    }
    return geometry;
}

PreparedContactGeometry contactGeometry(QPointF destination, std::optional<QPointF> direction,
                                        std::optional<QPointF> surfacePoint,
                                        const std::optional<QPainterPath>& surfacePath, ShieldContactMethod method) {
    PreparedContactGeometry geometry;
    switch (method) {
        // The cut mark is vertical whatever the direction; this case and the dot ignore the
        // surface arguments.
        case ShieldContactMethod::cutBack:
            addSegment(geometry.contactPath, destination - QPointF(0, cutMarkHalfLength),
                       destination + QPointF(0, cutMarkHalfLength));
            break;
        case ShieldContactMethod::conductor: {
            constexpr double r = contactDotDiameter / 2;
            geometry.contactPath.addEllipse(QRectF(destination.x() - r, destination.y() - r, 2 * r, 2 * r));
            break;
        }
        case ShieldContactMethod::circumferential:
            // Replaces the whole result, since a bond fills all six paths.
            geometry = bondStructure(direction.value_or(QPointF(1, 0)), surfacePoint.value_or(destination),
                                     surfacePath);
            break;
    }
    return geometry;
}

}  // namespace veltrion
