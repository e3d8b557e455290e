#pragma once

#include "export/xlsx_workbook_model.h"

#include <QByteArray>

namespace veltrion {

// Writes a workbook as an Office Open XML spreadsheet file (.xlsx): inline
// strings, numbers and blanks, one header format, two decimal formats,
// frozen header rows, explicit column widths and at most one AutoFilter per
// worksheet. Nothing in the package depends on the time of writing, so one
// workbook always gives the same bytes. Stateless.
class XlsxOpenXmlWriter {
public:
    // The bytes of the complete file. Validates the whole workbook first and
    // throws XlsxValidationException for the first broken rule; nothing is
    // produced then.
    static QByteArray write(const XlsxWorkbook& workbook);

    // Only the validation of write.
    static void validate(const XlsxWorkbook& workbook);
};

// The column letters of a one-based column: 1 is A, 27 is AA, 16384 is XFD.
QString xlsxColumnName(std::int64_t column);

}  // namespace veltrion
