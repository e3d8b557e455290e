#pragma once

#include "models/conductor_endpoint_reference.h"
#include "rendering/drawing_rect.h"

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

inline double squaredDistance(QPointF a, QPointF b) {
    const QPointF d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

}  // namespace veltrion
