/*
 * Turns a drawing layer into an image or PNG bytes by way of a raster plan. The plan fixes bounds,
 * logical size, pixel size and scale, and painting and the results then take their figures from
 * it. Preview planning only chooses a scale and hands it to the normal planning, so both pass the
 * same limits. The future-returning calls run the direct ones on a pool, each with a renderer of
 * its own.
 */
#include "rendering/cable_drawing_renderer.h"

#include "rendering/drawing_paint.h"
#include "rendering/production_drawing_painter.h"
#include "utils/errors.h"
#include "utils/number_text.h"
#include "utils/pool_hand_over.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>

namespace veltrion {
namespace {

// Raster sizes are written as plain whole numbers, however large.
QString rasterNumber(double value) { return QString::number(value, 'f', 0); }

// The size checks on the sizes as doubles, so that a size too large for
// any integer type still gets its message.
void checkRasterSize(double width, double height) {
    const QString requested =
        QStringLiteral("Requested raster %1 x %2").arg(rasterNumber(width), rasterNumber(height));
    // The comparisons rely on finite input: a NaN would pass all of them, so planRaster rejects
    // non-finite sizes before it calls this.
    if (width < CableDiagramRenderer::kMinRasterSide || height < CableDiagramRenderer::kMinRasterSide)
        throw ArgumentError(std::nullopt, requested + QStringLiteral(" must have positive dimensions."));
    if (width > CableDiagramRenderer::kMaxRasterSide || height > CableDiagramRenderer::kMaxRasterSide)
        throw ArgumentError(std::nullopt, requested +
                                              QStringLiteral(" exceeds the maximum supported dimension of %1 pixels.")
                                                  .arg(CableDiagramRenderer::kMaxRasterSide));
    // Two permitted sides can still hold too many pixels: 8192 x 8192 is 67108864 and fails, while
    // 8192 x 4882 is 39993344 and passes.
    if (width * height > double(CableDiagramRenderer::kMaxRasterPixels))
        throw ArgumentError(std::nullopt, requested +
                                              QStringLiteral(" exceeds the maximum supported pixel count of %1.")
                                                  .arg(CableDiagramRenderer::kMaxRasterPixels));
}

// Zero padding is valid; a negative, infinite or NaN value raises the error.
void requirePadding(double padding) {
    if (!std::isfinite(padding) || !(padding >= 0))
        throw ArgumentError(QStringLiteral("padding"), QStringLiteral("must be finite and >= 0"), padding);
}

}  // namespace

// Converting to double loses precision only beyond 2^53, far above the limits, so rounding cannot
// change the outcome.
void CableDiagramRenderer::validateRasterSize(std::int64_t width, std::int64_t height) {
    checkRasterSize(double(width), double(height));
}

// Padding counts twice per axis and is scaled with the drawing. Bounds of 100.5 x 40 with padding
// 10 give a logical size of 120.5 x 60; at scale 1.5 that is 180.75 x 90, rounded up to 181 x 90
// pixels.
CableDiagramRasterPlan CableDiagramRenderer::planRaster(const ProductionDrawingPainter& painter, double padding,
                                                        double scale) const {
    if (!std::isfinite(scale) || !(scale > 0))
        throw ArgumentError(QStringLiteral("scale"), QStringLiteral("must be finite and > 0"), scale);
    requirePadding(padding);
    const QRectF bounds = painter.productionVisualBounds();
    const QSizeF logical(bounds.width() + 2 * padding, bounds.height() + 2 * padding);
    const double width = logical.width() * scale;
    const double height = logical.height() * scale;
    // Finite arguments can still overflow when multiplied. This must come before the conversion to
    // int, which is undefined for values that an int cannot hold.
    if (!std::isfinite(width) || !std::isfinite(height))
        throw ArgumentError(QStringLiteral("scale"), QStringLiteral("produces non-finite pixel dimensions"), scale);
    const double pixelWidth = std::ceil(width);
    const double pixelHeight = std::ceil(height);
    // Checked as doubles: only a size within the limits becomes an int.
    checkRasterSize(pixelWidth, pixelHeight);
    return CableDiagramRasterPlan{
        .visualBounds = bounds,
        .logicalSize = logical,
        .pixelSize = QSize(int(pixelWidth), int(pixelHeight)),
        .scale = scale,
        .padding = padding,
    };
}

CableDiagramRasterPlan CableDiagramRenderer::planPreviewRaster(const ProductionDrawingPainter& painter,
                                                               QSizeF targetSize, double padding) const {
    const double targetWidth = targetSize.width();
    const double targetHeight = targetSize.height();
    if (!std::isfinite(targetWidth) || !std::isfinite(targetHeight) || !(targetWidth > 0) || !(targetHeight > 0))
        throw ArgumentError(QStringLiteral("targetSize"), QStringLiteral("must be finite and positive"),
                            ErrorValue::raw(QStringLiteral("Size(%1, %2)")
                                                .arg(doubleToText(targetWidth), doubleToText(targetHeight))));
    requirePadding(padding);
    // The scale is derived from the logical size, whereas planRaster measures the visual bounds
    // for the plan it returns.
    const QSizeF logical = painter.productionLogicalSize();
    const double a = logical.width() + 2 * padding;
    const double b = logical.height() + 2 * padding;
    // The smallest ratio satisfies every limit at once. The pixel limit needs a square root
    // because the scale acts on both sides. For a padded size of 2000 x 1000 and a target of 800 x
    // 600 the candidates are 0.4, 0.6, 0.8, 1.6, about 1.22 and 1.0, so 0.4 wins.
    const double scale = std::min({targetWidth / a, targetHeight / b, kMaxPreviewSide / a, kMaxPreviewSide / b,
                                   std::sqrt(kMaxPreviewPixels / (a * b)), kMaxPreviewScale});
    return planRaster(painter, padding, scale);
}

void CableDiagramRenderer::paintPlanned(QPainter& canvas, const ProductionDrawingPainter& painter,
                                        const CableDiagramRasterPlan& plan) {
    const PainterStateScope state(canvas);
    // Scaling comes first so that the clip and the translation below are in logical units.
    canvas.scale(plan.scale, plan.scale);
    // Set before the translation, so the rectangle starts at the canvas origin and includes the
    // padding; set afterwards, it would move with the drawing.
    canvas.setClipRect(QRectF(QPointF(0, 0), plan.logicalSize));
    // Moves the top left corner of the bounds to (padding, padding). With padding 10 and bounds
    // starting at (-5, 3) the shift is (15, 7), and the corner lands on (10, 10).
    canvas.translate(plan.padding - plan.visualBounds.left(), plan.padding - plan.visualBounds.top());
    painter.paintProductionLogical(canvas);
}

CableDiagramRenderResult CableDiagramRenderer::renderImageNow(const ProductionDrawingPainter& painter,
                                                              double padding, double scale,
                                                              std::optional<QColor> background) const {
    const CableDiagramRasterPlan plan = planRaster(painter, padding, scale);
    QImage image(plan.pixelSize, QImage::Format_ARGB32_Premultiplied);
    // A size within the limits can still fail to allocate: 40000000 pixels at four bytes each take
    // 160000000 bytes.
    if (image.isNull())
        throw StateError(QStringLiteral("Could not allocate a raster image of %1 x %2 pixels.")
                             .arg(plan.pixelSize.width())
                             .arg(plan.pixelSize.height()));
    // A new QImage has uninitialised pixels, so without this the areas left unpainted would show
    // random data.
    image.fill(Qt::transparent);
    {
        // The painter must end before the image is moved into the result, hence the inner scope.
        QPainter canvas(&image);
        // Filled in pixel units before any scaling, so it also covers the last row and column,
        // which the rounded-up size may extend past the logical area.
        if (background)
            canvas.fillRect(QRectF(QPointF(0, 0), QSizeF(plan.pixelSize)), *background);
        paintPlanned(canvas, painter, plan);
    }
    return CableDiagramRenderResult{
        .image = std::move(image),
        .visualBounds = plan.visualBounds,
        .logicalSize = plan.logicalSize,
        .pixelSize = plan.pixelSize,
        .scale = plan.scale,
        .padding = plan.padding,
    };
}

QByteArray CableDiagramRenderer::encodePng(const QImage& image) {
    QByteArray bytes;
    {
        // The buffer writes straight into the byte array; the scope ends both buffer and writer
        // before the bytes are inspected.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.write(image);
    }
    if (bytes.isEmpty())
        throw StateError(QStringLiteral("PNG encoding failed: the UI toolkit returned no byte data for the image."));
    return bytes;
}

CableDiagramPngResult CableDiagramRenderer::renderPngNow(const ProductionDrawingPainter& painter, double padding,
                                                         double scale, std::optional<QColor> background) const {
    // Encoding runs on the same thread as the rendering, and errors from either step reach the
    // caller unchanged.
    const CableDiagramRenderResult rendered = renderImageNow(painter, padding, scale, background);
    return CableDiagramPngResult{
        .bytes = encodePng(rendered.image),
        .pixelSize = rendered.pixelSize,
        .scale = rendered.scale,
    };
}

QFuture<CableDiagramRenderResult> CableDiagramRenderer::renderToImage(
    std::shared_ptr<const ProductionDrawingPainter> painter, double padding, double scale,
    std::optional<QColor> background) const {
    // The task captures the shared pointer and plain values but not this renderer, so the layer
    // stays alive until the task is done and the renderer may be destroyed earlier.
    return startOnPool([painter = std::move(painter), padding, scale, background] {
        return CableDiagramRenderer().renderImageNow(*painter, padding, scale, background);
    });
}

QFuture<CableDiagramPngResult> CableDiagramRenderer::renderToPng(std::shared_ptr<const ProductionDrawingPainter> painter,
                                                                 double padding, double scale,
                                                                 std::optional<QColor> background) const {
    // Captures as renderToImage does; the PNG encoding is part of the task too, so the calling
    // thread does not pay for it.
    return startOnPool([painter = std::move(painter), padding, scale, background] {
        return CableDiagramRenderer().renderPngNow(*painter, padding, scale, background);
    });
}

}  // namespace veltrion
