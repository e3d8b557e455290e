#pragma once

#include "rendering/drawing_text.h"
#include "rendering/rect_grid.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace veltrion {

// Half the length of a dimension line's end ticks.
inline constexpr double linearDimensionTickHalfLength = 3.5;

// One dimension of the cable drawing: a horizontal line between two points
// with a tick at each end, optional extension lines from the measured
// feature to the line's ends, and a label on a light background. Moving a
// dimension only ever makes a new value; everything else is derived from it.
struct LinearDimensionLayout {
    QPointF start;
    // Every producer puts it on the y of start.
    QPointF end;
    // The complete label, e.g. a caption, a blank and a formatted number.
    QString text;
    // The measured length in millimetres that the text shows.
    double value = 0;
    // Vertical distance of the label centre from the line; positive is below.
    double labelOffset = 0;
    // x of the label centre; none for the middle of the line.
    std::optional<double> labelCenterX;
    std::optional<QPointF> startExtensionOrigin;
    std::optional<QPointF> endExtensionOrigin;

    double lineY() const { return start.y(); }

    friend bool operator==(const LinearDimensionLayout&, const LinearDimensionLayout&) = default;
};

// Layouts equal bit for bit, and a hash agreeing with that: a dimension
// drawn from either draws the same (operator== takes points within a
// rounding error as equal).
struct SameLinearDimensionBits {
    bool operator()(const LinearDimensionLayout& a, const LinearDimensionLayout& b) const;
};
struct LinearDimensionBitsHash {
    std::size_t operator()(const LinearDimensionLayout& layout) const noexcept;
};

// What a dimension occupies, derived afresh from its layout.
struct PreparedLinearDimension {
    DrawingTextLayout textLayout;
    QRectF labelRect;
    // The line inflated by 0.5.
    QRectF lineBounds;
    // The line with its ticks, and the label.
    QRectF contentBounds;
    // The content and the extension lines.
    QRectF fullBounds;
};

inline constexpr std::uint32_t dimensionColor = 0xFF56616A;

// The dimension text style, shared with other dimension-like texts.
DrawingTextStyle dimensionTextStyle();

// The text laid out on one line in the dimension text style.
DrawingTextLayout dimensionTextPainter(const QString& text);

// The label rectangle: the text with 3 on either side and 1 above and below,
// centred on the label centre.
QRectF dimensionTextBounds(const LinearDimensionLayout& layout, const DrawingTextLayout& textLayout);

PreparedLinearDimension prepareLinearDimension(const LinearDimensionLayout& layout);

// Each prepares the dimension afresh.
QRectF linearDimensionLabelBounds(const LinearDimensionLayout& layout);
QRectF linearDimensionLineBounds(const LinearDimensionLayout& layout);
QRectF linearDimensionContentBounds(const LinearDimensionLayout& layout);
inline constexpr double linearDimensionCollisionInflation = 2;
// The content bounds inflated by 2: the room a dimension claims when
// dimensions are placed clear of one another.
QRectF linearDimensionCollisionBounds(const LinearDimensionLayout& layout);
QRectF linearDimensionBounds(const LinearDimensionLayout& layout);
// The dimension's line and its two ticks as thin rectangles grown by
// `grow` on every side: a leader that keeps off them does not seem to
// belong to the dimension.
std::vector<QRectF> linearDimensionLineAndTickRects(const LinearDimensionLayout& layout, double grow);

// Moved vertically by dy: the line and the extension origins move, the
// text, value and label placement stay.
LinearDimensionLayout shiftLinearDimension(const LinearDimensionLayout& layout, double dy);
// The line moved vertically by dy while the extension origins stay on the
// feature they mark: a dimension moved off its feature still reaches it,
// its extension lines running whole from the line to the feature.
LinearDimensionLayout moveLinearDimensionLine(const LinearDimensionLayout& layout, double dy);

// The gap between a line's end tick and a label standing beside the line.
inline constexpr double dimensionLabelBesideGap = 3;
// The shortest arm of a line that shows either side of its label.
inline constexpr double dimensionLabelShortestArm = 8;
// A label wider than its line would hide the whole line under its plate,
// and one that leaves only stubs of it hides what it measures: it stands
// beside the line instead, on the same row, towards `towards` (+1 to the
// right of the line's right end, -1 to the left of its left end). A label
// with arms of dimensionLabelShortestArm either side, or one placed along
// its line before, stays.
LinearDimensionLayout withLabelBesideShortLine(const LinearDimensionLayout& layout, double towards);

// Calls `visit` with each text rectangle drawn before that overlaps `region`.
using TextsOverlapping =
    std::function<void(const QRectF& region, const std::function<void(const QRectF&)>& visit)>;
// Where texts drawn before lie over the dimension's extension lines, which
// pass under them as leaders do: what of the dimension is shown, all of it
// but the stretches of its extension lines under those texts. None where
// no text lies over them.
std::optional<QPainterPath> linearDimensionShownUnderTexts(const LinearDimensionLayout& layout,
                                                           const TextsOverlapping& textsOver);

void drawLinearDimension(QPainter& canvas, const LinearDimensionLayout& layout);
// The two halves of drawLinearDimension: the line, ticks and extension
// lines, then the label on its background. Dimensions drawn together draw
// all their lines first, so that a label lying over another dimension's
// extension line keeps its text readable on its background.
void drawLinearDimensionLines(QPainter& canvas, const LinearDimensionLayout& layout);
void drawLinearDimensionLabel(QPainter& canvas, const LinearDimensionLayout& layout);

}  // namespace veltrion
