/*
 * Fits a text into a coloured sleeve, places it at an angle and paints it, and also paints the
 * green and yellow bands. prepareHeatShrinkLabel shrinks or cuts the text and returns a value
 * holding what painting needs; movedHeatShrinkLabel gives a copy at another place, and
 * drawHeatShrinkLabel paints either. Fitting, glyph bounds and painting each build their layout
 * from the same text and style, so the size that was fitted is the size that gets painted.
 * Rectangles are kept around (0, 0) and placed by turning them first and shifting them to the
 * label's position afterwards.
 */
#include "painters/heat_shrink_label.h"

#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "utils/text.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace veltrion {

namespace {

// Indexed by the enumerator's value, so the entries must stand in the order of HeatShrinkColor.
// The assertion below catches a missing entry, not two that are swapped.
constexpr std::array<ArgbColor, 13> sleeveColors{
    0xFF2878C8,  // blue
    0xFF202428,  // black
    0xFF795548,  // brown
    0xFFF2CF2F,  // yellow
    0xFF8A949A,  // grey
    0xFFD8483E,  // red
    0xFF3B8D52,  // green
    0xFF78A83B,  // greenYellow
    0xFFF28C28,  // orange
    0x88E3E9EC,  // transparent
    0xFF7651A8,  // violet
    0xFFF7F7F2,  // white
    0xFFE68AAA,  // pink
};
static_assert(sleeveColors.size() == enumCount<HeatShrinkColor>());

constexpr double stripeWidth = 8;

constexpr double largestLabelSize = 10;
constexpr double smallestLabelSize = 5;
constexpr double labelSizeStep = 0.5;
constexpr int labelWeight = 600;
constexpr double sleeveLabelBackgroundOpacity = 0.82;
constexpr double labelBackgroundRadius = 1.5;
constexpr double haloOpacity = 0.92;
constexpr double haloWidth = 1.1;
constexpr double leaderWidth = 0.6;

// The longest start of the text that fits `maxWidth` with "…" after it, cut
// between code points only: a cut inside a surrogate pair would paint a
// broken character. "…" alone when no character fits.
const QString ellipsis = sleeveLabelEllipsis();

QString cutToWidth(const QString& text, const DrawingTextStyle& style, double maxWidth) {
    // Each trial is measured with the ellipsis attached, so the returned text fits as a whole.
    // Zero kept characters returns the ellipsis unmeasured, which is why prepareHeatShrinkLabel
    // checks its width beforehand.
    const qsizetype kept = longestFittingPrefix(text, [&](qsizetype length) {
        return heatShrinkLabelPainter(text.left(length) + ellipsis, style).width() <= maxWidth;
    });
    return text.left(kept) + ellipsis;
}

// Into (-pi, pi], then turned by half a turn when the text would read
// upside down.
double readableAngle(double radians) {
    constexpr double pi = std::numbers::pi;
    // The remainder lies within half a turn either way. For example 3pi/4 is above pi/2 and
    // becomes -pi/4, while exactly pi/2 or -pi/2 stays, so upright text may run either way.
    double angle = std::remainder(radians, 2 * pi);
    if (angle <= -pi) angle += 2 * pi;
    if (angle > pi / 2) {
        angle -= pi;
    } else if (angle < -pi / 2) {
        angle += pi;
    }
    return angle;
}

}  // namespace

// Also runs during static initialization to fill the constant above, so it must not depend on
// objects of other source files.
QString sleeveLabelEllipsis() { return QStringLiteral("\u2026"); }

ArgbColor heatShrinkSleeveColor(HeatShrinkColor color) {
    // at() throws for a value outside the table instead of reading past it.
    return sleeveColors.at(static_cast<std::size_t>(color));
}

ArgbColor heatShrinkLabelTextColor(HeatShrinkColor color) {
    // The table's colour is not what lies behind the text here: one sleeve gets a white
    // background, the other bands and a halo.
    if (color == HeatShrinkColor::transparent || color == HeatShrinkColor::greenYellow) {
        return heatShrinkDarkLabelText;
    }
    const double luminance = relativeLuminance(heatShrinkSleeveColor(color));
    // Contrast is (lighter + 0.05) / (darker + 0.05), with black at luminance 0 and white at 1. A
    // luminance of 0.5 gives 11 against black and about 1.9 against white, so the text is dark.
    const double contrastWithBlack = (luminance + 0.05) / 0.05;
    const double contrastWithWhite = 1.05 / (luminance + 0.05);
    return contrastWithBlack >= contrastWithWhite ? heatShrinkDarkLabelText : ArgbColor{0xFFFFFFFF};
}

std::vector<StripeInterval> heatShrinkGreenYellowStripeIntervals(double length) {
    std::vector<StripeInterval> intervals;
    // An infinite length would keep the loop below from ending.
    if (!std::isfinite(length) || !(length > 0)) return intervals;
    bool green = true;
    // A length of 20 gives green 0 to 8, yellow 8 to 16 and green 16 to 20.
    for (double start = 0; start < length; start += stripeWidth) {
        intervals.push_back({start, std::min(start + stripeWidth, length),
                             green ? heatShrinkStripeGreen : heatShrinkStripeYellow});
        green = !green;
    }
    return intervals;
}

QRectF PreparedHeatShrinkLabel::localBounds() const {
    return QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height());
}

QRectF PreparedHeatShrinkLabel::plateBounds() const {
    constexpr double glyphReach = 1;
    const QRectF text = localBounds();
    return text.adjusted(-glyphReach, -glyphReach, glyphReach, glyphReach);
}

DrawingTextLayout heatShrinkLabelPainter(const QString& text, const DrawingTextStyle& style) {
    return DrawingTextLayout(text, style);
}

std::optional<PreparedHeatShrinkLabel> prepareHeatShrinkLabel(QPointF center, HeatShrinkColor color,
                                                              const QString& label, double availableHeight,
                                                              double availableWidth, HeatShrinkLabelOptions options) {
    QString text = trimmed(label);
    // Written as !(x > 0) so that NaN is refused as well.
    if (text.isEmpty() || !(availableWidth > 0) || !(availableHeight > 0)) return std::nullopt;

    DrawingTextStyle style{.color = argbColor(heatShrinkLabelTextColor(color)),
                           .size = largestLabelSize,
                           .weight = labelWeight,
                           .heightFactor = 1.0};
    DrawingTextLayout layout = heatShrinkLabelPainter(text, style);
    // Width and height must both fit before the loop stops early. The size falls on each pass and
    // is held at the smallest one, so at most ten passes run.
    while (!(layout.width() <= availableWidth && layout.height() <= availableHeight) &&
           style.size > smallestLabelSize) {
        style.size = std::max(style.size - labelSizeStep, smallestLabelSize);
        layout = heatShrinkLabelPainter(text, style);
    }
    // Cutting shortens a line but does not lower it, so a height that fails at the smallest size
    // ends the attempt.
    if (layout.height() > availableHeight) return std::nullopt;
    if (layout.width() > availableWidth) {
        if (heatShrinkLabelPainter(ellipsis, style).width() > availableWidth) return std::nullopt;
        text = cutToWidth(text, style, availableWidth);
        layout = heatShrinkLabelPainter(text, style);
    }

    // Text and style are stored as they ended up after shrinking and cutting, because painting
    // lays them out again. The leader stays empty here.
    PreparedHeatShrinkLabel prepared{.text = text,
                                     .position = center,
                                     .size = layout.size(),
                                     .angleRadians = readableAngle(options.angleRadians),
                                     .style = style,
                                     .backgroundColor = std::nullopt,
                                     .haloColor = std::nullopt,
                                     .haloWidth = 0,
                                     .leader = std::nullopt};
    if (color == HeatShrinkColor::transparent) {
        prepared.backgroundColor = withOpacity(QColor(Qt::white), sleeveLabelBackgroundOpacity);
    }
    if (color == HeatShrinkColor::greenYellow) {
        prepared.haloColor = withOpacity(QColor(Qt::white), haloOpacity);
        prepared.haloWidth = haloWidth;
    }
    return prepared;
}

// Nothing is fitted again: text, size, background and halo are kept. A leader keeps its old end
// points too, so set it after the move.
PreparedHeatShrinkLabel movedHeatShrinkLabel(const PreparedHeatShrinkLabel& label, QPointF center,
                                             double angleRadians, bool besideSleeve) {
    PreparedHeatShrinkLabel moved = label;
    moved.position = center;
    moved.angleRadians = readableAngle(angleRadians);
    if (besideSleeve) moved.style.color = argbColor(heatShrinkDarkLabelText);
    return moved;
}

QRectF heatShrinkLabelInkBounds(const PreparedHeatShrinkLabel& label) {
    const DrawingTextLayout layout = heatShrinkLabelPainter(label.text, label.style);
    return layout.glyphOutlines(QPointF(-layout.width() / 2, -layout.height() / 2)).boundingRect();
}

QPolygonF placedHeatShrinkLabelOutline(const PreparedHeatShrinkLabel& label, const QRectF& local) {
    QTransform placed;
    // QTransform applies the later call to the points first, so they turn about (0, 0) and then
    // shift. With position (100, 50) and a quarter turn, the corner (10, 5) lands on (95, 60).
    placed.translate(label.position.x(), label.position.y());
    placed.rotateRadians(label.angleRadians);
    return placed.map(QPolygonF(local));
}

QPolygonF placedHeatShrinkLabelOutline(const PreparedHeatShrinkLabel& label) {
    return placedHeatShrinkLabelOutline(label, label.localBounds());
}

QRectF placedHeatShrinkLabelBounds(const PreparedHeatShrinkLabel& label) {
    const QRectF ink = heatShrinkLabelInkBounds(label);
    // A text without visible glyphs has an empty ink rectangle, so its line box alone counts.
    return placedHeatShrinkLabelOutline(label, ink.isEmpty() ? label.localBounds() : ink.united(label.localBounds()))
        .boundingRect();
}

QLineF heatShrinkLabelLeader(QPointF anchor, const QRectF& bounds) {
    // An anchor inside the rectangle gives a line of zero length. The rectangle must be
    // normalized, since std::clamp needs its lower limit first. For bounds 10 to 30 by 0 to 8, the
    // anchor (4, 20) leads to (10, 8).
    const QPointF nearest(std::clamp(anchor.x(), bounds.left(), bounds.right()),
                          std::clamp(anchor.y(), bounds.top(), bounds.bottom()));
    return QLineF(anchor, nearest);
}

void drawHeatShrinkLabel(QPainter& canvas, const std::optional<PreparedHeatShrinkLabel>& label) {
    if (!label) return;
    // The leader is in the canvas's own coordinates, so it is drawn before the shift and turn, in
    // a separate state scope that gives back the pen.
    if (label->leader) {
        const PainterStateScope state(canvas);
        canvas.setRenderHint(QPainter::Antialiasing, true);
        canvas.setPen(strokePen(argbColor(heatShrinkOutlineColor), leaderWidth, Qt::RoundCap, Qt::RoundJoin));
        canvas.drawLine(*label->leader);
    }
    const DrawingTextLayout layout = heatShrinkLabelPainter(label->text, label->style);
    const QPointF topLeft(-layout.width() / 2, -layout.height() / 2);
    const PainterStateScope state(canvas);
    canvas.translate(label->position);
    rotateRadians(canvas, label->angleRadians);
    if (label->backgroundColor) {
        // The text's size and the reach of its glyphs past it (an italic
        // stroke, an ellipsis), so that nothing drawn before shows
        // between the letters.
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(*label->backgroundColor);
        canvas.drawRoundedRect(label->plateBounds(), labelBackgroundRadius, labelBackgroundRadius);
    }
    // Painted before the text, which then covers the part of the halo that falls inside the
    // letters.
    if (label->haloColor) {
        layout.paintOutline(canvas, topLeft, strokePen(*label->haloColor, label->haloWidth, Qt::FlatCap, Qt::RoundJoin));
    }
    layout.paint(canvas, topLeft);
}

void drawGreenYellowShapePattern(QPainter& canvas, const QPainterPath& clipPath, const QRectF& area) {
    if (isEmptyRect(area)) return;
    const PainterStateScope state(canvas);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    // Intersecting keeps a clip the caller has already set; the bands are plain rectangles and get
    // the sleeve's shape only from this path.
    canvas.setClipPath(clipPath, Qt::IntersectClip);
    for (const StripeInterval& stripe : heatShrinkGreenYellowStripeIntervals(area.width())) {
        canvas.fillRect(QRectF(QPointF(area.left() + stripe.start, area.top()),
                               QPointF(area.left() + stripe.end, area.bottom())),
                        argbColor(stripe.color));
    }
}

}  // namespace veltrion
