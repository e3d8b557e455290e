/*
 * Checks how a dimension line with its ticks, label and extension lines is measured, moved, drawn
 * and hidden under texts. The tests start from one shared horizontal line, change a few fields of
 * a copy where needed, and compare the result with numbers worked out by hand. Drawing is checked
 * by painting onto a recording device and reading the operations back by index, so their order is
 * part of what is tested. The clipping tests hand over a callback that reports texts, then probe
 * points in the path that comes back.
 */
#include "painters/linear_dimension.h"

#include "rendering/drawing_rect.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <limits>
#include <optional>

namespace veltrion {
namespace {

using Kind = RecordedOperation::Kind;

// A horizontal line at y 50 from x 100 to 300. With labelCenterX unset the label centres on the
// middle of the line, x 200, and without extension origins no extension lines are drawn.
const LinearDimensionLayout rawCable{
    .start = QPointF(100, 50),
    .end = QPointF(300, 50),
    .text = QStringLiteral("Raw cable 1000"),
    .value = 1000,
    .labelOffset = 0,
    .labelCenterX = std::nullopt,
    .startExtensionOrigin = std::nullopt,
    .endExtensionOrigin = std::nullopt,
};

// The layout comes in as a copy, so the shared one keeps its unset origins. The origins lie at
// different depths, 30 and 45 below the line, so mixing up the two ends would show.
LinearDimensionLayout withExtensions(LinearDimensionLayout layout) {
    layout.startExtensionOrigin = QPointF(100, 80);
    layout.endExtensionOrigin = QPointF(300, 95);
    return layout;
}

// Painting ends before the device is read, and the operations are returned by value because the
// device lives only as long as this call.
std::vector<RecordedOperation> record(const LinearDimensionLayout& layout) {
    RecordingPaintDevice device;
    QPainter painter(&device);
    drawLinearDimension(painter, layout);
    painter.end();
    return device.operations();
}

// Meant for a path of one segment: element 0 is the point it starts from, element 1 the point it
// runs to. The path must have at least these two.
QLineF lineOf(const RecordedOperation& operation) {
    return QLineF(operation.path().elementAt(0), operation.path().elementAt(1));
}

TEST(LinearDimension, TextStyleAndLabelRectangle) {
    const DrawingTextLayout text = dimensionTextPainter(rawCable.text);
    EXPECT_EQ(text.style().color, QColor(0x56, 0x61, 0x6A));
    EXPECT_EQ(text.style().size, 10.0);
    EXPECT_EQ(text.style().weight, 500);
    EXPECT_GT(text.width(), 0);

    // The label is measured against the text's own width and height, not against fixed numbers,
    // because those depend on the font in use.
    const QRectF label = linearDimensionLabelBounds(rawCable);
    EXPECT_DOUBLE_EQ(label.width(), text.width() + 6);
    EXPECT_DOUBLE_EQ(label.height(), text.height() + 2);
    EXPECT_EQ(label.center(), QPointF(200, 50));

    // labelCenterX replaces the middle of the line, while labelOffset is added to the line's y: 50
    // + 12 = 62. Neither changes the label's size.
    LinearDimensionLayout moved = rawCable;
    moved.labelCenterX = 130;
    moved.labelOffset = 12;
    EXPECT_EQ(linearDimensionLabelBounds(moved).center(), QPointF(130, 62));
    EXPECT_EQ(linearDimensionLabelBounds(moved).size(), label.size());
}

TEST(LinearDimension, BoundsOfLineContentAndExtensions) {
    const PreparedLinearDimension prepared = prepareLinearDimension(rawCable);
    // The stroke is 1 wide, so the line's bounds reach 0.5 past it on each side: 99.5 to 300.5
    // across, 49.5 to 50.5 down. The content bounds reach 3.5 past the ends, 96.5 to 303.5 and
    // 46.5 to 53.5, and are then joined with the label.
    EXPECT_EQ(prepared.lineBounds, QRectF(99.5, 49.5, 201, 1));
    EXPECT_EQ(prepared.contentBounds, rectUnion(QRectF(96.5, 46.5, 207, 7), prepared.labelRect));
    EXPECT_EQ(prepared.fullBounds, prepared.contentBounds);
    EXPECT_EQ(linearDimensionCollisionBounds(rawCable), inflatedRect(prepared.contentBounds, 2));
    EXPECT_EQ(linearDimensionContentBounds(rawCable), prepared.contentBounds);
    EXPECT_EQ(linearDimensionLineBounds(rawCable), prepared.lineBounds);

    // Extension lines count in the full bounds but not in the content bounds. The deeper origin, y
    // 95, plus half a stroke gives the bottom at 95.5.
    const LinearDimensionLayout extended = withExtensions(rawCable);
    EXPECT_EQ(linearDimensionContentBounds(extended), prepared.contentBounds);
    const QRectF full = linearDimensionBounds(extended);
    EXPECT_EQ(full.bottom(), 95.5);
    EXPECT_EQ(full.left(), 96.5);
    EXPECT_EQ(full.top(), prepared.contentBounds.top());

    // A label below the line reaches beyond the ticks.
    LinearDimensionLayout below = rawCable;
    below.labelOffset = 20;
    EXPECT_EQ(linearDimensionContentBounds(below).bottom(), linearDimensionLabelBounds(below).bottom());
}

TEST(LinearDimension, ShiftMovesTheLineAndTheOriginsOnly) {
    LinearDimensionLayout layout = withExtensions(rawCable);
    layout.labelCenterX = 150;
    layout.labelOffset = 4;
    EXPECT_EQ(shiftLinearDimension(layout, 0), layout);

    // The shift is added to each y: 50 becomes 25, 80 becomes 55 and 95 becomes 70. labelOffset is
    // measured from the line and labelCenterX is an x, so both keep their values although the
    // label travels with the line.
    const LinearDimensionLayout shifted = shiftLinearDimension(layout, -25);
    EXPECT_EQ(shifted.start, QPointF(100, 25));
    EXPECT_EQ(shifted.end, QPointF(300, 25));
    EXPECT_EQ(shifted.startExtensionOrigin, QPointF(100, 55));
    EXPECT_EQ(shifted.endExtensionOrigin, QPointF(300, 70));
    EXPECT_EQ(shifted.text, layout.text);
    EXPECT_EQ(shifted.value, layout.value);
    EXPECT_EQ(shifted.labelOffset, 4.0);
    EXPECT_EQ(shifted.labelCenterX, 150.0);
    EXPECT_EQ(shifted.lineY(), 25.0);
}

TEST(LinearDimension, MovingTheLineLeavesTheOriginsOnTheFeature) {
    const LinearDimensionLayout layout = withExtensions(rawCable);
    // Only the ends take the -25, so the extension lines grow: the start's from 30 units (50 to
    // 80) to 55 (25 to 80).
    const LinearDimensionLayout moved = moveLinearDimensionLine(layout, -25);
    EXPECT_EQ(moved.start, QPointF(100, 25));
    EXPECT_EQ(moved.end, QPointF(300, 25));
    EXPECT_EQ(moved.startExtensionOrigin, layout.startExtensionOrigin);
    EXPECT_EQ(moved.endExtensionOrigin, layout.endExtensionOrigin);
}

TEST(LinearDimension, ALabelWiderThanItsLineStandsBesideIt) {
    LinearDimensionLayout shortLine = rawCable;
    shortLine.end = QPointF(130, 50);
    shortLine.text = QStringLiteral("Jacket removal 30");
    const double width = linearDimensionLabelBounds(shortLine).width();
    // The label's width depends on the font, so the test first makes sure that it really exceeds
    // the 30 units between the ends.
    ASSERT_GT(width, 30);
    // The sign picks the side: 1 puts the label's left edge a gap past the end at x 130, -1 puts
    // its right edge a gap before the start at x 100.
    const LinearDimensionLayout right = withLabelBesideShortLine(shortLine, 1);
    EXPECT_DOUBLE_EQ(linearDimensionLabelBounds(right).left(), 130 + dimensionLabelBesideGap);
    EXPECT_EQ(right.start, shortLine.start);
    EXPECT_EQ(right.end, shortLine.end);
    const LinearDimensionLayout left = withLabelBesideShortLine(shortLine, -1);
    EXPECT_DOUBLE_EQ(linearDimensionLabelBounds(left).right(), 100 - dimensionLabelBesideGap);
    EXPECT_DOUBLE_EQ(linearDimensionLabelBounds(left).width(), width);
    // A label that fits, or one already placed, stays.
    EXPECT_EQ(withLabelBesideShortLine(rawCable, 1), rawCable);
    // A labelOffset other than 0 counts as placed, so this label stays where it is although it is
    // still wider than the line.
    LinearDimensionLayout placedLabel = shortLine;
    placedLabel.labelOffset = 12;
    EXPECT_EQ(withLabelBesideShortLine(placedLabel, 1), placedLabel);
}

TEST(LinearDimension, DrawsLineTicksExtensionsBackgroundAndTextInOrder) {
    LinearDimensionLayout layout = withExtensions(rawCable);
    layout.labelCenterX = 150;
    const std::vector<RecordedOperation> operations = record(layout);
    // Fatal on a mismatch, because the checks below index operations 0 to 6: five lines, then the
    // background, then the text.
    ASSERT_EQ(operations.size(), 7u);

    const QLineF expectedLines[] = {
        {QPointF(100, 50), QPointF(300, 50)},  // dimension line
        {QPointF(100, 46.5), QPointF(100, 53.5)}, {QPointF(300, 46.5), QPointF(300, 53.5)},  // ticks
        {QPointF(100, 50), QPointF(100, 80)}, {QPointF(300, 50), QPointF(300, 95)},  // extensions
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(operations[i].kind, Kind::line);
        EXPECT_EQ(lineOf(operations[i]), expectedLines[i]);
        EXPECT_EQ(operations[i].pen().color(), QColor(0x56, 0x61, 0x6A));
        EXPECT_EQ(operations[i].pen().widthF(), 1.0);
        EXPECT_EQ(operations[i].pen().capStyle(), Qt::FlatCap);
    }

    // The label moved by labelCenterX; the line stayed where start and end are.
    const RecordedOperation& background = operations[5];
    EXPECT_EQ(background.kind, Kind::path);
    EXPECT_EQ(background.pen().style(), Qt::NoPen);
    EXPECT_EQ(background.brush().color().rgba(), 0xF0FFFFFFu);  // white at 0.94
    EXPECT_EQ(background.path().boundingRect(), linearDimensionLabelBounds(layout));
    EXPECT_NEAR(background.path().boundingRect().center().x(), 150, 1e-9);

    const RecordedOperation& text = operations[6];
    EXPECT_EQ(text.kind, Kind::text);
    EXPECT_EQ(text.text, layout.text);
    const DrawingTextLayout textLayout = dimensionTextPainter(layout.text);
    // The text's recorded position is the left end of its baseline. Centred on (150, 50), it
    // starts half the width to the left, and its baseline lies baseline() below a top edge that is
    // half the height above the line.
    EXPECT_NEAR(text.position.x(), 150 - textLayout.width() / 2, 1.0 / 64);  // glyph positions in 1/64 units
    EXPECT_NEAR(text.position.y(), 50 - textLayout.height() / 2 + textLayout.baseline(), 1.0 / 64);
    EXPECT_NEAR(text.fontPixelSize, 10, 1e-6);
}

TEST(LinearDimension, CoincidentEndsDrawBothTicksAtOneX) {
    LinearDimensionLayout point = rawCable;
    // With no length the line is still drawn in full: both ticks fall on the same x and the label
    // centres on the point itself.
    point.end = point.start;
    const std::vector<RecordedOperation> operations = record(point);
    ASSERT_GE(operations.size(), 5u);
    EXPECT_EQ(lineOf(operations[1]), lineOf(operations[2]));
    EXPECT_EQ(linearDimensionLabelBounds(point).center(), point.start);
    // Without extension origins: line, two ticks, background, text.
    EXPECT_EQ(operations.size(), 5u);
}

// An extension line passing under a text drawn before it is shown above and
// below the text, and not within a unit of the text's rectangle: the
// rectangle holds the glyphs with little to spare, and a stroke running up
// to its edge would touch them.
TEST(LinearDimension, ExtensionLinesStopShortOfTheTextsTheyPassUnder) {
    const LinearDimensionLayout layout = withExtensions(rawCable);
    // Across the start's extension line (x 100, from y 50 to 80), below
    // the label.
    const QRectF text(90, 66, 40, 6);
    // Answers a query for the texts in a region by visiting the one text if it reaches in.
    // Rectangles that only share an edge do not intersect for QRectF.
    const auto textsOver = [&](const QRectF& region, const std::function<void(const QRectF&)>& visit) {
        if (region.intersects(text)) visit(text);
    };
    const std::optional<QPainterPath> shown = linearDimensionShownUnderTexts(layout, textsOver);
    ASSERT_TRUE(shown.has_value());
    // The text covers y 66 to 72, and one unit more on each side is hidden, so 65 to 73. That is
    // why 65.5 and 72.5 are hidden although they lie outside the text, while 64 and 74 are shown.
    const struct {
        double y;
        bool shown;
    } cases[] = {{64, true}, {65.5, false}, {69, false}, {72.5, false}, {74, true}, {79, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(shown->contains(QPointF(100, c.y)), c.shown);
    }
    // The end's extension line, under no text, is shown whole.
    EXPECT_TRUE(shown->contains(QPointF(300, 65)));
    EXPECT_TRUE(shown->contains(QPointF(300, 94)));
    // Under no text at all, nothing is clipped.
    EXPECT_FALSE(linearDimensionShownUnderTexts(layout, [](const QRectF&, const auto&) {}).has_value());
}

// A text in the room kept around the line and label (just below the
// label, across an extension line) shows no part of the dimension's lines
// through it: nothing of what is shown reaches into its rectangle, while the
// tick and the line stay whole.
TEST(LinearDimension, TextsBesideTheLabelShowNoLineThroughThem) {
    const LinearDimensionLayout layout = withExtensions(rawCable);
    // The room's bottom follows the label's height and so the font. The second text is therefore
    // placed relative to it, starting 2 above the bottom and ending 6 below.
    const QRectF room = inflatedRect(linearDimensionContentBounds(layout), 2);
    const struct {
        const char* name;
        QRectF text;
    } cases[] = {
        {"across the start's extension line, in the room below the line", QRectF(85, 56, 30, 6)},
        {"across the end's extension line, reaching past the room", QRectF(290, room.bottom() - 2, 40, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(room.intersects(c.text));
        const auto textsOver = [&](const QRectF& region, const std::function<void(const QRectF&)>& visit) {
            if (region.intersects(c.text)) visit(c.text);
        };
        const std::optional<QPainterPath> shown = linearDimensionShownUnderTexts(layout, textsOver);
        ASSERT_TRUE(shown.has_value());
        EXPECT_FALSE(shown->intersects(c.text));
        // The ticks end at y 53.5, so y 53 lies just inside them. 79 and 94 are one unit short of
        // the origins at 80 and 95, which shows that the extension lines go on below the texts.
        for (const QPointF& point : {QPointF(100, 50 + linearDimensionTickHalfLength - 0.5),
                                     QPointF(300, 50 + linearDimensionTickHalfLength - 0.5), QPointF(150, 50),
                                     QPointF(250, 50), QPointF(100, 79), QPointF(300, 94)}) {
            EXPECT_TRUE(shown->contains(point)) << point.x() << " " << point.y();
        }
    }
}

}  // namespace
}  // namespace veltrion
