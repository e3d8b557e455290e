/*
 * Turns a cable jacket's millimetre data into drawing rectangles and paints the jacket from them.
 * Preparing and painting are separate steps: the prepare functions check and filter the removal
 * zones and windows without a painter, and the draw functions take their results as they are. A
 * caller who wants windows cut out first passes them through prepareJacketWindows and then hands
 * the result to drawOuterJacketWithCutouts. Both ways of drawing the jacket share one outline and
 * one fill, so a jacket with windows differs from a whole one only in the holes.
 */
#include "painters/outer_jacket.h"

#include "models/cable_end.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "utils/text.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

// Taken off each of the four sides, so a window 40 wide shows an interior 28 wide and one 12 wide
// shows none.
constexpr double interiorInset = 6;
constexpr double interiorRadius = 8;
constexpr ArgbColor interiorFill = 0xFFCFD8DC;
constexpr ArgbColor interiorOutline = 0xFF78909C;

QPainterPath roundedRectPath(const PreparedOuterJacket& jacket) {
    QPainterPath path;
    path.addRoundedRect(jacket.roundedRect, jacket.roundedRectRadius, jacket.roundedRectRadius);
    return path;
}

// The finiteness test keeps an infinite length out, which the comparison with 0 alone would let
// through.
bool showsCutout(const JacketExposure& exposure) {
    return exposure.enabled && std::isfinite(exposure.lengthMm()) && exposure.lengthMm() > 0;
}

}  // namespace

std::optional<PreparedJacketCutout> PreparedJacketCutouts::cutoutFor(CableSide side) const {
    for (const PreparedJacketCutout& cutout : cutouts) {
        if (cutout.side == side) return cutout;
    }
    return std::nullopt;
}

// The removed length is carried along but never scales the rectangle. A jacket from x = 100 to x =
// 700 gets side A at 50 to 100 and side B at 700 to 750.
PreparedJacketCutouts prepareJacketCutouts(const PreparedOuterJacket& outerJacket, const JacketExposure& exposureA,
                                           const JacketExposure& exposureB, double rawCableLengthMm) {
    const QRectF r = outerJacket.outerRect;
    PreparedJacketCutouts result{.cutouts = {}, .jacketRect = r};
    // Even without any cut-out the result carries the jacket rectangle. The raw cable length
    // serves only as a condition here and does not enter the geometry.
    if (isEmptyRect(r) || !std::isfinite(rawCableLengthMm) || !(rawCableLengthMm > 0)) return result;
    constexpr double w = PreparedJacketCutout::width;
    if (showsCutout(exposureA)) {
        result.cutouts.push_back({CableSide::a, QRectF(QPointF(r.left() - w, r.top()), QPointF(r.left(), r.bottom())),
                                  exposureA.lengthMm()});
    }
    if (showsCutout(exposureB)) {
        result.cutouts.push_back({CableSide::b, QRectF(QPointF(r.right(), r.top()), QPointF(r.right() + w, r.bottom())),
                                  exposureB.lengthMm()});
    }
    return result;
}

// Sorts the windows, drops the invalid ones, marks overlaps among the rest and maps what remains
// onto the jacket in proportion to the body length. With a body of 1000 mm drawn from x = 100 to x
// = 600, a window starting at 200 mm and 100 mm long lies at x = 200 to 250.
std::vector<PreparedJacketWindow> prepareJacketWindows(const QRectF& jacketRect,
                                                       const std::vector<JacketWindow>& windows,
                                                       double jacketBodyLengthMm) {
    const double bodyLength = jacketBodyLengthMm;
    if (isEmptyRect(jacketRect) || !std::isfinite(bodyLength) || !(bodyLength > 0)) return {};

    std::vector<JacketWindow> sorted = windows;
    // The stable sort keeps windows that compare equal in their given order. It must come before
    // the pointers in `valid` are taken, because they point into this copy.
    std::stable_sort(sorted.begin(), sorted.end(), [](const JacketWindow& a, const JacketWindow& b) {
        return compareJacketWindows(a, b) < 0;
    });

    QHash<QString, int> idCounts;
    // Counted over all windows before any is rejected: a repeated ID drops each window that has
    // it, even where the other one is invalid for another reason.
    for (const JacketWindow& window : sorted) ++idCounts[window.id()];

    const auto isValid = [&](const JacketWindow& window) {
        const double start = window.startOffsetMm();
        const double length = window.lengthMm();
        // A window may end exactly at the end of the body, since start + length == bodyLength
        // passes.
        return !isBlank(window.id()) && idCounts.value(window.id()) == 1 && std::isfinite(start) && start >= 0 &&
               std::isfinite(length) && length > 0 && start + length <= bodyLength;
    };
    std::vector<const JacketWindow*> valid;
    for (const JacketWindow& window : sorted) {
        if (isValid(window)) valid.push_back(&window);
    }

    // Valid windows are in ascending start order, so the windows that
    // overlap one are the later ones up to the first that starts at or after
    // its end; touching is no overlap.
    std::vector<bool> overlapping(valid.size(), false);
    // A window already marked still marks others. Of 0 to 100, 50 to 150 and 120 to 200 all three
    // are left out, although the first and the last do not meet.
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const double end = valid[i]->startOffsetMm() + valid[i]->lengthMm();
        for (std::size_t j = i + 1; j < valid.size(); ++j) {
            if (valid[j]->startOffsetMm() >= end) break;
            overlapping[i] = true;
            overlapping[j] = true;
        }
    }

    std::vector<PreparedJacketWindow> prepared;
    for (std::size_t i = 0; i < valid.size(); ++i) {
        if (overlapping[i]) continue;
        const double start = valid[i]->startOffsetMm();
        const double length = valid[i]->lengthMm();
        const double left = jacketRect.left() + start / bodyLength * jacketRect.width();
        const double right = jacketRect.left() + (start + length) / bodyLength * jacketRect.width();
        // The number comes from the count of windows prepared so far, so the windows left out
        // leave no gaps in the numbering.
        prepared.push_back({static_cast<int>(prepared.size()) + 1, start, length,
                            QRectF(QPointF(left, jacketRect.top()), QPointF(right, jacketRect.bottom()))});
    }
    return prepared;
}

std::optional<QLinearGradient> outerJacketGradient(const WireColor& color) {
    if (color.colors().size() < 2) return std::nullopt;
    std::vector<QColor> colors;
    colors.reserve(color.colors().size());
    for (const ArgbColor value : color.colors()) colors.push_back(argbColor(value));
    // In object mode these coordinates are fractions of the filled shape's bounds, so the gradient
    // fits itself to whatever is painted with it.
    QLinearGradient gradient = linearGradient(QPointF(0, 0.5), QPointF(1, 0.5), colors, GradientTileMode::clamp);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    return gradient;
}

QBrush outerJacketFillPaint(const PreparedOuterJacket& body, const WireColor& color) {
    std::optional<QLinearGradient> gradient = outerJacketGradient(color);
    // No gradient means fewer than two colours, so the colour must hold at least one value here.
    if (!gradient) return QBrush(argbColor(color.colors().front()));
    // Laid over the body's rectangle, whatever shape is filled with it (the
    // jacket with windows cut out keeps the gradient of the whole jacket).
    const QRectF& r = body.outerRect;
    // The mode has to change together with the two points: in object mode the absolute coordinates
    // set below would be read as fractions of the shape.
    gradient->setCoordinateMode(QGradient::LogicalMode);
    gradient->setStart(r.left(), r.center().y());
    gradient->setFinalStop(r.right(), r.center().y());
    return QBrush(*gradient);
}

void drawOuterJacket(QPainter& canvas, const PreparedOuterJacket& outerJacket, const WireColor& jacketColor) {
    const PainterStateScope state(canvas);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(outerJacketFillPaint(outerJacket, jacketColor));
    canvas.drawPath(roundedRectPath(outerJacket));
}

void drawOuterJacketWithCutouts(QPainter& canvas, const PreparedOuterJacket& outerJacket, const WireColor& jacketColor,
                                const std::vector<PreparedJacketWindow>& windows) {
    if (windows.empty()) {
        drawOuterJacket(canvas, outerJacket, jacketColor);
        return;
    }
    QPainterPath windowsPath;
    // The rectangles should not overlap, because a path's default odd-even fill counts an area
    // covered twice as outside. Windows from prepareJacketWindows meet this, as overlapping ones
    // are dropped there.
    for (const PreparedJacketWindow& window : windows) windowsPath.addRect(window.rect);
    const PainterStateScope state(canvas);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(outerJacketFillPaint(outerJacket, jacketColor));
    canvas.drawPath(pathDifference(roundedRectPath(outerJacket), windowsPath));
}

void drawNeutralCableInterior(QPainter& canvas, const QRectF& rect) {
    const QRectF r = inflatedRect(rect, -interiorInset);
    if (isEmptyRect(r)) return;
    const PainterStateScope state(canvas);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(argbColor(interiorFill));
    canvas.drawRoundedRect(r, interiorRadius, interiorRadius);
    // The outline is a second pass over the same rectangle, and its stroke is centred on the edge
    // of the fill.
    canvas.setPen(strokePen(argbColor(interiorOutline), 1));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRoundedRect(r, interiorRadius, interiorRadius);
}

}  // namespace veltrion
