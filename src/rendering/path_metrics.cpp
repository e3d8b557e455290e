#include "rendering/path_metrics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veltrion {

namespace {

// Each tabled interval of a curve is integrated with a 5-point
// Gauss-Legendre rule, which is exact to far below a thousandth of a
// drawing unit for the curves of drawings.
constexpr int kCurveIntervals = PathContour::Segment::curveIntervals;

constexpr std::array<double, 5> kGaussNodes = {-0.9061798459386640, -0.5384693101056831, 0.0,
                                               0.5384693101056831, 0.9061798459386640};
constexpr std::array<double, 5> kGaussWeights = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                                 0.4786286704993665, 0.2369268850561891};

using Segment = PathContour::Segment;

QPointF cubicPoint(const Segment& s, double t) {
    const double mt = 1.0 - t;
    const double a = mt * mt * mt;
    const double b = 3.0 * mt * mt * t;
    const double c = 3.0 * mt * t * t;
    const double d = t * t * t;
    return QPointF(a * s.p0.x() + b * s.p1.x() + c * s.p2.x() + d * s.p3.x(),
                   a * s.p0.y() + b * s.p1.y() + c * s.p2.y() + d * s.p3.y());
}

QPointF cubicDerivative(const Segment& s, double t) {
    const double mt = 1.0 - t;
    const QPointF d0 = s.p1 - s.p0;
    const QPointF d1 = s.p2 - s.p1;
    const QPointF d2 = s.p3 - s.p2;
    return 3.0 * (mt * mt * d0 + 2.0 * mt * t * d1 + t * t * d2);
}

double norm(QPointF v) {
    return std::sqrt(v.x() * v.x() + v.y() * v.y());
}

// Arc length of a curve between two parameters.
double curveLength(const Segment& s, double t0, double t1) {
    const double half = (t1 - t0) / 2.0;
    const double mid = (t1 + t0) / 2.0;
    double sum = 0;
    for (std::size_t i = 0; i < kGaussNodes.size(); ++i) {
        sum += kGaussWeights[i] * norm(cubicDerivative(s, mid + half * kGaussNodes[i]));
    }
    return sum * half;
}

// What tableCurve evaluates at each Gauss node of each tabled interval,
// the same for every curve: the weights of the derivative's control
// differences (as cubicDerivative forms them) and each interval's half
// width (as curveLength forms it), so that the table is bit for bit what
// curveLength would give interval by interval.
struct CurveTableNodes {
    static constexpr std::size_t count = kCurveIntervals * kGaussNodes.size();
    std::array<double, count> d0Weight{};
    std::array<double, count> d1Weight{};
    std::array<double, count> d2Weight{};
    std::array<double, kCurveIntervals> half{};

    CurveTableNodes() {
        for (int i = 0; i < kCurveIntervals; ++i) {
            const double t0 = static_cast<double>(i) / kCurveIntervals;
            const double t1 = static_cast<double>(i + 1) / kCurveIntervals;
            const double h = (t1 - t0) / 2.0;
            const double mid = (t1 + t0) / 2.0;
            half[static_cast<std::size_t>(i)] = h;
            for (std::size_t j = 0; j < kGaussNodes.size(); ++j) {
                const double t = mid + h * kGaussNodes[j];
                const double mt = 1.0 - t;
                const std::size_t k = static_cast<std::size_t>(i) * kGaussNodes.size() + j;
                d0Weight[k] = mt * mt;
                d1Weight[k] = 2.0 * mt * t;
                d2Weight[k] = t * t;
            }
        }
    }
};

// Cumulative arc length at parameters i / kCurveIntervals.
using CurveTable = std::array<double, kCurveIntervals + 1>;

CurveTable computeCurveTable(const Segment& s) {
    static const CurveTableNodes nodes;
    // The speeds at every node first (independent of each other, so they
    // are computed side by side), then summed in curveLength's order.
    const QPointF d0 = s.p1 - s.p0;
    const QPointF d1 = s.p2 - s.p1;
    const QPointF d2 = s.p3 - s.p2;
    std::array<double, CurveTableNodes::count> speeds;
    std::size_t k = 0;
#if defined(__SSE2__)
    // Two nodes at a time: the same products and sums in the same order,
    // and a square root that rounds as std::sqrt does, so the speeds are bit
    // for bit the scalar ones (the scalar form can not be vectorised, as
    // std::sqrt may set errno).
    static_assert(CurveTableNodes::count % 2 == 0);
    const __m128d three = _mm_set1_pd(3.0);
    const __m128d d0x = _mm_set1_pd(d0.x());
    const __m128d d1x = _mm_set1_pd(d1.x());
    const __m128d d2x = _mm_set1_pd(d2.x());
    const __m128d d0y = _mm_set1_pd(d0.y());
    const __m128d d1y = _mm_set1_pd(d1.y());
    const __m128d d2y = _mm_set1_pd(d2.y());
    for (; k < CurveTableNodes::count; k += 2) {
        const __m128d w0 = _mm_loadu_pd(&nodes.d0Weight[k]);
        const __m128d w1 = _mm_loadu_pd(&nodes.d1Weight[k]);
        const __m128d w2 = _mm_loadu_pd(&nodes.d2Weight[k]);
        const __m128d x = _mm_mul_pd(
            three, _mm_add_pd(_mm_add_pd(_mm_mul_pd(d0x, w0), _mm_mul_pd(d1x, w1)), _mm_mul_pd(d2x, w2)));
        const __m128d y = _mm_mul_pd(
            three, _mm_add_pd(_mm_add_pd(_mm_mul_pd(d0y, w0), _mm_mul_pd(d1y, w1)), _mm_mul_pd(d2y, w2)));
        _mm_storeu_pd(&speeds[k], _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y))));
    }
#endif
    for (; k < CurveTableNodes::count; ++k) {
        const double x = 3.0 * (d0.x() * nodes.d0Weight[k] + d1.x() * nodes.d1Weight[k] + d2.x() * nodes.d2Weight[k]);
        const double y = 3.0 * (d0.y() * nodes.d0Weight[k] + d1.y() * nodes.d1Weight[k] + d2.y() * nodes.d2Weight[k]);
        speeds[k] = std::sqrt(x * x + y * y);
    }
    CurveTable table{};
    double total = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kCurveIntervals); ++i) {
        double sum = 0;
        for (std::size_t j = 0; j < kGaussNodes.size(); ++j) sum += kGaussWeights[j] * speeds[i * kGaussNodes.size() + j];
        total += sum * nodes.half[i];
        table[i + 1] = total;
    }
    return table;
}

// The table of a curve. Tables are not kept with the curves (a wire that
// crosses many others has hundreds of thousands of curves, and only the few
// cut somewhere inside need one): the tables last asked for on this thread
// are kept, as cutting a curve into pieces asks for the same one in turn,
// and a bisection along a contour goes back and forth between the curves
// around a joint. A table is known by its curve's control points, bit for
// bit, as it depends on nothing else.
const CurveTable& curveTable(const Segment& s) {
    struct Kept {
        std::array<double, 8> points{};
        CurveTable table{};
        bool filled = false;
    };
    constexpr std::size_t keptCount = 4;
    thread_local std::array<Kept, keptCount> kept;
    thread_local std::size_t next = 0;
    const std::array<double, 8> points{s.p0.x(), s.p0.y(), s.p1.x(), s.p1.y(),
                                       s.p2.x(), s.p2.y(), s.p3.x(), s.p3.y()};
    for (const Kept& each : kept) {
        if (each.filled && std::memcmp(each.points.data(), points.data(), sizeof(double) * points.size()) == 0) {
            return each.table;
        }
    }
    Kept& slot = kept[next];
    next = (next + 1) % keptCount;
    slot.table = computeCurveTable(s);
    slot.points = points;
    slot.filled = true;
    return slot.table;
}

void tableCurve(Segment& s) {
    const CurveTable table = computeCurveTable(s);
    s.length = table.back();
    s.lastTabled = table[kCurveIntervals - 1];
}

}  // namespace

// Open addressing over the keys' hashes; the keys and measures in the
// order found.
struct CurveLengthMemo::Table {
    using Key = std::array<std::uint64_t, 6>;
    std::vector<Key> keys;
    std::vector<std::pair<double, double>> measures;  // length, lastTabled
    // Index + 1 into keys; 0 for a free slot.
    std::vector<std::uint32_t> slots = std::vector<std::uint32_t>(1024, 0);

    static std::uint64_t hash(const Key& key) {
        std::uint64_t h = 0x243f6a8885a308d3ULL;
        for (const std::uint64_t word : key) {
            h = (h ^ word) * 0x9e3779b97f4a7c15ULL;
            h ^= h >> 29;
        }
        return h;
    }
    std::size_t slotOf(const Key& key) const {
        const std::size_t mask = slots.size() - 1;
        std::size_t slot = static_cast<std::size_t>(hash(key)) & mask;
        while (slots[slot] != 0 && keys[slots[slot] - 1] != key) slot = (slot + 1) & mask;
        return slot;
    }
    void grow() {
        slots.assign(slots.size() * 2, 0);
        for (std::size_t i = 0; i < keys.size(); ++i) slots[slotOf(keys[i])] = static_cast<std::uint32_t>(i + 1);
    }
};

CurveLengthMemo::CurveLengthMemo() : table_(std::make_unique<Table>()) {}
CurveLengthMemo::~CurveLengthMemo() = default;

class CurveLengthMemoAccess {
public:
    // Measures the curve, or takes its measures from the memo.
    static void table(Segment& s, CurveLengthMemo* memo) {
        if (memo == nullptr) {
            tableCurve(s);
            return;
        }
        CurveLengthMemo::Table& table = *memo->table_;
        // The differences exactly as the measuring forms them.
        const QPointF d0 = s.p1 - s.p0;
        const QPointF d1 = s.p2 - s.p1;
        const QPointF d2 = s.p3 - s.p2;
        const std::array<double, 6> values{d0.x(), d0.y(), d1.x(), d1.y(), d2.x(), d2.y()};
        CurveLengthMemo::Table::Key key;
        std::memcpy(key.data(), values.data(), sizeof key);
        const std::size_t slot = table.slotOf(key);
        if (table.slots[slot] != 0) {
            const auto& [length, lastTabled] = table.measures[table.slots[slot] - 1];
            s.length = length;
            s.lastTabled = lastTabled;
            return;
        }
        tableCurve(s);
        table.keys.push_back(key);
        table.measures.emplace_back(s.length, s.lastTabled);
        table.slots[slot] = static_cast<std::uint32_t>(table.keys.size());
        if (2 * table.keys.size() > table.slots.size()) table.grow();
    }
};

namespace {

// The tabled interval that holds an arc length strictly between 0 and the
// curve's length: the last interval needs no table, and a stretch that
// ends with a curve's end often ends a rounding error short of it.
std::size_t tabledIntervalOf(const Segment& s, double distance) {
    if (distance >= s.lastTabled) return kCurveIntervals - 1;
    const CurveTable& table = curveTable(s);
    const auto it = std::upper_bound(table.begin(), table.end(), distance);
    return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(it - table.begin() - 1, 0, kCurveIntervals - 1));
}

// The arc length at the start of a tabled interval.
double tabledLengthAt(const Segment& s, std::size_t index) {
    if (index == kCurveIntervals - 1) return s.lastTabled;
    return curveTable(s)[index];
}

// The curve parameter at an arc length 0..s.length from the curve's start:
// the tabled interval, then Newton steps kept inside the interval (a
// bisection step whenever Newton would leave it).
double curveParameterAt(const Segment& s, double distance) {
    if (distance <= 0) {
        return 0.0;
    }
    if (distance >= s.length) {
        return 1.0;
    }
    const std::size_t tabled = tabledIntervalOf(s, distance);
    const auto index = static_cast<int>(tabled);
    const double base = tabledLengthAt(s, tabled);
    double lo = static_cast<double>(index) / kCurveIntervals;
    double hi = static_cast<double>(index + 1) / kCurveIntervals;
    const double intervalLength =
        (tabled + 1 == kCurveIntervals ? s.length : curveTable(s)[tabled + 1]) - base;
    double t = intervalLength > 0 ? lo + (hi - lo) * (distance - base) / intervalLength : lo;
    const double from = lo;
    for (int iteration = 0; iteration < 40; ++iteration) {
        const double error = base + curveLength(s, from, t) - distance;
        if (std::abs(error) < 1e-12 * std::max(1.0, s.length)) {
            break;
        }
        if (error > 0) {
            hi = t;
        } else {
            lo = t;
        }
        const double speed = norm(cubicDerivative(s, t));
        double next = speed > 0 ? t - error / speed : (lo + hi) / 2;
        if (!(next > lo && next < hi)) {
            next = (lo + hi) / 2;
        }
        if (next == t) {
            break;
        }
        t = next;
    }
    return t;
}

// The unit tangent of a curve at t; where the derivative vanishes (a control
// point on an end point) the direction of the next distinct control point.
QPointF curveTangent(const Segment& s, double t) {
    QPointF d = cubicDerivative(s, t);
    double length = norm(d);
    if (!(length > 1e-12)) {
        const double probe = t < 0.5 ? std::min(1.0, t + 1e-6) : std::max(0.0, t - 1e-6);
        d = t < 0.5 ? cubicPoint(s, probe) - cubicPoint(s, t) : cubicPoint(s, t) - cubicPoint(s, probe);
        length = norm(d);
        if (!(length > 0)) {
            d = s.p3 - s.p0;
            length = norm(d);
        }
    }
    return length > 0 ? d / length : QPointF(1, 0);
}

// Splits a curve at [t0, t1] into its own cubic (de Casteljau twice).
std::array<QPointF, 4> subCurve(const Segment& s, double t0, double t1) {
    auto split = [](std::array<QPointF, 4> c, double t, bool keepSecond) {
        const QPointF a = c[0] + (c[1] - c[0]) * t;
        const QPointF b = c[1] + (c[2] - c[1]) * t;
        const QPointF d = c[2] + (c[3] - c[2]) * t;
        const QPointF ab = a + (b - a) * t;
        const QPointF bd = b + (d - b) * t;
        const QPointF m = ab + (bd - ab) * t;
        return keepSecond ? std::array<QPointF, 4>{m, bd, d, c[3]} : std::array<QPointF, 4>{c[0], a, ab, m};
    };
    std::array<QPointF, 4> c = {s.p0, s.p1, s.p2, s.p3};
    if (t0 > 0) {
        c = split(c, t0, true);
    }
    if (t1 < 1) {
        const double local = t0 < 1 ? (t1 - t0) / (1 - t0) : 0;
        c = split(c, local, false);
    }
    // The ends are the exact points the measuring reports.
    c[0] = cubicPoint(s, t0);
    c[3] = cubicPoint(s, t1);
    return c;
}

}  // namespace

std::size_t PathContour::segmentIndexAt(double distance) const {
    auto it = std::upper_bound(segments_.begin(), segments_.end(), distance,
                               [](double d, const Kept& s) { return d < s.startDistance; });
    if (it != segments_.begin()) {
        --it;
    }
    return static_cast<std::size_t>(it - segments_.begin());
}

QPointF PathContour::elementPoint(std::uint32_t element) const {
    const QPainterPath::Element e = path_.elementAt(static_cast<int>(element));
    return QPointF(e.x, e.y);
}

Segment PathContour::segment(std::size_t index) const {
    const Kept& kept = segments_[index];
    Segment s;
    s.p0 = elementPoint(kept.from);
    s.p3 = elementPoint(kept.to);
    s.line = kept.line != 0;
    if (s.line) {
        s.p1 = s.p2 = s.p0;
    } else {
        s.p1 = elementPoint(kept.to - 2);
        s.p2 = elementPoint(kept.to - 1);
    }
    s.index = index;
    s.startDistance = kept.startDistance;
    s.length = kept.length;
    s.lastTabled = kept.lastTabled;
    return s;
}

// The curve parameters found last while cutting a contour into pieces: a
// piece starts where the previous one ended, so each cut is measured once
// instead of three times.
class PathParameterMemo {
public:
    double parameterAt(const Segment& s, double local) {
        for (const Entry& entry : entries_) {
            if (entry.segment == s.index && entry.local == local) return entry.t;
        }
        const double t = curveParameterAt(s, local);
        entries_[next_] = {s.index, local, t};
        next_ = (next_ + 1) % entries_.size();
        return t;
    }

private:
    // A memo serves the segments of one contour only.
    struct Entry {
        std::size_t segment = static_cast<std::size_t>(-1);
        double local = 0;
        double t = 0;
    };
    std::array<Entry, 2> entries_{};
    std::size_t next_ = 0;
};

namespace {

double parameterAt(const Segment& s, double local, PathParameterMemo* memo) {
    return memo ? memo->parameterAt(s, local) : curveParameterAt(s, local);
}

QPointF pointOnSegment(const Segment& s, double local, PathParameterMemo* memo = nullptr) {
    if (s.line) {
        if (local >= s.length) {
            return s.p3;
        }
        const double t = local / s.length;
        return s.p0 + (s.p3 - s.p0) * t;
    }
    return cubicPoint(s, parameterAt(s, local, memo));
}

}  // namespace

std::optional<QPointF> PathContour::positionAt(double distance) const {
    if (std::isnan(distance) || segments_.empty()) {
        return std::nullopt;
    }
    if (distance <= 0) {
        return elementPoint(segments_.front().from);
    }
    if (distance >= length_) {
        return elementPoint(segments_.back().to);
    }
    const Segment s = segment(segmentIndexAt(distance));
    return pointOnSegment(s, distance - s.startDistance);
}

std::optional<PathTangent> PathContour::tangentAt(double distance) const {
    if (std::isnan(distance) || segments_.empty()) {
        return std::nullopt;
    }
    const double d = std::clamp(distance, 0.0, length_);
    const Segment s = segment(segmentIndexAt(d));
    const double local = std::clamp(d - s.startDistance, 0.0, s.length);
    if (s.line) {
        const QPointF vector = (s.p3 - s.p0) / s.length;
        return PathTangent{*positionAt(d), vector};
    }
    const double t = curveParameterAt(s, local);
    return PathTangent{*positionAt(d), curveTangent(s, t)};
}

QPainterPath PathContour::extract(double start, double end) const {
    return extract(start, end, nullptr);
}

std::vector<QPainterPath> PathContour::pieces(double pieceLength) const {
    std::vector<QPainterPath> result;
    if (!(pieceLength > 0)) return result;
    PathParameterMemo memo;
    for (int k = 0; k * pieceLength < length_; ++k) {
        const double start = k * pieceLength;
        result.push_back(extract(start, std::min(start + pieceLength, length_), &memo));
    }
    return result;
}

template <typename Sink>
void PathContour::trace(double start, double end, PathParameterMemo* memo, Sink& sink) const {
    if (std::isnan(start) || std::isnan(end) || segments_.empty()) {
        return;
    }
    start = std::clamp(start, 0.0, length_);
    end = std::clamp(end, 0.0, length_);
    if (start > end) {
        return;
    }
    if (start <= 0) {
        sink.moveTo(elementPoint(segments_.front().from));
    } else if (start >= length_) {
        sink.moveTo(elementPoint(segments_.back().to));
    } else {
        const Segment s = segment(segmentIndexAt(start));
        sink.moveTo(pointOnSegment(s, start - s.startDistance, memo));
    }
    if (start == end) {
        return;
    }
    // Segments are contiguous (each starts where the previous ends), so the
    // stretch begins in the segment that holds `start`: no need to walk past
    // the earlier ones, which made cutting a long path into pieces quadratic.
    for (std::size_t i = segmentIndexAt(start); i < segments_.size(); ++i) {
        // A sink that has seen enough ends the walk early.
        if constexpr (requires { sink.done(); }) {
            if (sink.done()) return;
        }
        const Kept& kept = segments_[i];
        const double segmentEnd = kept.startDistance + kept.length;
        if (segmentEnd <= start) {
            continue;
        }
        if (kept.startDistance >= end) {
            break;
        }
        const Segment s = segment(i);
        const double from = std::max(start, s.startDistance) - s.startDistance;
        const double to = std::min(end, segmentEnd) - s.startDistance;
        if (s.line) {
            sink.lineTo(end >= length_ && to >= s.length ? s.p3 : pointOnSegment(s, to));
        } else {
            const double t0 = parameterAt(s, from, memo);
            const double t1 = to >= s.length ? 1.0 : parameterAt(s, to, memo);
            const auto c = subCurve(s, t0, t1);
            sink.cubicTo(c[1], c[2], c[3]);
        }
    }
}

namespace {

struct PathSink {
    QPainterPath path;
    void moveTo(QPointF p) { path.moveTo(p); }
    void lineTo(QPointF p) { path.lineTo(p); }
    void cubicTo(QPointF c1, QPointF c2, QPointF e) { path.cubicTo(c1, c2, e); }
};

bool finitePoint(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// The bounds of a stretch without building its path where that is cheap: a
// stretch of lines only is bounded by its points, one of a single curve by
// that curve (measured on a reused path). Points are taken and dropped the
// way QPainterPath takes them, so the bounds are exactly the path's; any
// other stretch asks for the path itself.
class BoundsSink {
public:
    void moveTo(QPointF p) {
        last_ = p;
        min_ = max_ = p;
        started_ = true;
        valid_ = valid_ && finitePoint(p);
    }
    void lineTo(QPointF p) {
        if (!finitePoint(p)) {
            valid_ = false;
            return;
        }
        if (p == last_) return;
        last_ = p;
        if (p.x() > max_.rx()) {
            max_.rx() = p.x();
        } else if (p.x() < min_.rx()) {
            min_.rx() = p.x();
        }
        if (p.y() > max_.ry()) {
            max_.ry() = p.y();
        } else if (p.y() < min_.ry()) {
            min_.ry() = p.y();
        }
        ++lines_;
    }
    void cubicTo(QPointF c1, QPointF c2, QPointF e) {
        if (!finitePoint(c1) || !finitePoint(c2) || !finitePoint(e)) {
            valid_ = false;
            return;
        }
        if (last_ == c1 && c1 == c2 && c2 == e) return;
        curve_ = {last_, c1, c2, e};
        last_ = e;
        ++curves_;
    }

    // None when the path must be built.
    std::optional<QRectF> bounds(QPainterPath& curveTemplate) const {
        if (!started_ || !valid_) return std::nullopt;
        if (curves_ == 0) return QRectF(min_.x(), min_.y(), max_.x() - min_.x(), max_.y() - min_.y());
        if (curves_ != 1 || lines_ != 0) return std::nullopt;
        for (int i = 0; i < 4; ++i) curveTemplate.setElementPositionAt(i, curve_[i].x(), curve_[i].y());
        return curveTemplate.boundingRect();
    }

private:
    QPointF last_, min_, max_;
    std::array<QPointF, 4> curve_{};
    int lines_ = 0;
    int curves_ = 0;
    bool started_ = false;
    bool valid_ = true;
};

}  // namespace

namespace {

// Compares what a stretch would build with the elements of a path, without
// building it. A step that a path would drop or change (a point that is not
// a usable coordinate, a line to the point it stands on, a curve that stays
// on one point) counts as a mismatch, so a match means the built path would
// hold exactly the compared elements.
class MatchSink {
public:
    explicit MatchSink(const QPainterPath& path) : path_(path), count_(path.elementCount()) {}

    void moveTo(QPointF p) {
        if (next_ != 0 || !usable(p)) {
            matches_ = false;
            return;
        }
        take(p, QPainterPath::MoveToElement);
    }
    void lineTo(QPointF p) {
        if (!usable(p) || p == last_) {
            matches_ = false;
            return;
        }
        take(p, QPainterPath::LineToElement);
    }
    void cubicTo(QPointF c1, QPointF c2, QPointF e) {
        if (!usable(c1) || !usable(c2) || !usable(e) || (last_ == c1 && c1 == c2 && c2 == e)) {
            matches_ = false;
            return;
        }
        take(c1, QPainterPath::CurveToElement);
        take(c2, QPainterPath::CurveToDataElement);
        take(e, QPainterPath::CurveToDataElement);
    }

    bool matched() const { return matches_ && next_ == count_; }
    bool done() const { return !matches_; }

private:
    static bool usable(QPointF p) {
        constexpr double limit = 1e128;
        return std::isfinite(p.x()) && std::isfinite(p.y()) && std::abs(p.x()) < limit && std::abs(p.y()) < limit;
    }
    void take(QPointF p, QPainterPath::ElementType type) {
        last_ = p;
        if (!matches_) return;
        if (next_ >= count_) {
            matches_ = false;
            return;
        }
        const QPainterPath::Element& element = path_.elementAt(next_++);
        const double x = p.x();
        const double y = p.y();
        matches_ = element.type == type && std::memcmp(&element.x, &x, sizeof x) == 0 &&
                   std::memcmp(&element.y, &y, sizeof y) == 0;
    }

    const QPainterPath& path_;
    int count_;
    int next_ = 0;
    QPointF last_;
    bool matches_ = true;
};

}  // namespace

bool PathContour::isWholeOf(const QPainterPath& path) const {
    if (segments_.empty() || path.fillRule() != Qt::OddEvenFill) return false;
    MatchSink sink(path);
    trace(0, length_, nullptr, sink);
    return sink.matched();
}

QPainterPath PathContour::extract(double start, double end, PathParameterMemo* memo) const {
    PathSink sink;
    if (!segments_.empty() && start <= end) {
        // A move, then at most a curve (three elements) per segment.
        const auto first = static_cast<std::ptrdiff_t>(segmentIndexAt(std::clamp(start, 0.0, length_)));
        const auto last = static_cast<std::ptrdiff_t>(segmentIndexAt(std::clamp(end, 0.0, length_)));
        sink.path.reserve(static_cast<int>(1 + 3 * (last - first + 1)));
    }
    trace(start, end, memo, sink);
    return sink.path;
}

int PathContour::pieceCount(double pieceLength) const {
    if (!(pieceLength > 0)) return 0;
    // The fewest pieces whose lengths reach the contour's as the cutting
    // loops add them up (k × pieceLength < length), found from the quotient
    // and then settled by those products, not by counting up to it: a wire
    // that crosses many others is thousands of pieces long.
    const double estimate = std::floor(length_ / pieceLength);
    int count = estimate < double{std::numeric_limits<int>::max() / 2} ? static_cast<int>(std::max(estimate, 0.0))
                                                                         : std::numeric_limits<int>::max() / 2;
    while (count > 0 && count * pieceLength >= length_) --count;
    while (count * pieceLength < length_) ++count;
    return count;
}

QRectF PathContour::controlBounds(double start, double end) const {
    if (segments_.empty() || std::isnan(start) || std::isnan(end)) return {};
    start = std::clamp(start, 0.0, length_);
    end = std::clamp(end, start, length_);
    const std::size_t first = segmentIndexAt(start);
    const std::size_t last = segmentIndexAt(end);
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    auto take = [&](QPointF p) {
        left = std::min(left, p.x());
        top = std::min(top, p.y());
        right = std::max(right, p.x());
        bottom = std::max(bottom, p.y());
    };
    for (std::size_t i = first; i <= last; ++i) {
        const Segment s = segment(i);
        if (s.line) {
            // Only the part of a line within the stretch.
            take(pointOnSegment(s, std::clamp(start - s.startDistance, 0.0, s.length)));
            take(pointOnSegment(s, std::clamp(end - s.startDistance, 0.0, s.length)));
        } else {
            // The part of the curve between the table's parameters around
            // the stretch's ends: the parameters the cuts find lie between
            // them.
            const auto bracket = [&](double local, bool upper) {
                if (local <= 0) return 0.0;
                if (local >= s.length) return 1.0;
                const auto index = static_cast<int>(tabledIntervalOf(s, local));
                return static_cast<double>(index + (upper ? 1 : 0)) / kCurveIntervals;
            };
            const double t0 = bracket(start - s.startDistance, false);
            const double t1 = bracket(end - s.startDistance, true);
            for (const QPointF& p : subCurve(s, t0, t1)) take(p);
        }
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

std::vector<QRectF> PathContour::pieceBounds(double pieceLength) const {
    return pieceBounds(pieceLength, 0, pieceCount(pieceLength));
}

std::vector<QRectF> PathContour::pieceBounds(double pieceLength, int first, int end) const {
    std::vector<QRectF> result;
    if (!(pieceLength > 0)) return result;
    QPainterPath curveTemplate;
    curveTemplate.moveTo(0, 0);
    curveTemplate.cubicTo(1, 1, 2, 2, 3, 3);
    PathParameterMemo memo;
    for (int k = std::max(first, 0); k < end && k * pieceLength < length_; ++k) {
        const double start = k * pieceLength;
        const double end = std::min(start + pieceLength, length_);
        BoundsSink sink;
        trace(start, end, &memo, sink);
        if (const std::optional<QRectF> bounds = sink.bounds(curveTemplate)) {
            result.push_back(*bounds);
        } else {
            // The cuts are in the memo already.
            result.push_back(extract(start, end, &memo).boundingRect());
        }
    }
    return result;
}

QPainterPath PathContour::toPath() const {
    return extract(0, length_);
}

std::vector<PathContour> pathContours(const QPainterPath& path, CurveLengthMemo* memo) {
    std::vector<PathContour> contours;
    PathContour current;
    QPointF start;
    QPointF point;
    // The element `point` was read from.
    std::uint32_t pointElement = 0;
    bool open = false;
    auto finish = [&] {
        if (open && current.length_ > 0) {
            current.closed_ = current.elementPoint(current.segments_.back().to) == start;
            contours.push_back(std::move(current));
        }
        current = PathContour();
        current.path_ = path;
        open = false;
    };
    current.path_ = path;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement: {
            finish();
            start = point = QPointF(element.x, element.y);
            pointElement = static_cast<std::uint32_t>(i);
            open = true;
            // A wire that crosses many others is thousands of segments long:
            // its segments are held in one allocation.
            std::size_t segments = 0;
            for (int j = i + 1; j < count; ++j) {
                const QPainterPath::ElementType type = path.elementAt(j).type;
                if (type == QPainterPath::MoveToElement) break;
                if (type != QPainterPath::CurveToDataElement) ++segments;
            }
            current.segments_.reserve(segments);
            break;
        }
        case QPainterPath::LineToElement: {
            const QPointF to(element.x, element.y);
            const double length = norm(to - point);
            if (length > 0 && std::isfinite(length)) {
                PathContour::Kept kept;
                kept.startDistance = current.length_;
                kept.length = length;
                kept.from = pointElement;
                kept.to = static_cast<std::uint32_t>(i);
                kept.line = 1;
                current.length_ += length;
                current.segments_.push_back(kept);
            }
            point = to;
            pointElement = static_cast<std::uint32_t>(i);
            break;
        }
        case QPainterPath::CurveToElement: {
            if (i + 2 >= count) {
                i = count;
                break;
            }
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element to = path.elementAt(i + 2);
            Segment s;
            s.line = false;
            s.p0 = point;
            s.p1 = QPointF(element.x, element.y);
            s.p2 = QPointF(c2.x, c2.y);
            s.p3 = QPointF(to.x, to.y);
            CurveLengthMemoAccess::table(s, memo);
            if (s.length > 0 && std::isfinite(s.length)) {
                PathContour::Kept kept;
                kept.startDistance = current.length_;
                kept.length = s.length;
                kept.lastTabled = s.lastTabled;
                kept.from = pointElement;
                kept.to = static_cast<std::uint32_t>(i + 2);
                kept.line = 0;
                current.length_ += s.length;
                current.segments_.push_back(kept);
            }
            point = s.p3;
            i += 2;
            pointElement = static_cast<std::uint32_t>(i);
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    finish();
    return contours;
}

std::optional<PathContour> firstPathContour(const QPainterPath& path, CurveLengthMemo* memo) {
    std::vector<PathContour> contours = pathContours(path, memo);
    if (contours.empty()) {
        return std::nullopt;
    }
    return std::move(contours.front());
}

bool sameElements(const QPainterPath& a, const QPainterPath& b) {
    const int count = a.elementCount();
    if (count != b.elementCount() || a.fillRule() != b.fillRule()) return false;
    // Copies of one path share its elements: nothing to compare. A lead-in
    // taken over from the drawing before is such a copy, and crossing
    // lead-ins run to thousands of elements each. A path is nothing but the
    // pointer to its shared elements, so equal bytes mean shared elements.
    static_assert(sizeof(QPainterPath) == sizeof(void*));
    if (count == 0 || std::memcmp(&a, &b, sizeof(QPainterPath)) == 0) return true;
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element x = a.elementAt(i);
        const QPainterPath::Element y = b.elementAt(i);
        if (x.type != y.type || bits(x.x) != bits(y.x) || bits(x.y) != bits(y.y)) return false;
    }
    return true;
}

}  // namespace veltrion
