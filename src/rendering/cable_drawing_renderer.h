#pragma once

#include <QByteArray>
#include <QColor>
#include <QFuture>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <optional>

class QPainter;

namespace veltrion {

class ProductionDrawingPainter;

// The raster a drawing layer is rendered into.
struct CableDiagramRasterPlan {
    QRectF visualBounds;  // the layer's production visual bounds
    QSizeF logicalSize;   // bounds plus the padding on every side
    QSize pixelSize;      // the logical size × scale, rounded up
    double scale = 1;     // pixels per logical unit
    double padding = 0;   // logical padding on every side
};

struct CableDiagramRenderResult {
    QImage image;  // ARGB32 premultiplied; the caller owns it
    QRectF visualBounds;
    QSizeF logicalSize;
    QSize pixelSize;
    double scale = 1;
    double padding = 0;
};

struct CableDiagramPngResult {
    QByteArray bytes;
    QSize pixelSize;
    double scale = 1;
};

// Rasterises any drawing layer into an image or PNG bytes at a scale, with
// a padding around the drawing and an optional background, within fixed
// pixel limits. Stateless: one instance serves every caller.
//
// Every check (scale, padding, the raster limits) runs before an image is
// allocated or the layer is asked to paint; failures are ArgumentErrors.
class CableDiagramRenderer {
public:
    static constexpr int kMaxRasterSide = 8192;
    static constexpr std::int64_t kMaxRasterPixels = 40000000;
    static constexpr int kMinRasterSide = 1;
    static constexpr double kMaxPreviewSide = 1600;
    static constexpr double kMaxPreviewPixels = 3000000;
    static constexpr double kMaxPreviewScale = 1.0;

    CableDiagramRasterPlan planRaster(const ProductionDrawingPainter& painter, double padding, double scale) const;

    // Raises an ArgumentError (message only) for a raster without positive
    // dimensions, with a side over kMaxRasterSide or more pixels than
    // kMaxRasterPixels, in that order.
    static void validateRasterSize(std::int64_t width, std::int64_t height);

    // A raster that fits `targetSize` and the preview limits, never
    // enlarged beyond scale 1; sized from the layer's logical size.
    CableDiagramRasterPlan planPreviewRaster(const ProductionDrawingPainter& painter, QSizeF targetSize,
                                             double padding) const;

    // Rendered on a worker thread; a failed future carries the original
    // error. The layer must be immutable (every layer is).
    QFuture<CableDiagramRenderResult> renderToImage(std::shared_ptr<const ProductionDrawingPainter> painter,
                                                    double padding, double scale,
                                                    std::optional<QColor> background = std::nullopt) const;
    QFuture<CableDiagramPngResult> renderToPng(std::shared_ptr<const ProductionDrawingPainter> painter,
                                               double padding, double scale,
                                               std::optional<QColor> background = std::nullopt) const;

    // Paints the layer as the plan places it onto a canvas of the plan's
    // pixel size whose background is already filled.
    static void paintPlanned(QPainter& canvas, const ProductionDrawingPainter& painter,
                             const CableDiagramRasterPlan& plan);

    // The same on the calling thread, raising the errors directly.
    CableDiagramRenderResult renderImageNow(const ProductionDrawingPainter& painter, double padding, double scale,
                                            std::optional<QColor> background = std::nullopt) const;
    CableDiagramPngResult renderPngNow(const ProductionDrawingPainter& painter, double padding, double scale,
                                       std::optional<QColor> background = std::nullopt) const;

    // PNG bytes of an image; a StateError "PNG encoding failed: ..." when
    // the encoder gives no data.
    static QByteArray encodePng(const QImage& image);
};

}  // namespace veltrion
