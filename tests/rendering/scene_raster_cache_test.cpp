/*
 * Paints small scenes through a SceneRasterCache and checks both when it serves kept pixels and
 * that the result equals a direct drawing. A scene is handed over as a callback with its bounds
 * and target size, and the painter supplies the transform and device. The cache's return value
 * tells whether it served, and the scene's own counter shows whether the callback ran. Each test
 * makes its own cache, and within a test the order of paints matters, since an earlier paint fills
 * what a later one may be served.
 */
#include "rendering/scene_raster_cache.h"

#include "rendering/recording_paint_device.h"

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
    // The union of the two squares: 10 to 70 across and 10 to 50 down.
    QRectF bounds{10, 10, 60, 40};
    SceneRasterCache::Draw draw() {
        // The callback holds a pointer to this scene, so the scene must outlive each paint that
        // uses it.
        return [this](QPainter& canvas) {
            ++draws;
            canvas.fillRect(QRectF(10, 10, 20, 20), Qt::red);
            canvas.fillRect(QRectF(50, 30, 20, 20), Qt::blue);
        };
    }
};

QImage blankImage(QSize size = QSize(200, 120)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without the fill comparisons of whole images would
    // mean nothing.
    image.fill(Qt::white);
    return image;
}

// Paints the scene at a world transform; returns whether the cache served.
bool paintAt(const SceneRasterCache& cache, CountedScene& scene, QImage& image, const QTransform& world,
             QSizeF targetSize = QSizeF(200, 120)) {
    // The painter ends when the function returns, so callers can compare the image at once.
    QPainter canvas(&image);
    canvas.setTransform(world);
    return cache.paint(canvas, scene.bounds, targetSize, scene.draw());
}

QImage drawnDirectly(CountedScene& scene, const QTransform& world, QSize size = QSize(200, 120)) {
    QImage image = blankImage(size);
    QPainter canvas(&image);
    canvas.setTransform(world);
    // This raises the count of the scene passed in, so tests that check draws pass a separate
    // reference scene.
    scene.draw()(canvas);
    return image;
}

TEST(SceneRasterCacheTest, AnUnchangedRepaintBlitsTheSamePixels) {
    const SceneRasterCache cache;
    CountedScene scene;
    // Scaling applies before the translation: the red square's left edge lands at 10 * 1.5 + 7 =
    // 22 and its right at 30 * 1.5 + 7 = 52. Edges on whole pixels keep the comparison exact.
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
        // A fresh cache per change, so the first paint accounts for one draw and the changed one
        // for the second.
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
    // At ratio 2 the 400 by 240 pixels span 200 by 120 units; pixel size, transform and target
    // size match the plain image, so only the ratio differs.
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
    // Fills the cache with the same bounds, size and transform, so a refusal below comes from the
    // device and not from an empty cache.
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
    // One draw for the image, two for the picture and one for the PDF.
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
            // Strokes 0.7 wide and 0.3 apart overlap, and their colours are translucent, so each
            // pixel's value depends on repeated blending and rounding.
            canvas.drawLine(QPointF(20.3, 10 + i * 0.3), QPointF(120.6, 12 + i * 0.3));
        }
    };
    const QRectF bounds(15, 5, 110, 105);
    // The lower bound lands at 110 * 1.3 + 2.2 = 145.2, past the image's 120 rows, so a scene cut
    // off by the device is covered too.
    const QTransform world = QTransform::fromTranslate(3.4, 2.2).scale(1.3, 1.3);
    QImage sheet = blankImage();
    {
        QPainter canvas(&sheet);
        // Two background colours under the strokes, so the kept pixels must match a sheet that is
        // not uniform.
        canvas.fillRect(QRect(0, 60, 200, 60), QColor(250, 240, 220));
    }
    QImage direct = sheet;
    {
        QPainter canvas(&direct);
        canvas.setTransform(world);
        draw(canvas);
    }
    const SceneRasterCache cache;
    // The loop value is also the expected answer: the first pass fills the cache, the second is
    // served from it.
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
    // Copied before the cache paints on the darker sheet, so both drawings start from the same
    // background.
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
    // The second pass repeats the first exactly, so it would be served if the translucent paint
    // had been kept.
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
