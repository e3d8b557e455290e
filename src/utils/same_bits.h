#pragma once

#include <QPointF>
#include <QRectF>

#include <bit>
#include <cstdint>

namespace veltrion {

// Reals equal bit for bit: 0 and -0 differ, a NaN equals the same NaN. A
// copy holds the same bits as its original, and whatever is computed from
// equal bits comes out equal.
inline std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }
inline bool sameBits(double a, double b) { return bitsOf(a) == bitsOf(b); }
// Points and rectangles whose reals are all the same bits (Qt's own
// comparisons are fuzzy).
inline bool sameBits(QPointF a, QPointF b) { return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()); }
inline bool sameBits(const QRectF& a, const QRectF& b) {
    return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()) && sameBits(a.width(), b.width()) &&
           sameBits(a.height(), b.height());
}

}  // namespace veltrion
