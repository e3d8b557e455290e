/*
 * Exports a cable project as an Excel file in one pass: it freezes the project into a snapshot,
 * maps that to a workbook model, encodes the model to xlsx bytes and hands the bytes to the
 * delivery object, whose status goes back to the caller. The factory connects the service to the
 * native save dialogs. The service keeps no project data between calls; the delivery object is its
 * one field.
 */
#include "export/excel_export_service.h"

#include "document/engineering_export_snapshot.h"
#include "export/binary_file_delivery_native.h"
#include "export/engineering_xlsx_workbook_mapper.h"
#include "export/xlsx_openxml_writer.h"

namespace veltrion {

FileDeliveryStatus EngineeringExcelExportService::exportWithTextsInternal(LengthDisplaySystem lengthSystem,
                                                                          const CableProject& project,
                                                                          const QString& suggestedName,
                                                                          const ExportTextCatalog& texts,
                                                                          WireGaugeDisplaySystem gaugeSystem) {
    const QByteArray bytes = XlsxOpenXmlWriter::write(buildWorkbook(lengthSystem, project, texts, gaugeSystem));
    return delivery_->saveBytes(bytes, BinaryFileType::xlsx(), suggestedName);
}

XlsxWorkbook EngineeringExcelExportService::buildWorkbook(LengthDisplaySystem lengthSystem, const CableProject& project,
                                                          const ExportTextCatalog& texts,
                                                          WireGaugeDisplaySystem gaugeSystem) {
    // The workbook does not use the cross-section labels, so the snapshot
    // keeps their English fallbacks.
    const auto snapshot = EngineeringExportSnapshotBuilder::buildWithTexts(project);
    // The snapshot and the generated descriptions are read from the same project one after the
    // other, so the project must not change until this call returns.
    return EngineeringXlsxWorkbookMapper::buildWorkbook(*snapshot, lengthSystem, project, texts, gaugeSystem);
}

std::shared_ptr<ExcelExportService> createExcelExportService(std::shared_ptr<ProjectFileDialogs> dialogs) {
    return std::make_shared<EngineeringExcelExportService>(createNativeBinaryFileDelivery(std::move(dialogs)));
}

QString suggestedExcelFileName(const QString& base) { return normalizeExportFileName(base, QStringLiteral("xlsx")); }

}  // namespace veltrion
