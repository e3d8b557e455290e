#pragma once

#include "document/export_text_catalog.h"
#include "document/professional_document_plan.h"
#include "models/document_metadata.h"
#include "models/professional_sheet_format.h"
#include "models/title_block_size.h"
#include "utils/enum_info.h"
#include "utils/length_display_preferences.h"
#include "utils/wire_gauge_display_preferences.h"

#include <QByteArray>
#include <QFuture>

#include <memory>

namespace veltrion {

class CableProject;
class ProductionDrawingPainter;

// How finely the package's rasters are made: high is 300 dots per inch of
// the page.
enum class ProfessionalRasterQuality { high };

template <>
struct EnumInfo<ProfessionalRasterQuality> {
    static constexpr std::string_view typeName = "ProfessionalRasterQuality";
    static constexpr std::array<std::string_view, 1> names{"high"};
};

struct ProfessionalDrawingPdfResult {
    // The complete PDF file.
    QByteArray bytes;
};

// Turns a project and its drawing into the PDF drawing package: the drawing
// sheet, then as the settings select them and they have content the cable
// cross-section pages, the parts list, cut list and wiring tables, the
// notes and test specification, and the design check, every page numbered
// "Page i / N".
//
// What reads the project (the export snapshot, the report sections and the
// caller's drawing stack) is taken on the calling thread; rasterising,
// pagination and writing the PDF run on a worker over values that share
// nothing mutable with the project. The future ends with the bytes or with
// the original error of whatever failed; nothing partial is delivered and
// nothing is written to disk. The future's progress counts the pages written
// out of the package's page count; cancelled (or suspended) while it runs,
// the worker stops (or waits) before its next page, and a cancelled future
// ends without a result and without an error. Stateless: one instance
// serves every caller.
class ProfessionalDrawingPdfRenderer {
public:
    static constexpr ProfessionalRasterQuality rasterQuality = ProfessionalRasterQuality::high;
    // Pixels per point of the page at the raster quality.
    static constexpr double rasterPixelsPerPoint = 300.0 / 72.0;
    // Production units around the drawing raster (and the A3 slice rasters).
    static constexpr double drawingPadding = 24;

    // The whole package, in the language of the settings' texts (English
    // when they carry none). The painter is the project drawing stack; it
    // must be immutable (every layer is) and is painted on the worker.
    QFuture<ProfessionalDrawingPdfResult> renderPackageToPdf(
        LengthDisplaySystem lengthSystem, std::shared_ptr<const ProductionDrawingPainter> painter,
        const CableProject& project, const ProfessionalDocumentExportSettings& settings,
        TitleBlockSize titleBlockSize, WireGaugeDisplaySystem gaugeSystem) const;
    QFuture<ProfessionalDrawingPdfResult> renderPackageToPdfWithTexts(
        LengthDisplaySystem lengthSystem, std::shared_ptr<const ProductionDrawingPainter> painter,
        const CableProject& project, const ProfessionalDocumentExportSettings& settings,
        TitleBlockSize titleBlockSize, WireGaugeDisplaySystem gaugeSystem,
        const ExportTextCatalog& texts) const;

    // The drawing sheet alone, with an empty company identity.
    QFuture<ProfessionalDrawingPdfResult> renderToPdfWithTexts(
        ProfessionalSheetFormat format, bool includeTitleBlock, LengthDisplaySystem lengthSystem,
        const DocumentMetadata& metadata, std::shared_ptr<const ProductionDrawingPainter> painter,
        const ExportTextCatalog& texts, TitleBlockSize titleBlockSize) const;
    QFuture<ProfessionalDrawingPdfResult> renderToPdf(
        ProfessionalSheetFormat format, bool includeTitleBlock, LengthDisplaySystem lengthSystem,
        const DocumentMetadata& metadata, std::shared_ptr<const ProductionDrawingPainter> painter,
        TitleBlockSize titleBlockSize) const;
};

}  // namespace veltrion
