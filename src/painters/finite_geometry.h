#pragma once

#include <QPointF>
#include <QRectF>

#include <cmath>

namespace veltrion {

// Small geometry checks of the drawing parts, which drop any geometry that
// is not finite instead of painting it.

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
