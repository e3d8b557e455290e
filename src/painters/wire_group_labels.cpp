/*
 * Computes and draws the brackets, drain references and labels of wire groups at both cable ends.
 * Layouts and prepared shields go into one geometry step per group, and its polyline and marker
 * serve both the drawing and the cover rectangles, so a change to the geometry moves both. Lines
 * are cut where they cross dimensions: each crossed rectangle becomes a span of distances along
 * the line, the spans are joined, and only what lies outside them is drawn. Solid lines, dashes
 * and marker ticks all share this cutting, and no state is kept between calls.
 */
#include "painters/wire_group_labels.h"

#include "rendering/drawing_part.h"

#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace veltrion {

namespace {

constexpr std::uint32_t geometryColor = 0xFF607D8B;
constexpr double bracketStrokeWidth = 1.5;
constexpr double referenceStrokeWidth = 1.2;
constexpr double groupMarkerRadius = 2.8;
constexpr double markerTickHalfLength = 3.8;
// Subtracted from the drain lane's y; y grows downwards, so the marker stands above the lane.
constexpr double markerAboveDrainLane = 8;
constexpr double markerBeyondStagger = 12;
constexpr int staggerGroups = 4;
constexpr double staggerStep = 6;
constexpr double staggerBase = 8;
constexpr double dashLength = 4;
constexpr double dashPeriod = 7;
constexpr double groupLabelBackgroundOpacity = 0.94;
constexpr QPointF labelTextInset(3, 2);
// A piece a gap leaves shorter than this would show as a speck.
constexpr double shortestPieceBesideGap = 1;
// A line inside a dimension's grown line or tick over more than this runs
// along it rather than across it.
constexpr double longestCrossing = 12;

using LineSpan = std::pair<double, double>;

// Where `line` lies inside `rect`, as distances from its start; none where
// it misses the rectangle or only touches it.
std::optional<LineSpan> spanInsideRect(const QLineF& line, const QRectF& rect) {
    // Clips the line against the four edges in turn, with t running from 0 at its start to 1 at
    // its end. For a line from (0, 0) to (10, 0) and a rectangle with x 4 to 8 and y -2 to 2, the
    // left edge raises first to 0.4, the right edge lowers last to 0.8, and the result is 4 to 8.
    const QPointF delta = line.p2() - line.p1();
    double first = 0;
    double last = 1;
    // Keeps the part where step * t <= limit.
    const auto keep = [&](double step, double limit) {
        // A line parallel to this edge has no crossing to divide by: it is wholly on the inner
        // side, the edge itself included, or wholly outside.
        if (step == 0) return limit >= 0;
        const double t = limit / step;
        if (step < 0) {
            first = std::max(first, t);
        } else {
            last = std::min(last, t);
        }
        // The strict comparison drops a line that meets the rectangle in a single point, such as a
        // corner.
        return first < last;
    };
    if (!keep(-delta.x(), line.p1().x() - rect.left()) || !keep(delta.x(), rect.right() - line.p1().x()) ||
        !keep(-delta.y(), line.p1().y() - rect.top()) || !keep(delta.y(), rect.bottom() - line.p1().y())) {
        return std::nullopt;
    }
    // Turns fractions into distances, which the crossing length, the dash positions and the
    // shortest piece are measured in.
    const double length = line.length();
    return LineSpan{first * length, last * length};
}

// The gaps `line` leaves where it crosses `crossed`, ordered and joined.
std::vector<LineSpan> gapsAlong(const QLineF& line, std::span<const QRectF> crossed) {
    std::vector<LineSpan> gaps;
    for (const QRectF& rect : crossed) {
        const std::optional<LineSpan> inside = spanInsideRect(line, rect);
        // The length is judged per rectangle, before joining: crossings of 0 to 10 and 8 to 18
        // both pass and then join to one gap of 18, longer than a single crossing may be.
        if (inside && inside->second - inside->first <= longestCrossing) gaps.push_back(*inside);
    }
    // Pairs sort by their start, so the loop below need only compare each gap with the last joined
    // one.
    std::sort(gaps.begin(), gaps.end());
    std::vector<LineSpan> joined;
    for (const LineSpan& gap : gaps) {
        if (!joined.empty() && gap.first <= joined.back().second) {
            // The larger end is kept because a later gap may lie within an earlier one: 2 to 10
            // followed by 4 to 6 stays 2 to 10.
            joined.back().second = std::max(joined.back().second, gap.second);
        } else {
            joined.push_back(gap);
        }
    }
    return joined;
}

// The parts of [from, to] outside `gaps` (ordered, disjoint), as lines
// along `unit` from `origin`; a part a gap shortened below the shortest
// piece is left out.
void appendPiecesOutside(std::vector<QLineF>& pieces, QPointF origin, QPointF unit, double from, double to,
                         const std::vector<LineSpan>& gaps) {
    // Walks along the range with start at the first place not yet handled. For 0 to 4 and a gap of
    // 0.5 to 2, the piece 0 to 0.5 is dropped as too short and 2 to 4 is kept.
    double start = from;
    const auto append = [&](double a, double b) {
        // Only pieces that a gap shortened are held to the minimum. A dash that is short because
        // the line ends there, such as 7 to 7.5, has both its own ends and is kept.
        const bool cut = a != from || b != to;
        if (b > a && (!cut || b - a >= shortestPieceBesideGap)) pieces.emplace_back(origin + unit * a, origin + unit * b);
    };
    for (const LineSpan& gap : gaps) {
        // Dashes of one line are all given the same gap list, so gaps that end before this dash
        // are passed over.
        if (gap.second <= start) continue;
        if (gap.first >= to) break;
        // Where the gap began before start, the end given here is not beyond the start and append
        // adds nothing.
        append(start, std::min(gap.first, to));
        start = gap.second;
        if (start >= to) return;
    }
    append(start, to);
}

// The rectangles of `crossed` near the polyline, where it may pass behind
// a dimension.
std::vector<QRectF> rectsNearPolyline(std::span<const QPointF> polyline, std::span<const QRectF> crossed) {
    std::vector<QRectF> nearby;
    // This check must come before front(), which needs at least one point.
    if (crossed.empty() || polyline.empty()) return nearby;
    // Min and max by hand: a union of empty rectangles stays empty.
    double left = polyline.front().x();
    double right = left;
    double top = polyline.front().y();
    double bottom = top;
    for (const QPointF& point : polyline) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    }
    for (const QRectF& rect : crossed) {
        // A coarse choice by the polyline's bounding box; the exact test for each line comes later
        // in spanInsideRect. Comparing edges inclusively lets a level or upright line, whose box
        // has no height or width, still find its rectangles.
        if (rect.left() <= right && left <= rect.right() && rect.top() <= bottom && top <= rect.bottom()) {
            nearby.push_back(rect);
        }
    }
    return nearby;
}

// Builds one side outwards from the label; direction is -1 to the left and 1 to the right. With a
// label edge at x = 100, direction 1 and a stagger of 14, the vertical part stands at 114 and the
// marker at 126; with direction -1 they stand at 86 and 74.
WireGroupDrainReferenceSide sideGeometry(const QRectF& labelBounds, double direction, CableSide side, double referenceY,
                                         double stagger, const PreparedWireGroupShield* shield) {
    const double x0 = direction >= 0 ? labelBounds.right() : labelBounds.left();
    const double y0 = labelBounds.center().y();
    const double x1 = x0 + stagger * direction;
    WireGroupDrainReferenceSide geometry;
    geometry.markerCenter = QPointF(x1 + markerBeyondStagger * direction, referenceY);
    // A shield that does not follow the twist gives no anchor, and the reference then ends at the
    // marker.
    if (shield != nullptr && shield->followsTwist) {
        if (const std::optional<QRectF> bounds = shield->boundsFor(side)) {
            geometry.shieldAnchor =
                QPointF(side == CableSide::a ? bounds->left() : bounds->right(), bounds->center().y());
        }
    }
    // There are at least these four points, which drawDrainReference relies on when it reads the
    // first two by index. Each segment here is level or upright; only the one to the anchor can
    // slant.
    geometry.polyline = {QPointF(x0, y0), QPointF(x1, y0), QPointF(x1, referenceY), geometry.markerCenter};
    if (geometry.shieldAnchor) geometry.polyline.push_back(*geometry.shieldAnchor);
    return geometry;
}

void drawDrainReference(QPainter& canvas, const WireGroupDrainReferenceSide& side, const QPen& pen,
                        std::span<const QRectF> dimensionLines) {
    // Narrowing the rectangles once per side spares every segment from testing all the dimensions.
    const std::vector<QRectF> crossed = rectsNearPolyline(side.polyline, dimensionLines);
    canvas.setPen(pen);
    for (const QLineF& piece : linePiecesPassingBehind(QLineF(side.polyline[0], side.polyline[1]), crossed)) {
        canvas.drawLine(piece);
    }
    // The first segment, at the label, is solid. Skipping only the first point makes the dashes
    // begin at the corner where the solid line ends.
    drawDashedPolyline(canvas, std::span<const QPointF>(side.polyline).subspan(1), pen, crossed);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawEllipse(side.markerCenter, groupMarkerRadius, groupMarkerRadius);
    // The marker's tick passes behind a dimension over it as the reference
    // does: where a dimension's line crosses it, or its tick lies on it,
    // the marker's tick would read as part of the dimension.
    const QLineF tick(side.markerCenter.x(), side.markerCenter.y() - markerTickHalfLength, side.markerCenter.x(),
                      side.markerCenter.y() + markerTickHalfLength);
    const std::array<QPointF, 2> tickEnds{tick.p1(), tick.p2()};
    // The tick needs its own choice of rectangles because it reaches 3.8 above and below the
    // marker's centre, which can be outside the polyline's box. At 7.6 long it stays below the
    // longest crossing, so every rectangle it passes through leaves a gap, and one that holds it
    // entirely removes it.
    for (const QLineF& piece : linePiecesPassingBehind(tick, rectsNearPolyline(tickEnds, dimensionLines))) {
        canvas.drawLine(piece);
    }
}

void drawLabel(QPainter& canvas, const QRectF& rect, const DrawingTextLayout& text) {
    canvas.fillRect(rect, withOpacity(Qt::white, groupLabelBackgroundOpacity));
    text.paint(canvas, rect.topLeft() + labelTextInset);
}

}  // namespace

std::optional<WireGroupDrainReferenceGeometry> wireGroupDrainReferenceGeometry(const WireGroupVisualLayout& layout,
                                                                               const PreparedWireGroupShield* shield) {
    // The drain lane and the labels on both sides are needed together; with one of them absent
    // neither side gets a reference.
    if (!layout.drainWireY || !layout.drainLabelRectA || !layout.drainLabelRectB) return std::nullopt;
    const double referenceY = *layout.drainWireY - markerAboveDrainLane;
    // Group 5 gives 5 % 4 = 1 and so 1 * 6 + 8 = 14. Group 4 stands at 8 again, as group 0 does.
    const double stagger = (layout.groupIndex % staggerGroups) * staggerStep + staggerBase;
    return WireGroupDrainReferenceGeometry{
        .left = sideGeometry(*layout.drainLabelRectA, -1, CableSide::a, referenceY, stagger, shield),
        .right = sideGeometry(*layout.drainLabelRectB, 1, CableSide::b, referenceY, stagger, shield),
    };
}

std::vector<QRectF> dimensionLinesPassedBehind(std::span<const LinearDimensionLayout> dimensions) {
    std::vector<QRectF> rects;
    // The factor only sets aside room; the loop takes however many rectangles a dimension yields.
    rects.reserve(dimensions.size() * 3);
    for (const LinearDimensionLayout& dimension : dimensions) {
        for (const QRectF& rect : linearDimensionLineAndTickRects(dimension, drainReferenceGapHalfWidth)) {
            rects.push_back(rect);
        }
    }
    return rects;
}

std::vector<QLineF> linePiecesPassingBehind(QLineF line, std::span<const QRectF> crossed) {
    const std::vector<LineSpan> gaps = gapsAlong(line, crossed);
    const double length = line.length();
    // Written as a negation so that a length that is not a number is caught along with 0, before
    // the division below.
    if (gaps.empty() || !(length > 0)) return {line};
    std::vector<QLineF> pieces;
    // The result may be empty when the gaps cover the whole line, so callers must not count on a
    // first piece.
    appendPiecesOutside(pieces, line.p1(), (line.p2() - line.p1()) / length, 0, length, gaps);
    return pieces;
}

std::vector<QLineF> dashesPassingBehind(QPointF from, QPointF to, std::span<const QRectF> crossed) {
    const QPointF delta = to - from;
    const double length = std::hypot(delta.x(), delta.y());
    std::vector<QLineF> dashes;
    if (!(length > 0)) return dashes;
    const QPointF unit = delta / length;
    // Gaps are found on the whole line, not per dash. A dash of 4 is always shorter than the
    // longest crossing, so testing dashes singly would erase a line that runs along a rectangle.
    const std::vector<LineSpan> gaps = gapsAlong(QLineF(from, to), crossed);
    // Dashes start at fixed multiples of 7 whatever the gaps are, so a gap does not shift the
    // pattern after it. A line of 9 gives 0 to 4 and 7 to 9.
    for (double t = 0; t < length; t += dashPeriod) {
        appendPiecesOutside(dashes, from, unit, t, std::min(t + dashLength, length), gaps);
    }
    return dashes;
}

void drawDashedLine(QPainter& canvas, QPointF from, QPointF to, const QPen& paint, std::span<const QRectF> crossed) {
    const QPointF delta = to - from;
    // Returning here also leaves the canvas's pen as it was.
    if (!(std::hypot(delta.x(), delta.y()) > 0)) return;
    canvas.setPen(paint);
    for (const QLineF& dash : dashesPassingBehind(from, to, crossed)) canvas.drawLine(dash);
}

void drawDashedPolyline(QPainter& canvas, std::span<const QPointF> points, const QPen& paint,
                        std::span<const QRectF> crossed) {
    // Each segment starts its own dash pattern, so a dash begins at every corner. Starting at 1
    // means that no points, or a single one, draw nothing.
    for (std::size_t i = 1; i < points.size(); ++i) drawDashedLine(canvas, points[i - 1], points[i], paint, crossed);
}

void drawWireGroupGeometry(QPainter& canvas, const std::vector<WireGroupVisualLayout>& layouts,
                           const std::vector<PreparedWireGroupShield>& shields,
                           std::span<const LinearDimensionLayout> dimensionsOver) {
    // Prepared once, as every group's references pass behind the same dimensions.
    const std::vector<QRectF> dimensionLines = dimensionLinesPassedBehind(dimensionsOver);
    const QPen bracketPen = strokePen(argbColor(geometryColor), bracketStrokeWidth);
    const QPen referencePen = strokePen(argbColor(geometryColor), referenceStrokeWidth);
    for (const WireGroupVisualLayout& layout : layouts) {
        const QRectF& a = layout.bracketRectA;
        const QRectF& b = layout.bracketRectB;
        {
            // The brackets belong to the group, as its name does.
            const DrawingPartScope part(canvas, DrawingPartKind::label, QStringLiteral("group ") + layout.groupId);
            // Set anew for each group because drawing a drain reference sets the thinner reference
            // pen.
            canvas.setPen(bracketPen);
            canvas.drawLine(QLineF(a.left(), a.top(), a.left(), a.bottom()));
            canvas.drawLine(QLineF(b.right(), b.top(), b.right(), b.bottom()));
            // Each member wire gets a level stroke across the bracket's width, joining the upright
            // at its y.
            for (const double y : layout.memberYs) {
                canvas.drawLine(QLineF(a.left(), y, a.right(), y));
                canvas.drawLine(QLineF(b.left(), y, b.right(), y));
            }
        }

        // The first shield with the group's id is used. A group without one passes null and its
        // reference gets no anchor.
        const auto shield = std::find_if(shields.begin(), shields.end(),
                                         [&](const PreparedWireGroupShield& s) { return s.groupId == layout.groupId; });
        const std::optional<WireGroupDrainReferenceGeometry> reference =
            wireGroupDrainReferenceGeometry(layout, shield == shields.end() ? nullptr : &*shield);
        // The brackets are already drawn by now, so a group without a drain reference still shows
        // them.
        if (!reference) continue;
        const DrawingPartScope part(canvas, DrawingPartKind::label, QStringLiteral("drain of ") + layout.groupId);
        drawDrainReference(canvas, reference->left, referencePen, dimensionLines);
        drawDrainReference(canvas, reference->right, referencePen, dimensionLines);
    }
}

std::vector<QRectF> drainReferenceCover(const std::vector<WireGroupVisualLayout>& layouts,
                                        const std::vector<PreparedWireGroupShield>& shields) {
    // A slanting line in short pieces: the bounds of each hold little
    // beside it. An upright or level line is its own bounds.
    constexpr double pieceLength = 6;
    constexpr double reach = referenceStrokeWidth / 2;
    std::vector<QRectF> cover;
    for (const WireGroupVisualLayout& layout : layouts) {
        const auto shield = std::find_if(shields.begin(), shields.end(),
                                         [&](const PreparedWireGroupShield& s) { return s.groupId == layout.groupId; });
        const std::optional<WireGroupDrainReferenceGeometry> reference =
            wireGroupDrainReferenceGeometry(layout, shield == shields.end() ? nullptr : &*shield);
        // The same geometry as in drawWireGroupGeometry, taken without the gaps left for
        // dimensions or between dashes: the cover holds the full length of each line.
        if (!reference) continue;
        for (const WireGroupDrainReferenceSide* side : {&reference->left, &reference->right}) {
            for (std::size_t i = 1; i < side->polyline.size(); ++i) {
                const QPointF from = side->polyline[i - 1];
                const QPointF delta = side->polyline[i] - from;
                const double length = std::hypot(delta.x(), delta.y());
                // A length that is not finite could not be converted to a number of pieces below.
                if (!std::isfinite(length)) continue;
                const bool slanting = delta.x() != 0 && delta.y() != 0;
                // A slanting line of length 20 gives ceil(20 / 6) = 4 pieces of 5 each.
                const int pieces = slanting ? std::max(1, static_cast<int>(std::ceil(length / pieceLength))) : 1;
                for (int k = 0; k < pieces; ++k) {
                    // Ends are taken as fractions of the whole segment, so neighbouring pieces
                    // meet and rounding does not build up along the line.
                    const QPointF a = from + delta * (static_cast<double>(k) / pieces);
                    const QPointF b = from + delta * (static_cast<double>(k + 1) / pieces);
                    // A line running left or up gives a negative width or height, hence
                    // normalized. Growing by 0.6 on each side gives a level line, otherwise
                    // without height, a height of 1.2.
                    cover.push_back(inflatedRect(QRectF(a, b).normalized(), reach));
                }
            }
            // The tick reaches further than the circle, so this is 3.8 + 0.6 = 4.4 and the square
            // measures 8.8 across.
            const double marker = std::max(groupMarkerRadius, markerTickHalfLength) + reach;
            cover.push_back(QRectF(side->markerCenter - QPointF(marker, marker), QSizeF(2 * marker, 2 * marker)));
        }
    }
    return cover;
}

void drawWireGroupLabels(QPainter& canvas, const std::vector<WireGroupVisualLayout>& layouts) {
    for (const WireGroupVisualLayout& layout : layouts) {
        // One text layout serves the labels at both ends.
        const DrawingTextLayout name = wireGroupNameLabelPainter(layout.nameText);
        {
            // The inner block ends this part before the drain's part opens, so the two do not
            // nest.
            const DrawingPartScope part(canvas, DrawingPartKind::label, QStringLiteral("group ") + layout.groupId);
            drawLabel(canvas, layout.nameLabelRectA, name);
            drawLabel(canvas, layout.nameLabelRectB, name);
        }
        if (!layout.drainText) continue;
        const DrawingPartScope part(canvas, DrawingPartKind::label, QStringLiteral("drain of ") + layout.groupId);
        const DrawingTextLayout drain = wireGroupDrainLabelPainter(*layout.drainText);
        for (const std::optional<QRectF>& rect : {layout.drainLabelRectA, layout.drainLabelRectB}) {
            // Each side is drawn on its own, so a drain label present at one end only still
            // appears, though the reference needs both.
            if (rect) drawLabel(canvas, *rect, drain);
        }
    }
}

}  // namespace veltrion
