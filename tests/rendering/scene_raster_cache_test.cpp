#include "rendering/scene_raster_cache.h"

#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

namespace veltrion {
namespace {

// A scene of two squares without antialiasing, so the blit and a direct
// drawing agree pixel for pixel; counts how often it is drawn.
struct CountedScene {
    int draws = 0;
    QRectF bounds{10, 10, 60, 40};
    SceneRasterCache::Draw draw() {
        return [this](QPainter& canvas) {
            ++draws;
            canvas.fillRect(QRectF(10, 10, 20, 20), Qt::red);
            canvas.fillRect(QRectF(50, 30, 20, 20), Qt::blue);
        };
    }
};

QImage blankImage(QSize size = QSize(200, 120)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Paints the scene at a world transform; returns whether the cache served.
bool paintAt(const SceneRasterCache& cache, CountedScene& scene, QImage& image, const QTransform& world,
             QSizeF targetSize = QSizeF(200, 120)) {
    QPainter canvas(&image);
    canvas.setTransform(world);
    return cache.paint(canvas, scene.bounds, targetSize, scene.draw());
}

QImage drawnDirectly(CountedScene& scene, const QTransform& world, QSize size = QSize(200, 120)) {
    QImage image = blankImage(size);
    QPainter canvas(&image);
    canvas.setTransform(world);
    scene.draw()(canvas);
    return image;
}

TEST(SceneRasterCacheTest, AnUnchangedRepaintBlitsTheSamePixels) {
    const SceneRasterCache cache;
    CountedScene scene;
    const QTransform world = QTransform::fromTranslate(7, 3).scale(1.5, 1.5);
    QImage first = blankImage();
    EXPECT_FALSE(paintAt(cache, scene, first, world));
    QImage second = blankImage();
    EXPECT_TRUE(paintAt(cache, scene, second, world));
    EXPECT_EQ(scene.draws, 1);
    CountedScene reference;
    const QImage expected = drawnDirectly(reference, world);
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
}

TEST(SceneRasterCacheTest, AnyChangeOfTransformSizeOrDeviceDrawsAgain) {
    const QTransform world = QTransform::fromTranslate(7, 3);
    struct Change {
        const char* name;
        QTransform world;
        QSizeF targetSize;
        QSize imageSize;
    };
    const std::vector<Change> changes{
        {"zoom", QTransform(world).scale(2, 2), QSizeF(200, 120), QSize(200, 120)},
        {"pan", QTransform::fromTranslate(8, 3), QSizeF(200, 120), QSize(200, 120)},
        {"target size", world, QSizeF(300, 120), QSize(200, 120)},
        {"device pixels", world, QSizeF(200, 120), QSize(40, 40)},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const SceneRasterCache cache;
        CountedScene scene;
        QImage image = blankImage();
        paintAt(cache, scene, image, world);
        QImage changed = blankImage(change.imageSize);
        EXPECT_FALSE(paintAt(cache, scene, changed, change.world, change.targetSize));
        EXPECT_EQ(scene.draws, 2);
        CountedScene reference;
        EXPECT_EQ(changed, drawnDirectly(reference, change.world, change.imageSize));
    }
}

TEST(SceneRasterCacheTest, AHighResolutionImageGetsItsOwnRaster) {
    const SceneRasterCache cache;
    CountedScene scene;
    QImage plain = blankImage(QSize(400, 240));
    paintAt(cache, scene, plain, QTransform());
    QImage sharp = blankImage(QSize(400, 240));
    sharp.setDevicePixelRatio(2);
    EXPECT_FALSE(paintAt(cache, scene, sharp, QTransform()));
    QImage again = blankImage(QSize(400, 240));
    again.setDevicePixelRatio(2);
    EXPECT_TRUE(paintAt(cache, scene, again, QTransform()));
    EXPECT_EQ(again, sharp);
    EXPECT_EQ(scene.draws, 2);
    // The square at 10..30 lands on device pixels 20..60.
    EXPECT_EQ(sharp.pixel(21, 21), QColor(Qt::red).rgb());
    EXPECT_EQ(sharp.pixel(61, 21), QColor(Qt::white).rgb());
}

TEST(SceneRasterCacheTest, VectorDevicesAlwaysGetTheSceneDrawn) {
    const SceneRasterCache cache;
    CountedScene scene;
    QImage image = blankImage();
    paintAt(cache, scene, image, QTransform());

    QPicture picture;
    for (int i = 0; i < 2; ++i) {
        QPainter canvas(&picture);
        EXPECT_FALSE(cache.paint(canvas, scene.bounds, QSizeF(200, 120), scene.draw()));
    }
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        QPainter canvas(&writer);
        EXPECT_FALSE(cache.paint(canvas, scene.bounds, QSizeF(200, 120), scene.draw()));
    }
    EXPECT_EQ(scene.draws, 4);
    // The recording holds the squares themselves, not an image.
    EXPECT_EQ(picture.boundingRect(), QRect(10, 10, 60, 40));
}

// Many antialiased strokes ending on one column, as hundreds of wires do
// where a cable is broken: drawn over a transparent layer and composed,
// their edges round differently from the same strokes drawn on the sheet.
TEST(SceneRasterCacheTest, OverlappingEdgesOnAnImageGiveTheDirectPaintsPixels) {
    const auto draw = [](QPainter& canvas) {
        canvas.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 300; ++i) {
            canvas.setPen(QPen(QColor::fromHsv(i % 360, 200, 150, 200), 0.7));
            canvas.drawLine(QPointF(20.3, 10 + i * 0.3), QPointF(120.6, 12 + i * 0.3));
        }
    };
    const QRectF bounds(15, 5, 110, 105);
    const QTransform world = QTransform::fromTranslate(3.4, 2.2).scale(1.3, 1.3);
    QImage sheet = blankImage();
    {
        QPainter canvas(&sheet);
        canvas.fillRect(QRect(0, 60, 200, 60), QColor(250, 240, 220));
    }
    QImage direct = sheet;
    {
        QPainter canvas(&direct);
        canvas.setTransform(world);
        draw(canvas);
    }
    const SceneRasterCache cache;
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "blit" : "first paint");
        QImage image = sheet;
        QPainter canvas(&image);
        canvas.setTransform(world);
        EXPECT_EQ(cache.paint(canvas, bounds, QSizeF(200, 120), draw), cached);
        canvas.end();
        EXPECT_TRUE(image == direct);
    }
    // Under a different sheet the kept pixels would show the old one.
    QImage darker = blankImage();
    darker.fill(QColor(200, 210, 230));
    QImage expected = darker;
    {
        QPainter canvas(&expected);
        canvas.setTransform(world);
        draw(canvas);
    }
    QPainter canvas(&darker);
    canvas.setTransform(world);
    EXPECT_FALSE(cache.paint(canvas, bounds, QSizeF(200, 120), draw));
    canvas.end();
    EXPECT_TRUE(darker == expected);
}

TEST(SceneRasterCacheTest, ATranslucentPainterGetsTheSceneDrawn) {
    const SceneRasterCache cache;
    CountedScene scene;
    for (int i = 0; i < 2; ++i) {
        QImage image = blankImage();
        QPainter canvas(&image);
        canvas.setOpacity(0.5);
        EXPECT_FALSE(cache.paint(canvas, scene.bounds, QSizeF(200, 120), scene.draw()));
    }
    EXPECT_EQ(scene.draws, 2);
}

// --- Tiles.

// Strokes across a scene of 600 x 400 with a text, recorded.
std::shared_ptr<const IndexedRecording> strokedScene() {
    RecordingPaintDevice device(QSize(600, 400));
    {
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 40; ++i) {
            QPainterPath wire(QPointF(10, 10 + i * 9.5));
            wire.cubicTo(200, 30 + i * 7, 400, 380 - i * 8, 590, 15 + i * 9.3);
            painter.setPen(QPen(QColor::fromHsv(i * 9, 220, 170), 1.5 + i % 3));
            painter.drawPath(wire);
        }
        painter.setPen(Qt::black);
        painter.setFont(QFont(QStringLiteral("Noto Sans"), 11));
        painter.drawText(QPointF(250.5, 200.25), QStringLiteral("Kabel W1"));
    }
    return std::make_shared<const IndexedRecording>(device.takeOperations());
}

// The view painted at once from every operation: what the tiles must add
// up to.
QImage wholeFrame(const IndexedRecording& scene, const QTransform& matrix, QSize size, qreal pixelRatio) {
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(matrix);
    scene.replayAll(painter);
    return image;
}

// Asks for the view until its tiles are all painted; the composed frame.
QImage tiledFrame(SceneTileCache& cache, const QTransform& matrix, QSize size, qreal pixelRatio) {
    cache.request(matrix, size, pixelRatio);
    QImage frame = cache.compose(matrix, size, pixelRatio);
    // Each painted tile is announced; the last one completes the view.
    QEventLoop loop;
    QObject::connect(&cache, &SceneTileCache::tileReady, &loop, [&] {
        frame = cache.compose(matrix, size, pixelRatio);
        if (!frame.isNull()) loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (frame.isNull()) loop.exec();
    EXPECT_FALSE(frame.isNull());
    return frame;
}

TEST(SceneTileCacheTest, TilesAddUpToTheFramePaintedAtOnce) {
    const auto scene = strokedScene();
    struct View {
        const char* name;
        QTransform matrix;
        qreal pixelRatio;
    };
    const std::vector<View> views{
        {"fitted", QTransform(), 1},
        {"zoomed, a fraction of a pixel off", QTransform::fromScale(2.4, 2.4) * QTransform::fromTranslate(-310.37, -95.8), 1},
        {"panned by whole pixels", QTransform::fromScale(2.4, 2.4) * QTransform::fromTranslate(-290.37, -101.8), 1},
        {"high resolution", QTransform::fromScale(1.5, 1.5) * QTransform::fromTranslate(-77.25, -12.5), 2},
    };
    SceneTileCache cache;
    cache.setScene(scene, Qt::white);
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        const QSize size(600, 400);
        const QImage frame = tiledFrame(cache, view.matrix, size, view.pixelRatio);
        EXPECT_EQ(frame.devicePixelRatio(), view.pixelRatio);
        EXPECT_EQ(frame, wholeFrame(*scene, view.matrix, size, view.pixelRatio));
        // What a frame blits while tiles are painted is the same.
        QImage blitted(size * view.pixelRatio, QImage::Format_ARGB32_Premultiplied);
        blitted.setDevicePixelRatio(view.pixelRatio);
        blitted.fill(Qt::white);
        QPainter painter(&blitted);
        EXPECT_TRUE(cache.paintReady(painter, view.matrix, size, view.pixelRatio));
        painter.end();
        EXPECT_EQ(blitted, frame);
    }
    // The pan reused the zoomed level; the two others are levels of their
    // own.
    EXPECT_EQ(cache.levelCount(), 3);
}

TEST(SceneTileCacheTest, KeepsToItsMemoryDroppingOtherLevelsFirst) {
    const auto scene = strokedScene();
    constexpr qint64 tileBytes = qint64(SceneTileCache::tileSize) * SceneTileCache::tileSize * 4;
    // Room for 24 tiles; a view of 600 x 400 at twice the size shows 12
    // or fewer.
    SceneTileCache cache(nullptr, 24 * tileBytes);
    cache.setScene(scene, Qt::white);
    const QSize size(600, 400);
    const QTransform first = QTransform::fromScale(2, 2) * QTransform::fromTranslate(-300, -200);
    tiledFrame(cache, first, size, 1);
    for (int step = 1; step <= 4; ++step) {
        const QTransform zoom = QTransform::fromScale(2 + step * 0.25, 2 + step * 0.25) *
                                QTransform::fromTranslate(-300 - step * 40, -200);
        tiledFrame(cache, zoom, size, 1);
        EXPECT_LE(cache.bytes(), 24 * tileBytes);
    }
    // The first level went first; the current one is whole.
    EXPECT_TRUE(cache.compose(first, size, 1).isNull());
    EXPECT_LT(cache.levelCount(), 5);

    // A new scene (an edit) drops every tile.
    cache.setScene(strokedScene(), Qt::white);
    EXPECT_EQ(cache.tileCount(), 0);
    EXPECT_EQ(cache.levelCount(), 0);
}

TEST(SceneTileCacheTest, OnlyUniformScalesAndTranslationsAreTiled) {
    EXPECT_TRUE(SceneTileCache::tileable(QTransform()));
    EXPECT_TRUE(SceneTileCache::tileable(QTransform::fromScale(3, 3) * QTransform::fromTranslate(-4.5, 2)));
    EXPECT_FALSE(SceneTileCache::tileable(QTransform::fromScale(3, 2)));
    EXPECT_FALSE(SceneTileCache::tileable(QTransform().rotate(10)));
    EXPECT_FALSE(SceneTileCache::tileable(QTransform::fromTranslate(std::nan(""), 0)));
}

}  // namespace
}  // namespace veltrion
