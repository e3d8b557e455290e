#pragma once

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

namespace veltrion {

// Rectangle rules of the drawing, where they differ from QRectF's. All take
// the rectangle's edges as left/top/right/bottom (QRectF::left() etc.).

inline bool isFinitePoint(QPointF point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

// Every edge a finite number.
inline bool isFiniteRect(const QRectF& rect) {
    return std::isfinite(rect.left()) && std::isfinite(rect.top()) && std::isfinite(rect.right()) &&
           std::isfinite(rect.bottom());
}

// The rectangle with both points as corners, whichever way they lie (edges
// taken with min and max).
inline QRectF spannedRect(QPointF a, QPointF b) {
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// Empty when left >= right or top >= bottom; a rectangle with an edge that
// is not a number is empty too (every comparison with NaN fails, so it is
// not "left < right").
bool isEmptyRect(const QRectF& rect);

// Strict overlap: rectangles that merely touch do not overlap, and a
// comparison with a value that is not a number counts as an overlap
// (collision tests stay on the safe side).
// Inline with the two below: the placements ask them millions of times.
inline bool rectsOverlap(const QRectF& a, const QRectF& b) {
    // Written as "not separated" so that any comparison with NaN, which is
    // false, leaves the rectangles overlapping.
    const bool separated = a.right() <= b.left() || b.right() <= a.left() || a.bottom() <= b.top() ||
                           b.bottom() <= a.top();
    return !separated;
}

// Overlap or touch: rectangles that share only an edge count too, and so
// does a comparison with a value that is not a number. For passing over
// what certainly lies apart before an exact test.
inline bool rectsTouch(const QRectF& a, const QRectF& b) {
    const bool apart = a.right() < b.left() || b.right() < a.left() || a.bottom() < b.top() || b.bottom() < a.top();
    return !apart;
}

// The smallest rectangle holding both, empty or not (QRectF::united skips
// null rectangles; this takes every edge into account).
QRectF rectUnion(const QRectF& a, const QRectF& b);

// The union of the non-empty rectangles, or none when every one is empty.
std::optional<QRectF> unionOfNonEmpty(std::span<const QRectF> rects);

// Whether `point` lies in the rectangle with corners rounded by the radii
// (clamped to half the width and height). The left and top edges belong to
// the rectangle, the right and bottom ones do not.
bool roundedRectContains(const QRectF& rect, double radiusX, double radiusY, QPointF point);

// The rectangle grown by `delta` on every side (negative shrinks).
inline QRectF inflatedRect(const QRectF& rect, double delta) {
    return QRectF(QPointF(rect.left() - delta, rect.top() - delta),
                  QPointF(rect.right() + delta, rect.bottom() + delta));
}

}  // namespace veltrion
