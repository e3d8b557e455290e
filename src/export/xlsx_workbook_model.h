#pragma once

#include "utils/enum_info.h"
#include "utils/errors.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

namespace veltrion {

// How the data cells of a workbook column show numbers: no format, up to
// three decimals ("0.###", format 164) or up to fifteen ("0.###############",
// format 165).
enum class XlsxNumberFormat { general, decimal, preciseDecimal };

template <>
struct EnumInfo<XlsxNumberFormat> {
    static constexpr std::string_view typeName = "XlsxNumberFormat";
    static constexpr std::array<std::string_view, 3> names{"general", "decimal", "preciseDecimal"};
};

// The four kinds of workbook cell. An empty text is still a text cell.
struct XlsxTextCell {
    QString value;
};

struct XlsxIntegerCell {
    std::int64_t value = 0;
};

struct XlsxDoubleCell {
    double value = 0.0;
};

struct XlsxBlankCell {};

using XlsxCell = std::variant<XlsxBlankCell, XlsxTextCell, XlsxIntegerCell, XlsxDoubleCell>;

struct XlsxColumn {
    QString header;
    // In the spreadsheet's character units.
    double width = 0.0;
    XlsxNumberFormat numberFormat = XlsxNumberFormat::general;
};

// One cell per column of its section, in column order.
struct XlsxRow {
    std::vector<XlsxCell> cells;
};

// A table in a worksheet: its header row at startRow (one-based), its data
// rows directly below, beginning in column A.
struct XlsxTableSection {
    std::int64_t startRow = 1;
    std::vector<XlsxColumn> columns;
    std::vector<XlsxRow> rows;
    bool autoFilter = false;
};

struct XlsxWorksheet {
    QString name;
    std::vector<XlsxTableSection> sections;
    // The rows above the frozen pane.
    std::int64_t frozenRows = 0;
};

// Worksheets in tab order; creator and application go into the document
// properties.
struct XlsxWorkbook {
    std::vector<XlsxWorksheet> worksheets;
    QString creator;
    QString application;
};

// A workbook that breaks a rule of the spreadsheet format or of its limits.
class XlsxValidationException : public ModelError {
public:
    explicit XlsxValidationException(QString message);

    const QString& message() const { return message_; }

    // "XlsxValidationException: message"
    QString toString() const override;

private:
    QString message_;
};

}  // namespace veltrion
