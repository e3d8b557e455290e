#pragma once

#include "document/export_text_catalog.h"
#include "export/binary_file_delivery.h"
#include "export/xlsx_workbook_model.h"
#include "utils/length_display_preferences.h"
#include "utils/wire_gauge_display_preferences.h"

#include <memory>

namespace veltrion {

class CableProject;
class ProjectFileDialogs;

// Writes the engineering workbook of a project to a file the user chooses.
class ExcelExportService {
public:
    virtual ~ExcelExportService() = default;

    // Builds, maps and writes the workbook, then offers it in the save
    // dialog: saved, or cancelled when the user closes the dialog. A failure
    // before the dialog (a generator, the mapper, a text the file format
    // cannot hold) or of the write reaches the caller unchanged.
    virtual FileDeliveryStatus exportWithTextsInternal(LengthDisplaySystem lengthSystem,
                                                       const CableProject& project,
                                                       const QString& suggestedName,
                                                       const ExportTextCatalog& texts,
                                                       WireGaugeDisplaySystem gaugeSystem) = 0;
};

class EngineeringExcelExportService final : public ExcelExportService {
public:
    explicit EngineeringExcelExportService(std::shared_ptr<BinaryFileDelivery> delivery)
        : delivery_(std::move(delivery)) {}

    // The workbook is complete before the save dialog opens, so an invalid
    // project text fails without a dialog.
    FileDeliveryStatus exportWithTextsInternal(LengthDisplaySystem lengthSystem, const CableProject& project,
                                               const QString& suggestedName, const ExportTextCatalog& texts,
                                               WireGaugeDisplaySystem gaugeSystem) override;

    // The workbook of the project, not yet encoded. It reads the project,
    // so it runs where the project lives; encoding it (XlsxOpenXmlWriter)
    // needs nothing of the project and may run on a worker.
    static XlsxWorkbook buildWorkbook(LengthDisplaySystem lengthSystem, const CableProject& project,
                                      const ExportTextCatalog& texts, WireGaugeDisplaySystem gaugeSystem);

private:
    std::shared_ptr<BinaryFileDelivery> delivery_;
};

// A service over the desktop save dialog shown by dialogs.
std::shared_ptr<ExcelExportService> createExcelExportService(std::shared_ptr<ProjectFileDialogs> dialogs);

// The cleaned base followed by ".xlsx".
QString suggestedExcelFileName(const QString& base);

}  // namespace veltrion
