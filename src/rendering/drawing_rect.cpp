/*
 * Tests and unites rectangles by their edges, without keeping any state. Uniting a list drops the
 * empty rectangles and then joins the rest pair by pair; the pairwise union itself filters
 * nothing.
 */
#include "rendering/drawing_rect.h"

#include <algorithm>
#include <cmath>

namespace veltrion {

bool isEmptyRect(const QRectF& rect) {
    return !(rect.left() < rect.right()) || !(rect.top() < rect.bottom());
}

QRectF rectUnion(const QRectF& a, const QRectF& b) {
    const double left = std::min(a.left(), b.left());
    const double top = std::min(a.top(), b.top());
    const double right = std::max(a.right(), b.right());
    const double bottom = std::max(a.bottom(), b.bottom());
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

std::optional<QRectF> unionOfNonEmpty(std::span<const QRectF> rects) {
    std::optional<QRectF> result;
    for (const QRectF& rect : rects) {
        if (isEmptyRect(rect)) {
            continue;
        }
        // The first non-empty rectangle is taken as it is: starting from a default one would pull
        // the union to the origin.
        result = result ? rectUnion(*result, rect) : rect;
    }
    return result;
}

bool roundedRectContains(const QRectF& rect, double radiusX, double radiusY, QPointF point) {
    const double x = point.x();
    const double y = point.y();
    if (!(x >= rect.left() && x < rect.right() && y >= rect.top() && y < rect.bottom())) {
        return false;
    }
    const double rx = std::clamp(radiusX, 0.0, rect.width() / 2);
    const double ry = std::clamp(radiusY, 0.0, rect.height() / 2);
    // If either radius is zero the corners are square, and the divisions below would have a zero
    // divisor.
    if (!(rx > 0) || !(ry > 0)) {
        return true;
    }
    // Only the corner squares need the ellipse test.
    double cx = 0;
    double cy = 0;
    if (x < rect.left() + rx) {
        cx = rect.left() + rx;
    } else if (x > rect.right() - rx) {
        cx = rect.right() - rx;
    } else {
        return true;
    }
    if (y < rect.top() + ry) {
        cy = rect.top() + ry;
    } else if (y > rect.bottom() - ry) {
        cy = rect.bottom() - ry;
    } else {
        return true;
    }
    const double dx = (x - cx) / rx;
    const double dy = (y - cy) / ry;
    // With radii of 4 in a 10 by 10 rectangle at the origin, (1, 1) gives 0.5625 + 0.5625 = 1.125
    // and is outside; (2, 2) gives 0.5 and is inside.
    return dx * dx + dy * dy <= 1.0;
}

}  // namespace veltrion
