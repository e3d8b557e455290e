#include "rendering/recording_paint_device.h"

#include "rendering/drawing_paint.h"
#include "rendering/drawing_text.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QPicture>

#include <atomic>
#include <memory>
#include <cmath>
#include <thread>
#include <vector>

namespace veltrion {
namespace {

// A scene with what a drawing holds: fills, wide mitred strokes, rotated
// and plain texts, a clipped part, an image, a cosmetic line, points and a
// part replayed from a picture, as the cable drawing is.
void paintScene(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(10.5, 10.25, 380, 280), QColor(240, 244, 250));
    for (int i = 0; i < 12; ++i) {
        QPainterPath zigzag(QPointF(20 + i * 30, 40));
        zigzag.lineTo(35 + i * 30, 120);
        zigzag.lineTo(50 + i * 30, 40.5);
        painter.strokePath(zigzag, strokePen(QColor::fromHsv(i * 30, 200, 180), 1 + i % 4 * 2.5));
    }
    DrawingTextStyle style;
    style.size = 9.5;
    style.color = Qt::darkBlue;
    DrawingTextLayout("Schirm 0,75 mm²", style).paint(painter, {30, 150});
    painter.save();
    painter.translate(300, 180);
    rotateRadians(painter, 0.7);
    DrawingTextLayout("W12 rot", style).paint(painter, {0, 0});
    painter.restore();
    painter.save();
    painter.setClipRect(QRectF(60, 170, 90, 60));
    painter.setBrush(QColor(200, 60, 40, 160));
    painter.setPen(QPen(Qt::black, 3));
    painter.drawEllipse(QPointF(100, 200), 55, 45);
    painter.restore();
    QImage image(6, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(20, 160, 90));
    painter.drawImage(QRectF(200, 230, 37.5, 25), image);
    painter.setPen(QPen(Qt::red, 0));
    painter.drawLine(QPointF(5, 295), QPointF(395, 240));
    painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawPoint(QPointF(380, 20));
    QPicture picture;
    {
        QPainter recorder(&picture);
        recorder.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        recorder.setPen(QPen(Qt::darkGreen, 2.5));
        recorder.drawRect(QRectF(250.25, 60, 100, 50));
        DrawingTextLayout("X1:3", style).paint(recorder, {260, 70});
    }
    painter.drawPicture(QPointF(0, 0), picture);
}

IndexedRecording recordScene() {
    RecordingPaintDevice device(QSize(400, 300));
    {
        QPainter painter(&device);
        paintScene(painter);
    }
    return IndexedRecording(device.takeOperations());
}

// The view painted from every operation, for comparison.
QImage wholeReplay(const IndexedRecording& scene, const QTransform& matrix, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(matrix);
    scene.replayAll(painter);
    return image;
}

// The operations meeting a band of rows replayed onto the whole canvas,
// which only the band takes (the device's own clip: the replay sets and
// lifts clips of its own).
void paintBand(const IndexedRecording& scene, const QTransform& matrix, QImage& canvas, const QRect& band) {
    canvas.paintEngine()->setSystemClip(QRegion(band));
    QPainter painter(&canvas);
    painter.fillRect(band, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(matrix);
    scene.replay(painter, matrix.inverted().mapRect(QRectF(band).adjusted(-1, -1, 1, 1)));
}

// The largest difference of a channel, and how many pixels differ.
struct Difference {
    int largest = 0;
    int pixels = 0;
};
Difference difference(const QImage& a, const QImage& b) {
    Difference result;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int largest = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            result.largest = std::max(result.largest, largest);
            if (largest > 0) ++result.pixels;
        }
    return result;
}

TEST(IndexedRecordingTest, ABandFromTheOperationsMeetingItHasThePixelsOfTheWholeReplay) {
    const IndexedRecording scene = recordScene();
    struct Level {
        double scale;
        QPointF offset;
    };
    for (const Level level : {Level{1, {0, 0}}, Level{1.7, {-40.3, -20.6}}, Level{3.2, {-300.55, -150.05}}}) {
        SCOPED_TRACE(level.scale);
        const QTransform matrix =
            QTransform::fromScale(level.scale, level.scale) * QTransform::fromTranslate(level.offset.x(), level.offset.y());
        const QSize size(400, 300);
        const QImage whole = wholeReplay(scene, matrix, size);
        QImage banded(size, QImage::Format_ARGB32_Premultiplied);
        for (int top = 0; top < size.height(); top += 64)
            paintBand(scene, matrix, banded, QRect(0, top, size.width(), 64));
        EXPECT_EQ(banded, whole);
    }
}

TEST(IndexedRecordingTest, TheReplayDrawsWhatWasRecorded) {
    const IndexedRecording scene = recordScene();
    QImage direct(400, 300, QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::white);
    {
        QPainter painter(&direct);
        paintScene(painter);
    }
    QImage replayed(400, 300, QImage::Format_ARGB32_Premultiplied);
    replayed.fill(Qt::white);
    {
        QPainter painter(&replayed);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.replayAll(painter);
    }
    // The ellipse replays as the path it was recorded as: edges may
    // differ by a shade, nothing more.
    const Difference found = difference(direct, replayed);
    EXPECT_LE(found.largest, 8);
    EXPECT_LE(found.pixels, 400);
}

TEST(IndexedRecordingTest, FindsWhatMayPaintInAnAreaInOrder) {
    RecordingPaintDevice device(QSize(400, 300));
    {
        QPainter painter(&device);
        // A sharp mitred corner whose tip reaches far beyond its points.
        QPainterPath spike(QPointF(100, 100));
        spike.lineTo(110, 60);
        spike.lineTo(120, 100);
        QPen pen(Qt::black, 8);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(4);
        painter.strokePath(spike, pen);
        painter.fillRect(QRectF(300, 200, 20, 20), Qt::blue);
        painter.drawLine(QPointF(105, 20), QPointF(115, 20));
        painter.setClipRect(QRectF(0, 0, 50, 50));
        painter.fillRect(QRectF(0, 0, 400, 300), Qt::red);
    }
    const IndexedRecording scene(device.takeOperations());
    const auto& operations = scene.operations();
    const auto indexes = [&](const QRectF& area) {
        std::vector<RecordedOperation::Kind> kinds;
        for (const std::uint32_t index : scene.operationsMeeting(area)) kinds.push_back(operations[index].kind);
        return kinds;
    };
    using Kind = RecordedOperation::Kind;
    // Just above the spike's points: its miter tip.
    EXPECT_EQ(indexes(QRectF(108, 50, 4, 4)), (std::vector<Kind>{Kind::path}));
    // The line and the spike in order; the far square and the clipped fill
    // are not there.
    EXPECT_EQ(indexes(QRectF(100, 15, 20, 40)), (std::vector<Kind>{Kind::path, Kind::line}));
    EXPECT_EQ(indexes(QRectF(305, 205, 1, 1)), (std::vector<Kind>{Kind::rect}));
    EXPECT_EQ(indexes(QRectF(10, 10, 5, 5)), (std::vector<Kind>{Kind::rect}));
    EXPECT_TRUE(indexes(QRectF(200, 250, 10, 10)).empty());
}


// Pens with dash patterns Qt works out when first asked, texts in several
// fonts and clipped strokes: what the raster engine reads from a painter's
// state the first time it draws with it.
IndexedRecording recordDashedScene() {
    RecordingPaintDevice device(QSize(200, 150));
    {
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        const Qt::PenStyle styles[] = {Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
        for (int i = 0; i < 16; ++i) {
            QPen pen(QColor::fromHsv(i * 20, 220, 160), i % 3 == 0 ? 0 : 0.5 + i % 4, styles[i % 4]);
            pen.setCapStyle(i % 2 ? Qt::RoundCap : Qt::FlatCap);
            painter.setPen(pen);
            QPainterPath wave(QPointF(5, 8 + i * 8));
            wave.cubicTo(60, i * 8.0, 120, 16 + i * 8.0, 195, 8 + i * 8.0);
            painter.drawPath(wave);
            painter.drawLine(QPointF(10 + i * 11, 5), QPointF(14 + i * 11, 145));
        }
        painter.setClipRect(QRectF(40, 40, 100, 60));
        painter.setPen(QPen(Qt::black, 2, Qt::DashLine));
        painter.drawEllipse(QPointF(90, 70), 60, 40);
        painter.setClipping(false);
        DrawingTextStyle style;
        for (int i = 0; i < 4; ++i) {
            style.size = 6 + i * 1.5;
            DrawingTextLayout(QStringLiteral("X%1:%2").arg(i).arg(i * 7), style).paint(painter, {10.0 + i * 45, 120});
        }
    }
    return IndexedRecording(device.takeOperations());
}

// The whole recording replayed alone onto a white image of `size`.
QImage replayedAlone(const IndexedRecording& scene, QSize size = QSize(200, 150)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.replayAll(painter);
    return image;
}

// A recording replayed for the first time on several threads at once (a
// kept piece of a drawing shown in tiles, or shared by two painters) gives
// every thread the pixels of a replay of its own, and no thread writes
// into what another reads (run under the sanitizers: the first draws with
// a recorded pen or path fill caches of Qt's inside them).
TEST(IndexedRecordingTest, AFreshRecordingReplayedOnSeveralThreadsAtOnceGivesEachTheWholePicture) {
    const QImage expected = replayedAlone(recordDashedScene());
    constexpr int threadCount = 4;
    for (int round = 0; round < 12; ++round) {
        const IndexedRecording scene = recordDashedScene();
        std::vector<QImage> images(threadCount);
        std::atomic<int> waiting = threadCount;
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&, t] {
                QImage image(200, 150, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                QPainter painter(&image);
                // Every thread starts its replay together.
                waiting.fetch_sub(1);
                while (waiting.load() > 0) std::this_thread::yield();
                scene.replayAll(painter);
                painter.end();
                images[t] = image;
            });
        }
        for (std::thread& thread : threads) thread.join();
        for (int t = 0; t < threadCount; ++t) {
            SCOPED_TRACE(t);
            EXPECT_EQ(images[t], expected) << "round " << round;
        }
    }
}


// Texts in several fonts and sizes, one with a character the drawing's own
// font lacks (drawn from a fallback font) and one underlined: every way a
// replay draws a text.
std::unique_ptr<const IndexedRecording> recordTexts() {
    RecordingPaintDevice device(QSize(300, 200));
    {
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawingTextStyle style;
        for (int i = 0; i < 24; ++i) {
            style.size = 5 + (i % 6) * 1.25;
            style.weight = i % 2 ? 700 : 400;
            style.italic = i % 5 == 0;
            const QString text = i % 7 == 3 ? QStringLiteral("\u2300%1 \u4e2d").arg(i) : QStringLiteral("W%1 0,%2 mm²").arg(i).arg(i * 3);
            DrawingTextLayout(text, style).paint(painter, {5.0 + (i % 4) * 72, 5.0 + (i / 4) * 30});
        }
        QFont underlined = style.toFont();
        underlined.setUnderline(true);
        painter.setFont(underlined);
        painter.drawText(QPointF(10, 190), QStringLiteral("Note 1"));
    }
    return std::make_unique<const IndexedRecording>(device.takeOperations());
}

QImage replayedTexts(const IndexedRecording& scene) { return replayedAlone(scene, QSize(300, 200)); }

// A recording's texts share their fonts' data, and Qt keeps in that data
// the font engine of the thread that last used it. Recorded on a thread
// that is gone by then and replayed on threads of their own at once, each
// round on new threads (whose font caches come and go with them), every
// replay gives the pixels of a replay alone (run under the sanitizers).
TEST(IndexedRecordingTest, TextsReplayedOnSeveralNewThreadsAtOnceGiveEachTheWholePicture) {
    const QImage expected = replayedTexts(*recordTexts());
    constexpr int threadCount = 4;
    for (int round = 0; round < 6; ++round) {
        std::unique_ptr<const IndexedRecording> scene;
        std::thread([&] { scene = recordTexts(); }).join();
        std::vector<QImage> images(threadCount * 2);
        std::atomic<int> waiting = threadCount;
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&, t] {
                waiting.fetch_sub(1);
                while (waiting.load() > 0) std::this_thread::yield();
                // Twice: the second replay finds the glyphs laid out.
                images[2 * t] = replayedTexts(*scene);
                images[2 * t + 1] = replayedTexts(*scene);
            });
        }
        for (std::thread& thread : threads) thread.join();
        for (std::size_t i = 0; i < images.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(images[i], expected) << "round " << round;
        }
    }
}

// A canvas clipped by its owner (a view painting one tile) stays clipped
// through the recording's own clips, which apply within it.
TEST(IndexedRecordingTest, AClippedCanvasStaysClippedThroughTheRecordedClips) {
    const IndexedRecording scene = recordScene();
    const QRect tile(120, 90, 160, 120);
    QImage clipped(400, 300, QImage::Format_ARGB32_Premultiplied);
    clipped.fill(Qt::white);
    {
        QPainter painter(&clipped);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(tile);
        scene.replayAll(painter);
    }
    const QImage whole = wholeReplay(scene, QTransform(), QSize(400, 300));
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const QRgb expected = tile.contains(x, y) ? whole.pixel(x, y) : qRgb(255, 255, 255);
            ASSERT_EQ(clipped.pixel(x, y), expected) << x << "," << y;
        }
}

// Onto a vector device of another resolution (a PDF at 72 dpi) the texts
// are given as texts, at the size they were recorded at, where they were.
TEST(IndexedRecordingTest, AVectorDeviceGetsTheTextsAtTheirRecordedSize) {
    const std::unique_ptr<const IndexedRecording> scene = recordTexts();
    RecordingPaintDevice vector(QSize(300, 200), 72);
    {
        QPainter painter(&vector);
        scene->replayAll(painter);
    }
    std::vector<const RecordedOperation*> recorded, replayed;
    for (const RecordedOperation& op : scene->operations())
        if (op.kind == RecordedOperation::Kind::text) recorded.push_back(&op);
    for (const RecordedOperation& op : vector.operations())
        if (op.kind == RecordedOperation::Kind::text) replayed.push_back(&op);
    ASSERT_EQ(replayed.size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE(recorded[i]->text.toStdString());
        EXPECT_EQ(replayed[i]->text, recorded[i]->text);
        EXPECT_NEAR(replayed[i]->deviceTextSize(), recorded[i]->deviceTextSize(), 1e-6);
        EXPECT_NEAR(replayed[i]->drawnTransform().map(replayed[i]->drawnPosition).x(),
                    recorded[i]->drawnTransform().map(recorded[i]->drawnPosition).x(), 1e-3);
        EXPECT_NEAR(replayed[i]->drawnTransform().map(replayed[i]->drawnPosition).y(),
                    recorded[i]->drawnTransform().map(recorded[i]->drawnPosition).y(), 1e-3);
    }
}

}  // namespace
}  // namespace veltrion
