/*
 * Checks the mapping between drawing coordinates and a preview viewport: one uniform scale and one
 * offset, chosen so that the drawing fits inside the padding and sits in the centre. A transform
 * is either resolved from bounds and viewport, which yields none when they are unusable, or
 * constructed directly from scale and offset. The point mappings must undo each other, and the
 * painter's matrix must agree with them.
 */
#include "painters/production_viewport_transform.h"

#include "support/non_finite.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTransform>

#include <cmath>
#include <limits>

namespace veltrion {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ProductionViewportTransformTest, FitsLimitedByWidthAndCentresTheSpareHeight) {
    const auto transform = ProductionViewportTransform::resolve(QRectF(0, 0, 1000, 360), QSizeF(1224, 600), 1.5, 12);
    ASSERT_TRUE(transform);
    // Padding of 12 on both sides leaves 1200 by 576. The width allows 1200 / 1000 = 1.2 and the
    // height 576 / 360 = 1.6, so the smaller one is used. The drawing is then 432 high, and (600 -
    // 432) / 2 = 84.
    EXPECT_DOUBLE_EQ(transform->scale(), 1.2);
    EXPECT_DOUBLE_EQ(transform->offset().x(), 12);
    EXPECT_DOUBLE_EQ(transform->offset().y(), 84);
}

TEST(ProductionViewportTransformTest, SmallDrawingStopsAtTheMaximumScaleAndIsCentred) {
    const auto transform = ProductionViewportTransform::resolve(QRectF(0, 0, 100, 50), QSizeF(1000, 1000), 1.5, 12);
    ASSERT_TRUE(transform);
    // The room of 976 would allow a scale of 9.76, so the limit of 1.5 applies. The drawing
    // becomes 150 by 75, which gives (1000 - 150) / 2 = 425 and (1000 - 75) / 2 = 462.5.
    EXPECT_DOUBLE_EQ(transform->scale(), 1.5);
    EXPECT_DOUBLE_EQ(transform->offset().x(), 425);
    EXPECT_DOUBLE_EQ(transform->offset().y(), 462.5);

    // Bounds away from the origin are shifted into the same place.
    const auto moved = ProductionViewportTransform::resolve(QRectF(-40, 30, 100, 50), QSizeF(1000, 1000), 1.5, 12);
    ASSERT_TRUE(moved);
    EXPECT_DOUBLE_EQ(moved->productionToPreview(QPointF(-40, 30)).x(), 425);
    EXPECT_DOUBLE_EQ(moved->productionToPreview(QPointF(-40, 30)).y(), 462.5);
}

TEST(ProductionViewportTransformTest, NoTransformWithoutExtentRoomOrFiniteValues) {
    struct Case {
        const char* name;
        QRectF bounds;
        QSizeF viewport;
        double maximumScale;
        double padding;
    };
    const Case cases[] = {
        {"viewport width 24", QRectF(0, 0, 100, 50), QSizeF(24, 500), 1.5, 12},
        {"viewport width 10", QRectF(0, 0, 100, 50), QSizeF(10, 500), 1.5, 12},
        {"zero width", QRectF(0, 0, 0, 50), QSizeF(500, 500), 1.5, 12},
        {"zero height", QRectF(0, 0, 100, 0), QSizeF(500, 500), 1.5, 12},
        {"inverted", QRectF(QPointF(100, 0), QPointF(0, 50)), QSizeF(500, 500), 1.5, 12},
        {"negative padding", QRectF(0, 0, 100, 50), QSizeF(500, 500), 1.5, -1},
        {"infinite bounds", QRectF(QPointF(0, 0), QPointF(kInf, 50)), QSizeF(500, 500), 1.5, 12},
        {"NaN viewport", QRectF(0, 0, 100, 50), QSizeF(nan, 500), 1.5, 12},
        {"empty viewport", QRectF(0, 0, 100, 50), QSizeF(0, 0), 1.5, 12},
        {"zero maximum scale", QRectF(0, 0, 100, 50), QSizeF(500, 500), 0, 12},
        {"infinite maximum scale", QRectF(0, 0, 100, 50), QSizeF(500, 500), kInf, 12},
        {"NaN padding", QRectF(0, 0, 100, 50), QSizeF(500, 500), 1.5, nan},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ProductionViewportTransform::resolve(c.bounds, c.viewport, c.maximumScale, c.padding))
            << c.name;
    // Counterpart to the first case: two paddings of 12 use up a width of 24, while 25 leaves 1,
    // which is enough.
    EXPECT_TRUE(ProductionViewportTransform::resolve(QRectF(0, 0, 100, 50), QSizeF(25, 500), 1.5, 12));
}

TEST(ProductionViewportTransformTest, MappingsRoundTripAndRejectNonFinitePoints) {
    const ProductionViewportTransform transform(1.2, QPointF(12, 84));
    for (const QPointF p : {QPointF(0, 0), QPointF(1000, 360), QPointF(-3.7, 1e6), QPointF(0.1, -0.3)}) {
        const QPointF back = transform.previewToProduction(transform.productionToPreview(p));
        // The tolerance grows with the coordinate, to 1e-3 at 1e6, because rounding error does
        // too; below 1 it stays at 1e-9.
        EXPECT_NEAR(back.x(), p.x(), 1e-9 * std::max(1.0, std::abs(p.x())));
        EXPECT_NEAR(back.y(), p.y(), 1e-9 * std::max(1.0, std::abs(p.y())));
    }
    EXPECT_EQ(transform.productionToPreview(QPointF(10, 10)), QPointF(24, 96));

    try {
        // FAIL is reached only when nothing was thrown. Each mapping must report its own parameter
        // name.
        transform.productionToPreview(QPointF(kInf, 0));
        FAIL() << "no error";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.name(), QStringLiteral("productionPoint"));
        EXPECT_EQ(error.message(), QStringLiteral("must be finite"));
        EXPECT_TRUE(error.value().hasValue());
    }
    try {
        transform.previewToProduction(QPointF(0, nan));
        FAIL() << "no error";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.name(), QStringLiteral("previewPoint"));
        EXPECT_EQ(error.message(), QStringLiteral("must be finite"));
    }
}

TEST(ProductionViewportTransformTest, AppliesTranslationThenScale) {
    const ProductionViewportTransform transform(2, QPointF(10, 20));
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    transform.applyToCanvas(painter);
    // A production point lands where productionToPreview says.
    EXPECT_EQ(painter.transform().map(QPointF(3, 4)), transform.productionToPreview(QPointF(3, 4)));
    // Translating first keeps the offset in preview units, so (3, 4) lands on (16, 28). Scaling
    // first would double the offset to (20, 40).
    EXPECT_EQ(painter.transform(), QTransform(2, 0, 0, 2, 10, 20));
}

}  // namespace
}  // namespace veltrion
