#pragma once

#include "document/engineering_export_snapshot.h"
#include "document/export_text_catalog.h"
#include "export/xlsx_workbook_model.h"
#include "utils/length_display_preferences.h"
#include "utils/wire_gauge_display_preferences.h"

#include <optional>

namespace veltrion {

class CableProject;

// Turns the frozen data of one export into the engineering workbook: the
// sheets Project Info, Wiring Table, Cut List and Parts List, their labels
// in the catalogue's language, lengths in millimetres or inches. Checks
// nothing itself: texts the file format cannot hold are refused by the
// writer. Stateless.
class EngineeringXlsxWorkbookMapper {
public:
    // The project is read only by the generated descriptions.
    static XlsxWorkbook buildWorkbook(const EngineeringExportSnapshot& snapshot, LengthDisplaySystem lengthSystem,
                                      const CableProject& project, const ExportTextCatalog& texts,
                                      WireGaugeDisplaySystem gaugeSystem);
};

// A blank cell for an absent or empty text, else a text cell.
XlsxCell textOrBlank(const std::optional<QString>& text);

// A blank cell for an absent or non-finite length, else the length in the
// system's unit (millimetres, or inches as millimetres / 25.4).
XlsxCell lengthNumberOrBlank(const std::optional<double>& millimetres, LengthDisplaySystem lengthSystem);

// Three decimals for millimetres, fifteen for inches.
XlsxNumberFormat lengthNumberFormat(LengthDisplaySystem lengthSystem);

}  // namespace veltrion
