/*
 * Checks how the cable drawing renderer plans a raster, paints it and encodes it as PNG. The tests
 * hand it a fake layer that reports chosen bounds and counts its paints, so they can tell a
 * refusal made while planning from one made after drawing. Planning tests call the renderer
 * directly and expect an exception. Rendering tests receive a future and meet the same errors when
 * they wait on it. Expected sizes follow one rule: bounds plus padding on both sides, times the
 * scale, rounded up to whole pixels.
 */
#include "rendering/cable_drawing_renderer.h"

#include "rendering/production_drawing_painter.h"
#include "rendering/drawing_paint.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRegularExpression>

#include <atomic>
#include <cmath>
#include <limits>

namespace veltrion {
namespace {

// A layer with given bounds that fills them (and, to show the clip, a
// stripe beyond them) and counts how often it was asked to paint.
class CountingLayer final : public ProductionDrawingPainter {
public:
    // Without an explicit logical size the layer takes the size of its bounds; passing one lets a
    // test set the two apart.
    explicit CountingLayer(QRectF bounds, std::optional<QSizeF> logicalSize = std::nullopt)
        : bounds_(bounds), logicalSize_(logicalSize.value_or(bounds.size())) {}

    void paint(QPainter& canvas, QSizeF) const override { paintProductionLogical(canvas); }
    bool shouldRepaint(const ProductionDrawingPainter&) const override { return true; }
    // Both paint entry points end here, so one count covers either route. The red stripe starts at
    // the right edge of the reported bounds and runs 1000 units past it, so any red pixel shows
    // how far the clip reaches.
    void paintProductionLogical(QPainter& canvas) const override {
        ++paints;
        canvas.fillRect(bounds_, argbColor(0xFF1565C0));
        canvas.fillRect(QRectF(bounds_.right(), bounds_.top(), 1000, bounds_.height()), argbColor(0xFFC62828));
    }
    QRectF productionVisualBounds() const override { return bounds_; }
    QSizeF productionLogicalSize() const override { return logicalSize_; }

    // Mutable because painting is const; atomic so that the count stays valid if painting and
    // reading happen on different threads.
    mutable std::atomic<int> paints = 0;

private:
    QRectF bounds_;
    QSizeF logicalSize_;
};

// Runs the call and hands back the ArgumentError it throws, so a test can inspect name and
// message. Other exception types pass through. If nothing is thrown, the test is marked failed but
// continues with a nameless, empty error.
template <typename Call>
ArgumentError argumentError(Call call) {
    try {
        call();
    } catch (const ArgumentError& error) {
        return error;
    }
    ADD_FAILURE() << "no ArgumentError";
    return ArgumentError(std::nullopt, QString());
}

const CableDiagramRenderer kRenderer;

TEST(CableDiagramRendererTest, PlanRejectsScaleAndPaddingInOrder) {
    const CountingLayer layer(QRectF(0, 0, 100, 50));
    const double inf = std::numeric_limits<double>::infinity();
    for (const double scale : {0.0, -1.0, std::nan(""), inf}) {
        // The padding of -1 is invalid too, so getting "scale" back proves that the scale is
        // checked first.
        const ArgumentError error = argumentError([&] { kRenderer.planRaster(layer, -1, scale); });
        EXPECT_EQ(error.name(), QStringLiteral("scale"));
        EXPECT_EQ(error.message(), QStringLiteral("must be finite and > 0"));
    }
    for (const double padding : {-1.0, std::nan(""), inf}) {
        const ArgumentError error = argumentError([&] { kRenderer.planRaster(layer, padding, 1); });
        EXPECT_EQ(error.name(), QStringLiteral("padding"));
        EXPECT_EQ(error.message(), QStringLiteral("must be finite and >= 0"));
    }
    // Both arguments are valid on their own here, but 100 * 1e307 exceeds the range of a double
    // and becomes infinite.
    const ArgumentError overflow = argumentError([&] { kRenderer.planRaster(layer, 0, 1e307); });
    EXPECT_EQ(overflow.name(), QStringLiteral("scale"));
    EXPECT_EQ(overflow.message(), QStringLiteral("produces non-finite pixel dimensions"));
    EXPECT_EQ(layer.paints, 0);
}

TEST(CableDiagramRendererTest, PlanRoundsUpAndHoldsTheLogicalSize) {
    const CountingLayer layer(QRectF(10, 20, 100.2, 50));
    const CableDiagramRasterPlan plan = kRenderer.planRaster(layer, 0, 1);
    EXPECT_EQ(plan.pixelSize, QSize(101, 50));

    const CableDiagramRasterPlan padded = kRenderer.planRaster(layer, 24, 2);
    EXPECT_EQ(padded.visualBounds, QRectF(10, 20, 100.2, 50));
    // 100.2 + 2 * 24 = 148.2 wide and 50 + 48 = 98 high; at scale 2 that is 296.4 x 196, rounded
    // up to 297 x 196.
    EXPECT_NEAR(padded.logicalSize.width(), 148.2, 1e-9);
    EXPECT_EQ(padded.logicalSize.height(), 98);
    EXPECT_EQ(padded.pixelSize, QSize(297, 196));
    EXPECT_EQ(padded.scale, 2);
    EXPECT_EQ(padded.padding, 24);
}

TEST(CableDiagramRendererTest, RasterLimitsAtTheirBoundaries) {
    // 8192 * 4882 = 39,993,344 pixels, just within the 40,000,000 limit; one more row gives
    // 40,001,536. The last case below, -1 x 9000, breaks two rules and shows that the sign is
    // tested before the maximum dimension.
    EXPECT_NO_THROW(CableDiagramRenderer::validateRasterSize(8192, 4882));
    EXPECT_NO_THROW(CableDiagramRenderer::validateRasterSize(1, 1));
    struct Case {
        std::int64_t w, h;
        const char* message;
    };
    const Case cases[] = {
        {0, 0, "Requested raster 0 x 0 must have positive dimensions."},
        {5, 0, "Requested raster 5 x 0 must have positive dimensions."},
        {8193, 1, "Requested raster 8193 x 1 exceeds the maximum supported dimension of 8192 pixels."},
        {8192, 4883, "Requested raster 8192 x 4883 exceeds the maximum supported pixel count of 40000000."},
        {-1, 9000, "Requested raster -1 x 9000 must have positive dimensions."},
    };
    for (const Case& c : cases) {
        const ArgumentError error = argumentError([&] { CableDiagramRenderer::validateRasterSize(c.w, c.h); });
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        EXPECT_FALSE(error.name());
    }

    // Through the plan: empty bounds without padding, and a huge scale
    // whose size no integer holds, written out as a plain number.
    const ArgumentError empty = argumentError([&] { kRenderer.planRaster(CountingLayer(QRectF()), 0, 1); });
    EXPECT_EQ(empty.message(), QStringLiteral("Requested raster 0 x 0 must have positive dimensions."));
    EXPECT_NO_THROW(kRenderer.planRaster(CountingLayer(QRectF(0, 0, 8192, 4882)), 0, 1));
    // 10 * 1e200 has 202 digits, so the pattern asks for at least 200 digits and would reject
    // exponent notation.
    const ArgumentError huge = argumentError([&] { kRenderer.planRaster(CountingLayer(QRectF(0, 0, 10, 10)), 0, 1e200); });
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                                       "^Requested raster \\d{200,} x \\d{200,} exceeds the maximum supported "
                                       "dimension of 8192 pixels\\.$"))
                    .match(huge.message())
                    .hasMatch())
        << huge.message().toStdString();
}

TEST(CableDiagramRendererTest, PreviewFitsTheTargetFromTheLogicalSize) {
    const CountingLayer wide(QRectF(0, 0, 2000, 500));
    // Padding counts towards the fit: 2000 + 48 = 2048 wide and 500 + 48 = 548 high. The width
    // ratio 1000 / 2048 is smaller than 500 / 548, so it decides.
    EXPECT_DOUBLE_EQ(kRenderer.planPreviewRaster(wide, QSizeF(1000, 500), 24).scale, 1000.0 / 2048);

    const CountingLayer small(QRectF(0, 0, 100, 50));
    // The target would allow 4000 / 120, about 33, but a preview is not enlarged beyond scale 1.
    EXPECT_EQ(kRenderer.planPreviewRaster(small, QSizeF(4000, 4000), 10).scale, 1.0);

    // The logical size decides, not the visual bounds.
    const CountingLayer page(QRectF(0, 0, 4000, 100), QSizeF(400, 100));
    EXPECT_EQ(kRenderer.planPreviewRaster(page, QSizeF(4000, 4000), 0).scale, 1.0);

    const ArgumentError target = argumentError([&] { kRenderer.planPreviewRaster(small, QSizeF(0, 100), 0); });
    EXPECT_EQ(target.name(), QStringLiteral("targetSize"));
    EXPECT_EQ(target.message(), QStringLiteral("must be finite and positive"));
    const ArgumentError padding = argumentError([&] { kRenderer.planPreviewRaster(small, QSizeF(10, 100), -2); });
    EXPECT_EQ(padding.name(), QStringLiteral("padding"));
}

TEST(CableDiagramRendererTest, RendersScaledPaddedAndClippedWithOrWithoutBackground) {
    const auto layer = std::make_shared<CountingLayer>(QRectF(10, 10, 50, 30));
    const CableDiagramRenderResult clear = kRenderer.renderToImage(layer, 5, 2).result();
    // (50 + 10) * 2 = 120 and (30 + 10) * 2 = 80. The bounds' corner at (10, 10) moves to pixel
    // (10, 10), which is the padding of 5 times 2, so the drawing covers columns 10 to 109 and
    // rows 10 to 69. The probes at 9 and 11 sit on either side of that edge.
    ASSERT_EQ(clear.image.size(), QSize(120, 80));
    EXPECT_EQ(clear.image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(clear.pixelSize, QSize(120, 80));
    EXPECT_EQ(qAlpha(clear.image.pixel(4, 4)), 0);      // padding stays transparent
    EXPECT_EQ(clear.image.pixel(60, 40), 0xFF1565C0u);  // the drawing, padded and scaled
    EXPECT_EQ(clear.image.pixel(11, 11), 0xFF1565C0u);
    EXPECT_EQ(qAlpha(clear.image.pixel(9, 9)), 0);
    // Beyond the bounds the stripe shows only inside the padding.
    EXPECT_EQ(clear.image.pixel(115, 40), 0xFFC62828u);

    const CableDiagramRenderResult filled = kRenderer.renderToImage(layer, 5, 2, QColor(Qt::white)).result();
    EXPECT_EQ(filled.image.pixel(0, 0), 0xFFFFFFFFu);
    // This corner lies above the stripe, which starts at row 10, so the background shows.
    EXPECT_EQ(filled.image.pixel(119, 0), 0xFFFFFFFFu);
    EXPECT_EQ(filled.image.pixel(60, 40), 0xFF1565C0u);
    // One paint for each of the two renders.
    EXPECT_EQ(layer->paints, 2);
}

TEST(CableDiagramRendererTest, RefusedRasterFailsTheFutureWithoutPainting) {
    const auto layer = std::make_shared<CountingLayer>(QRectF(0, 0, 8193, 10));
    // Called outside the helper: the refusal must not be thrown here but be stored in the future,
    // which rethrows it on waiting.
    QFuture<CableDiagramRenderResult> image = kRenderer.renderToImage(layer, 0, 1);
    const ArgumentError error = argumentError([&] { image.waitForFinished(); });
    EXPECT_EQ(error.message(),
              QStringLiteral("Requested raster 8193 x 10 exceeds the maximum supported dimension of 8192 pixels."));
    QFuture<CableDiagramPngResult> png = kRenderer.renderToPng(layer, 0, -1);
    EXPECT_EQ(argumentError([&] { png.waitForFinished(); }).name(), QStringLiteral("scale"));
    EXPECT_EQ(layer->paints, 0);
}

TEST(CableDiagramRendererTest, PngReadsBackAtThePlannedSize) {
    const auto layer = std::make_shared<CountingLayer>(QRectF(0, 0, 100.2, 40));
    const CableDiagramPngResult png = kRenderer.renderToPng(layer, 12, 1.5).result();
    // (100.2 + 24) * 1.5 = 186.3, rounded up to 187, and (40 + 24) * 1.5 = 96.
    EXPECT_EQ(png.pixelSize, QSize(187, 96));
    EXPECT_EQ(png.scale, 1.5);
    const QImage decoded = QImage::fromData(png.bytes, "PNG");
    EXPECT_EQ(decoded.size(), png.pixelSize);
    // The corner is padding and no background was given, so transparency has to survive the
    // encoding.
    EXPECT_EQ(qAlpha(decoded.pixel(0, 0)), 0);

    try {
        // A null image has nothing to encode, and this is reported as a StateError rather than as
        // empty bytes.
        CableDiagramRenderer::encodePng(QImage());
        FAIL() << "no error";
    } catch (const StateError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("PNG encoding failed: ")));
    }
}

}  // namespace
}  // namespace veltrion
