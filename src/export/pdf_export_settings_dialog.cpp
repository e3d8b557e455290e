/*
 * Builds the settings dialog for a PDF export together with its live miniature of the drawing
 * page. A user's choice goes through a setter, which stores it, has rebuildPlan() work out which
 * sections have content, and calls refresh() to bring the controls and the preview in line. The
 * drawing image and the logo arrive later through callbacks that store their result and call the
 * same refresh(). A generation counter for each lets a late callback notice that it has been
 * overtaken or that the dialog has closed. Painting works from a value snapshot handed to the page
 * widget, so a paint event never reads the dialog.
 */
#include "export/pdf_export_settings_dialog.h"

#include "document/export_text_catalog.h"
#include "import/company_logo_image_decoder.h"
#include "models/cable_project.h"
#include "painters/editor_title_block_painter.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/production_drawing_painter.h"
#include "rendering/title_block_visual_spec.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QTransform>
#include <QVBoxLayout>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;

constexpr int pdfContentWidth = 600;
constexpr int pdfPreviewFrameHeight = 260;
// Indexed by the position of the chosen button, so the order must match the addOption() calls in
// the constructor: 0 is A3 landscape, 1 is A4 portrait.
constexpr ProfessionalSheetFormat formats[] = {ProfessionalSheetFormat::a3Landscape,
                                               ProfessionalSheetFormat::a4Portrait};

// Becomes part of the object names of a section's check box and status label, so renaming an enum
// value also changes the names by which these widgets are found.
QString sectionKey(ProfessionalDocumentSection section) { return enumName(section); }

}  // namespace

// --- ProfessionalPreviewPainter.

void ProfessionalPreviewPainter::paint(QPainter& canvas, QSizeF size) const {
    const PainterStateScope state(canvas);
    // Filled before the layout is checked, so a painter without a layout still leaves a white
    // page.
    canvas.fillRect(QRectF(QPointF(0, 0), size), argbColor(whiteArgb));
    // Written as a negated comparison so that a NaN width is turned away along with zero and
    // negative ones; the width is the divisor of the scale below.
    if (!layout || !(layout->pageSize.width() > 0)) {
        return;
    }
    // The width alone sets the scale; the height fits because place() gives the page widget the
    // page's aspect ratio. A page 1000 units wide in a 250 pixel widget gives s = 0.25.
    const double s = size.width() / layout->pageSize.width();
    const QTransform toPreview = QTransform::fromScale(s, s);
    canvas.setRenderHint(QPainter::Antialiasing);
    // The canvas itself is never scaled: each rectangle is mapped through toPreview, so the pen
    // width needs the factor separately. At s = 0.25 the 0.7 unit line becomes 0.175 wide.
    QPen framePen(argbColor(frameArgb), frameLineWidth * s);
    framePen.setJoinStyle(Qt::MiterJoin);
    canvas.setPen(framePen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(toPreview.mapRect(layout->frame));

    if (image && !image->isNull()) {
        // The image is fitted in page units first and mapped afterwards, so its place in the
        // preview follows the layout's own viewport rule. Its pixel size matters here just for the
        // aspect ratio.
        const QRectF fitted = layout->containInDrawingViewport(QSizeF(image->width(), image->height()));
        canvas.setRenderHint(QPainter::SmoothPixmapTransform);
        canvas.drawImage(toPreview.mapRect(fitted), *image);
    }

    // A layout with an empty title block is complete at this point: frame and drawing are already
    // painted.
    if (isEmptyRect(layout->titleBlock)) {
        return;
    }
    TitleBlockIdentityLayout identityLayout;
    // The layout's rectangles are in page units and the title block painter gets preview
    // coordinates, so each one is mapped. A rectangle added to the identity layout has to be
    // mapped here as well.
    if (layout->identityLayout) {
        identityLayout = {.fieldArea = toPreview.mapRect(layout->identityLayout->fieldArea),
                          .identityBand = toPreview.mapRect(layout->identityLayout->identityBand),
                          .logoSlot = toPreview.mapRect(layout->identityLayout->logoSlot),
                          .logoRect = toPreview.mapRect(layout->identityLayout->logoRect),
                          .companyNameRect = toPreview.mapRect(layout->identityLayout->companyNameRect)};
    } else {
        // Without an identity layout the fields take the whole title block, and the band, logo and
        // company name rectangles keep their default values.
        identityLayout.fieldArea = toPreview.mapRect(layout->titleBlock);
    }
    // No text catalogue: the captions stay English in every language.
    EditorTitleBlockPainter::paint(toPreview.mapRect(layout->titleBlock), canvas, identity, content, logo,
                                   TitleBlockLayoutMetrics::forSize(titleBlockSize),
                                   {.identityLayout = identityLayout, .texts = nullptr, .visualScale = s});
}

// The layout is compared by pointer, so a newly made plan counts as a change even when its values
// are equal. The other members are compared by value or, for images, by cache key.
bool ProfessionalPreviewPainter::shouldRepaint(const ProfessionalPreviewPainter& old) const {
    // Two absent images are equal, and one absent image differs from a present one. Cache keys
    // avoid a pixel comparison: copies sharing the same data have the same key, while an equal
    // image decoded separately has another one and causes a repaint.
    const auto sameImage = [](const std::optional<QImage>& a, const std::optional<QImage>& b) {
        return a.has_value() == b.has_value() && (!a || a->cacheKey() == b->cacheKey());
    };
    return !(layout == old.layout && content.values() == old.content.values() && sameImage(image, old.image) &&
             sameImage(logo, old.logo) && identity == old.identity && titleBlockSize == old.titleBlockSize);
}

// --- ProfessionalPagePreview.

class ProfessionalPagePreview::Page final : public QWidget {
public:
    // The page is a child of the boundary, which is a child of the preview, so the reference stays
    // valid for the page's whole life.
    explicit Page(ProfessionalPagePreview& preview, QWidget* parent) : QWidget(parent), preview_(preview) {
        setObjectName(u"pdf-preview-page"_s);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Counted before painting starts, so a paint that ends in an exception is included.
        ++preview_.pageRepaints_;
        QPainter painter(this);
        // The exception has to end here because Qt does not support exceptions leaving an event
        // handler. The QPainter lives outside the try block and is still ended normally.
        try {
            preview_.painter_.paint(painter, QSizeF(size()));
        } catch (...) {
            // A failing title block leaves the page as far as it came; the
            // dialog stays usable.
        }
    }

private:
    ProfessionalPagePreview& preview_;
};

ProfessionalPagePreview::ProfessionalPagePreview(const QString& failureText, QWidget* parent) : QWidget(parent) {
    setObjectName(u"pdf-preview-frame"_s);
    setFixedHeight(pdfPreviewFrameHeight);
    // Siblings created later lie on top in Qt, so the busy indicator and the failure text, created
    // after the boundary, cover the page.
    boundary_ = new QWidget(this);
    boundary_->setObjectName(u"pdf-preview-boundary"_s);
    page_ = new Page(*this, boundary_);
    loading_ = new BusyIndicator(previewLoadingSide, this);
    loading_->setObjectName(u"pdf-preview-loading"_s);
    error_ = new QLabel(failureText, this);
    error_->setObjectName(u"pdf-preview-error"_s);
    error_->setAlignment(Qt::AlignCenter);
    error_->hide();
}

// Takes over a complete new snapshot and does no more work than the difference needs: new geometry
// for another page size, a repaint for other contents.
void ProfessionalPagePreview::setState(ProfessionalPreviewPainter painter, bool loading, bool failed) {
    // Both comparisons need the old painter, so they must come before the assignment that replaces
    // it.
    const bool repaint = painter.shouldRepaint(painter_);
    const bool reshape = !painter_.layout || !painter.layout || painter_.layout->pageSize != painter.layout->pageSize;
    painter_ = std::move(painter);
    loading_->setVisible(loading);
    // Loading takes precedence: the failure text stays hidden while the indicator is visible, even
    // when failed is set.
    error_->setVisible(!loading && failed);
    if (reshape) place();
    // update() merely schedules the paint, so several states set within one event are painted
    // once, with the last of them.
    if (repaint) page_->update();
}

void ProfessionalPagePreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// Centres the largest box of the page's aspect ratio in the frame. For a page twice as wide as
// high in a 600 × 260 frame, the box is 520 × 260 with its left edge at (600 − 520) / 2 = 40.
void ProfessionalPagePreview::place() {
    QSizeF page = painter_.layout ? painter_.layout->pageSize : QSizeF(1, 1);
    // A missing or degenerate page size falls back to a square, which keeps the scaling away from
    // zero divisors; in a 600 × 260 frame that gives a 260 × 260 box.
    if (!(page.width() > 0 && page.height() > 0)) page = QSizeF(1, 1);
    const QSizeF fitted = page.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRect box(QPoint(int((width() - fitted.width()) / 2), int((height() - fitted.height()) / 2)),
                    fitted.toSize());
    boundary_->setGeometry(box);
    // The page's coordinates are relative to the boundary, hence the origin at 0, 0, whereas the
    // error label is a child of the frame and takes the box as it is.
    page_->setGeometry(QRect(QPoint(0, 0), box.size()));
    error_->setGeometry(box);
    loading_->move((width() - loading_->width()) / 2, (height() - loading_->height()) / 2);
}

// --- PdfExportSettingsDialog.

PdfExportSettingsDialog::PdfExportSettingsDialog(std::shared_ptr<const ProductionDrawingPainter> painter,
                                                 const DocumentMetadata& documentMetadata,
                                                 const CableProject& project, TitleBlockSize titleBlockSize,
                                                 ProfessionalSheetFormat initialFormat, bool initialIncludeTitleBlock,
                                                 ExportCallback onExport, LengthDisplaySystem lengthDisplaySystem,
                                                 const ExportTextCatalog& texts,
                                                 PdfExportSettingsDialogOptions options, QWidget* parent)
    : AsyncExportDialog(texts, parent),
      painter_(std::move(painter)),
      documentMetadata_(documentMetadata),
      project_(project),
      titleBlockSize_(titleBlockSize),
      onExport_(std::move(onExport)),
      lengthDisplaySystem_(lengthDisplaySystem),
      texts_(texts),
      renderImage_(options.renderImage ? std::move(options.renderImage) : rendererImageRender(renderer_)),
      format_(initialFormat),
      includeTitleBlock_(initialIncludeTitleBlock) {
    setWindowTitle(text(u"Export PDF"_s, u"PDF exportieren"_s));

    QVBoxLayout* layout = makeContent(pdfContentWidth);

    layout->addWidget(makeDialogHeading(text(u"Preview"_s, u"Vorschau"_s)));
    pagePreview_ = new ProfessionalPagePreview(text(u"Preview unavailable."_s, u"Vorschau nicht verfügbar."_s));
    layout->addWidget(pagePreview_);
    auto* caption = new QLabel(text(u"Preview shows drawing page"_s, u"Die Vorschau zeigt die Zeichnungsseite"_s));
    caption->setEnabled(false);
    layout->addWidget(caption);

    layout->addSpacing(8);
    layout->addWidget(makeDialogHeading(text(u"Page format"_s, u"Seitenformat"_s)));
    formatChoice_ = new SegmentedChoice(u"pdf-page-format"_s);
    formatChoice_->addOption(text(u"A3 landscape"_s, u"A3 Querformat"_s),
                             enumName(ProfessionalSheetFormat::a3Landscape));
    formatChoice_->addOption(text(u"A4 portrait"_s, u"A4 Hochformat"_s),
                             enumName(ProfessionalSheetFormat::a4Portrait));
    formatChoice_->setCurrentIndex(format_ == ProfessionalSheetFormat::a4Portrait ? 1 : 0);
    // Connects the row to the setter through the formats array. The initial index was set
    // beforehand and does not count as a choice.
    formatChoice_->onChosen([this](int index) { setFormat(formats[index]); });
    layout->addWidget(formatChoice_);

    titleBlockSwitch_ = new QCheckBox(text(u"Include title block"_s, u"Titelblock einschließen"_s));
    titleBlockSwitch_->setObjectName(u"pdf-include-title-block"_s);
    // Set before the signal is connected, so the initial state is not reported as a user's choice
    // while the widgets that refresh() needs are still missing.
    titleBlockSwitch_->setChecked(includeTitleBlock_);
    connect(titleBlockSwitch_, &QCheckBox::toggled, this, &PdfExportSettingsDialog::setIncludeTitleBlock);
    layout->addWidget(titleBlockSwitch_);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);
    layout->addWidget(makeDialogHeading(text(u"Document contents"_s, u"Dokumentinhalt"_s)));
    auto* hint = new QLabel(text(u"Select the report pages to include after the drawing."_s,
                                 u"Wählen Sie die Berichtsseiten aus, die nach der Zeichnung eingefügt werden."_s));
    hint->setWordWrap(true);
    layout->addWidget(hint);

    // Every section has its row; the plan decides what the rows show.
    for (const ProfessionalDocumentSection section : enumValues<ProfessionalDocumentSection>()) {
        // The drawing is part of the package in any case, so it gets a plain row: no check box, no
        // entry in selection_ and none in the two widget maps. selected() therefore returns false
        // for it, and refresh() skips it.
        if (section == ProfessionalDocumentSection::drawing) {
            auto* row = new QHBoxLayout;
            row->addWidget(new QLabel(sectionLabel(section)));
            row->addStretch(1);
            row->addWidget(new QLabel(text(u"Included"_s, u"Enthalten"_s)));
            layout->addLayout(row);
            continue;
        }
        // Each optional section starts unselected, so untouched settings describe a package with
        // just the drawing page.
        selection_[section] = false;
        auto* box = new QCheckBox(sectionLabel(section));
        box->setObjectName(u"pdf-section-"_s + sectionKey(section));
        connect(box, &QCheckBox::toggled, this, [this, section](bool value) { setSelected(section, value); });
        auto* status = new QLabel;
        status->setObjectName(u"pdf-section-"_s + sectionKey(section) + u"-status"_s);
        status->setEnabled(false);
        // Indents the status by the check box's height, so that it sits roughly below the label
        // text and not below the tick.
        status->setContentsMargins(box->sizeHint().height(), 0, 0, 0);
        auto* row = new QVBoxLayout;
        row->setSpacing(0);
        row->addWidget(box);
        row->addWidget(status);
        layout->addLayout(row);
        // Both maps are filled together; refresh() relies on a section with a box also having a
        // status label.
        sectionBoxes_[section] = box;
        sectionStatuses_[section] = status;
    }

    multipleRunsNotice_ = new QLabel(text(
        u"Multiple CableRuns: the drawing currently represents the primary CableRun; derived report data may "
        "include additional CableRuns."_s,
        u"Mehrere CableRuns: Die Zeichnung stellt derzeit den primären CableRun dar; abgeleitete Berichtsdaten "
        "können weitere CableRuns enthalten."_s));
    multipleRunsNotice_->setObjectName(u"pdf-multiple-cable-runs-warning"_s);
    multipleRunsNotice_->setWordWrap(true);
    QFont noticeFont = multipleRunsNotice_->font();
    noticeFont.setWeight(QFont::DemiBold);
    multipleRunsNotice_->setFont(noticeFont);
    layout->addWidget(multipleRunsNotice_);
    layout->addStretch(1);

    // Must come before confirmButton() is used, here and in refresh(): the pointer is null until
    // the layout is finished.
    finishLayout(620, u"pdf-export-confirm"_s);
    // A package with many pages takes long: the user may stop it.
    setExportCancellable(true);
    connect(confirmButton(), &QPushButton::clicked, this, &PdfExportSettingsDialog::startExport);

    // The order matters: refresh() walks the sections of plan_, which is empty before the first
    // build. This first refresh also gives the preview its layout, with the busy indicator shown
    // because previewLoading_ starts as true.
    rebuildPlan();
    refresh();
    // The preview comes after the dialog's first frame; the logo is decoded
    // meanwhile.
    QTimer::singleShot(0, this, &PdfExportSettingsDialog::renderPreview);
    decodeLogo();
}

PdfExportSettingsDialog::~PdfExportSettingsDialog() = default;

// A snapshot by value of the current choices, used both for building the plan and for the export.
// The drawing has no flag of its own. A section that was ticked stays ticked in here even if the
// plan finds no content for it.
ProfessionalDocumentExportSettings PdfExportSettingsDialog::settings() const {
    using enum ProfessionalDocumentSection;
    return {.format = format_,
            .includeTitleBlock = includeTitleBlock_,
            .includeCableCrossSection = selected(cableCrossSection),
            .includePartsList = selected(partsList),
            .includeCutList = selected(cutList),
            .includeWiring = selected(wiring),
            .includeGeneralNotes = selected(generalNotes),
            .includeManufacturingNotes = selected(manufacturingNotes),
            .includeTestSpecification = selected(testSpecification),
            .includeDesignCheck = selected(designCheck)};
}

bool PdfExportSettingsDialog::selected(ProfessionalDocumentSection section) const {
    // Uses find() and not operator[], so that asking for a section without an entry, such as the
    // drawing, answers false without adding one.
    const auto found = selection_.find(section);
    return found != selection_.end() && found->second;
}

QString PdfExportSettingsDialog::sectionLabel(ProfessionalDocumentSection section) const {
    return texts_.section(section);
}

QString PdfExportSettingsDialog::sectionStatus(bool available) const {
    return available ? text(u"Available"_s, u"Verfügbar"_s)
                     : text(u"No content available"_s, u"Keine Inhalte verfügbar"_s);
}

// Serves the check boxes and direct calls alike; refresh() brings the box in line in the second
// case. An unchanged value returns early, which saves rebuilding the plan and ends any echo from a
// widget.
void PdfExportSettingsDialog::setSelected(ProfessionalDocumentSection section, bool value) {
    if (section == ProfessionalDocumentSection::drawing || selected(section) == value) return;
    selection_[section] = value;
    rebuildPlan();
    refresh();
}

void PdfExportSettingsDialog::setFormat(ProfessionalSheetFormat format) {
    if (format == format_) return;
    format_ = format;
    rebuildPlan();
    refresh();
}

void PdfExportSettingsDialog::setIncludeTitleBlock(bool include) {
    if (include == includeTitleBlock_) return;
    includeTitleBlock_ = include;
    rebuildPlan();
    refresh();
}

// Needs to run after each change that settings() reflects and before refresh(), which shows the
// plan's availability. An exception does not leave this method.
void PdfExportSettingsDialog::rebuildPlan() {
    try {
        plan_ = ProfessionalDocumentPlanBuilder::build(project_, settings());
    } catch (...) {
        // A generator that fails leaves only the drawing available; the
        // export itself reports the failure.
        plan_ = {};
        // The substitute plan still lists every section, because refresh() updates just the rows
        // it finds in the plan. The drawing is marked available; the other rows become disabled
        // and read "No content available", while their ticks stay as chosen.
        for (const ProfessionalDocumentSection section : enumValues<ProfessionalDocumentSection>())
            plan_.sections.push_back({section, section == ProfessionalDocumentSection::drawing});
    }
}

// Derives the state of the controls and the preview from the members and changes none of the
// choices, so it can be called after any change, including the start and end of an export.
void PdfExportSettingsDialog::refresh() {
    const bool exporting = isExporting();
    for (const ProfessionalDocumentSectionDescriptor& descriptor : plan_.sections) {
        const auto box = sectionBoxes_.find(descriptor.section);
        if (box == sectionBoxes_.end()) continue;
        // Keeps a tick set by code from coming back through toggled() as if the user had made it.
        QSignalBlocker blocker(box->second);
        box->second->setChecked(selected(descriptor.section));
        // The tick follows the selection and the enabled state follows the content, independently:
        // a selected section whose content is missing shows as ticked but disabled.
        box->second->setEnabled(descriptor.available && !exporting);
        sectionStatuses_[descriptor.section]->setText(sectionStatus(descriptor.available));
    }
    multipleRunsNotice_->setVisible(plan_.hasMultipleCableRuns);
    formatChoice_->setEnabled(!exporting);
    titleBlockSwitch_->setEnabled(!exporting);
    // Cancel stays: during an export it stops the export.
    confirmButton()->setEnabled(!exporting);

    // A new plan object is made on each call, so shouldRepaint() sees a changed layout and the
    // page repaints after every refresh. place() runs again just when the page size differs.
    auto layout = std::make_shared<const ProfessionalSheetLayoutPlan>(
        ProfessionalSheetLayout().plan(format_, project_.companyIdentity, includeTitleBlock_, titleBlockSize_));
    // The painter gets its own optional images. Until the rendering has arrived, the image is
    // absent and the preview shows frame and title block without a drawing.
    pagePreview_->setState(
        {.layout = std::move(layout),
         .content = TitleBlockContent::fromMetadata(documentMetadata_, lengthDisplaySystem_,
                                                    ProfessionalSheetFormatProperties::label(format_)),
         .image = preview_ ? std::optional(preview_->image) : std::nullopt,
         .identity = project_.companyIdentity,
         .logo = logo_,
         .titleBlockSize = titleBlockSize_},
        previewLoading_, previewFailed_);
}

// Starts the rendering and returns at once. It does not set previewLoading_, which is true from
// the start and is cleared by the result.
void PdfExportSettingsDialog::renderPreview() {
    // The call comes from a zero timer, so the dialog may have been closed before it fires.
    if (isClosed()) return;
    // The callback captures this number by value. If the counter has moved on when the result
    // arrives, by another rendering or by dispose(), the result no longer belongs to the dialog's
    // state.
    const std::uint64_t generation = ++previewGeneration_;
    QFuture<CableDiagramRenderResult> rendering;
    try {
        // The scale is planned for the same padding that is passed to the rendering below; the two
        // have to stay equal for the image to fit the planned 1000 × 500 raster.
        const CableDiagramRasterPlan plan = renderer_.planPreviewRaster(
            *painter_, QSizeF(previewWidth, previewHeight), previewPadding);
        rendering = renderImage_(painter_, previewPadding, plan.scale, argbColor(whiteArgb));
    } catch (...) {
        // A default-constructed QFuture counts as cancelled and finished, so whenSettled()
        // delivers nothing for it. A failure to start thus takes the same path as a failed
        // rendering and ends in the failure text.
        rendering = QFuture<CableDiagramRenderResult>();
    }
    whenSettled<CableDiagramRenderResult>(
        this, std::move(rendering), [this, generation](std::optional<CableDiagramRenderResult> result) {
            // A late result is dropped with its image.
            if (isClosed() || generation != previewGeneration_) return;
            previewLoading_ = false;
            // Read before result is moved from. On failure preview_ keeps what it had.
            previewFailed_ = !result;
            if (result) preview_ = std::move(result);
            // Refreshed before the signal, so that a listener already finds the new state in the
            // preview widget.
            refresh();
            Q_EMIT previewChanged();
        });
}

// Without a logo nothing starts: logo_ stays empty, the generation stays as it is and
// logoChanged() is not emitted.
void PdfExportSettingsDialog::decodeLogo() {
    const std::optional<CompanyLogo>& logo = project_.companyIdentity.logo();
    if (!logo) return;
    const std::uint64_t generation = ++logoGeneration_;
    // The same bounded, header-checked decoding as the logo import: a
    // project file may carry any bytes. A logo that cannot be read is left
    // out of the preview. The drawing has decoded it already as a rule.
    logoHold_ = CompanyLogoImage::of(logo->bytes());
    logoHold_->whenDecoded(this, [this, generation](const std::shared_ptr<const QImage>& image) {
        // A null image means the bytes could not be decoded; the preview then simply stays without
        // a logo and no signal is sent.
        if (isClosed() || generation != logoGeneration_ || !image) return;
        logo_ = *image;
        refresh();
        Q_EMIT logoChanged();
    });
}

void PdfExportSettingsDialog::startExport() {
    if (isExporting()) return;
    // Fixed at the click and captured by value, so the callback gets these settings whatever
    // happens to the dialog's members afterwards.
    const ProfessionalDocumentExportSettings chosen = settings();
    runExport([this, chosen] { return onExport_(chosen); });
}

// Raising both counters first makes callbacks still under way return without touching the members
// that are cleared next.
void PdfExportSettingsDialog::dispose() {
    ++previewGeneration_;
    ++logoGeneration_;
    preview_.reset();
    logoHold_.reset();
    logo_.reset();
    // The preview widget holds its own copies of both images in its painter. This last refresh
    // hands it a painter without them, so the pixel data is not kept until the dialog is deleted.
    refresh();
}

PdfExportSettingsDialog* openPdfExportSettingsDialog(std::shared_ptr<const ProductionDrawingPainter> painter,
                                                     const CableProject& project,
                                                     PdfExportSettingsDialog::ExportCallback onExport,
                                                     LengthDisplaySystem lengthDisplaySystem,
                                                     const ExportTextCatalog& texts, QWidget* parent) {
    // Metadata, title block size, format and switch are taken from the project as they are now.
    // The company identity and the plan's data are read through the project reference at each
    // refresh or rebuild.
    auto* dialog = new PdfExportSettingsDialog(std::move(painter), project.documentMetadata, project,
                                               project.titleBlockSize, project.professionalSheetFormat(),
                                               project.showTitleBlock, std::move(onExport), lengthDisplaySystem,
                                               texts, {}, parent);
    // The returned pointer becomes invalid once the dialog has closed, so a caller that keeps it
    // longer needs a QPointer or the destroyed() signal.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

}  // namespace veltrion
