#pragma once

#include "export/export_dialog_parts.h"
#include "rendering/cable_drawing_renderer.h"

#include <QColor>
#include <QFuture>
#include <QImage>
#include <QSizeF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPainter;
class QTimer;

namespace veltrion {

class ExportTextCatalog;
class ProductionDrawingPainter;

// The choices of one PNG export.
struct PngExportSettings {
    // Output pixels per logical unit of the drawing.
    double pixelRatio = 2.0;
    // Empty border around the drawing, in logical units.
    double padding = 24.0;
    // None: a transparent background.
    std::optional<QColor> backgroundColor = QColor::fromRgba(0xFFFFFFFF);

    friend bool operator==(const PngExportSettings&, const PngExportSettings&) = default;
};

// The squares behind a transparent preview: 12 × 12 pixels from the
// top-left corner, the lighter one where column plus row is even; the last
// row and column are drawn whole and cut by the caller's clip.
struct TransparencyCheckerboardPainter {
    static constexpr int squareSide = 12;
    static constexpr std::uint32_t lightArgb = 0xFFF4F4F4;
    static constexpr std::uint32_t darkArgb = 0xFFE3E5E7;

    static void paint(QPainter& canvas, QSizeF size);
    static bool shouldRepaint() { return false; }
};

// The preview frame of the PNG dialog ("png-preview-frame"): rounded,
// clipped, with the checkerboard ("png-preview-checkerboard") when
// transparent, the image fitted inside an 8-pixel inset ("png-preview-image"),
// and over them a busy indicator ("png-preview-loading") or the failure
// text ("png-preview-error").
class PngExportPreview final : public QWidget {
public:
    PngExportPreview(const QString& failureText, QWidget* parent = nullptr);

    void setState(std::optional<QImage> image, bool transparent, bool loading, bool failed);
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* checkerboard_;
    QWidget* imageLayer_;
    QWidget* loading_;
    QImage image_;
    QLabel* error_;
};

struct PngExportSettingsDialogOptions {
    // Renders the preview; the renderer's renderToImage when empty.
    DrawingImageRender renderImage{};
    // Quiet time after a padding edit before a preview is rendered.
    int previewDelayMs = 200;
};

// Asks for the resolution, background and padding of a PNG export of the
// drawing shown, with a preview and the resulting size in pixels. Export
// hands the settings to the callback; its answer true closes the dialog.
class PngExportSettingsDialog final : public AsyncExportDialog {
    Q_OBJECT
public:
    using ExportCallback = std::function<QFuture<bool>(const PngExportSettings&)>;

    static constexpr double previewWidth = 640;
    static constexpr double previewHeight = 230;

    PngExportSettingsDialog(std::shared_ptr<const ProductionDrawingPainter> painter, CableDiagramRenderer renderer,
                            ExportCallback onExport, const ExportTextCatalog& texts,
                            PngExportSettingsDialogOptions options = {}, QWidget* parent = nullptr);
    ~PngExportSettingsDialog() override;

    double pixelRatio() const { return pixelRatio_; }
    bool transparent() const { return transparent_; }
    bool previewLoading() const { return previewLoading_; }
    bool previewFailed() const { return previewFailed_; }
    std::uint64_t previewGeneration() const { return previewGeneration_; }
    const std::optional<CableDiagramRenderResult>& previewResult() const { return preview_; }
    bool previewScheduled() const;

    // The trimmed padding text as a number from 0 to 100, or none.
    std::optional<double> padding() const;
    // Why the padding text is refused, or none.
    std::optional<QString> paddingError() const;
    // The output raster for the chosen padding and resolution; none for an
    // invalid padding or a raster the renderer refuses.
    std::optional<CableDiagramRasterPlan> plan() const;
    bool rasterTooLarge() const;
    PngExportSettings settings() const;

    // Renders a new preview now; late results of older requests are dropped.
    void requestPreview();
    // Renders a new preview once the padding stays unchanged for the delay.
    void schedulePreview();
    void startExport();

Q_SIGNALS:
    // The preview's state changed: loading, shown or failed.
    void previewChanged();

protected:
    void refresh() override;
    void dispose() override;

private:
    void choosePixelRatio(double ratio);
    void chooseTransparent(bool transparent);

    std::shared_ptr<const ProductionDrawingPainter> painter_;
    CableDiagramRenderer renderer_;
    ExportCallback onExport_;
    DrawingImageRender renderImage_;

    double pixelRatio_ = PngExportSettings{}.pixelRatio;
    bool transparent_ = false;
    bool previewLoading_ = true;
    bool previewFailed_ = false;
    std::optional<CableDiagramRenderResult> preview_;
    std::uint64_t previewGeneration_ = 0;

    QTimer* previewTimer_;
    PngExportPreview* previewView_;
    SegmentedChoice* resolution_;
    SegmentedChoice* background_;
    QLineEdit* paddingField_;
    QLabel* paddingErrorLabel_;
    QLabel* outputSize_;
};

// Opens a new dialog window-modally over parent (open(), not exec()); it
// deletes itself when it closes.
PngExportSettingsDialog* openPngExportSettingsDialog(std::shared_ptr<const ProductionDrawingPainter> painter,
                                                     CableDiagramRenderer renderer,
                                                     PngExportSettingsDialog::ExportCallback onExport,
                                                     const ExportTextCatalog& texts, QWidget* parent);

}  // namespace veltrion
