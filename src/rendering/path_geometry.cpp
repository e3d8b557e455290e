/*
 * Measures, subtracts and extends QPainterPaths for drawings whose angles are clockwise radians. A
 * subtraction first sends both operands through one flattening step, so Qt's set operation only
 * ever meets straight lines. The arc functions convert their angles and append to the caller's
 * path, and no state is kept between calls.
 */
#include "rendering/path_geometry.h"

#include "rendering/drawing_rect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veltrion {

namespace {

// Deviation of the flattened curves from the real ones, in logical units;
// far below what a PDF viewer shows even at its largest zoom.
constexpr double kFlatteningTolerance = 0.002;

// The path with every curve replaced by lines that stay within the
// tolerance: n pieces of a cubic deviate at most max|B''| / (8 n²), and
// |B''| <= 6 × the largest second difference of the control points.
QPainterPath flattened(const QPainterPath& path) {
    QPainterPath result;
    result.setFillRule(path.fillRule());
    QPointF point;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            point = QPointF(e.x, e.y);
            result.moveTo(point);
            break;
        case QPainterPath::LineToElement:
            point = QPointF(e.x, e.y);
            result.lineTo(point);
            break;
        case QPainterPath::CurveToElement: {
            // A curve needs two data elements after this one; a truncated one is dropped and ends
            // the loop.
            if (i + 2 >= count) {
                i = count;
                break;
            }
            const QPointF p0 = point;
            const QPointF p1(e.x, e.y);
            const QPointF p2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            const QPointF p3(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            const QPointF d1 = p0 - 2 * p1 + p2;
            const QPointF d2 = p1 - 2 * p2 + p3;
            const double m = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
            // The error bound 6m / (8n²) solved for n: with m = 12, sqrt(72 / 0.016) is about
            // 67.1, so 68 pieces.
            const double pieces = std::ceil(std::sqrt(6.0 * m / (8.0 * kFlatteningTolerance)));
            // Evenly spaced control points on a line give 0 pieces, raised to 1. The cap of 4096
            // bounds the work, so the tolerance holds only up to an m of about 44,700 units.
            const int n = std::isfinite(pieces) ? std::clamp(static_cast<int>(pieces), 1, 4096) : 1;
            for (int k = 1; k < n; ++k) {
                const double t = static_cast<double>(k) / n;
                const double mt = 1 - t;
                result.lineTo(mt * mt * mt * p0 + 3 * mt * mt * t * p1 + 3 * mt * t * t * p2 + t * t * t * p3);
            }
            // Ends on p3 itself, not a computed point, so the next segment joins without a
            // rounding gap.
            result.lineTo(p3);
            point = p3;
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return result;
}

}  // namespace

QRectF pathBounds(const QPainterPath& path) {
    return path.boundingRect();
}

QRectF strokedPathBounds(const QPainterPath& path, double strokeWidth) {
    return inflatedRect(path.boundingRect(), strokeWidth / 2.0);
}

QPainterPath pathDifference(const QPainterPath& a, const QPainterPath& b) {
    // With nothing to cut away, `a` comes back with its real curves, not flattened.
    if (a.isEmpty() || b.isEmpty() || !rectsOverlap(a.boundingRect(), b.boundingRect())) {
        return a;
    }
    return flattened(a).subtracted(flattened(b));
}

double radiansToDegrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

void arcToRadians(QPainterPath& path, const QRectF& oval, double startRadians, double sweepRadians,
                  bool forceMoveTo) {
    // Negating reverses the turning direction: a sweep of π/2 from 0 becomes -90 degrees, running
    // from the right to the bottom of the oval.
    const double start = -radiansToDegrees(startRadians);
    const double sweep = -radiansToDegrees(sweepRadians);
    if (forceMoveTo) {
        path.arcMoveTo(oval, start);
    }
    path.arcTo(oval, start, sweep);
}

void addArcRadians(QPainterPath& path, const QRectF& oval, double startRadians, double sweepRadians) {
    arcToRadians(path, oval, startRadians, sweepRadians, true);
}

}  // namespace veltrion
