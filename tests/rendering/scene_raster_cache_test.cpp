#include "rendering/scene_raster_cache.h"

#include <gtest/gtest.h>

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
    EXPECT_TRUE(paintAt(cache, scene, sharp, QTransform()));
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

}  // namespace
}  // namespace veltrion
