/*
 * Lets the user choose the resolution, background and padding of a PNG export and shows a preview
 * and the output size. A change to any of the three is stored and passes through refresh, which
 * derives texts, enabled states and the preview frame from the current fields. Background and
 * padding changes also lead to requestPreview, at once or after a delay. Renderings finish
 * asynchronously, so previewGeneration_ numbers them and only the newest may change the state.
 * Exporting hands a copy of the settings to the callback through the base dialog's runExport.
 */
#include "export/png_export_settings_dialog.h"

#include "document/export_text_catalog.h"
#include "rendering/drawing_paint.h"
#include "rendering/production_drawing_painter.h"
#include "utils/errors.h"
#include "utils/number_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;

constexpr int pngContentWidth = 680;
constexpr int pngPreviewFrameHeight = 230;
constexpr double previewCornerRadius = 8;
constexpr double previewImageInset = 8;
constexpr std::uint32_t previewBorderArgb = 0xFFDDE2E7;
constexpr std::uint32_t previewFillArgb = 0xFFF4F6F8;
constexpr int paddingFieldWidth = 180;
// The error text in paddingError names both limits, so a change here needs one there in both
// languages.
constexpr double minimumPadding = 0;
constexpr double maximumPadding = 100;
// The application theme's error colour; this library sits below the theme.
constexpr std::uint32_t errorArgb = 0xFFBA1A1A;
// Indexed by the position of the chosen option, so the order must match the options added to
// resolution_.
constexpr double pixelRatios[] = {1.0, 2.0, 3.0};

// The half-pixel inset centres a one-pixel pen on whole pixels: for a width of 680 the outline
// runs from 0.5 to 679.5 and the pen covers 0 to 680.
QRectF innerFrame(const QWidget& widget) { return QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5); }

QPainterPath frameClip(const QWidget& widget) {
    QPainterPath clip;
    clip.addRoundedRect(innerFrame(widget), previewCornerRadius, previewCornerRadius);
    return clip;
}

// A layer of the preview frame that fills it and paints inside its rounded
// outline.
class PreviewLayer final : public QWidget {
public:
    PreviewLayer(const QString& key, std::function<void(QPainter&, const QWidget&)> paint, QWidget* parent)
        : QWidget(parent), paint_(std::move(paint)) {
        setObjectName(key);
        // Lets mouse events through, since the layer covers its parent completely.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The clip is computed from the parent but used in the layer's own coordinates. That is
        // right only while both share origin and size, as PngExportPreview::resizeEvent arranges.
        painter.setClipPath(frameClip(*parentWidget()));
        paint_(painter, *this);
    }

private:
    std::function<void(QPainter&, const QWidget&)> paint_;
};

}  // namespace

// --- TransparencyCheckerboardPainter.

void TransparencyCheckerboardPainter::paint(QPainter& canvas, QSizeF size) {
    const QColor light = argbColor(lightArgb);
    const QColor dark = argbColor(darkArgb);
    // Squares at the right and bottom edges may reach past size; cutting them off is left to the
    // painter's clip.
    for (int y = 0; y < size.height(); y += squareSide) {
        for (int x = 0; x < size.width(); x += squareSide) {
            // Column plus row decides the colour: the first square has sum 0 and is light, its
            // right neighbour has 1 and is dark, and the one diagonally below has 2 and is light
            // again.
            const bool even = (x / squareSide + y / squareSide) % 2 == 0;
            canvas.fillRect(QRectF(x, y, squareSide, squareSide), even ? light : dark);
        }
    }
}

// --- PngExportPreview.

PngExportPreview::PngExportPreview(const QString& failureText, QWidget* parent) : QWidget(parent) {
    setObjectName(u"png-preview-frame"_s);
    setFixedHeight(pngPreviewFrameHeight);
    // Siblings created later lie on top, so the order here puts the image over the checkerboard
    // and the busy indicator and error text over both.
    checkerboard_ = new PreviewLayer(
        u"png-preview-checkerboard"_s,
        [](QPainter& painter, const QWidget& layer) { TransparencyCheckerboardPainter::paint(painter, layer.size()); },
        this);
    imageLayer_ = new PreviewLayer(
        u"png-preview-image"_s,
        [this](QPainter& painter, const QWidget& layer) {
            // The image is read at paint time, so setState only has to replace it and ask for an
            // update.
            if (image_.isNull()) return;
            const QImage& image = image_;
            const QRectF area = QRectF(layer.rect()).adjusted(previewImageInset, previewImageInset,
                                                               -previewImageInset, -previewImageInset);
            // Scales up or down to the largest size that fits. In a 680 x 230 layer the area is
            // 664 x 214, and an image of 1328 x 856 is drawn at 332 x 214, centred.
            QSizeF fitted = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatio);
            const QRectF target(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, image);
        },
        this);
    loading_ = new BusyIndicator(previewLoadingSide, this);
    loading_->setObjectName(u"png-preview-loading"_s);
    error_ = new QLabel(failureText, this);
    error_->setObjectName(u"png-preview-error"_s);
    error_->setAlignment(Qt::AlignCenter);
    // Starts as loading, so the frame shows the indicator until the first request is settled.
    setState(std::nullopt, false, true, false);
}

// Sets the whole state at once. Without an image the stored one is replaced by a null image, which
// lets go of its pixels. An image may stay visible during loading, but the error text waits until
// loading is over.
void PngExportPreview::setState(std::optional<QImage> image, bool transparent, bool loading, bool failed) {
    checkerboard_->setVisible(transparent);
    image_ = image.value_or(QImage());
    imageLayer_->setVisible(image.has_value());
    // A layer that was already visible is not repainted by setVisible, so a new image needs this
    // call.
    imageLayer_->update();
    loading_->setVisible(loading);
    error_->setVisible(!loading && failed);
}

void PngExportPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(argbColor(previewBorderArgb), 1));
    painter.setBrush(argbColor(previewFillArgb));
    painter.drawRoundedRect(innerFrame(*this), previewCornerRadius, previewCornerRadius);
}

void PngExportPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layers sit inside the one-pixel border, so it stays visible.
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    // The layers take the full rectangle and not the inner one, because their clip relies on the
    // frame's coordinates.
    checkerboard_->setGeometry(rect());
    imageLayer_->setGeometry(rect());
    error_->setGeometry(inside);
    loading_->move((width() - loading_->width()) / 2, (height() - loading_->height()) / 2);
}

// --- PngExportSettingsDialog.

PngExportSettingsDialog::PngExportSettingsDialog(std::shared_ptr<const ProductionDrawingPainter> painter,
                                                 CableDiagramRenderer renderer, ExportCallback onExport,
                                                 const ExportTextCatalog& texts,
                                                 PngExportSettingsDialogOptions options, QWidget* parent)
    : AsyncExportDialog(texts, parent),
      painter_(std::move(painter)),
      renderer_(renderer),
      onExport_(std::move(onExport)),
      renderImage_(options.renderImage ? std::move(options.renderImage) : rendererImageRender(renderer)),
      previewTimer_(new QTimer(this)) {
    setWindowTitle(text(u"Export PNG"_s, u"PNG exportieren"_s));
    // As a single shot that is restarted on each edit, the timer fires only once typing has
    // paused.
    previewTimer_->setSingleShot(true);
    previewTimer_->setInterval(options.previewDelayMs);
    connect(previewTimer_, &QTimer::timeout, this, &PngExportSettingsDialog::requestPreview);

    QVBoxLayout* layout = makeContent(pngContentWidth);

    layout->addWidget(makeDialogHeading(text(u"Preview"_s, u"Vorschau"_s)));
    previewView_ = new PngExportPreview(text(u"Preview unavailable."_s, u"Vorschau nicht verfügbar."_s));
    layout->addWidget(previewView_);

    layout->addSpacing(8);
    layout->addWidget(makeDialogHeading(text(u"Resolution"_s, u"Auflösung"_s)));
    resolution_ = new SegmentedChoice(u"png-resolution"_s);
    resolution_->addOption(u"Standard 1×"_s, u"1x"_s);
    resolution_->addOption(text(u"High 2×"_s, u"Hoch 2×"_s), u"2x"_s);
    resolution_->addOption(text(u"Very high 3×"_s, u"Sehr hoch 3×"_s), u"3x"_s);
    // Preset before onChosen is registered, so choosePixelRatio is not called for it; pixelRatio_
    // must itself start with the matching ratio.
    resolution_->setCurrentIndex(1);
    resolution_->onChosen([this](int index) { choosePixelRatio(pixelRatios[index]); });
    layout->addWidget(resolution_);

    layout->addSpacing(8);
    layout->addWidget(makeDialogHeading(text(u"Background"_s, u"Hintergrund"_s)));
    background_ = new SegmentedChoice(u"png-background"_s);
    background_->addOption(text(u"White"_s, u"Weiß"_s), u"white"_s);
    background_->addOption(u"Transparent"_s, u"transparent"_s);
    // As with the resolution, transparent_ must already agree with this preset.
    background_->setCurrentIndex(0);
    background_->onChosen([this](int index) { chooseTransparent(index == 1); });
    layout->addWidget(background_);

    layout->addSpacing(8);
    layout->addWidget(makeDialogHeading(text(u"Padding"_s, u"Rand"_s)));
    // The text is set before textChanged is connected; a refresh at this point would reach for
    // labels that are created further down.
    paddingField_ = new QLineEdit(u"24"_s);
    paddingField_->setObjectName(u"png-padding"_s);
    paddingField_->setFixedWidth(paddingFieldWidth);
    // The validator filters typed and pasted text alike.
    paddingField_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9.\\-]*"_s), paddingField_));
    paddingField_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* paddingRow = new QHBoxLayout;
    paddingRow->addWidget(paddingField_);
    paddingRow->addWidget(new QLabel(text(u"logical units"_s, u"logische Einheiten"_s)));
    paddingRow->addStretch(1);
    layout->addLayout(paddingRow);
    paddingErrorLabel_ = new QLabel;
    paddingErrorLabel_->setObjectName(u"png-padding-error"_s);
    QPalette errorPalette = paddingErrorLabel_->palette();
    errorPalette.setColor(QPalette::WindowText, argbColor(errorArgb));
    paddingErrorLabel_->setPalette(errorPalette);
    layout->addWidget(paddingErrorLabel_);
    // The error text and output size follow each edit at once, while the costlier rendering is
    // delayed.
    connect(paddingField_, &QLineEdit::textChanged, this, [this] {
        refresh();
        schedulePreview();
    });
    auto* hint = new QLabel(
        text(u"Extra space around the exported drawing."_s, u"Zusätzlicher Platz um die exportierte Zeichnung."_s));
    hint->setWordWrap(true);
    layout->addWidget(hint);

    layout->addSpacing(8);
    layout->addWidget(makeDialogHeading(text(u"Output size"_s, u"Ausgabegröße"_s)));
    outputSize_ = new QLabel;
    layout->addWidget(outputSize_);
    layout->addStretch(1);

    finishLayout(560, u"png-export-confirm"_s);
    connect(confirmButton(), &QPushButton::clicked, this, &PngExportSettingsDialog::startExport);

    // Comes after the layout is finished, since it writes to the controls, labels and buttons
    // alike.
    refresh();
    // The first preview comes after the dialog's first frame.
    QTimer::singleShot(0, this, &PngExportSettingsDialog::requestPreview);
}

PngExportSettingsDialog::~PngExportSettingsDialog() = default;

bool PngExportSettingsDialog::previewScheduled() const { return previewTimer_->isActive(); }

// The padding as a number, or nothing when the text is empty, no finite number or outside the
// limits. Both limits are allowed, so 100 passes and 100.5 does not. paddingError applies the same
// tests, and the two must stay in step.
std::optional<double> PngExportSettingsDialog::padding() const {
    const std::optional<double> value = parseDouble(paddingField_->text().trimmed());
    if (!value || !std::isfinite(*value) || *value < minimumPadding || *value > maximumPadding) return std::nullopt;
    return value;
}

// Goes from the general to the special, so that each text gets the most fitting message: an empty
// field, then no number, then out of range, as for 120. The validator restricts only the
// characters, so text like "1.2.3" still gets here.
std::optional<QString> PngExportSettingsDialog::paddingError() const {
    const QString trimmed = paddingField_->text().trimmed();
    if (trimmed.isEmpty()) return text(u"Enter a padding value."_s, u"Geben Sie einen Randwert ein."_s);
    const std::optional<double> value = parseDouble(trimmed);
    if (!value || !std::isfinite(*value))
        return text(u"Enter a valid number."_s, u"Geben Sie eine gültige Zahl ein."_s);
    if (*value < minimumPadding || *value > maximumPadding)
        return text(u"Use a value from 0 to 100."_s, u"Verwenden Sie einen Wert zwischen 0 und 100."_s);
    return std::nullopt;
}

// Empty for two reasons: an invalid padding, or a raster that planRaster rejects with an
// ArgumentError. Callers that need to tell them apart check the padding first.
std::optional<CableDiagramRasterPlan> PngExportSettingsDialog::plan() const {
    const std::optional<double> chosenPadding = padding();
    if (!chosenPadding) return std::nullopt;
    try {
        return renderer_.planRaster(*painter_, *chosenPadding, pixelRatio_);
    } catch (const ArgumentError&) {
        return std::nullopt;
    }
}

bool PngExportSettingsDialog::rasterTooLarge() const { return padding() && !plan(); }

PngExportSettings PngExportSettingsDialog::settings() const {
    // The default padding is used only while the field is invalid; startExport has ruled that out
    // before it calls this. No background colour means transparent.
    return {.pixelRatio = pixelRatio_,
            .padding = padding().value_or(PngExportSettings{}.padding),
            .backgroundColor = transparent_ ? std::nullopt : std::optional(argbColor(whiteArgb))};
}

// Brings the widgets in line with the fields. It starts no rendering and changes no choice, so it
// can be called after any change.
void PngExportSettingsDialog::refresh() {
    const bool exporting = isExporting();
    const std::optional<QString> error = paddingError();
    // Planned only with a valid padding, so below, no raster and no error together mean that the
    // size is too large.
    const std::optional<CableDiagramRasterPlan> raster = error ? std::nullopt : plan();

    paddingErrorLabel_->setText(error.value_or(QString()));
    paddingErrorLabel_->setVisible(error.has_value());
    // Starting from the dialog's palette each time removes the error colour of an earlier call.
    QPalette outputPalette = palette();
    if (raster) {
        // The label's object name follows its state, so a search for the size or error name finds
        // it only while it shows that.
        outputSize_->setObjectName(u"png-output-size"_s);
        outputSize_->setText(
            u"%1 × %2 px"_s.arg(raster->pixelSize.width()).arg(raster->pixelSize.height()));
    } else if (!error) {
        outputSize_->setObjectName(u"png-raster-error"_s);
        outputSize_->setText(
            text(u"Selected export size is too large."_s, u"Die gewählte Exportgröße ist zu groß."_s));
        outputPalette.setColor(QPalette::WindowText, argbColor(errorArgb));
    } else {
        outputSize_->setObjectName(QString());
        outputSize_->setText(u"—"_s);
    }
    outputSize_->setPalette(outputPalette);

    resolution_->setEnabled(!exporting);
    background_->setEnabled(!exporting);
    paddingField_->setEnabled(!exporting);
    cancelButton()->setEnabled(!exporting);
    // An oversized raster blocks the export as well, although the padding itself is valid.
    confirmButton()->setEnabled(!exporting && !error && raster);
    // During loading the previous image is still passed on, so it stays in view until a new one
    // replaces it.
    previewView_->setState(preview_ ? std::optional(preview_->image) : std::nullopt, transparent_,
                           previewLoading_, previewFailed_);
}

// Asks for no new preview, because the preview's scale does not depend on the chosen resolution;
// only the output size changes.
void PngExportSettingsDialog::choosePixelRatio(double ratio) {
    pixelRatio_ = ratio;
    refresh();
}

void PngExportSettingsDialog::chooseTransparent(bool transparent) {
    transparent_ = transparent;
    refresh();
    // A pending request from a padding edit would render the same state again, as the one made
    // here already reads the current padding.
    previewTimer_->stop();
    requestPreview();
}

void PngExportSettingsDialog::schedulePreview() {
    // An invalid padding leaves a pending request running: it finds the
    // padding invalid and renders nothing.
    if (!padding()) return;
    // Starting a running timer begins its interval anew, so several quick edits lead to one
    // request.
    previewTimer_->start();
}

// Returns before touching any state if the dialog is closed or the padding invalid, so a shown
// preview then stays as it is.
void PngExportSettingsDialog::requestPreview() {
    const std::optional<double> chosenPadding = padding();
    if (isClosed() || !chosenPadding) return;
    // Makes earlier requests obsolete without cancelling them: if request 4 finishes after 5 was
    // made, its number no longer matches and its result is dropped.
    const std::uint64_t generation = ++previewGeneration_;
    previewLoading_ = true;
    previewFailed_ = false;
    refresh();
    Q_EMIT previewChanged();

    // Handles both outcomes of a rendering, with no result meaning failure. A failure leaves
    // preview_ alone, so the error text appears over the last good image.
    const auto settle = [this, generation](std::optional<CableDiagramRenderResult> result) {
        // A result of an older request or of a closed dialog is dropped,
        // and its image freed with it.
        if (isClosed() || generation != previewGeneration_) return;
        previewLoading_ = false;
        if (result) {
            // The previous image is freed when the new result replaces it.
            preview_ = std::move(result);
        } else {
            previewFailed_ = true;
        }
        refresh();
        Q_EMIT previewChanged();
    };
    // Declared outside the try so that failed planning, a failed start and a running rendering all
    // reach whenSettled by the same path.
    QFuture<CableDiagramRenderResult> rendering;
    try {
        // The preview's scale comes from its own plan, never from the
        // chosen resolution.
        const CableDiagramRasterPlan previewPlan =
            renderer_.planPreviewRaster(*painter_, QSizeF(previewWidth, previewHeight), *chosenPadding);
        rendering = renderImage_(painter_, *chosenPadding, previewPlan.scale,
                                 transparent_ ? std::nullopt : std::optional(argbColor(whiteArgb)));
    } catch (...) {
        // Settled through the event loop like any rendering, so the
        // request's loading state is seen first.
        rendering = QFuture<CableDiagramRenderResult>();
    }
    whenSettled<CableDiagramRenderResult>(this, std::move(rendering), settle);
}

void PngExportSettingsDialog::startExport() {
    // Repeats the conditions of the confirm button, so a call by another route cannot start a
    // second export or one with invalid settings either.
    if (isExporting() || !padding() || !plan()) return;
    // Copied now and captured by value, so the callback gets the settings as they were when the
    // export started.
    const PngExportSettings chosen = settings();
    runExport([this, chosen] { return onExport_(chosen); });
}

// Raising the generation turns renderings still under way into outdated ones, and stopping the
// timer prevents new ones. QImage shares its pixels, so they are freed only when both preview_ and
// the frame let go of them.
void PngExportSettingsDialog::dispose() {
    ++previewGeneration_;
    previewTimer_->stop();
    preview_.reset();
    previewView_->setState(std::nullopt, transparent_, false, false);
}

PngExportSettingsDialog* openPngExportSettingsDialog(std::shared_ptr<const ProductionDrawingPainter> painter,
                                                     CableDiagramRenderer renderer,
                                                     PngExportSettingsDialog::ExportCallback onExport,
                                                     const ExportTextCatalog& texts, QWidget* parent) {
    auto* dialog = new PngExportSettingsDialog(std::move(painter), renderer, std::move(onExport), texts, {}, parent);
    // The dialog deletes itself on closing, so the returned pointer must not be used after that.
    // open() does not wait for the dialog to finish, so the caller gets the pointer while it is
    // showing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

}  // namespace veltrion
