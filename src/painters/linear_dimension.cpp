#include "painters/linear_dimension.h"

#include "rendering/drawing_part.h"
#include "painters/part_geometry.h"

#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "utils/same_bits.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>


namespace veltrion {

namespace {

constexpr double dimensionLabelPaddingX = 3;
constexpr double dimensionLabelPaddingY = 1;
constexpr double labelCornerRadius = 2;
constexpr double dimensionLabelBackgroundOpacity = 0.94;
constexpr double lineBoundsInflation = 0.5;

// The rectangle with both points as corners, whichever way they lie.
QRectF normalizedSpan(QPointF a, QPointF b) {
    return QRectF(a, b).normalized();
}

QPointF labelCenter(const LinearDimensionLayout& layout) {
    return QPointF(layout.labelCenterX.value_or((layout.start.x() + layout.end.x()) / 2),
                   layout.lineY() + layout.labelOffset);
}

}  // namespace

DrawingTextStyle dimensionTextStyle() {
    return DrawingTextStyle{.color = argbColor(dimensionColor), .size = 10, .weight = 500, .heightFactor = std::nullopt};
}

DrawingTextLayout dimensionTextPainter(const QString& text) {
    return DrawingTextLayout(text, dimensionTextStyle());
}

namespace {

QRectF labelRectFor(const LinearDimensionLayout& layout, QSizeF textSize) {
    const QPointF center = labelCenter(layout);
    const double width = textSize.width() + 2 * dimensionLabelPaddingX;
    const double height = textSize.height() + 2 * dimensionLabelPaddingY;
    return QRectF(center.x() - width / 2, center.y() - height / 2, width, height);
}

// The size of a dimension text, which is all its bounds read of it:
// placement asks for the bounds of every dimension many times over, and a
// drawing shows the same texts again and again. Measured once per text and
// thread, as the text layout memoises its widths.
QSizeF dimensionTextSize(const QString& text) {
    // Placement asks for one dimension's text many times in a row, each
    // time a copy sharing the characters: the last text answers without
    // hashing. Only a text that owns its characters is kept so: holding
    // them, it keeps any other text from coming to lie where they lie.
    thread_local QString lastText;
    thread_local QSizeF lastSize;
    if (lastText.data_ptr().isMutable() && text.constData() == lastText.constData() &&
        text.size() == lastText.size()) {
        return lastSize;
    }
    thread_local QHash<QString, QSizeF> sizes;
    const auto found = sizes.constFind(text);
    if (found != sizes.constEnd()) {
        lastText = text;
        lastSize = *found;
        return *found;
    }
    if (found != sizes.constEnd()) return *found;
    constexpr qsizetype keptSizes = 4096;
    if (sizes.size() >= keptSizes) sizes.clear();
    const QSizeF size = dimensionTextPainter(text).size();
    sizes.insert(text, size);
    lastText = text;
    lastSize = size;
    return size;
}

struct DimensionBounds {
    QRectF labelRect;
    QRectF lineBounds;
    QRectF contentBounds;
    QRectF fullBounds;
};

DimensionBounds dimensionBoundsOf(const LinearDimensionLayout& layout, QSizeF textSize) {
    DimensionBounds bounds;
    bounds.labelRect = labelRectFor(layout, textSize);
    const QRectF line = normalizedSpan(layout.start, layout.end);
    bounds.lineBounds = inflatedRect(line, lineBoundsInflation);
    bounds.contentBounds = rectUnion(inflatedRect(line, linearDimensionTickHalfLength), bounds.labelRect);
    bounds.fullBounds = bounds.contentBounds;
    if (layout.startExtensionOrigin) {
        bounds.fullBounds = rectUnion(
            bounds.fullBounds, inflatedRect(normalizedSpan(*layout.startExtensionOrigin, layout.start), lineBoundsInflation));
    }
    if (layout.endExtensionOrigin) {
        bounds.fullBounds = rectUnion(
            bounds.fullBounds, inflatedRect(normalizedSpan(*layout.endExtensionOrigin, layout.end), lineBoundsInflation));
    }
    return bounds;
}

DimensionBounds dimensionBoundsOf(const LinearDimensionLayout& layout) {
    return dimensionBoundsOf(layout, dimensionTextSize(layout.text));
}

}  // namespace

QRectF dimensionTextBounds(const LinearDimensionLayout& layout, const DrawingTextLayout& textLayout) {
    return labelRectFor(layout, textLayout.size());
}

namespace {

bool sameLayoutBits(const QPointF& a, const QPointF& b) { return sameBits(a, b); }

bool sameLayoutBits(const std::optional<QPointF>& a, const std::optional<QPointF>& b) {
    return a.has_value() == b.has_value() && (!a || sameLayoutBits(*a, *b));
}

bool sameLayoutBits(const std::optional<double>& a, const std::optional<double>& b) {
    return a.has_value() == b.has_value() && (!a || sameBits(*a, *b));
}

}  // namespace

bool SameLinearDimensionBits::operator()(const LinearDimensionLayout& a, const LinearDimensionLayout& b) const {
    return sameLayoutBits(a.start, b.start) && sameLayoutBits(a.end, b.end) && a.text == b.text &&
           sameBits(a.value, b.value) && sameBits(a.labelOffset, b.labelOffset) &&
           sameLayoutBits(a.labelCenterX, b.labelCenterX) &&
           sameLayoutBits(a.startExtensionOrigin, b.startExtensionOrigin) &&
           sameLayoutBits(a.endExtensionOrigin, b.endExtensionOrigin);
}

std::size_t LinearDimensionBitsHash::operator()(const LinearDimensionLayout& layout) const noexcept {
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    return qHashMulti(0, bits(layout.start.x()), bits(layout.start.y()), bits(layout.end.x()), bits(layout.end.y()),
                      layout.text);
}

PreparedLinearDimension prepareLinearDimension(const LinearDimensionLayout& layout) {
    PreparedLinearDimension prepared;
    prepared.textLayout = dimensionTextPainter(layout.text);
    const DimensionBounds bounds = dimensionBoundsOf(layout, prepared.textLayout.size());
    prepared.labelRect = bounds.labelRect;
    prepared.lineBounds = bounds.lineBounds;
    prepared.contentBounds = bounds.contentBounds;
    prepared.fullBounds = bounds.fullBounds;
    return prepared;
}

QRectF linearDimensionLabelBounds(const LinearDimensionLayout& layout) {
    return dimensionBoundsOf(layout).labelRect;
}

QRectF linearDimensionLineBounds(const LinearDimensionLayout& layout) {
    return dimensionBoundsOf(layout).lineBounds;
}

QRectF linearDimensionContentBounds(const LinearDimensionLayout& layout) {
    return dimensionBoundsOf(layout).contentBounds;
}

QRectF linearDimensionCollisionBounds(const LinearDimensionLayout& layout) {
    return inflatedRect(linearDimensionContentBounds(layout), linearDimensionCollisionInflation);
}

QRectF linearDimensionBounds(const LinearDimensionLayout& layout) {
    return dimensionBoundsOf(layout).fullBounds;
}

LinearDimensionLayout shiftLinearDimension(const LinearDimensionLayout& layout, double dy) {
    const QPointF delta(0, dy);
    LinearDimensionLayout shifted = layout;
    shifted.start += delta;
    shifted.end += delta;
    if (shifted.startExtensionOrigin) *shifted.startExtensionOrigin += delta;
    if (shifted.endExtensionOrigin) *shifted.endExtensionOrigin += delta;
    return shifted;
}

std::vector<QRectF> linearDimensionLineAndTickRects(const LinearDimensionLayout& layout, double grow) {
    const double y = layout.lineY();
    std::vector<QRectF> rects{inflatedRect(spannedRect(layout.start, layout.end), grow)};
    for (const QPointF& end : {layout.start, layout.end}) {
        rects.push_back(inflatedRect(spannedRect(QPointF(end.x(), y - linearDimensionTickHalfLength),
                                                 QPointF(end.x(), y + linearDimensionTickHalfLength)),
                                     grow));
    }
    return rects;
}

LinearDimensionLayout moveLinearDimensionLine(const LinearDimensionLayout& layout, double dy) {
    LinearDimensionLayout moved = shiftLinearDimension(layout, dy);
    moved.startExtensionOrigin = layout.startExtensionOrigin;
    moved.endExtensionOrigin = layout.endExtensionOrigin;
    return moved;
}

LinearDimensionLayout withLabelBesideShortLine(const LinearDimensionLayout& layout, double towards) {
    if (layout.labelCenterX || layout.labelOffset != 0) return layout;
    const double width = labelRectFor(layout, dimensionTextSize(layout.text)).width();
    const double left = std::min(layout.start.x(), layout.end.x());
    const double right = std::max(layout.start.x(), layout.end.x());
    // The arms either side of a label in the line's gap must show.
    if (!(width + 2 * dimensionLabelShortestArm > right - left)) return layout;
    LinearDimensionLayout beside = layout;
    beside.labelCenterX = towards >= 0 ? right + dimensionLabelBesideGap + width / 2
                                       : left - dimensionLabelBesideGap - width / 2;
    return beside;
}

namespace {

// The part a dimension's strokes and text are marked with, the same when
// they are drawn apart; only devices that keep parts need a name.
QString dimensionPartOwner(QPainter& canvas, const LinearDimensionLayout& layout) {
    if (!dynamic_cast<DrawingStructureListener*>(canvas.device())) return {};
    return QStringLiteral("dimension %1 %2 %3 %4").arg(layout.start.x()).arg(layout.start.y()).arg(layout.end.x()).arg(layout.text);
}

}  // namespace

void drawLinearDimensionLines(QPainter& canvas, const LinearDimensionLayout& layout) {
    const DrawingPartScope part(canvas, DrawingPartKind::dimension, dimensionPartOwner(canvas, layout));
    const PainterStateScope state(canvas);
    canvas.setPen(strokePen(argbColor(dimensionColor), 1));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawLine(layout.start, layout.end);
    for (const QPointF& point : {layout.start, layout.end}) {
        canvas.drawLine(QPointF(point.x(), point.y() - linearDimensionTickHalfLength), QPointF(point.x(), point.y() + linearDimensionTickHalfLength));
    }
    if (layout.startExtensionOrigin) canvas.drawLine(layout.start, *layout.startExtensionOrigin);
    if (layout.endExtensionOrigin) canvas.drawLine(layout.end, *layout.endExtensionOrigin);
}

void drawLinearDimensionLabel(QPainter& canvas, const LinearDimensionLayout& layout) {
    const PreparedLinearDimension prepared = prepareLinearDimension(layout);
    const DrawingPartScope part(canvas, DrawingPartKind::dimension, dimensionPartOwner(canvas, layout));
    const PainterStateScope state(canvas);
    // The background hides the line where the label sits on it.
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(withOpacity(QColor(Qt::white), dimensionLabelBackgroundOpacity));
    canvas.drawRoundedRect(prepared.labelRect, labelCornerRadius, labelCornerRadius);

    const QPointF center = labelCenter(layout);
    prepared.textLayout.paint(canvas, QPointF(center.x() - prepared.textLayout.width() / 2,
                                              center.y() - prepared.textLayout.height() / 2));
}

namespace {

// How far an extension line passing under a text stops short of the text's
// rectangle, above and below it.
constexpr double extensionLineTextClearance = 1;

// What of `rects` lies outside `cut`, as rectangles.
std::vector<QRectF> rectsOutside(const std::vector<QRectF>& rects, const QRectF& cut) {
    std::vector<QRectF> outside;
    for (const QRectF& rect : rects) {
        if (!rect.intersects(cut)) {
            outside.push_back(rect);
            continue;
        }
        const double top = std::max(rect.top(), cut.top());
        const double bottom = std::min(rect.bottom(), cut.bottom());
        const QRectF pieces[] = {
            QRectF(QPointF(rect.left(), rect.top()), QPointF(rect.right(), cut.top())),
            QRectF(QPointF(rect.left(), cut.bottom()), QPointF(rect.right(), rect.bottom())),
            QRectF(QPointF(rect.left(), top), QPointF(cut.left(), bottom)),
            QRectF(QPointF(cut.right(), top), QPointF(rect.right(), bottom)),
        };
        for (const QRectF& piece : pieces) {
            if (piece.width() > 0 && piece.height() > 0) outside.push_back(piece);
        }
    }
    return outside;
}

}  // namespace

std::optional<QPainterPath> linearDimensionShownUnderTexts(const LinearDimensionLayout& layout,
                                                           const TextsOverlapping& textsOver) {
    if (!layout.startExtensionOrigin && !layout.endExtensionOrigin) return std::nullopt;
    QPainterPath shown;
    shown.setFillRule(Qt::WindingFill);
    bool hidden = false;
    const QRectF content = inflatedRect(linearDimensionContentBounds(layout), 2);
    // The room kept around the line and label, but for the texts under
    // which the extension lines pass: a text just below the label shows no
    // line through its glyphs.
    // (Worked out only where a text reaches into that room.)
    std::optional<std::vector<QRectF>> contentShown;
    for (const auto& [from, to] : {std::pair{layout.start, layout.startExtensionOrigin},
                                   std::pair{layout.end, layout.endExtensionOrigin}}) {
        if (!to) continue;
        // Extension lines run straight up or down.
        const QRectF line = inflatedRect(spannedRect(from, *to), 0.5);
        // Each text's rectangle with the room the line keeps from it.
        struct Under {
            double top;
            double bottom;
            double left;
            double right;
        };
        std::vector<Under> under;
        // A text's rectangle holds its glyphs with little to spare: the
        // line stops a little short of it, so that its stroke's antialiased
        // edge does not touch the glyphs. The line is shown a unit either
        // side of its stroke: a text that near it counts as one it passes.
        const QRectF column(QPointF(line.left() - 1, line.top()), QPointF(line.right() + 1, line.bottom()));
        textsOver(column, [&](const QRectF& text) {
            under.push_back({text.top() - extensionLineTextClearance, text.bottom() + extensionLineTextClearance,
                             text.left() - extensionLineTextClearance, text.right() + extensionLineTextClearance});
        });
        if (under.empty()) {
            shown.addRect(line);
            continue;
        }
        hidden = true;
        std::sort(under.begin(), under.end(), [](const Under& a, const Under& b) { return a.top < b.top; });
        double top = line.top();
        for (const Under& text : under) {
            if (text.top > top) shown.addRect(QRectF(QPointF(column.left(), top), QPointF(column.right(), text.top)));
            // Never into the tick, which shows where the line ends.
            const double tickReach = linearDimensionTickHalfLength + 1;
            const bool down = to->y() > from.y();
            const double cutTop = down ? std::max(text.top, from.y() + tickReach) : text.top;
            const double cutBottom = down ? text.bottom : std::min(text.bottom, from.y() - tickReach);
            const QRectF cut(QPointF(std::min(text.left, column.left()), cutTop),
                             QPointF(std::max(text.right, column.right()), cutBottom));
            if (cutBottom > cutTop && cut.intersects(content)) {
                contentShown = rectsOutside(contentShown ? *contentShown : std::vector<QRectF>{content}, cut);
            }
            top = std::max(top, text.bottom);
        }
        if (line.bottom() > top) shown.addRect(QRectF(QPointF(column.left(), top), column.bottomRight()));
    }
    if (!hidden) return std::nullopt;
    if (!contentShown) {
        shown.addRect(content);
    } else {
        for (const QRectF& rect : *contentShown) shown.addRect(rect);
    }
    return shown;
}

void drawLinearDimension(QPainter& canvas, const LinearDimensionLayout& layout) {
    const DrawingPartScope part(canvas, DrawingPartKind::dimension, dimensionPartOwner(canvas, layout));
    drawLinearDimensionLines(canvas, layout);
    drawLinearDimensionLabel(canvas, layout);
}

}  // namespace veltrion
