#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <array>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace veltrion {

class CurveLengthMemo;
class PathParameterMemo;

// A point on a contour with the unit tangent in the direction of travel.
struct PathTangent {
    QPointF position;
    QPointF vector;  // unit length
};

// One contour of a path, measured by arc length: the segments from one move
// to the next (a closed contour includes its closing line). Lines are
// measured exactly, curves by numerical integration; positions are
// continuous in the distance and exact at both ends, so bisections over the
// distance converge to the contour's real geometry.
//
// A contour is a value: it copies its segments out of the path and may be
// used on any thread.
class PathContour {
public:
    // Arc length, > 0 for every contour that pathContours returns.
    double length() const { return length_; }

    // Whether the contour ends where it started (an explicitly closed
    // subpath, or one whose last point is its first).
    bool isClosed() const { return closed_; }

    // The position at a distance along the contour, clamped to 0..length();
    // none for a distance that is not a number.
    std::optional<QPointF> positionAt(double distance) const;

    // Position and unit tangent at a distance (clamped as above); none for
    // a distance that is not a number.
    std::optional<PathTangent> tangentAt(double distance) const;

    // The stretch from `start` to `end` (both clamped to 0..length()) as a
    // path that begins with a move to its first point; lines stay lines and
    // curves become the matching pieces of their curves. Empty when either
    // distance is not a number or `start` > `end`; a stretch of length 0 is a
    // lone move to its point.
    QPainterPath extract(double start, double end) const;

    // The contour cut into consecutive stretches of `pieceLength` from its
    // start (the last one shorter), each exactly what extract gives for it;
    // empty for a length that is not positive. Each cut is measured once.
    std::vector<QPainterPath> pieces(double pieceLength) const;

    // The bounding rectangles of the pieces above, each exactly the
    // boundingRect() of its piece; most are found without building it.
    std::vector<QRectF> pieceBounds(double pieceLength) const;
    // The same for the pieces first up to (not including) end only; each
    // rectangle is exactly the one the whole list holds at its index.
    std::vector<QRectF> pieceBounds(double pieceLength, int first, int end) const;
    // How many pieces of `pieceLength` the contour is cut into.
    int pieceCount(double pieceLength) const;
    // A rectangle that holds the stretch from `start` to `end` and, but for
    // rounding, the bounds of every piece cut from it: the part of each line
    // and the control points of each curve the stretch touches. Not tight,
    // but cheap: nothing is cut or measured.
    QRectF controlBounds(double start, double end) const;

    // The whole contour as a path of its own (begins with a move).
    QPainterPath toPath() const;

    // Whether `path` holds exactly the elements extract(0, length()) would
    // build, bit for bit and in the same order, with the default fill rule:
    // then the path itself can stand for the whole contour, and a long wire
    // is not copied element by element. Nothing is built to find out.
    bool isWholeOf(const QPainterPath& path) const;

    // Implementation detail, public for the measuring code: one line
    // (p1 == p2 == p0, p3 the end) or one cubic curve, as read from the
    // contour when it is needed.
    struct Segment {
        QPointF p0, p1, p2, p3;
        bool line = true;
        std::size_t index = 0;     // in the contour
        double startDistance = 0;  // along the contour
        double length = 0;
        // Sub-intervals of a curve's parameter whose arc lengths are tabled
        // (the table is worked out where it is needed, not kept: a long
        // wire has hundreds of thousands of curves).
        static constexpr int curveIntervals = 16;
        // For curves: the arc length at parameter (curveIntervals - 1) /
        // curveIntervals, the table's last entry but the length.
        double lastTabled = 0;
    };

private:
    // One segment as it is kept: its measures, and where its points lie
    // among the elements of the measured path, which the contour shares
    // (a wire that crosses many others has hundreds of thousands of curves:
    // their points are not copied).
    struct Kept {
        double startDistance = 0;
        double length = 0;
        double lastTabled = 0;
        // The element of p0, and the element of p3 (a curve's control
        // points are the two before it).
        std::uint32_t from = 0;
        std::uint32_t to : 31 = 0;
        std::uint32_t line : 1 = 1;
    };
    friend std::vector<PathContour> pathContours(const QPainterPath& path, CurveLengthMemo* memo);
    QPainterPath extract(double start, double end, PathParameterMemo* memo) const;
    // Feeds the stretch's moves, lines and curves to `sink`.
    template <typename Sink>
    void trace(double start, double end, PathParameterMemo* memo, Sink& sink) const;
    // The segment that holds a distance along the contour (the first one
    // before it, the last one beyond it).
    std::size_t segmentIndexAt(double distance) const;
    Segment segment(std::size_t index) const;
    QPointF elementPoint(std::uint32_t element) const;
    QPainterPath path_;
    std::vector<Kept> segments_;
    double length_ = 0;
    bool closed_ = false;
};

// The arc lengths of the curves measured so far, known by the differences
// of their control points, on which a curve's measure alone depends (bit
// for bit). The lane changes of crossing wires are a few curves moved to
// many places, and measuring one takes 80 square roots. For one thread.
class CurveLengthMemo {
public:
    CurveLengthMemo();
    ~CurveLengthMemo();
    CurveLengthMemo(const CurveLengthMemo&) = delete;
    CurveLengthMemo& operator=(const CurveLengthMemo&) = delete;

private:
    friend class CurveLengthMemoAccess;
    struct Table;
    std::unique_ptr<Table> table_;
};

// Every contour of the path in order; contours of length 0 (a lone move, a
// move followed only by lines to the same point) are left out. Quadratic
// curves and arcs are cubic curves in QPainterPath and are measured as such.
// With a memo, curves measured before are not measured again.
std::vector<PathContour> pathContours(const QPainterPath& path, CurveLengthMemo* memo = nullptr);

// The first contour of the path, or none when it has none; with a memo,
// curves measured before are not measured again.
std::optional<PathContour> firstPathContour(const QPainterPath& path, CurveLengthMemo* memo = nullptr);

// Whether two paths hold the same elements bit for bit, in the same order,
// with the same fill rule: whatever is worked out from one holds for the
// other exactly.
bool sameElements(const QPainterPath& a, const QPainterPath& b);

}  // namespace veltrion
