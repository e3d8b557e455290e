/*
 * Builds the bytes of a spreadsheet package from a workbook value. The public write runs the whole
 * validation first, then makes each XML part with its own builder over XmlBytes and passes the
 * named parts to the zip writer. The builders check nothing themselves: paired surrogates,
 * disjoint sections, agreeing column widths and one cell per column are all taken as settled by
 * validate. The parts also depend on one another through sheet file names, relationship ids and
 * positions in the style table, so a change to one of these has to be made in each builder that
 * uses it.
 */
#include "export/xlsx_openxml_writer.h"

#include "project_io/project_zip_archive.h"
#include "utils/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;

constexpr std::int64_t maxRows = 1048576;
constexpr std::int64_t maxColumns = 16384;
// Text limits are compared with QString::size, so they count UTF-16 units: a character outside the
// basic plane uses up two of them.
constexpr qsizetype maxTextLength = 32767;
constexpr qsizetype maxSheetNameLength = 31;

constexpr char mainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char officeRelationships[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char packageRelationships[] = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr char xmlDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// Every broken rule found in this code leaves through here. Being noreturn, it lets the checks go
// on below without an else or a return.
[[noreturn]] void invalid(const QString& message) { throw XlsxValidationException(message); }

// Checks the length first, then walks the UTF-16 units once. XmlBytes::escaped relies on the
// result: it combines surrogates without checking the second half. The label only opens the error
// message.
void validateText(const QString& text, const QString& label, qsizetype maximumLength = maxTextLength) {
    if (text.size() > maximumLength)
        invalid(label + u" exceeds the "_s + QString::number(maximumLength) + u" character limit."_s);
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        // A high surrogate is accepted only with a low one right behind it, and both are then
        // skipped. D83D DE00 passes as one character; D83D at the end of the text or before a
        // letter is refused.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 < size && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                ++i;
                continue;
            }
            invalid(label + u" contains an unpaired UTF-16 surrogate."_s);
        }
        // The low half of a proper pair was skipped above, so one met here has no partner.
        if (unit >= 0xDC00 && unit <= 0xDFFF) invalid(label + u" contains an unpaired UTF-16 surrogate."_s);
        // These are the characters XML 1.0 permits within one unit: tab, line feed, carriage
        // return, and everything from the space on except surrogates, FFFE and FFFF. Other control
        // characters have to be refused, because XML 1.0 cannot carry them even as character
        // references.
        const bool allowed = unit == 0x9 || unit == 0xA || unit == 0xD || (unit >= 0x20 && unit <= 0xD7FF) ||
                             (unit >= 0xE000 && unit <= 0xFFFD);
        if (!allowed)
            invalid(label + u" contains an XML-invalid character at UTF-16 index "_s + QString::number(i) + u'.');
    }
}

bool hasForbiddenSheetCharacter(const QString& name) {
    for (const QChar c : name)
        switch (c.unicode()) {
        case u'\\':
        case u'/':
        case u'*':
        case u'?':
        case u':':
        case u'[':
        case u']':
            return true;
        default:
            break;
        }
    return false;
}

// The empty and length tests come first, so a name of the wrong length gets the message that
// states both bounds. The name is quoted in a message only after its characters have passed
// validateText.
void validateWorksheetName(const QString& name) {
    if (name.isEmpty() || name.size() > maxSheetNameLength)
        invalid(u"Worksheet names must contain 1 to 31 characters."_s);
    validateText(name, u"Worksheet name"_s, maxSheetNameLength);
    if (hasForbiddenSheetCharacter(name))
        invalid(u"Worksheet name contains a forbidden character: \""_s + name + u"\"."_s);
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        invalid(u"Worksheet names must not start or end with an apostrophe."_s);
}

// Takes the sections in their given order, which need not be their order on the sheet. The rows,
// widths and filter seen so far are carried from one section to the next, because these rules hold
// for the worksheet as a whole.
void validateSections(const XlsxWorksheet& worksheet) {
    struct RowSpan {
        std::int64_t first;
        std::int64_t last;
    };
    // Rows used by the earlier sections, header row included and both ends inclusive.
    std::vector<RowSpan> taken;
    std::vector<double> widths;  // by column position, from the earlier sections
    bool autoFilterSeen = false;
    for (const XlsxTableSection& section : worksheet.sections) {
        if (section.startRow < 1) invalid(u"Table positions use one-based positive coordinates."_s);
        if (section.columns.empty()) invalid(u"A table section must contain at least one column."_s);
        // The header is not counted here, so a section covers rowCount + 1 rows. With 10 data rows
        // the last permitted startRow is 1048566: the header stands there and the final data row
        // falls exactly on 1048576.
        const auto rowCount = static_cast<std::int64_t>(section.rows.size());
        const auto columnCount = static_cast<std::int64_t>(section.columns.size());
        // startRow is at least 1 here, so the sum cannot overflow before
        // it passes the limit.
        if (rowCount > maxRows || section.startRow > maxRows - rowCount || columnCount > maxColumns)
            invalid(u"A table section exceeds Excel worksheet limits."_s);
        // Every section begins in column A, so two sections meet when their
        // rows do; sharing one row is enough.
        const RowSpan span{section.startRow, section.startRow + rowCount};
        // Both ends are inclusive, so sections may touch but not share a row. A section at row 1
        // with 3 data rows covers 1 to 4; the next may start at 5, while a start at 4 is refused.
        for (const RowSpan& earlier : taken)
            if (span.first <= earlier.last && earlier.first <= span.last)
                invalid(u"Table sections must not overlap."_s);
        taken.push_back(span);
        // worksheetPart keeps a single filter range, so a second one would silently replace the
        // first.
        if (section.autoFilter) {
            if (autoFilterSeen) invalid(u"A worksheet may contain only one AutoFilter range."_s);
            autoFilterSeen = true;
        }
        for (std::size_t i = 0; i < section.columns.size(); ++i) {
            const XlsxColumn& column = section.columns[i];
            validateText(column.header, u"Column header"_s);
            if (!std::isfinite(column.width) || column.width <= 0.0 || column.width > 255.0)
                invalid(u"Column width must be finite and between 0 and 255."_s);
            // A width belongs to the sheet's column, not to the section. After a section with
            // widths 10 and 20, one with 10, 20 and 15 passes and adds a third column, while one
            // that begins with 12 is refused. The comparison is exact, with no tolerance.
            if (i < widths.size()) {
                if (widths[i] != column.width)
                    invalid(u"Worksheet column "_s + QString::number(i + 1) + u" has conflicting widths."_s);
            } else {
                widths.push_back(column.width);
            }
        }
        // worksheetPart pairs cells with columns by index, so a row of another length would read
        // past the columns or leave some of them unwritten. An empty cell has to be present as a
        // blank cell.
        for (const XlsxRow& row : section.rows) {
            if (row.cells.size() != section.columns.size())
                invalid(u"Every table row must have exactly one cell per column."_s);
            for (const XlsxCell& cell : row.cells) {
                // Only texts and doubles can hold a value the file cannot express; integer and
                // blank cells need no check.
                if (const auto* text = std::get_if<XlsxTextCell>(&cell))
                    validateText(text->value, u"Cell text"_s);
                else if (const auto* number = std::get_if<XlsxDoubleCell>(&cell);
                         number && !std::isfinite(number->value))
                    invalid(u"Double cells must not contain NaN or infinity."_s);
            }
        }
    }
}

// ---- Writing ----------------------------------------------------------

// The parts are built as UTF-8 bytes directly, written through a raw
// pointer into a buffer that grows geometrically; the texts passed here have
// passed the validation, so every surrogate is paired.
class XmlBytes {
public:
    // Each part begins with the XML declaration, so the builders start directly with their root
    // element. The size is only a first guess, and sizeof minus one keeps the terminating zero out
    // of the part.
    explicit XmlBytes(qsizetype expectedSize = 1024) {
        grow(expectedSize);
        append(xmlDeclaration, sizeof xmlDeclaration - 1);
    }

    // Copies the bytes as they are. Texts that come from the workbook must go through escaped
    // instead, or a "<" or "&" in them would break the markup.
    XmlBytes& operator<<(const char* ascii) {
        append(ascii, static_cast<qsizetype>(std::strlen(ascii)));
        return *this;
    }
    XmlBytes& operator<<(const QByteArray& ascii) {
        append(ascii.constData(), ascii.size());
        return *this;
    }
    // The longest value, the smallest 64-bit integer, takes 20 characters, so 24 bytes always
    // suffice and the error result of to_chars need not be looked at.
    XmlBytes& operator<<(std::int64_t number) {
        char* at = room(24);
        used_ += std::to_chars(at, at + 24, number).ptr - at;
        return *this;
    }
    // Doubles need this named method: there is no << for them, and 2.5 passed to << would convert
    // to the integer overload and be written as 2.
    XmlBytes& number(double value) { return *this << doubleToText(value).toLatin1(); }
    void append(const char* data, qsizetype size) {
        std::memcpy(room(size), data, static_cast<std::size_t>(size));
        used_ += size;
    }
    // "&", "<", ">", '"' and "'" as entities; every other character in UTF-8.
    XmlBytes& escaped(const QString& text) {
        const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype size = text.size();
        // At most six bytes per unit: an entity, or three bytes of UTF-8
        // (a surrogate pair gives four bytes for two units).
        char* out = room(size * 6);
        // The whole worst case was reserved in one step, so nothing in the loop may call room
        // again: growing can move the buffer and would leave both pointers dangling.
        char* const begin = out;
        for (qsizetype i = 0; i < size; ++i) {
            const char32_t unit = units[i];
            if (unit < 0x80) {
                switch (unit) {
                case u'&': out = put(out, "&amp;"); break;
                case u'<': out = put(out, "&lt;"); break;
                case u'>': out = put(out, "&gt;"); break;
                case u'"': out = put(out, "&quot;"); break;
                case u'\'': out = put(out, "&apos;"); break;
                default: *out++ = static_cast<char>(unit);
                }
            } else if (unit < 0x800) {
                *out++ = static_cast<char>(0xC0 | (unit >> 6));
                *out++ = static_cast<char>(0x80 | (unit & 0x3F));
            } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < size) {
                // Joins the two halves and steps over the second. D83D DE00 gives 10000 + (3D <<
                // 10) + 200 = 1F600 in hexadecimal, written as the bytes F0 9F 98 80.
                const char32_t code = 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00);
                *out++ = static_cast<char>(0xF0 | (code >> 18));
                *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (code & 0x3F));
            } else {
                *out++ = static_cast<char>(0xE0 | (unit >> 12));
                *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (unit & 0x3F));
            }
        }
        // Only the bytes really written are counted; the rest of the reserve is used by the next
        // write.
        used_ += out - begin;
        return *this;
    }

    // Cuts off the unused reserve and moves the buffer out. This has to be the last call on the
    // object, since data_ and the counters still describe the buffer that was given away.
    QByteArray take() {
        bytes_.truncate(used_);
        return std::move(bytes_);
    }

private:
    // N includes the terminating zero of the literal, so N - 1 bytes are copied and the position
    // returned is right behind them.
    template <std::size_t N>
    static char* put(char* out, const char (&entity)[N]) {
        std::memcpy(out, entity, N - 1);
        return out + N - 1;
    }

    // Space for count more bytes at the end of what is written.
    char* room(qsizetype count) {
        // At least doubling keeps the total copying proportional to the size of the part: with
        // 1000 of 1024 bytes used, a request for 100 grows to 2048. The pointer returned holds
        // only until the next call, and the caller has to add what it wrote to used_.
        if (used_ + count > capacity_) grow(std::max(used_ + count, 2 * capacity_));
        return data_ + used_;
    }

    // resize keeps what is written but may move it, so data_ has to be fetched again each time.
    void grow(qsizetype capacity) {
        bytes_.resize(capacity);
        data_ = bytes_.data();
        capacity_ = capacity;
    }

    QByteArray bytes_;
    char* data_ = nullptr;
    qsizetype capacity_ = 0;
    qsizetype used_ = 0;
};

// Column letters, made once per column position of a worksheet.
std::vector<QByteArray> columnNames(std::size_t count) {
    // The list is zero-based while the names are one-based: entry 0 is A, which lets the cell
    // index of a row serve directly as the index here.
    std::vector<QByteArray> names;
    names.reserve(count);
    for (std::size_t c = 1; c <= count; ++c) names.push_back(xlsxColumnName(static_cast<std::int64_t>(c)).toLatin1());
    return names;
}

// The path is relative to the xl folder, and index 0 gives sheet1. The content types, the workbook
// relationships and the zip entry names all take it from here, which keeps the three in agreement.
QByteArray sheetPartName(std::size_t index) {
    return "worksheets/sheet" + QByteArray::number(static_cast<qulonglong>(index + 1)) + ".xml";
}

QByteArray contentTypes(const XlsxWorkbook& workbook) {
    XmlBytes xml;
    xml << R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        << R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        << R"(<Default Extension="xml" ContentType="application/xml"/>)"
        << R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
        << R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)";
    // Without its own Override a sheet would fall under the plain XML default for its extension
    // and not be recognised as a worksheet.
    for (std::size_t i = 0; i < workbook.worksheets.size(); ++i)
        xml << R"(<Override PartName="/xl/)" << sheetPartName(i)
            << R"(" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)";
    xml << R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
        << R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
        << "</Types>";
    return xml.take();
}

QByteArray packageRelationshipsPart() {
    XmlBytes xml;
    xml << "<Relationships xmlns=\"" << packageRelationships << "\">"
        << "<Relationship Id=\"rId1\" Type=\"" << officeRelationships
        << "/officeDocument\" Target=\"xl/workbook.xml\"/>"
        << R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
        << "<Relationship Id=\"rId3\" Type=\"" << officeRelationships
        << "/extended-properties\" Target=\"docProps/app.xml\"/>"
        << "</Relationships>";
    return xml.take();
}

QByteArray coreProperties(const XlsxWorkbook& workbook) {
    XmlBytes xml;
    xml << R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/">)"
        << "<dc:creator>";
    xml.escaped(workbook.creator) << "</dc:creator></cp:coreProperties>";
    return xml.take();
}

QByteArray appProperties(const XlsxWorkbook& workbook) {
    XmlBytes xml;
    xml << R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">)"
        << "<Application>";
    // The vector size has to equal the number of title elements written by the loop below.
    xml.escaped(workbook.application) << "</Application><TitlesOfParts><vt:vector size=\""
                                      << static_cast<std::int64_t>(workbook.worksheets.size())
                                      << "\" baseType=\"lpstr\">";
    for (const XlsxWorksheet& worksheet : workbook.worksheets) {
        xml << "<vt:lpstr>";
        xml.escaped(worksheet.name) << "</vt:lpstr>";
    }
    xml << "</vt:vector></TitlesOfParts></Properties>";
    return xml.take();
}

QByteArray workbookPart(const XlsxWorkbook& workbook) {
    XmlBytes xml;
    xml << "<workbook xmlns=\"" << mainNamespace << "\" xmlns:r=\"" << officeRelationships << "\">"
        << "<bookViews><workbookView/></bookViews><sheets>";
    for (std::size_t i = 0; i < workbook.worksheets.size(); ++i) {
        // The relationship id has to be the one workbookRelationships gives the same sheet: both
        // count from 1 in worksheet order, which is also the order of the tabs.
        const auto id = static_cast<std::int64_t>(i + 1);
        xml << "<sheet name=\"";
        xml.escaped(workbook.worksheets[i].name) << "\" sheetId=\"" << id << "\" r:id=\"rId" << id << "\"/>";
    }
    xml << "</sheets></workbook>";
    return xml.take();
}

QByteArray workbookRelationships(const XlsxWorkbook& workbook) {
    XmlBytes xml;
    xml << "<Relationships xmlns=\"" << packageRelationships << "\">";
    const std::size_t count = workbook.worksheets.size();
    for (std::size_t i = 0; i < count; ++i)
        xml << "<Relationship Id=\"rId" << static_cast<std::int64_t>(i + 1) << "\" Type=\"" << officeRelationships
            << "/worksheet\" Target=\"" << sheetPartName(i) << "\"/>";
    // The styles take the first id after the sheets: with three worksheets these have rId1 to rId3
    // and the styles rId4.
    xml << "<Relationship Id=\"rId" << static_cast<std::int64_t>(count + 1) << "\" Type=\"" << officeRelationships
        << "/styles\" Target=\"styles.xml\"/></Relationships>";
    return xml.take();
}

// All worksheets share one style table, so a single column anywhere with the precise format is
// enough to need the fourth cell format.
bool hasPreciseNumberFormat(const XlsxWorkbook& workbook) {
    for (const XlsxWorksheet& worksheet : workbook.worksheets)
        for (const XlsxTableSection& section : worksheet.sections)
            for (const XlsxColumn& column : section.columns)
                if (column.numberFormat == XlsxNumberFormat::preciseDecimal) return true;
    return false;
}

// Cells refer to the cellXfs entries by position: 0 plain, 1 header, 2 decimal, 3 precise decimal.
// Reordering them means changing styleOf, styleAttributes and the header style in worksheetPart
// too, and each count attribute has to match its list. Number format ids start at 164 because the
// lower ones are kept for built-in formats. The first two fills are the ones Excel reserves, so
// the header's colour is fill 2.
QByteArray styles(bool precise) {
    XmlBytes xml;
    xml << "<styleSheet xmlns=\"" << mainNamespace << "\">"
        << (precise ? R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="0.###"/><numFmt numFmtId="165" formatCode="0.###############"/></numFmts>)"
                    : R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="0.###"/></numFmts>)")
        << R"(<fonts count="2"><font><sz val="11"/><name val="Arial"/></font><font><b/><color rgb="FFFFFFFF"/><sz val="11"/><name val="Arial"/></font></fonts>)"
        << R"(<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill><fill><patternFill patternType="solid"><fgColor rgb="FF1F4E78"/><bgColor indexed="64"/></patternFill></fill></fills>)"
        << R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
        << R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
        << (precise ? R"(<cellXfs count="4">)" : R"(<cellXfs count="3">)")
        << R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
        << R"(<xf numFmtId="0" fontId="1" fillId="2" borderId="0" xfId="0" applyFont="1" applyFill="1" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf>)"
        << R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)";
    // Added last, so that positions 0 to 2 mean the same with and without it.
    if (precise) xml << R"(<xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)";
    xml << R"(</cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)";
    return xml.take();
}

int styleOf(XlsxNumberFormat format) {
    switch (format) {
    case XlsxNumberFormat::general: return 0;
    case XlsxNumberFormat::decimal: return 2;
    case XlsxNumberFormat::preciseDecimal: return 3;
    }
    return 0;
}

// The style attribute of each cell format; format 0 writes none.
constexpr const char* styleAttributes[] = {"", " s=\"1\"", " s=\"2\"", " s=\"3\""};

// The reference is column letters and row number joined, such as B7. The style must be 0 to 3,
// since it indexes styleAttributes unchecked.
void cellXml(XmlBytes& xml, const QByteArray& column, const QByteArray& row, const XlsxCell& cell, int style) {
    xml << "<c r=\"" << column << row << "\"";
    const char* styleAttribute = styleAttributes[style];
    std::visit(
        [&](const auto& value) {
            using Kind = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Kind, XlsxBlankCell>) {
                // A blank cell is still written, so that it keeps the number format of its column.
                xml << styleAttribute << "/>";
            } else if constexpr (std::is_same_v<Kind, XlsxIntegerCell>) {
                xml << " t=\"n\"" << styleAttribute << "><v>" << value.value << "</v></c>";
            } else if constexpr (std::is_same_v<Kind, XlsxDoubleCell>) {
                xml << " t=\"n\"" << styleAttribute << "><v>";
                xml.number(value.value) << "</v></c>";
            } else {
                // The last branch takes whatever kind is left, which must have a text as its
                // value. The text stands in the cell itself, so the package needs no shared string
                // part, and xml:space keeps leading and trailing spaces.
                xml << " t=\"inlineStr\"" << styleAttribute << R"(><is><t xml:space="preserve">)";
                xml.escaped(value.value) << "</t></is></c>";
            }
        },
        cell);
}

// Collects the rows of all sections, sorts them, then writes the sheet in one pass. The order of
// the elements, from sheetViews over cols and sheetData to autoFilter, is fixed by the spreadsheet
// schema and must be kept.
QByteArray worksheetPart(const XlsxWorksheet& worksheet) {
    // Sections never share a row and all begin in column A, so each written
    // row is one section's header or data row, whose cells are in column
    // order already; only the rows need sorting.
    struct PlacedRow {
        std::int64_t row;
        const XlsxTableSection* section;
        std::int64_t dataRow;  // -1 for the header row
    };
    std::vector<PlacedRow> rows;
    std::vector<double> widths;
    std::optional<std::pair<std::int64_t, std::int64_t>> autoFilter;  // first and last row
    std::int64_t autoFilterColumns = 0;
    for (const XlsxTableSection& section : worksheet.sections) {
        const std::int64_t h = section.startRow;
        // Widths of a column shared by several sections are equal after the validation, so
        // overwriting changes nothing; the list ends up as long as the widest section.
        for (std::size_t j = 0; j < section.columns.size(); ++j) {
            if (j < widths.size())
                widths[j] = section.columns[j].width;
            else
                widths.push_back(section.columns[j].width);
        }
        rows.push_back({h, &section, -1});
        const auto rowCount = static_cast<std::int64_t>(section.rows.size());
        // Data row k stands k + 1 rows below the header: a section at row 5 with 3 data rows puts
        // the header on 5 and the data on 6, 7 and 8.
        for (std::int64_t k = 0; k < rowCount; ++k) rows.push_back({h + k + 1, &section, k});
        if (section.autoFilter) {
            autoFilter = std::pair{h, h + rowCount};
            autoFilterColumns = static_cast<std::int64_t>(section.columns.size());
        }
    }
    // Needed because a section lower on the sheet may be listed first, while rows are written in
    // ascending order. No two entries have the same row, so the unstable sort still has just one
    // possible result.
    std::sort(rows.begin(), rows.end(), [](const PlacedRow& a, const PlacedRow& b) { return a.row < b.row; });

    // Room for the usual cell, so that the buffer rarely grows.
    qsizetype cellCount = 0;
    // The extra 1 counts the header row. A section of 999 data rows and 5 columns gives 5000 cells
    // and a first buffer of 4096 + 240000 bytes; longer cells only make the buffer grow.
    for (const XlsxTableSection& section : worksheet.sections)
        cellCount += static_cast<qsizetype>((section.rows.size() + 1) * section.columns.size());
    XmlBytes xml(4096 + cellCount * 48);
    // One name for each column of the widest section, so every cell index below and the last
    // filter column lie within the list.
    const std::vector<QByteArray> letters = columnNames(widths.size());
    xml << "<worksheet xmlns=\"" << mainNamespace << "\"><sheetViews><sheetView workbookViewId=\"0\"";
    // The lower pane begins at the first row that is not frozen: one frozen row gives ySplit 1 and
    // top left cell A2. Zero writes a plain view without a pane.
    if (worksheet.frozenRows > 0)
        xml << "><pane ySplit=\"" << worksheet.frozenRows << "\" topLeftCell=\"A" << worksheet.frozenRows + 1
            << R"(" activePane="bottomLeft" state="frozen"/></sheetView>)";
    else
        xml << "/>";
    xml << "</sheetViews>";
    // A worksheet without sections is valid and has no widths; the schema does not permit an empty
    // cols element, so it is left out then.
    if (!widths.empty()) {
        xml << "<cols>";
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const auto position = static_cast<std::int64_t>(c + 1);
            xml << "<col min=\"" << position << "\" max=\"" << position << "\" width=\"";
            xml.number(widths[c]) << "\" customWidth=\"1\"/>";
        }
        xml << "</cols>";
    }
    xml << "<sheetData>";
    for (const PlacedRow& placed : rows) {
        const QByteArray row = QByteArray::number(static_cast<qlonglong>(placed.row));
        xml << "<row r=\"" << row << "\">";
        const auto& columns = placed.section->columns;
        // A header cell always gets style 1; the number format of its column applies to the data
        // rows only.
        if (placed.dataRow < 0) {
            for (std::size_t j = 0; j < columns.size(); ++j)
                cellXml(xml, letters[j], row, XlsxTextCell{columns[j].header}, 1);
        } else {
            const auto& cells = placed.section->rows[static_cast<std::size_t>(placed.dataRow)].cells;
            for (std::size_t j = 0; j < cells.size(); ++j)
                cellXml(xml, letters[j], row, cells[j], styleOf(columns[j].numberFormat));
        }
        xml << "</row>";
    }
    xml << "</sheetData>";
    // The range runs from the header to the last data row: 3 columns and 3 data rows at row 5 give
    // A5:C8. The subtraction is sound because each section has at least one column.
    if (autoFilter) {
        xml << "<autoFilter ref=\"A" << autoFilter->first << ":" << letters[static_cast<std::size_t>(autoFilterColumns - 1)]
            << autoFilter->second << "\"/>";
    }
    xml << "</worksheet>";
    return xml.take();
}

}  // namespace

// Takes the letters from the right, in a base 26 that has no zero digit, hence the n - 1 in both
// steps. For 28, 27 % 26 = 1 gives B and 27 / 26 = 1 gives A, so AB; for 52, 51 % 26 = 25 gives Z
// and again A, so AZ. Zero and negative columns give an empty text.
QString xlsxColumnName(std::int64_t column) {
    QString letters;
    for (std::int64_t n = column; n >= 1; n = (n - 1) / 26)
        letters.prepend(QChar(static_cast<char16_t>(u'A' + (n - 1) % 26)));
    return letters;
}

void XlsxOpenXmlWriter::validate(const XlsxWorkbook& workbook) {
    if (workbook.worksheets.empty()) invalid(u"A workbook must contain at least one worksheet."_s);
    validateText(workbook.creator, u"Workbook creator"_s);
    validateText(workbook.application, u"Workbook application"_s);
    // Names are compared in lower case because Excel treats "Data" and "data" as the same sheet
    // name.
    std::vector<QString> lowerNames;
    lowerNames.reserve(workbook.worksheets.size());
    for (const XlsxWorksheet& worksheet : workbook.worksheets) {
        validateWorksheetName(worksheet.name);
        QString lower = worksheet.name.toLower();
        if (std::find(lowerNames.begin(), lowerNames.end(), lower) != lowerNames.end())
            invalid(u"Worksheet names must be unique: \""_s + worksheet.name + u"\"."_s);
        lowerNames.push_back(std::move(lower));
        validateSections(worksheet);
    }
}

QByteArray XlsxOpenXmlWriter::write(const XlsxWorkbook& workbook) {
    // Has to come before any builder runs, since they index and encode on the strength of these
    // checks.
    validate(workbook);
    std::vector<ProjectZipEntryToWrite> entries;
    // Seven parts are fixed; each worksheet adds one.
    entries.reserve(7 + workbook.worksheets.size());
    entries.push_back({u"[Content_Types].xml"_s, contentTypes(workbook)});
    entries.push_back({u"_rels/.rels"_s, packageRelationshipsPart()});
    entries.push_back({u"docProps/core.xml"_s, coreProperties(workbook)});
    entries.push_back({u"docProps/app.xml"_s, appProperties(workbook)});
    entries.push_back({u"xl/workbook.xml"_s, workbookPart(workbook)});
    entries.push_back({u"xl/_rels/workbook.xml.rels"_s, workbookRelationships(workbook)});
    // The same test decides whether style 3 exists, so a cell with the precise format always finds
    // its entry.
    entries.push_back({u"xl/styles.xml"_s, styles(hasPreciseNumberFormat(workbook))});
    for (std::size_t i = 0; i < workbook.worksheets.size(); ++i)
        entries.push_back({u"xl/"_s + QString::fromLatin1(sheetPartName(i)), worksheetPart(workbook.worksheets[i])});
    return writeProjectZipArchive(entries, {.madeBy = ZipMadeBy::msDos});
}

}  // namespace veltrion
