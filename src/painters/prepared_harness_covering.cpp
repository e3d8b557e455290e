/*
 * Turns harness coverings into bands on the outer jacket and paints them. Preparation maps each
 * covering's millimetre range onto the jacket rectangle, builds the rounded outline, and derives
 * the pattern and the obstacle rectangle from that outline's bounds. Painting works only from
 * these prepared paths, so it does no measuring of its own. Ranges that vanish or stop being
 * finite are dropped on the way, which means the result can be shorter than the input and its
 * indexes need not match the coverings'.
 */
#include "painters/prepared_harness_covering.h"

#include "models/wire_color.h"
#include "painters/part_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

constexpr double coveringBandOverhang = 6;
// Kept free at the left and right when elements are counted, and at the top and bottom when they
// are drawn.
constexpr double patternInset = 12;
constexpr ArgbColor coveringBandFill = 0xFFB8C4CA;
constexpr ArgbColor bandOutline = 0xFF37474F;
constexpr ArgbColor detailColor = 0xFF536771;
constexpr double strokeWidth = 2;

// The spacing only decides how many elements fit; their actual distance comes from spreading that
// number over the band.
struct PatternRule {
    double spacing;
    int maximum;
};

PatternRule patternRule(HarnessCoveringType type) {
    switch (type) {
        case HarnessCoveringType::braidedSleeve: return {60, 6};
        case HarnessCoveringType::conduit: return {26, 12};
        case HarnessCoveringType::spiralWrap: return {38, 9};
        case HarnessCoveringType::tapeWrap: return {60, 6};
    }
    // Reached only by a value outside the enumerators; a maximum of 0 yields no pattern.
    return {60, 0};
}

QPainterPath coveringStrokePath(QPointF from, QPointF to) {
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

}  // namespace

std::vector<PreparedHarnessCovering> prepareHarnessCoverings(const std::vector<HarnessCovering>& coverings,
                                                             const PreparedOuterJacket& outerJacket,
                                                             double jacketBodyLengthMm) {
    const double length = jacketBodyLengthMm;
    const QRectF jacket = outerJacket.outerRect;
    if (!std::isfinite(length) || !(length > 0) || isEmptyRect(jacket) || !isFiniteRect(jacket)) return {};
    // Drawing units per millimetre. A jacket 500 wide with its left edge at 100 and a body length
    // of 1000 gives 0.5, so a covering from 200 mm with length 300 mm spans x 200 to 350.
    const double scale = jacket.width() / length;
    if (!std::isfinite(scale) || !(scale > 0)) return {};

    std::vector<PreparedHarnessCovering> prepared;
    for (const HarnessCovering& covering : coverings) {
        const double start = std::clamp(covering.startOffsetMm(), 0.0, length);
        const double sum = covering.startOffsetMm() + covering.lengthMm();
        // A start and length that do not add up to a finite number count as reaching the end of
        // the jacket. A NaN start passes through its clamp and then fails the comparison below, so
        // that covering is skipped.
        const double end = std::isfinite(sum) ? std::clamp(sum, 0.0, length) : length;
        if (!(start < end)) continue;
        const double x0 = jacket.left() + start * scale;
        const double x1 = jacket.left() + end * scale;
        // Checked again after mapping, since rounding can make two different offsets land on the
        // same x.
        if (!std::isfinite(x0) || !std::isfinite(x1) || !(x0 < x1)) continue;
        const double y0 = jacket.top() - coveringBandOverhang;
        const double y1 = jacket.bottom() + coveringBandOverhang;
        // The jacket's corner radius grows with the overhang but stays within half the shorter
        // side. A band 10 wide and 60 high on a jacket with radius 8 gets min(14, 5) = 5.
        const double radius =
            std::min(outerJacket.roundedRectRadius + coveringBandOverhang, std::min(x1 - x0, y1 - y0) / 2);

        PreparedHarnessCovering band;
        band.outline.addRoundedRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)), radius, radius);
        band.bounds = band.outline.boundingRect();
        if (isEmptyRect(band.bounds) || !isFiniteRect(band.bounds)) continue;
        band.detailPaths = prepareDetailPaths(band.bounds, covering.type());
        band.obstacleRects = {band.bounds};
        prepared.push_back(std::move(band));
    }
    return prepared;
}

std::vector<QPainterPath> prepareDetailPaths(const QRectF& bounds, HarnessCoveringType type) {
    // A band no wider than both insets together keeps its outline but gets no pattern.
    const double usableWidth = bounds.width() - 2 * patternInset;
    if (!std::isfinite(usableWidth) || !(usableWidth > 0)) return {};
    const double innerTop = bounds.top() + patternInset;
    const double innerBottom = bounds.bottom() - patternInset;
    const double middle = bounds.center().y();

    const PatternRule rule = patternRule(type);
    const auto detailCount = [&](double spacing, int maximum) {
        return std::min(maximum, static_cast<int>(std::floor(usableWidth / spacing)));
    };
    const int count = detailCount(rule.spacing, rule.maximum);
    const auto centers = [&](int n) {
        std::vector<double> xs;
        // Divides the full width, not the usable one, into n + 1 equal gaps. A braided sleeve 204
        // wide has 180 usable, so 3 diamonds fit, centred 51, 102 and 153 from the left edge.
        for (int i = 0; i < n; ++i) xs.push_back(bounds.left() + (i + 1) * bounds.width() / (n + 1));
        return xs;
    };

    std::vector<QPainterPath> paths;
    for (const double cx : centers(count)) {
        switch (type) {
            case HarnessCoveringType::braidedSleeve: {
                QPainterPath diamond(QPointF(cx - 20, middle));
                // The upper and lower tips stay 6 inside the inset, so 18 from the band's edges.
                diamond.lineTo(cx, innerTop + 6);
                diamond.lineTo(cx + 20, middle);
                diamond.lineTo(cx, innerBottom - 6);
                diamond.closeSubpath();
                paths.push_back(diamond);
                break;
            }
            case HarnessCoveringType::conduit:
                paths.push_back(coveringStrokePath(QPointF(cx, innerTop), QPointF(cx, innerBottom)));
                break;
            case HarnessCoveringType::spiralWrap:
                paths.push_back(coveringStrokePath(QPointF(cx - 14, innerBottom), QPointF(cx + 14, innerTop)));
                break;
            case HarnessCoveringType::tapeWrap: {
                QPainterPath strokes = coveringStrokePath(QPointF(cx - 18, innerBottom), QPointF(cx + 18, innerTop));
                // The second stroke is the first one shifted 8 to the right. Both share one path,
                // so the pair counts as a single pattern element.
                strokes.moveTo(cx - 10, innerBottom);
                strokes.lineTo(cx + 26, innerTop);
                paths.push_back(strokes);
                break;
            }
        }
    }
    return paths;
}

void paintPreparedHarnessCoverings(QPainter& canvas, const std::vector<PreparedHarnessCovering>& coverings) {
    const QPen outlinePen = strokePen(argbColor(bandOutline), strokeWidth);
    const QPen detailPen = strokePen(argbColor(detailColor), strokeWidth, Qt::FlatCap, Qt::RoundJoin);
    const PainterStateScope state(canvas);
    for (const PreparedHarnessCovering& covering : coverings) {
        // Each covering is finished before the next begins, so where two overlap the later one
        // lies on top, pattern included.
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(argbColor(coveringBandFill));
        canvas.drawPath(covering.outline);
        canvas.setPen(outlinePen);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawPath(covering.outline);
        // The brush is still off from the outline step, so closed diamonds are drawn as lines and
        // not filled.
        canvas.setPen(detailPen);
        for (const QPainterPath& detail : covering.detailPaths) canvas.drawPath(detail);
    }
}

}  // namespace veltrion
