#pragma once

#include "utils/length_display_preferences.h"

#include <QDialog>

#include <functional>
#include <optional>

class QRadioButton;

namespace veltrion {

class ExportTextCatalog;

// Asks for the length unit of a workbook export. Every opening starts from
// metric, whatever the application shows. The radio buttons and the two
// actions carry the object names "excel-unit-metric", "excel-unit-imperial",
// "excel-export-cancel" and "excel-export-confirm".
class ExcelExportSettingsDialog final : public QDialog {
public:
    ExcelExportSettingsDialog(const ExportTextCatalog& texts, QWidget* parent = nullptr);

    // The unit selected now.
    LengthDisplaySystem selectedLengthSystem() const;
    // The selected unit once the dialog was confirmed; nothing when it was
    // cancelled, dismissed or is still open.
    std::optional<LengthDisplaySystem> chosenLengthSystem() const;

private:
    QRadioButton* metric_;
    QRadioButton* imperial_;
};

// Opens a new dialog window-modally over parent (open(), not exec()) and
// calls onClosed with the chosen unit, or nothing, when it closes; the
// dialog deletes itself then.
ExcelExportSettingsDialog* openExcelExportSettingsDialog(
    const ExportTextCatalog& texts, QWidget* parent,
    std::function<void(std::optional<LengthDisplaySystem>)> onClosed);

}  // namespace veltrion
