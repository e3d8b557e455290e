/*
 * Checks how pictures of a drawing are painted, recognised and reused while the view moves.
 * paintDrawingCanvasImage makes the pixels, and a DrawingCanvasImage joins them with the painter,
 * matrix, size, pixel ratio and omitted note they were made for. The cache holds such pictures as
 * sharp, fitted or drag base, and paintPreview scales one that suits the asked painter. A painter
 * with one red square makes each expected pixel easy to work out.
 */
#include "widgets/panels/drawing_image_cache.h"

#include "rendering/production_drawing_painter.h"
#include "widgets/app_theme.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace veltrion {
namespace {

// A red square at the top left of the canvas.
class CacheSquarePainter final : public ProductionDrawingPainter {
public:
    // The size passed in is ignored: the square is given in drawing units, so only the matrix and
    // the pixel ratio decide how many pixels it covers.
    void paint(QPainter& canvas, QSizeF) const override { canvas.fillRect(QRectF(0, 0, 10, 10), Qt::red); }
    bool shouldRepaint(const ProductionDrawingPainter&) const override { return true; }
    void paintProductionLogical(QPainter&) const override {}
    QRectF productionVisualBounds() const override { return QRectF(0, 0, 10, 10); }
    QSizeF productionLogicalSize() const override { return QSizeF(10, 10); }
};

const QSize kImageCacheCanvas(40, 30);

QColor imageCacheBackground() { return QColor::fromRgba(appLightColorScheme.surfaceContainerLowest); }

// The picture is described by the very arguments it is painted with, so the description and the
// pixels cannot differ. An empty omitted means that no note is left out.
DrawingCanvasImage cachedPictureOf(const ProductionDrawingPainter& painter, const QTransform& matrix,
                             const QString& omitted = {}) {
    // The painter is noted by its address, so it has to live as long as the picture is compared
    // with it.
    return {paintDrawingCanvasImage(painter, matrix, kImageCacheCanvas, 1), &painter, matrix, kImageCacheCanvas, 1, omitted};
}

TEST(DrawingImageCacheTest, APictureIsPaintedUnderTheMatrixOnTheBackground) {
    const CacheSquarePainter square;
    // 40 by 30 at a pixel ratio of 2 gives 80 by 60 pixels. The square's 10 units become 10 x 2 x
    // 2 = 40 pixels, so pixel 38 is red and pixel 42 is background.
    const QImage image = paintDrawingCanvasImage(square, QTransform::fromScale(2, 2), QSize(40, 30), 2);
    EXPECT_EQ(image.size(), QSize(80, 60));
    EXPECT_EQ(image.devicePixelRatio(), 2);
    EXPECT_EQ(image.pixelColor(38, 38), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(42, 42), imageCacheBackground());
}

TEST(DrawingImageCacheTest, APictureMatchesOnlyWhatItWasPaintedFor) {
    // Both painters draw the same, so a mismatch between them can only come from which object it
    // is.
    const CacheSquarePainter square, other;
    const QTransform zoom = QTransform::fromScale(2, 2);
    const DrawingCanvasImage picture = cachedPictureOf(square, zoom, QStringLiteral("n1"));
    struct Case {
        const char* name;
        const ProductionDrawingPainter* painter;
        QTransform matrix;
        QSize size;
        qreal pixelRatio;
        QString omitted;
        bool matches;
    };
    // The first case repeats what the picture was made for. Each later one changes a single value,
    // so a failure names the value that was not compared.
    const Case cases[] = {
        {"the same", &square, zoom, kImageCacheCanvas, 1, QStringLiteral("n1"), true},
        {"another painter", &other, zoom, kImageCacheCanvas, 1, QStringLiteral("n1"), false},
        {"another matrix", &square, QTransform(), kImageCacheCanvas, 1, QStringLiteral("n1"), false},
        {"another size", &square, zoom, QSize(41, 30), 1, QStringLiteral("n1"), false},
        {"another pixel ratio", &square, zoom, kImageCacheCanvas, 2, QStringLiteral("n1"), false},
        {"no note left out", &square, zoom, kImageCacheCanvas, 1, QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture.matches(c.painter, c.matrix, c.size, c.pixelRatio, c.omitted), c.matches) << c.name;
    // A picture that was never painted matches nothing, not even a question made of empty values
    // like its own.
    EXPECT_FALSE(DrawingCanvasImage{}.matches(nullptr, QTransform(), QSize(), 1));
}

TEST(DrawingImageCacheTest, ASharpPictureAtRestUnzoomedIsTheFittedOneToo) {
    const CacheSquarePainter square;
    DrawingImageCache cache;
    // A picture at zoom 2 is not the fitted one, but it may still be shown scaled for another view
    // of the same drawing.
    cache.setSharp(cachedPictureOf(square, QTransform::fromScale(2, 2)));
    EXPECT_FALSE(cache.fitted().matches(&square, QTransform(), kImageCacheCanvas, 1));
    EXPECT_TRUE(cache.sharpScalable(&square, kImageCacheCanvas, 1));
    // With the identity matrix the sharp picture and the fitted one are the same, so setting the
    // first fills the second too.
    cache.setSharp(cachedPictureOf(square, QTransform()));
    EXPECT_TRUE(cache.fitted().matches(&square, QTransform(), kImageCacheCanvas, 1));

    // A drag's base leaves a note out: it never stands scaled for a view.
    cache.setSharp(cachedPictureOf(square, QTransform(), QStringLiteral("n1")));
    EXPECT_FALSE(cache.sharpScalable(&square, kImageCacheCanvas, 1));
}

TEST(DrawingImageCacheTest, AMovingViewIsPreviewedFromTheFittedAndTheSharpPictureScaled) {
    const CacheSquarePainter square;
    DrawingImageCache cache;
    const QTransform view = QTransform::fromScale(2, 2);
    const auto preview = [&] {
        // The canvas starts black, which is neither the background nor the square. A pixel that
        // paintPreview leaves out would be noticed.
        QImage canvas(kImageCacheCanvas, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        const bool shown = cache.paintPreview(painter, &square, view, kImageCacheCanvas, 1);
        // Painting is ended before the image is handed out, so that no painter is still at work on
        // it.
        painter.end();
        return std::pair(shown, canvas);
    };
    // Nothing at hand: the background only.
    auto [shown, canvas] = preview();
    // False means that no picture was at hand. The background is painted all the same, so the
    // canvas does not keep old content.
    EXPECT_FALSE(shown);
    EXPECT_EQ(canvas.pixelColor(15, 15), imageCacheBackground());

    // The fitted picture scaled to the view: the square twice as large.
    cache.setFitted(cachedPictureOf(square, QTransform()));
    // The fitted picture has the square at 0 to 10. The view doubles it to 0 to 20, so pixel 15 is
    // red and pixel 25 is background.
    std::tie(shown, canvas) = preview();
    EXPECT_TRUE(shown);
    EXPECT_EQ(canvas.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(25, 25), imageCacheBackground());

    // Another drawing's pictures do not count.
    const CacheSquarePainter other;
    {
        // The block ends the painter before the canvas is assigned anew further down.
        QPainter painter(&canvas);
        EXPECT_FALSE(cache.paintPreview(painter, &other, view, kImageCacheCanvas, 1));
    }

    // Taking the pictures lets go of every one.
    cache.setDragBase(cachedPictureOf(square, QTransform(), QStringLiteral("n1")));
    const std::array<QImage, 3> taken = cache.takeImages();
    // No sharp picture was set in this test, so the first place is empty. The fitted picture and
    // the drag base fill the other two.
    EXPECT_TRUE(taken[0].isNull());
    EXPECT_FALSE(taken[1].isNull());
    EXPECT_FALSE(taken[2].isNull());
    EXPECT_TRUE(cache.fitted().image.isNull());
    EXPECT_TRUE(cache.dragBase().image.isNull());
    // With the pictures taken the cache is back at its start, and even the right painter gets the
    // background only.
    std::tie(shown, canvas) = preview();
    EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace veltrion
