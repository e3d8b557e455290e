#pragma once

#include "models/company_identity.h"
#include "models/document_metadata.h"
#include "document/professional_document_plan.h"
#include "models/professional_sheet_format.h"
#include "document/professional_sheet_layout.h"
#include "rendering/title_block_content.h"
#include "models/title_block_size.h"
#include "export/export_dialog_parts.h"
#include "utils/length_display_preferences.h"
#include "rendering/cable_drawing_renderer.h"

#include <QFuture>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPainter;

namespace veltrion {

class CableProject;
class CompanyLogoImage;
class ExportTextCatalog;
class ProductionDrawingPainter;

// Paints the drawing page of a PDF package in small: white page, frame,
// the drawing image fitted into the drawing viewport and the title block,
// everything scaled from page units to the preview's width. The title
// block's captions are the English ones in every language.
struct ProfessionalPreviewPainter {
    static constexpr std::uint32_t frameArgb = 0xFF17324D;
    static constexpr double frameLineWidth = 0.7;

    std::shared_ptr<const ProfessionalSheetLayoutPlan> layout;
    TitleBlockContent content;
    std::optional<QImage> image;
    CompanyIdentity identity = CompanyIdentity(QString());
    std::optional<QImage> logo;
    TitleBlockSize titleBlockSize = TitleBlockSize::medium;

    void paint(QPainter& canvas, QSizeF size) const;
    // False only for the same layout object, title block values, preview
    // image and logo image and an equal company identity.
    bool shouldRepaint(const ProfessionalPreviewPainter& old) const;
};

// The page preview inside "pdf-preview-frame": a box of the page's aspect
// ratio ("pdf-preview-boundary", painted area "pdf-preview-page") with a
// busy indicator while loading or the failure text over it.
class ProfessionalPagePreview final : public QWidget {
public:
    ProfessionalPagePreview(const QString& failureText, QWidget* parent = nullptr);

    void setState(ProfessionalPreviewPainter painter, bool loading, bool failed);
    const ProfessionalPreviewPainter& painter() const { return painter_; }
    // How often the page was painted; a test's view of repaints.
    int pageRepaints() const { return pageRepaints_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Page;
    void place();

    ProfessionalPreviewPainter painter_;
    QWidget* boundary_;
    Page* page_;
    QWidget* loading_;
    QLabel* error_;
    int pageRepaints_ = 0;
};

struct PdfExportSettingsDialogOptions {
    // Renders the preview; the renderer's renderToImage when empty.
    DrawingImageRender renderImage{};
};

// Asks for the sheet format, the title block and the report sections of a
// PDF package, with a preview of the drawing page and which sections have
// content. Export hands the settings (without texts) to the callback; its
// answer true closes the dialog. The export is cancellable: Cancel, Escape
// or the close button cancel the answer's future and close the dialog, and
// the answer's progress shows as pages done. The project must outlive the
// dialog; the dialog never changes it.
class PdfExportSettingsDialog final : public AsyncExportDialog {
    Q_OBJECT
public:
    using ExportCallback = std::function<QFuture<bool>(const ProfessionalDocumentExportSettings&)>;

    static constexpr double previewWidth = 1000;
    static constexpr double previewHeight = 500;
    static constexpr double previewPadding = 24;

    PdfExportSettingsDialog(std::shared_ptr<const ProductionDrawingPainter> painter,
                            const DocumentMetadata& documentMetadata, const CableProject& project,
                            TitleBlockSize titleBlockSize, ProfessionalSheetFormat initialFormat,
                            bool initialIncludeTitleBlock, ExportCallback onExport,
                            LengthDisplaySystem lengthDisplaySystem, const ExportTextCatalog& texts,
                            PdfExportSettingsDialogOptions options = {}, QWidget* parent = nullptr);
    ~PdfExportSettingsDialog() override;

    ProfessionalSheetFormat format() const { return format_; }
    bool includeTitleBlock() const { return includeTitleBlock_; }
    bool previewLoading() const { return previewLoading_; }
    bool previewFailed() const { return previewFailed_; }
    std::uint64_t previewGeneration() const { return previewGeneration_; }
    std::uint64_t logoGeneration() const { return logoGeneration_; }
    const std::optional<CableDiagramRenderResult>& previewResult() const { return preview_; }
    const std::optional<QImage>& logoImage() const { return logo_; }

    ProfessionalDocumentExportSettings settings() const;
    const ProfessionalDocumentPlan& documentPlan() const { return plan_; }
    bool selected(ProfessionalDocumentSection section) const;
    QString sectionLabel(ProfessionalDocumentSection section) const;
    QString sectionStatus(bool available) const;
    void setSelected(ProfessionalDocumentSection section, bool value);
    void setFormat(ProfessionalSheetFormat format);
    void setIncludeTitleBlock(bool include);
    ProfessionalPagePreview* pagePreview() const { return pagePreview_; }

    void startExport();

Q_SIGNALS:
    // The preview's image or state changed.
    void previewChanged();
    // The decoded logo arrived.
    void logoChanged();

protected:
    void refresh() override;
    void dispose() override;

private:
    void renderPreview();
    void decodeLogo();
    void rebuildPlan();

    std::shared_ptr<const ProductionDrawingPainter> painter_;
    DocumentMetadata documentMetadata_;
    const CableProject& project_;
    TitleBlockSize titleBlockSize_;
    ExportCallback onExport_;
    LengthDisplaySystem lengthDisplaySystem_;
    ExportTextCatalog texts_;
    CableDiagramRenderer renderer_;
    DrawingImageRender renderImage_;

    ProfessionalSheetFormat format_;
    bool includeTitleBlock_;
    std::map<ProfessionalDocumentSection, bool> selection_;
    bool previewLoading_ = true;
    bool previewFailed_ = false;
    std::uint64_t previewGeneration_ = 0;
    std::optional<CableDiagramRenderResult> preview_;
    // The project's logo, held decoded (shared with the other views that
    // show it) while the dialog is open.
    std::shared_ptr<const CompanyLogoImage> logoHold_;
    std::optional<QImage> logo_;
    std::uint64_t logoGeneration_ = 0;
    ProfessionalDocumentPlan plan_;

    ProfessionalPagePreview* pagePreview_;
    SegmentedChoice* formatChoice_;
    QCheckBox* titleBlockSwitch_;
    std::map<ProfessionalDocumentSection, QCheckBox*> sectionBoxes_;
    std::map<ProfessionalDocumentSection, QLabel*> sectionStatuses_;
    QLabel* multipleRunsNotice_;
};

// Opens a new dialog window-modally over parent (open(), not exec()) with
// the project's title block size, sheet format and title block switch; it
// deletes itself when it closes.
PdfExportSettingsDialog* openPdfExportSettingsDialog(std::shared_ptr<const ProductionDrawingPainter> painter,
                                                     const CableProject& project,
                                                     PdfExportSettingsDialog::ExportCallback onExport,
                                                     LengthDisplaySystem lengthDisplaySystem,
                                                     const ExportTextCatalog& texts, QWidget* parent);

}  // namespace veltrion
