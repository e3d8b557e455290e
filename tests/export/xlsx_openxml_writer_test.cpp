/*
 * Checks the workbook writer from four sides: the messages with which it refuses a workbook, the
 * exact bytes of the XML parts, the ZIP records as Python reads them, and the result of opening
 * the file in LibreOffice. Two builders supply small valid workbooks, which the tests then edit to
 * break or stretch a single rule. The written bytes are read back through the ZIP reader and
 * compared with literal XML, so a deliberate change to the output has to be made in those literals
 * too.
 */
#include "export/xlsx_openxml_writer.h"

#include "export/xlsx_test_support.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using namespace testing_support;

// The header takes startRow itself and the data rows follow it, so a section covers startRow to
// startRow + rows: sheetSection(1, 2, 10) fills rows 1 to 11. Headers count from H1, and the data
// cells start out blank for the tests to overwrite.
XlsxTableSection sheetSection(std::int64_t startRow, int columns, int rows,
                         XlsxNumberFormat format = XlsxNumberFormat::general, double width = 10) {
    XlsxTableSection result{startRow, {}, {}, false};
    for (int c = 0; c < columns; ++c) result.columns.push_back({u"H%1"_s.arg(c + 1), width, format});
    for (int r = 0; r < rows; ++r) result.rows.push_back({std::vector<XlsxCell>(columns, XlsxBlankCell{})});
    return result;
}

// By default the sheet has a header in row 1 and one blank data row of two columns, which passes
// validation as it stands. The trailing 1 freezes the pane below row 1; the byte comparison
// further down shows that 0 leaves the pane out.
XlsxWorkbook oneSheet(std::vector<XlsxTableSection> sections = {sheetSection(1, 2, 1)}) {
    return XlsxWorkbook{{XlsxWorksheet{u"Data"_s, std::move(sections), 1}}, u"Veltrion"_s, u"Veltrion"_s};
}

// Turns the outcome of a write into a string that can be compared: the message of a refusal, or a
// null string on success. Exceptions of another type pass through and fail the test.
QString validationMessage(const XlsxWorkbook& workbook) {
    try {
        XlsxOpenXmlWriter::write(workbook);
    } catch (const XlsxValidationException& error) {
        return error.message();
    }
    return {};
}

// Each entry starts from a valid workbook and makes one edit, so the expected message can be tied
// to that edit. The second table holds values just inside the limits, which have to be accepted.
TEST(XlsxOpenXmlWriterTest, ValidationRulesAndMessages) {
    using Edit = std::function<void(XlsxWorkbook&)>;
    // The explicit reference return types matter here: with a deduced type both lambdas would
    // return copies, and the edits would never reach the workbook.
    const auto sheet = [](XlsxWorkbook& w) -> XlsxWorksheet& { return w.worksheets[0]; };
    // The first data cell, A2 in the finished sheet; the header is not among the rows.
    const auto cell = [](XlsxWorkbook& w) -> XlsxCell& { return w.worksheets[0].sections[0].rows[0].cells[0]; };
    QString controlAt5 = u"Hello"_s;
    // "Hello" fills indices 0 to 4, so the control character lands at index 5, the position the
    // expected message names.
    controlAt5 += QChar(1);
    // A high surrogate as the last unit, with no low surrogate to complete the pair.
    const QString loneHigh = u"ab"_s + QChar(0xD83D);
    // Several entries sit one step past a limit. A name of 31 letters plus a slash breaks two
    // rules, and the length message has to win. A header at row 1048575 with two data rows would
    // end at 1048577, one past the last row, 1048576. A section at rows 1 to 11 collides with a
    // header at row 11. In "overlap below" the later section is the upper one: it covers rows 5 to
    // 20 and meets the header at row 20, so the order in which sections are listed must not
    // matter.
    const struct {
        const char* what;
        Edit edit;
        QString message;
    } cases[] = {
        {"no sheets", [](XlsxWorkbook& w) { w.worksheets.clear(); },
         u"A workbook must contain at least one worksheet."_s},
        {"creator", [](XlsxWorkbook& w) { w.creator = QString(QChar(0xFFFE)); },
         u"Workbook creator contains an XML-invalid character at UTF-16 index 0."_s},
        {"application", [](XlsxWorkbook& w) { w.application = QString(QChar(0xDC00)); },
         u"Workbook application contains an unpaired UTF-16 surrogate."_s},
        {"empty name", [&](XlsxWorkbook& w) { sheet(w).name.clear(); },
         u"Worksheet names must contain 1 to 31 characters."_s},
        {"32 units, forbidden too", [&](XlsxWorkbook& w) { sheet(w).name = QString(31, u'a') + u'/'; },
         u"Worksheet names must contain 1 to 31 characters."_s},
        {"slash", [&](XlsxWorkbook& w) { sheet(w).name = u"A/B"_s; },
         u"Worksheet name contains a forbidden character: \"A/B\"."_s},
        {"bracket", [&](XlsxWorkbook& w) { sheet(w).name = u"[x"_s; },
         u"Worksheet name contains a forbidden character: \"[x\"."_s},
        {"colon", [&](XlsxWorkbook& w) { sheet(w).name = u"a:b"_s; },
         u"Worksheet name contains a forbidden character: \"a:b\"."_s},
        {"apostrophe", [&](XlsxWorkbook& w) { sheet(w).name = u"x'"_s; },
         u"Worksheet names must not start or end with an apostrophe."_s},
        {"duplicate", [&](XlsxWorkbook& w) { w.worksheets.push_back(XlsxWorksheet{u"DATA"_s, {}, 1}); },
         u"Worksheet names must be unique: \"DATA\"."_s},
        {"duplicate beyond ASCII",
         [&](XlsxWorkbook& w) {
             // The two names differ only in case, including the umlaut, so a comparison that folds
             // ASCII letters alone would miss the clash. The message quotes the second name as it
             // was spelled.
             sheet(w).name = u"Ärger"_s;
             w.worksheets.push_back(XlsxWorksheet{u"äRGER"_s, {}, 1});
         },
         u"Worksheet names must be unique: \"äRGER\"."_s},
        {"row 0", [&](XlsxWorkbook& w) { sheet(w).sections[0].startRow = 0; },
         u"Table positions use one-based positive coordinates."_s},
        {"no columns", [&](XlsxWorkbook& w) { sheet(w).sections = {XlsxTableSection{1, {}, {}, false}}; },
         u"A table section must contain at least one column."_s},
        {"16385 columns", [&](XlsxWorkbook& w) { sheet(w).sections = {sheetSection(1, 16385, 0)}; },
         u"A table section exceeds Excel worksheet limits."_s},
        {"two rows at 1048575", [&](XlsxWorkbook& w) { sheet(w).sections = {sheetSection(1048575, 1, 2)}; },
         u"A table section exceeds Excel worksheet limits."_s},
        {"row at the 64-bit end",
         [&](XlsxWorkbook& w) { sheet(w).sections[0].startRow = std::numeric_limits<std::int64_t>::max(); },
         u"A table section exceeds Excel worksheet limits."_s},
        {"overlap", [&](XlsxWorkbook& w) { sheet(w).sections = {sheetSection(1, 2, 10), sheetSection(11, 2, 0)}; },
         u"Table sections must not overlap."_s},
        {"overlap below", [&](XlsxWorkbook& w) { sheet(w).sections = {sheetSection(20, 2, 1), sheetSection(5, 1, 15)}; },
         u"Table sections must not overlap."_s},
        {"two filters",
         [&](XlsxWorkbook& w) {
             // Rows 1 to 2 and 5 to 6 are apart, so the overlap rule stays satisfied and the
             // second filter is the only thing wrong.
             sheet(w).sections = {sheetSection(1, 2, 1), sheetSection(5, 2, 1)};
             sheet(w).sections[0].autoFilter = sheet(w).sections[1].autoFilter = true;
         },
         u"A worksheet may contain only one AutoFilter range."_s},
        {"header text", [&](XlsxWorkbook& w) { sheet(w).sections[0].columns[1].header = QString(QChar(0xFFFF)); },
         u"Column header contains an XML-invalid character at UTF-16 index 0."_s},
        {"width 0", [&](XlsxWorkbook& w) { sheet(w).sections[0].columns[0].width = 0; },
         u"Column width must be finite and between 0 and 255."_s},
        {"width 255.5", [&](XlsxWorkbook& w) { sheet(w).sections[0].columns[0].width = 255.5; },
         u"Column width must be finite and between 0 and 255."_s},
        {"width NaN",
         [&](XlsxWorkbook& w) { sheet(w).sections[0].columns[0].width = std::numeric_limits<double>::quiet_NaN(); },
         u"Column width must be finite and between 0 and 255."_s},
        {"conflicting widths",
         [&](XlsxWorkbook& w) {
             // Widths belong to the whole worksheet column, so sections stacked above each other
             // have to agree on them even though their rows are apart.
             sheet(w).sections = {sheetSection(1, 3, 1, XlsxNumberFormat::general, 14),
                                  sheetSection(10, 3, 1, XlsxNumberFormat::general, 14)};
             // Index 2 is the third column: 14 above against 16 here. The message counts columns
             // from one.
             sheet(w).sections[1].columns[2].width = 16;
         },
         u"Worksheet column 3 has conflicting widths."_s},
        {"cell count", [&](XlsxWorkbook& w) { sheet(w).sections[0].rows[0].cells.pop_back(); },
         u"Every table row must have exactly one cell per column."_s},
        {"control at 5", [&](XlsxWorkbook& w) { cell(w) = XlsxTextCell{controlAt5}; },
         u"Cell text contains an XML-invalid character at UTF-16 index 5."_s},
        {"lone high surrogate", [&](XlsxWorkbook& w) { cell(w) = XlsxTextCell{loneHigh}; },
         u"Cell text contains an unpaired UTF-16 surrogate."_s},
        {"too long", [&](XlsxWorkbook& w) { cell(w) = XlsxTextCell{QString(32768, u'x')}; },
         u"Cell text exceeds the 32767 character limit."_s},
        {"NaN", [&](XlsxWorkbook& w) { cell(w) = XlsxDoubleCell{std::numeric_limits<double>::quiet_NaN()}; },
         u"Double cells must not contain NaN or infinity."_s},
        {"infinity", [&](XlsxWorkbook& w) { cell(w) = XlsxDoubleCell{-std::numeric_limits<double>::infinity()}; },
         u"Double cells must not contain NaN or infinity."_s},
    };
    for (const auto& test : cases) {
        // A new workbook for each entry keeps one edit from leaking into the next.
        XlsxWorkbook workbook = oneSheet();
        test.edit(workbook);
        EXPECT_EQ(validationMessage(workbook), test.message) << test.what;
    }

    // The near side of the same limits: rows 1 to 11 followed directly by a header at row 12, and
    // a header at 1048575 whose single data row ends exactly on 1048576.
    const struct {
        const char* what;
        Edit edit;
    } valid[] = {
        {"adjacent sections", [&](XlsxWorkbook& w) { sheet(w).sections = {sheetSection(1, 2, 10), sheetSection(12, 2, 0)}; }},
        {"16384 columns", [&](XlsxWorkbook& w) { sheet(w).sections = {sheetSection(1, 16384, 0)}; }},
        {"one row at 1048575", [&](XlsxWorkbook& w) { sheet(w).sections = {sheetSection(1048575, 1, 1)}; }},
        {"widths 255 and 0.5",
         [&](XlsxWorkbook& w) {
             // The upper bound is included and the lower one is not: 255 passes here, while 0 is
             // refused above.
             sheet(w).sections[0].columns[0].width = 255;
             sheet(w).sections[0].columns[1].width = 0.5;
         }},
        {"R&D and an emoji",
         [&](XlsxWorkbook& w) {
             // An ampersand is allowed in a sheet name; it is escaped in the XML and not refused.
             sheet(w).name = u"R&D"_s;
             // The emoji lies beyond U+FFFF and takes two UTF-16 units, so the surrogate check has
             // to accept a complete pair while refusing a lone half.
             cell(w) = XlsxTextCell{u"plug \U0001F50C"_s};
         }},
        {"no sections", [&](XlsxWorkbook& w) { sheet(w).sections.clear(); }},
        {"31 units", [&](XlsxWorkbook& w) { sheet(w).name = QString(31, u'a'); }},
        {"integers and blanks", [&](XlsxWorkbook& w) { cell(w) = XlsxIntegerCell{std::numeric_limits<std::int64_t>::min()}; }},
    };
    for (const auto& test : valid) {
        XlsxWorkbook workbook = oneSheet();
        test.edit(workbook);
        EXPECT_EQ(validationMessage(workbook), QString()) << test.what;
    }
    EXPECT_EQ(XlsxValidationException(u"m"_s).toString(), u"XlsxValidationException: m"_s);
}

// Letters work as base 26 with digits 1 to 26 and no zero, so Z is followed by AA. 703 is 676 + 26
// + 1, hence AAA; the last column, 16384, is 24 * 676 + 6 * 26 + 4, hence XFD.
TEST(XlsxOpenXmlWriterTest, ColumnLetters) {
    for (const auto& [column, letters] : std::vector<std::pair<int, QString>>{
             {1, u"A"_s}, {26, u"Z"_s}, {27, u"AA"_s}, {52, u"AZ"_s}, {703, u"AAA"_s}, {16384, u"XFD"_s}})
        EXPECT_EQ(xlsxColumnName(column), letters) << column;
}

TEST(XlsxOpenXmlWriterTest, WritesThePartsInOrderCompactAndToTheByte) {
    // A header and three data rows in two columns, which makes the filter range A1:B4.
    XlsxTableSection table{1,
                           {{u"Name"_s, 24, XlsxNumberFormat::general}, {u"Length"_s, 12.5, XlsxNumberFormat::decimal}},
                           {},
                           true};
    // Covers all five characters with predefined XML entities, and leading and trailing spaces,
    // which xml:space="preserve" keeps. The number is stored with all its digits; the decimal
    // format affects only how it is displayed.
    table.rows.push_back({{XlsxTextCell{u" a<b> & \"c\" 'd' "_s}, XlsxDoubleCell{39.37007874015748}}});
    // Empty text and a blank cell are different things: the first is still written as an inline
    // string, the second as a bare cell carrying only its column's style.
    table.rows.push_back({{XlsxTextCell{QString()}, XlsxBlankCell{}}});
    table.rows.push_back({{XlsxIntegerCell{-42}, XlsxDoubleCell{1e-7}}});
    // The second sheet has no sections and no frozen row, so it should come out without a pane,
    // without column widths and with empty sheet data.
    XlsxWorkbook workbook{{XlsxWorksheet{u"R&D"_s, {table}, 1}, XlsxWorksheet{u"Empty"_s, {}, 0}},
                          u"Me & you"_s,
                          u"Veltrion"_s};
    const QByteArray bytes = XlsxOpenXmlWriter::write(workbook);
    // Two writes of one workbook must give identical bytes, so nothing like the current time may
    // get into the package.
    EXPECT_EQ(bytes, XlsxOpenXmlWriter::write(workbook));

    // Entry order is checked on the archive itself, because the map that xlsxEntries returns is
    // sorted by name.
    const ProjectZipArchive archive(bytes);
    QStringList names;
    for (const ProjectZipEntry& entry : archive.entries()) {
        names += entry.name;
        EXPECT_EQ(entry.compressionMethod, zipMethodDeflated);
    }
    EXPECT_EQ(names, (QStringList{u"[Content_Types].xml"_s, u"_rels/.rels"_s, u"docProps/core.xml"_s,
                                  u"docProps/app.xml"_s, u"xl/workbook.xml"_s, u"xl/_rels/workbook.xml.rels"_s,
                                  u"xl/styles.xml"_s, u"xl/worksheets/sheet1.xml"_s, u"xl/worksheets/sheet2.xml"_s}));
    const auto entries = xlsxEntries(bytes);
    const QByteArray declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    for (const auto& [name, content] : entries) {
        EXPECT_TRUE(content.startsWith(declaration + '<')) << name.toStdString();
        EXPECT_FALSE(content.contains("\n")) << name.toStdString();
    }
    // Style 1 marks header cells and style 2 the decimal column, while cells of the general column
    // carry no style attribute. The elements follow the order the spreadsheet schema prescribes,
    // with the filter after the sheet data.
    EXPECT_EQ(entries.at(u"xl/worksheets/sheet1.xml"_s),
              declaration +
                  R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                  R"(<sheetViews><sheetView workbookViewId="0"><pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>)"
                  R"(<cols><col min="1" max="1" width="24.0" customWidth="1"/><col min="2" max="2" width="12.5" customWidth="1"/></cols>)"
                  R"(<sheetData>)"
                  R"(<row r="1"><c r="A1" t="inlineStr" s="1"><is><t xml:space="preserve">Name</t></is></c><c r="B1" t="inlineStr" s="1"><is><t xml:space="preserve">Length</t></is></c></row>)"
                  R"(<row r="2"><c r="A2" t="inlineStr"><is><t xml:space="preserve"> a&lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; </t></is></c><c r="B2" t="n" s="2"><v>39.37007874015748</v></c></row>)"
                  R"(<row r="3"><c r="A3" t="inlineStr"><is><t xml:space="preserve"></t></is></c><c r="B3" s="2"/></row>)"
                  R"(<row r="4"><c r="A4" t="n"><v>-42</v></c><c r="B4" t="n" s="2"><v>1e-7</v></c></row>)"
                  R"(</sheetData><autoFilter ref="A1:B4"/></worksheet>)");
    EXPECT_EQ(entries.at(u"xl/worksheets/sheet2.xml"_s),
              declaration +
                  R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                  R"(<sheetViews><sheetView workbookViewId="0"/></sheetViews><sheetData></sheetData></worksheet>)");
    EXPECT_EQ(entries.at(u"xl/workbook.xml"_s),
              declaration +
                  R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                  R"(<bookViews><workbookView/></bookViews><sheets><sheet name="R&amp;D" sheetId="1" r:id="rId1"/><sheet name="Empty" sheetId="2" r:id="rId2"/></sheets></workbook>)");
    // The sheets take the first ids in workbook order and the styles part the next one. The ids of
    // the sheets have to match the r:id values in the workbook part above.
    EXPECT_EQ(entries.at(u"xl/_rels/workbook.xml.rels"_s),
              declaration +
                  R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                  R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
                  R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/>)"
                  R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)");
    EXPECT_EQ(entries.at(u"docProps/core.xml"_s),
              declaration +
                  R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/">)"
                  R"(<dc:creator>Me &amp; you</dc:creator></cp:coreProperties>)");
    EXPECT_TRUE(entries.at(u"docProps/app.xml"_s)
                    .contains(R"(<Application>Veltrion</Application><TitlesOfParts><vt:vector size="2" baseType="lpstr"><vt:lpstr>R&amp;D</vt:lpstr><vt:lpstr>Empty</vt:lpstr></vt:vector></TitlesOfParts>)"));
    const QByteArray types = entries.at(u"[Content_Types].xml"_s);
    EXPECT_LT(types.indexOf("/xl/styles.xml"), types.indexOf("/xl/worksheets/sheet1.xml"));
    EXPECT_LT(types.indexOf("/xl/worksheets/sheet2.xml"), types.indexOf("/docProps/core.xml"));
}

TEST(XlsxOpenXmlWriterTest, PreciseFormatOnlyWhenAColumnUsesIt) {
    const auto stylesOf = [](const XlsxWorkbook& workbook) {
        // The deduced return type copies the bytes out before the temporary map is destroyed;
        // returning a reference would leave it dangling.
        return xlsxEntries(XlsxOpenXmlWriter::write(workbook)).at(u"xl/styles.xml"_s);
    };
    // Without a precise column there is one custom number format and three cell styles: default,
    // header and decimal.
    const QByteArray plain = stylesOf(oneSheet({sheetSection(1, 2, 1, XlsxNumberFormat::decimal)}));
    EXPECT_TRUE(plain.contains(R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="0.###"/></numFmts>)"));
    EXPECT_TRUE(plain.contains(R"(<cellXfs count="3">)"));
    EXPECT_FALSE(plain.contains("165"));

    XlsxWorkbook precise = oneSheet({sheetSection(1, 2, 1)});
    // The precise column is on the second sheet and has no data rows, so the writer has to look at
    // the columns of every sheet and not at cells or the first sheet alone.
    precise.worksheets.push_back(XlsxWorksheet{u"Other"_s, {sheetSection(1, 1, 0, XlsxNumberFormat::preciseDecimal)}, 1});
    const QByteArray withPrecise = stylesOf(precise);
    EXPECT_TRUE(withPrecise.contains(
        R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="0.###"/><numFmt numFmtId="165" formatCode="0.###############"/></numFmts>)"));
    // Cells refer to these entries by position. The precise style comes last, so indices 0 to 2
    // mean the same whether or not it is present.
    EXPECT_TRUE(withPrecise.contains(
        R"(<cellXfs count="4">)"
        R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
        R"(<xf numFmtId="0" fontId="1" fillId="2" borderId="0" xfId="0" applyFont="1" applyFill="1" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf>)"
        R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
        R"(<xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>)"));
}

TEST(XlsxOpenXmlWriterTest, RowsInRowOrderAndFilterOfAHeaderOnlySection) {
    // Header in row 8 and its data in row 9. This section is passed first although it lies lower
    // on the sheet, so the writer has to sort by row.
    XlsxTableSection lower = sheetSection(8, 1, 1);
    lower.rows[0].cells[0] = XlsxDoubleCell{1.5e21};
    // Nine columns and no data rows: the filter covers the header alone, A1:I1, and no row 2 is
    // written.
    XlsxTableSection upper = sheetSection(1, 9, 0);
    upper.autoFilter = true;
    const QByteArray sheet =
        xlsxEntries(XlsxOpenXmlWriter::write(oneSheet({lower, upper}))).at(u"xl/worksheets/sheet1.xml"_s);
    EXPECT_LT(sheet.indexOf(R"(<row r="1">)"), sheet.indexOf(R"(<row r="8">)"));
    EXPECT_TRUE(sheet.contains(R"(<row r="9"><c r="A9" t="n"><v>1.5e+21</v></c></row>)"));
    EXPECT_TRUE(sheet.contains(R"(<autoFilter ref="A1:I1"/>)"));
    EXPECT_FALSE(sheet.contains(R"(<row r="2">)"));
}

// Python's zipfile as an independent reader of the package's ZIP records.
TEST(XlsxOpenXmlWriterTest, ZipRecordsAsAnIndependentReaderSeesThem) {
    const QByteArray bytes = XlsxOpenXmlWriter::write(oneSheet());
    // Prints one line per entry. A failed assertion ends the script with an error, and the helper
    // then returns the error text in place of the listing, so the checks below fail and show it.
    const auto result = runPythonReader(bytes, uR"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.comment == b''
    for i in z.infolist():
        print(i.filename, i.date_time, i.compress_type, hex(i.flag_bits & 0x800), i.create_system,
              i.create_version, i.extract_version, oct(i.external_attr >> 16), i.is_dir())
    assert z.testzip() is None
)"_s);
    ASSERT_TRUE(result.has_value()) << "python3 missing";
    const QStringList lines = result->trimmed().split(u'\n');
    // Seven fixed parts plus one worksheet. This has to stop the test on a mismatch, since the
    // lines are indexed next.
    ASSERT_EQ(lines.size(), 8) << result->toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"[Content_Types].xml "_s));
    EXPECT_TRUE(lines[7].startsWith(u"xl/worksheets/sheet1.xml "_s));
    // In order: the fixed date 1980-01-01, the earliest a ZIP record can hold; method 8, deflate;
    // the flag for UTF-8 names; system 0; version 2.0 as both creator and requirement; file mode
    // 0644 from the upper half of the external attributes; and not a directory.
    for (const QString& line : lines)
        EXPECT_TRUE(line.endsWith(u" (1980, 1, 1, 0, 0, 0) 8 0x800 0 20 20 0o644 False"_s)) << line.toStdString();
}

// A spreadsheet program opens the file: LibreOffice, where it is installed,
// converts the first sheet to CSV. The filter options are spelled out (comma,
// double quote, UTF-8, cells as shown), since the defaults differ between
// versions: 7.4 writes Latin-1 and numbers without their format.
TEST(XlsxOpenXmlWriterTest, LibreOfficeOpensTheWorkbook) {
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    XlsxTableSection table = sheetSection(1, 2, 1, XlsxNumberFormat::decimal);
    // The text sits in a decimal column and must still come out as text. The number must show
    // three decimals, 12.3456 becoming 12.346, which proves that the style reached the cell.
    table.rows[0].cells = {XlsxTextCell{u"Länge"_s}, XlsxDoubleCell{12.3456}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(u"book.xlsx"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(XlsxOpenXmlWriter::write(oneSheet({table})));
    // Closing flushes the buffered bytes, so the other process finds a complete file.
    file.close();
    QProcess process;
    // Numbers are shown with the locale's decimal point: the neutral one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    environment.insert(u"LANG"_s, u"C.UTF-8"_s);
    process.setProcessEnvironment(environment);
    // A profile inside the temporary folder keeps the run apart from the user's own settings and
    // from an instance already open. In the filter options 44 and 34 are the character codes of
    // the comma and the double quote.
    process.start(soffice, {u"-env:UserInstallation=file://"_s + dir.filePath(u"profile"_s), u"--headless"_s,
                            u"--convert-to"_s, u"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"_s,
                            u"--outdir"_s, dir.path(), file.fileName()});
    // Two minutes in place of Qt's default of 30 seconds, as a start with an empty profile can be
    // slow. The result is also false if the program could not be started.
    ASSERT_TRUE(process.waitForFinished(120000));
    // The converter keeps the base name, so book.xlsx becomes book.csv in the output folder.
    QFile csv(dir.filePath(u"book.csv"_s));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(csv.readAll()).trimmed(), u"H1,H2\nLänge,12.346"_s);
}

}  // namespace
}  // namespace veltrion
