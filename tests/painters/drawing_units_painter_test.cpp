/*
 * Checks the layer that adds a line about the units under another drawing. DrawingUnitsPainter
 * wraps an inner layer, paints it first and then sets the note below it, aligned with its right
 * edge. Its bounds join both, and its scale in a viewport stops at one. Expected positions use the
 * measured text size, as this depends on the font.
 */
#include "painters/drawing_units_painter.h"

#include "box_layer.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace veltrion {
namespace {

const QString kNote = QStringLiteral("All dimensions in mm/mm²");

TEST(DrawingUnitsPainterTest, NoteSitsRightAlignedEightBelowTheDrawing) {
    const auto inner = std::make_shared<BoxLayer>(QRectF(0, 0, 1000, 400));
    const DrawingUnitsPainter layer(inner, kNote);
    const double width = layer.textPainter().width();
    const double height = layer.textPainter().height();
    EXPECT_GT(width, 100);
    // The right edge is the drawing's own, 1000, and the top is 400 + 8 = 408.
    EXPECT_EQ(layer.labelBounds(), QRectF(QPointF(1000 - width, 408), QSizeF(width, height)));
    EXPECT_EQ(layer.productionVisualBounds(), QRectF(QPointF(0, 0), QPointF(1000, 408 + height)));
    EXPECT_EQ(layer.productionLogicalSize(), layer.productionVisualBounds().size());

    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        layer.paintProductionLogical(painter);
    }
    ASSERT_EQ(device.operations().front().kind, RecordedOperation::Kind::rect);
    EXPECT_EQ(device.texts(), QStringList{kNote});
    const auto text = device.operations(RecordedOperation::Kind::text).front();
    EXPECT_NEAR(text.fontPixelSize, 12, 1e-9);
    EXPECT_EQ(text.pen().color(), argbColor(0xFF455A64));
}

TEST(DrawingUnitsPainterTest, WideNoteExtendsTheBoundsToTheLeft) {
    const DrawingUnitsPainter layer(std::make_shared<BoxLayer>(QRectF(0, 0, 50, 20)), kNote);
    // The note is over 100 wide, as the first test shows, so with its right edge at 50 it starts
    // left of -50.
    EXPECT_LT(layer.productionVisualBounds().left(), 0);
    EXPECT_EQ(layer.productionVisualBounds().right(), 50);
}

TEST(DrawingUnitsPainterTest, NeverEnlargesBeyondScaleOneAndRepaintsOnChange) {
    const auto inner = std::make_shared<BoxLayer>(QRectF(0, 0, 300, 100));
    const DrawingUnitsPainter layer(inner, kNote);
    RecordingPaintDevice device(QSize(3000, 3000));
    {
        QPainter painter(&device);
        layer.paint(painter, QSizeF(3000, 3000));
    }
    // 3000 units for a drawing 300 wide would allow a factor of nearly 10, so the cap decides.
    EXPECT_DOUBLE_EQ(device.operations().front().transform().m11(), 1.0);

    EXPECT_FALSE(DrawingUnitsPainter(inner, kNote).shouldRepaint(layer));
    EXPECT_TRUE(DrawingUnitsPainter(inner, QStringLiteral("All dimensions in inch/AWG")).shouldRepaint(layer));
    // The inner layer is compared as an object: equal bounds are not enough to skip a repaint.
    EXPECT_TRUE(DrawingUnitsPainter(std::make_shared<BoxLayer>(QRectF(0, 0, 300, 100)), kNote).shouldRepaint(layer));
}

}  // namespace
}  // namespace veltrion
