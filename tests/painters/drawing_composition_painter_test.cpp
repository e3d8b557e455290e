/*
 * Checks how a drawing sheet is laid out around a drawing and its title block, and how that sheet
 * is then painted. The layout tests work on plain rectangles: drawing bounds and a view size go
 * in, and the sheet area and block rectangle come out, compared with edges worked out by hand. The
 * painter test wraps a plain box in a sheet, compares its layout with one resolved directly, then
 * renders to an image and maps sheet points to pixels to look for ink. It ends with the changes
 * that call for a repaint.
 */
#include "painters/drawing_composition_painter.h"

#include "box_layer.h"
#include "painters/production_viewport_transform.h"
#include "rendering/drawing_paint.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>

namespace veltrion {
namespace {

const TitleBlockLayoutMetrics& medium() { return TitleBlockLayoutMetrics::forSize(TitleBlockSize::medium); }

// Compares edges with a tolerance, because values such as 480 / 3.3 have no exact binary form.
void expectRect(const QRectF& actual, double left, double top, double right, double bottom) {
    EXPECT_NEAR(actual.left(), left, 1e-9);
    EXPECT_NEAR(actual.top(), top, 1e-9);
    EXPECT_NEAR(actual.right(), right, 1e-9);
    EXPECT_NEAR(actual.bottom(), bottom, 1e-9);
}

TEST(DrawingCompositionLayoutTest, SheetGrowsToTheViewAndTheBlockFollowsItsCorner) {
    // Height of the block without an identity: 480 wide at a ratio of 3.3 gives about 145.45.
    const double f = 480 / 3.3;
    // Without a view the sheet is the drawing with its margins.
    const auto bare = DrawingCompositionLayout::resolve(QRectF(0, 0, 1000, 400), false, medium(), QSizeF());
    // The block is flush with the drawing's right edge, 1000 - 480 = 520, and starts 32 below its
    // bottom, 400 + 32 = 432.
    expectRect(bare.titleBlockRect, 520, 432, 1000, 432 + f);
    expectRect(bare.drawingArea, -32, -32, 1032, 432 + f + 32);

    // A square view: the sheet becomes a square of side 1064 about its centre.
    const auto square =
        DrawingCompositionLayout::resolve(QRectF(0, 0, 1000, 400), false, medium(), QSizeF(1224, 1224));
    const QPointF centre = bare.drawingArea.center();
    // The bare sheet is 1064 wide and about 641.5 high, so only the height grows, equally above
    // and below the centre.
    expectRect(square.drawingArea, centre.x() - 532, centre.y() - 532, centre.x() + 532, centre.y() + 532);
    // The block keeps its size and its 32 margin from the sheet's lower right corner, so it moves
    // down with the grown sheet.
    expectRect(square.titleBlockRect, square.drawingArea.right() - 32 - 480, square.drawingArea.bottom() - 32 - f,
               square.drawingArea.right() - 32, square.drawingArea.bottom() - 32);

    // An identity adds the band in its PDF proportion to the field area.
    const auto identity = DrawingCompositionLayout::resolve(QRectF(0, 0, 1000, 400), true, medium(), QSizeF());
    // The band is 10 parts to the field area's 42: about 145.45 + 34.63 = 180.09.
    EXPECT_NEAR(identity.titleBlockRect.height(), f + 10 * f / 42, 1e-9);
}

TEST(DrawingCompositionLayoutTest, SmallDrawingsAndUnusableViews) {
    // A small drawing counts as 1000 × 360 about its centre.
    const auto small = DrawingCompositionLayout::resolve(QRectF(100, 100, 200, 100), false, medium(), QSizeF());
    // The centre is (200, 150), so the counted area runs from (-300, -30) to (700, 330) before
    // margins and block are added.
    expectRect(small.drawingArea, 200 - 500 - 32, 150 - 180 - 32, 200 + 500 + 32,
               150 + 180 + 32 + 480 / 3.3 + 32);
    // Large size on a wide drawing: the block width is capped.
    const auto wide = DrawingCompositionLayout::resolve(QRectF(0, 0, 2000, 400), false,
                                                        TitleBlockLayoutMetrics::forSize(TitleBlockSize::large),
                                                        QSizeF());
    EXPECT_DOUBLE_EQ(wide.titleBlockRect.width(), 680);

    const QRectF sheet(-32, -32, 1064, 600);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Views that leave no finite, positive area once 24 is taken off each side length must return
    // the sheet unchanged; 24 × 24 is the boundary, leaving exactly zero.
    for (const QSizeF view : {QSizeF(24, 24), QSizeF(10, 500), QSizeF(500, 0), QSizeF(nan, 500), QSizeF(-1, -1),
                              QSizeF(std::numeric_limits<double>::infinity(), 500)})
        EXPECT_EQ(expandedDrawingArea(sheet, view), sheet) << view.width() << " x " << view.height();
    // A wide view widens the sheet; a tall sheet in it keeps its height.
    const QRectF widened = expandedDrawingArea(sheet, QSizeF(2024, 624));
    // 2024 × 624 less 24 each way is 2000 × 600, so the 600 high sheet widens from 1064 to 2000,
    // from x = -500 to 1500.
    EXPECT_NEAR(widened.height(), 600, 1e-9);
    EXPECT_NEAR(widened.width(), 2000.0 / 600 * 600, 1e-9);
    EXPECT_EQ(widened.center(), sheet.center());
}

TEST(DrawingCompositionPainterTest, WrapsTheDrawingAndPaintsTheBlock) {
    auto box = std::make_shared<BoxLayer>(QRectF(0, 0, 1000, 400));
    TitleBlockContent::Values values;
    values.insert(QStringLiteral("title"), QStringLiteral("Harness X"));
    values.insert(QStringLiteral("documentNumber"), QStringLiteral("D-1"));
    values.insert(QStringLiteral("revision"), QStringLiteral("B"));
    const TitleBlockContent content(values);
    const DrawingCompositionPainter sheet(box, content, TitleBlockSize::medium, CompanyIdentity(QStringLiteral("ACME")),
                                          nullptr, DrawingTextCatalog::none(), QSizeF(800, 600));
    // The identity flag is true here because the sheet was given a company identity; with false
    // the block would be lower and the layouts would differ.
    EXPECT_EQ(sheet.layout(), DrawingCompositionLayout::resolve(box->productionVisualBounds(), true, medium(),
                                                                QSizeF(800, 600)));
    EXPECT_EQ(sheet.productionVisualBounds(), sheet.layout().drawingArea);
    EXPECT_EQ(sheet.titleBlockBounds(), sheet.layout().titleBlockRect);
    EXPECT_EQ(sheet.semanticsLabel(), QStringLiteral("Title Block. Title Harness X. Document No. D-1. Revision B."));
    // A size with no width yields a null rectangle, not one of zero width and height 10.
    EXPECT_EQ(DrawingCompositionPainter::semanticsRect(QSizeF(0, 10)), QRectF());
    EXPECT_EQ(DrawingCompositionPainter::semanticsRect(QSizeF(8, 10)), QRectF(0, 0, 8, 10));

    // Painted: the drawing, and the block's outline inside its rectangle.
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&image);
        sheet.paint(painter, QSizeF(400, 300));
    }
    // Must use the painter's own scale limit and padding, or the sampled points would miss what
    // was painted.
    const auto transform = ProductionViewportTransform::resolve(sheet.productionVisualBounds(), QSizeF(400, 300),
                                                                DrawingCompositionPainter::kMaximumScale,
                                                                DrawingCompositionPainter::kPadding);
    ASSERT_TRUE(transform);
    // (500, 200) is the centre of the box, well away from antialiased edges.
    EXPECT_EQ(image.pixelColor(transform->productionToPreview(QPointF(500, 200)).toPoint()), argbColor(0xFF1565C0));
    const QRect block = QRectF(transform->productionToPreview(sheet.titleBlockBounds().topLeft()),
                               transform->productionToPreview(sheet.titleBlockBounds().bottomRight()))
                            .toAlignedRect();
    // QRect's right and bottom are the last pixels inside, hence the inclusive loops.
    int inked = 0;
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x) inked += image.pixelColor(x, y) != QColor(Qt::white);
    // More than two full rows' worth of pixels must differ from white, so a few stray marks do not
    // pass.
    EXPECT_GT(inked, block.width() * 2);
    // Nothing is painted outside the block below the drawing.
    EXPECT_EQ(image.pixelColor(transform->productionToPreview(QPointF(100, 470)).toPoint()), QColor(Qt::white));

    // Repaint only for a change of what it shows.
    const DrawingCompositionPainter same(box, content, TitleBlockSize::medium, CompanyIdentity(QStringLiteral("ACME")),
                                         nullptr, DrawingTextCatalog::none(), QSizeF(800, 600));
    // Separate instances with equal inputs compare as unchanged, so the comparison goes by
    // content, not by the sheet's own address.
    EXPECT_FALSE(same.shouldRepaint(sheet));
    const DrawingCompositionPainter resized(box, content, TitleBlockSize::medium,
                                            CompanyIdentity(QStringLiteral("ACME")), nullptr,
                                            DrawingTextCatalog::none(), QSizeF(900, 600));
    EXPECT_TRUE(resized.shouldRepaint(sheet));
    const DrawingCompositionPainter large(box, content, TitleBlockSize::large, CompanyIdentity(QStringLiteral("ACME")),
                                          nullptr, DrawingTextCatalog::none(), QSizeF(800, 600));
    EXPECT_TRUE(large.shouldRepaint(sheet));
    // Even an image without pixels counts as a change from no logo pointer at all.
    const DrawingCompositionPainter logo(box, content, TitleBlockSize::medium, CompanyIdentity(QStringLiteral("ACME")),
                                         std::make_shared<QImage>(), DrawingTextCatalog::none(), QSizeF(800, 600));
    EXPECT_TRUE(logo.shouldRepaint(sheet));
    // A previous painter of another type always calls for a repaint.
    EXPECT_TRUE(sheet.shouldRepaint(*box));
}

}  // namespace
}  // namespace veltrion
