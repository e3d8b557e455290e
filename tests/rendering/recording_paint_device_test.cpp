/*
 * Draws through a QPainter onto recording devices and reads back the operations with the state
 * each was drawn in: pen, brush, transform, clip and font. The first test follows that state
 * through a save and restore, the second compares text drawn directly with text replayed from a
 * QPicture, and another checks the reported size and resolution. The last one copies operations
 * from one plain recording to another and compares the result with drawing them again. Painters
 * are ended before the recorded operations are compared, and state has to be passed on to a device
 * before its recording state can be relied on.
 */
#include "rendering/recording_paint_device.h"

#include "rendering/drawing_paint.h"
#include "rendering/drawing_text.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPicture>

#include <functional>
#include <span>
#include <vector>

namespace veltrion {
namespace {

using Kind = RecordedOperation::Kind;

TEST(RecordingPaintDeviceTest, RecordsOperationsInOrderWithTheirState) {
    RecordingPaintDevice device(QSize(800, 600));
    QPainter painter(&device);
    prepareDrawingPainter(painter);

    painter.fillRect(QRectF(0, 0, 10, 20), argbColor(0xFF112233));
    painter.save();
    painter.translate(100, 50);
    // Applied after the translation, so the rotation turns about the point (100, 50). The clip and
    // the path that follow are given in these rotated coordinates.
    rotateRadians(painter, 0.5);
    painter.setClipRect(QRectF(0, 0, 40, 40));
    QPainterPath path(QPointF(0, 0));
    path.lineTo(30, 0);
    painter.strokePath(path, strokePen(argbColor(0x80FF0000), 2.5));
    painter.restore();
    painter.drawLine(QPointF(1, 2), QPointF(3, 4));
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    painter.drawImage(QRectF(5, 5, 8, 8), image);
    DrawingTextStyle style;
    style.color = Qt::black;
    style.size = 10;
    DrawingTextLayout("Label", style).paint(painter, {0, 0});
    painter.end();

    std::vector<Kind> drawn;
    // Clip changes are recorded as operations of their own, between the drawn ones. They are left
    // out here, so the order of the drawing is checked without fixing how many clip changes there
    // are.
    for (const auto& operation : device.operations()) {
        if (operation.kind != Kind::clip) {
            drawn.push_back(operation.kind);
        }
    }
    ASSERT_EQ(drawn, (std::vector<Kind>{Kind::rect, Kind::path, Kind::line, Kind::image, Kind::text}));

    const auto rects = device.operations(Kind::rect);
    EXPECT_EQ(rects[0].rect, QRectF(0, 0, 10, 20));
    EXPECT_EQ(rects[0].brush().color(), argbColor(0xFF112233));
    // A filled rectangle has no outline: the colour is in the brush and the pen is off.
    EXPECT_EQ(rects[0].pen().style(), Qt::NoPen);
    EXPECT_TRUE(rects[0].antialiased());
    EXPECT_FALSE(rects[0].clipEnabled());

    const auto paths = device.operations(Kind::path);
    const RecordedOperation& stroke = paths[0];
    EXPECT_EQ(stroke.path(), path);  // logical coordinates
    EXPECT_EQ(stroke.pen().widthF(), 2.5);
    EXPECT_EQ(stroke.pen().capStyle(), Qt::FlatCap);
    EXPECT_EQ(stroke.pen().joinStyle(), Qt::MiterJoin);
    EXPECT_EQ(stroke.pen().miterLimit(), 4.0);
    EXPECT_EQ(stroke.pen().color().alpha(), 0x80);
    EXPECT_NEAR(stroke.transform().dx(), 100, 1e-9);
    EXPECT_NEAR(stroke.transform().m12(), std::sin(0.5), 1e-9);  // clockwise on screen
    EXPECT_TRUE(stroke.clipEnabled());
    // The clip path is in device coordinates. The corner (0, 40) of the clip turns furthest to the
    // left, to x = -40 * sin(0.5), about -19.2; with the translation that is about 80.8.
    EXPECT_NEAR(stroke.clipPath().boundingRect().left(), 100 - 40 * std::sin(0.5), 1e-6);
    const QRectF bounds = stroke.deviceBounds();
    // The path's end (30, 0) lands at about 126.3. The pen's width is not part of these bounds.
    EXPECT_NEAR(bounds.right(), 100 + 30 * std::cos(0.5), 1e-6);

    // The restore is recorded as a clip change, and later drawing is not
    // clipped or transformed.
    const auto line = device.operations(Kind::line).front();
    EXPECT_FALSE(line.clipEnabled());
    EXPECT_TRUE(line.transform().isIdentity());
    // At least one for setting the clip and one for the restore; the exact number is left open.
    EXPECT_GE(device.operations(Kind::clip).size(), 2u);

    const auto images = device.operations(Kind::image);
    // The rectangle is the target the image is stretched into, twice the image's own 4 by 4
    // pixels.
    EXPECT_EQ(images[0].rect, QRectF(5, 5, 8, 8));
    EXPECT_EQ(images[0].image.size(), QSize(4, 4));

    const auto text = device.operations(Kind::text).front();
    EXPECT_EQ(text.text, "Label");
    EXPECT_EQ(text.font.family(), "Noto Sans");
    EXPECT_NEAR(text.deviceTextSize(), 10, 1e-9);
    EXPECT_EQ(text.pen().color(), QColor(Qt::black));
    EXPECT_EQ(device.texts(), QStringList{"Label"});

    device.clear();
    EXPECT_TRUE(device.operations().empty());
}

TEST(RecordingPaintDeviceTest, TextsReplayedFromAPictureLandWhereTheyWereDrawn) {
    // Scenes are recorded once into a QPicture and replayed; the replay
    // shows the larger font under its scale, at the same device place.
    DrawingTextStyle style;
    // A fractional size, so that a font rounded to whole pixels without a scale to make up for it
    // would show in the comparison.
    style.size = 7.5;
    style.weight = 600;
    const DrawingTextLayout layout("Schirm", style);
    QPicture picture;
    {
        QPainter painter(&picture);
        layout.paint(painter, QPointF(30, 40));
    }
    RecordingPaintDevice direct;
    RecordingPaintDevice replayed;
    {
        QPainter painter(&direct);
        layout.paint(painter, QPointF(30, 40));
    }
    {
        QPainter painter(&replayed);
        picture.play(&painter);
    }
    const auto a = direct.operations(Kind::text);
    const auto b = replayed.operations(Kind::text);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "Schirm");
    // The size on the device, with the transform counted in; the font's own size may differ
    // between the two recordings.
    EXPECT_NEAR(b[0].deviceTextSize(), 7.5, 1e-9);
    EXPECT_NEAR(b[0].deviceBounds().left(), a[0].deviceBounds().left(), 1e-3);
    EXPECT_NEAR(b[0].deviceBounds().width(), a[0].deviceBounds().width(), 1e-3);
    // The recorded position is in the coordinates of the replay's scale, so it is mapped to the
    // device first. The layout was placed by its top, at 40, and text is recorded at its baseline.
    EXPECT_NEAR(b[0].transform().map(b[0].position).y(), 40 + layout.baseline(), 0.01);
}

TEST(RecordingPaintDeviceTest, ReportsItsSizeAndResolution) {
    RecordingPaintDevice device(QSize(300, 200), 72);
    EXPECT_EQ(device.width(), 300);
    EXPECT_EQ(device.height(), 200);
    EXPECT_EQ(device.logicalDpiY(), 72);
}

// Operations appended from another plain recording are what drawing them
// again would record, clip numbering included, and only where the state
// they were recorded from is the recording's own.
TEST(RecordingPaintDeviceTest, AppendsAnotherRecordingsOperationsOnlyFromTheSameState) {
    // A clip set and switched off, `times` over: the clip number goes up
    // while the state stays the same.
    const auto clippedBefore = [](QPainter& painter, int times) {
        for (int i = 0; i < times; ++i) {
            painter.setClipRect(QRectF(0, 0, 50, 50));
            // QPainter passes state changes on when something is drawn. Without a point after each
            // change, the clip would be set and switched off again before the device saw it.
            painter.drawPoint(QPointF(1, 1));
            painter.setClipping(false);
            painter.drawPoint(QPointF(1, 1));
        }
    };
    const auto drawing = [](QPainter& painter) {
        // Undoes the pen and the translation at the end, so that the point drawn after the drawing
        // has the same state as before it.
        const PainterStateScope state(painter);
        painter.setPen(QPen(Qt::blue, 2));
        painter.drawLine(QPointF(10, 10), QPointF(40, 10));
        painter.translate(5, 5);
        painter.drawRect(QRectF(0, 0, 20, 10));
    };
    struct Case {
        const char* name;
        // The target's state before the append; the source was recorded
        // from a translation by 3, after two clips.
        std::function<void(QPainter&)> before;
        // Whether the source's operations set a clip of their own.
        bool sourceClips;
        // What `appendRecorded` is expected to return.
        bool appended;
        // Whether the target's painter passed its state on before.
        bool settled = true;
    };
    const std::vector<Case> cases{
        {"the same state, another clip number",
         [&](QPainter& painter) {
             clippedBefore(painter, 1);
             painter.translate(3, 0);
         },
         false, true},
        {"another transform", [&](QPainter& painter) { clippedBefore(painter, 1); }, false, false},
        {"another clip switched off",
         [&](QPainter& painter) {
             // Wider by 10 than the source's clip. It is switched off as well, yet the state still
             // counts as another one.
             painter.setClipRect(QRectF(0, 0, 60, 50));
             painter.drawPoint(QPointF(1, 1));
             painter.setClipping(false);
             painter.translate(3, 0);
         },
         false, false},
        {"state not passed on yet",
         [&](QPainter& painter) {
             clippedBefore(painter, 1);
             // Nothing is drawn after this translation, so the painter knows it but the device
             // does not.
             painter.translate(3, 0);
         },
         false, false, false},
        {"operations setting a clip",
         [&](QPainter& painter) {
             clippedBefore(painter, 1);
             painter.translate(3, 0);
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainRecordingPaintDevice source;
        QPainter sourcePainter(&source);
        // Two rounds here against one in the target, so equal states carry different clip numbers
        // and the append has to adjust them.
        clippedBefore(sourcePainter, 2);
        sourcePainter.translate(3, 0);
        { const PainterStateScope settled(sourcePainter); }
        // Taken after the empty scope has passed the translation on and before the drawing starts:
        // `from` is the state the copied operations begin in, and `first` the index of the first
        // of them.
        const RecordedOperation from = source.recordingState();
        const std::size_t first = source.operationCount();
        // Set after `from` was taken, so this clip belongs to the operations to be appended.
        if (c.sourceClips) sourcePainter.setClipRect(QRectF(0, 0, 30, 30), Qt::IntersectClip);
        drawing(sourcePainter);
        sourcePainter.end();
        const std::vector<RecordedOperation> recorded = source.takeOperations();

        // Prepares a fresh target, then either appends the source's operations or draws the same
        // thing, and returns all that was recorded. Both ways end with the same point, so the
        // results can be compared one by one.
        const auto record = [&](bool append) {
            PlainRecordingPaintDevice target;
            QPainter painter(&target);
            c.before(painter);
            if (c.settled) { const PainterStateScope settled(painter); }
            const std::size_t count = target.operationCount();
            if (append) {
                EXPECT_EQ(target.appendRecorded(std::span(recorded).subspan(first), from), c.appended);
                if (!c.appended) {
                    // A refused append must leave the target as it was, not half filled.
                    EXPECT_EQ(target.operationCount(), count);
                }
            } else {
                drawing(painter);
            }
            // Drawn after the append to show that the painter's next operation is still recorded
            // with the right state and clip number.
            painter.drawPoint(QPointF(2, 2));
            painter.end();
            return target.takeOperations();
        };
        if (!c.appended) {
            // Run for the checks inside `record`; there is no drawn counterpart to compare a
            // refused append with.
            record(true);
            continue;
        }
        const std::vector<RecordedOperation> appended = record(true);
        const std::vector<RecordedOperation> drawn = record(false);
        ASSERT_EQ(appended.size(), drawn.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(appended[i].kind, drawn[i].kind);
            EXPECT_EQ(appended[i].path(), drawn[i].path());
            EXPECT_EQ(appended[i].pen(), drawn[i].pen());
            EXPECT_EQ(appended[i].transform(), drawn[i].transform());
            // The clip number has to be the target's own, not the one the operation had in the
            // source.
            EXPECT_EQ(appended[i].clipState, drawn[i].clipState);
            EXPECT_TRUE(sameRecordedState(appended[i], drawn[i]));
        }
    }
}

}  // namespace
}  // namespace veltrion
