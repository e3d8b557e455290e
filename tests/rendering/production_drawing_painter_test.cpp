/*
 * A small layer of a frame and a label is painted through the ProductionDrawingPainter interface
 * onto three kinds of device. Its `paint` fits the visual bounds into the given size and then
 * hands over to the logical painting, so the logical coordinates stay the same wherever it is
 * drawn. The tests read the result back as recorded operations, as a pixel of an image filled on a
 * worker thread, and as the first bytes of a PDF. A second test checks when a layer asks to be
 * repainted.
 */
#include "rendering/production_drawing_painter.h"

#include "rendering/drawing_paint.h"
#include "rendering/drawing_text.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <thread>

namespace veltrion {
namespace {

// A layer of its own that paints a frame and a label, fitted into the
// viewport at most at scale 1: what every drawing layer does through the
// interface.
class FramePainter final : public ProductionDrawingPainter {
public:
    explicit FramePainter(QString label) : label_(std::move(label)) {}

    void paint(QPainter& canvas, QSizeF size) const override {
        const QRectF bounds = productionVisualBounds();
        // The 1.0 keeps a large viewport from enlarging the drawing; the smaller of the two ratios
        // keeps both sides inside. A viewport of 402 by 102 gives exactly 1.
        const double scale = std::min({1.0, size.width() / bounds.width(), size.height() / bounds.height()});
        canvas.save();
        canvas.scale(scale, scale);
        // Comes after the scale, so the offset is in logical units: the bounds start at (-1, -1)
        // and move to the origin, which is the dx of 1 the test expects.
        canvas.translate(-bounds.topLeft());
        paintProductionLogical(canvas);
        canvas.restore();
    }

    bool shouldRepaint(const ProductionDrawingPainter& previous) const override {
        // A previous layer of another type gives null and so asks for a repaint.
        const auto* same = dynamic_cast<const FramePainter*>(&previous);
        return same == nullptr || same->label_ != label_;
    }

    void paintProductionLogical(QPainter& canvas) const override {
        canvas.strokePath(frame(), strokePen(argbColor(0xFF263238), 2));
        DrawingTextStyle style;
        style.color = argbColor(0xFF263238);
        style.size = 11;
        style.weight = 600;
        DrawingTextLayout(label_, style).paint(canvas, QPointF(20, 20));
    }

    // The frame's pen is 2 wide and reaches 1 beyond the path on each side, so 400 by 100 becomes
    // 402 by 102.
    QRectF productionVisualBounds() const override { return frame().boundingRect().adjusted(-1, -1, 1, 1); }
    QSizeF productionLogicalSize() const override { return productionVisualBounds().size(); }

private:
    static QPainterPath frame() {
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, 400, 100), 8, 8);
        return path;
    }
    QString label_;
};

TEST(ProductionDrawingPainterTest, LayersPaintTheSameOnEveryDevice) {
    const FramePainter layer("Cable W1");
    EXPECT_EQ(layer.productionLogicalSize(), QSizeF(402, 102));

    RecordingPaintDevice device(QSize(402, 102));
    {
        // Scoped so that painting has ended before the device is read.
        QPainter painter(&device);
        layer.paint(painter, QSizeF(402, 102));
    }
    ASSERT_EQ(device.texts(), QStringList{"Cable W1"});
    const auto text = device.operations(RecordedOperation::Kind::text).front();
    EXPECT_NEAR(text.transform().dx(), 1, 1e-9);  // the fitting
    EXPECT_NEAR(text.position.x(), 20, 1e-9);
    EXPECT_NEAR(text.fontPixelSize, 11, 1e-9);

    // Into an image on a worker thread, and into a PDF.
    QImage image;
    std::thread worker([&] {
        QImage target(402, 102, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::white);
        QPainter painter(&target);
        prepareDrawingPainter(painter);
        layer.paint(painter, QSizeF(402, 102));
        // Ended before the image is handed over, so no painter is active on the pixels that
        // `image` then shares.
        painter.end();
        image = target;
    });
    worker.join();
    // Moved by 1, the stroke covers x from 0 to 2, so pixel 1 is fully covered and shows the pen's
    // red, not the white fill.
    EXPECT_EQ(image.pixelColor(1, 50).red(), 0x26);  // the frame's left edge

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(72);
    {
        QPainter painter(&pdf);
        layer.paint(painter, QSizeF(402, 102));
    }
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
}

TEST(ProductionDrawingPainterTest, RepaintIsDecidedAgainstThePreviousLayer) {
    const FramePainter a("W1");
    EXPECT_FALSE(FramePainter("W1").shouldRepaint(a));
    EXPECT_TRUE(FramePainter("W2").shouldRepaint(a));
}

}  // namespace
}  // namespace veltrion
