#pragma once

#include "models/conductor_endpoint_reference.h"

#include <QPointF>
#include <QRectF>

#include <cmath>

namespace veltrion {

// Small geometry helpers of the drawing parts. Parts drop any geometry that
// is not finite instead of painting it.

// -1 for side A (its parts point left), +1 for side B.
inline double outwardDirection(CableSide side) {
    return side == CableSide::a ? -1.0 : 1.0;
}

inline bool isFinitePoint(QPointF point) {
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

inline bool isFiniteRect(const QRectF& rect) {
    return std::isfinite(rect.left()) && std::isfinite(rect.top()) && std::isfinite(rect.right()) &&
           std::isfinite(rect.bottom());
}

inline double squaredDistance(QPointF a, QPointF b) {
    const QPointF d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

}  // namespace veltrion
