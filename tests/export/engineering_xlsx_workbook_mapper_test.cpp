/*
 * Checks the mapping from a cable project to an Excel workbook at three depths: the cell objects
 * in memory, the written bytes read back by openpyxl, and a sheet as LibreOffice lays it out. The
 * project tests get their workbook from mapped(), which takes the snapshot and runs the mapper on
 * it. Sheets, sections, rows and cells are addressed by index, so a change in their order affects
 * many expectations. A section's rows leave out its header: in a section that starts at sheet row
 * 1, rows[i] is sheet row i + 2.
 */
#include "export/engineering_xlsx_workbook_mapper.h"

#include "export/excel_export_service.h"
#include "export/xlsx_openxml_writer.h"
#include "export/xlsx_test_support.h"
#include "l10n/app_localizations_de.h"
#include "large_project_generator.h"
#include "models/cable_project.h"
#include "models/project_fixtures.h"
#include "support/german_export_texts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using namespace testing_support;

XlsxWorkbook mapped(const CableProject& project, LengthDisplaySystem lengthSystem,
                    const ExportTextCatalog& texts = ExportTextCatalog::english(),
                    WireGaugeDisplaySystem gaugeSystem = WireGaugeDisplaySystem::metric) {
    // The mapper needs both the snapshot and the project it was built from, so the two must
    // describe the same state. The text catalogue goes to the mapper alone, which is where the
    // language of the sheet is decided.
    const auto snapshot = EngineeringExportSnapshotBuilder::buildWithTexts(project);
    return EngineeringXlsxWorkbookMapper::buildWorkbook(*snapshot, lengthSystem, project, texts, gaugeSystem);
}

// Returning a marker instead of throwing turns a wrong cell type into a readable comparison
// failure, and keeps a blank cell apart from a text cell that is empty.
QString textOf(const XlsxCell& cell) {
    if (const auto* text = std::get_if<XlsxTextCell>(&cell)) return text->value;
    return u"<not text>"_s;
}

TEST(EngineeringXlsxWorkbookMapperTest, FourSheetsWithTheirSections) {
    auto project = fixtureProject({.wireCount = 3, .connectorA = true, .singleWireCount = 2});
    project->documentMetadata.documentStatus = u"Released"_s;
    // The title is emptied on purpose: its row must remain, with a blank value cell, so that the
    // rows after it keep their positions.
    project->documentMetadata.title = QString();
    const XlsxWorkbook workbook = mapped(*project, LengthDisplaySystem::metric);
    EXPECT_EQ(workbook.creator, u"Veltrion"_s);
    EXPECT_EQ(workbook.application, u"Veltrion"_s);
    ASSERT_EQ(workbook.worksheets.size(), 4u);
    QStringList names;
    for (const XlsxWorksheet& sheet : workbook.worksheets) {
        names += sheet.name;
        EXPECT_EQ(sheet.frozenRows, 1);
        ASSERT_FALSE(sheet.sections.empty());
        EXPECT_EQ(sheet.sections[0].startRow, 1);
        // A worksheet can carry a single sheet-level filter, so it goes to the first section and
        // later sections must leave theirs off.
        for (std::size_t i = 0; i < sheet.sections.size(); ++i) EXPECT_EQ(sheet.sections[i].autoFilter, i == 0);
    }
    EXPECT_EQ(names, (QStringList{u"Project Info"_s, u"Wiring Table"_s, u"Cut List"_s, u"Parts List"_s}));

    const XlsxTableSection& info = workbook.worksheets[0].sections[0];
    ASSERT_EQ(info.rows.size(), 17u);
    EXPECT_EQ(textOf(info.rows[5].cells[0]), u"Status"_s);
    EXPECT_EQ(textOf(info.rows[5].cells[1]), u"Released"_s);
    EXPECT_TRUE(std::holds_alternative<XlsxBlankCell>(info.rows[2].cells[1]));  // empty title
    // Row 10 holds the units and row 11 the scale; rows 12 and 13 count the cable runs and the
    // individual wires of the fixture. The label test below spells out the full order.
    EXPECT_EQ(textOf(info.rows[10].cells[1]), u"mm"_s);
    EXPECT_EQ(textOf(info.rows[11].cells[1]), u"NTS"_s);
    EXPECT_EQ(std::get<XlsxIntegerCell>(info.rows[12].cells[1]).value, 1);
    EXPECT_EQ(std::get<XlsxIntegerCell>(info.rows[13].cells[1]).value, 2);

    // No splices, shields or unresolved references: one wiring section.
    EXPECT_EQ(workbook.worksheets[1].sections.size(), 1u);
    // Three cores and two individual wires give the five rows.
    EXPECT_EQ(workbook.worksheets[1].sections[0].rows.size(), 5u);

    const auto& cutSections = workbook.worksheets[2].sections;
    ASSERT_EQ(cutSections.size(), 2u);
    // Start rows count from 1 and point at the header. With 4 rows the first section ends at sheet
    // row 5 and the second starts at row 8, which leaves rows 6 and 7 empty between them.
    EXPECT_EQ(cutSections[1].startRow, static_cast<std::int64_t>(cutSections[0].rows.size()) + 4);
    EXPECT_EQ(cutSections[0].columns[3].numberFormat, XlsxNumberFormat::decimal);
    // Side A rows of every conductor first, then the side B rows.
    QStringList sides;
    for (const XlsxRow& row : cutSections[1].rows) sides += textOf(row.cells[1]);
    const auto firstB = sides.indexOf(u"B"_s);
    // With no side B row, indexOf returns -1 and there is no order to check. Otherwise everything
    // from the first B onwards must be B, so a later A row would fail.
    if (firstB >= 0) {
        for (qsizetype i = firstB; i < sides.size(); ++i) EXPECT_EQ(sides[i], u"B"_s);
    }

    const auto& parts = workbook.worksheets[3].sections;
    ASSERT_EQ(parts.size(), 1u);  // no custom fields
    ASSERT_FALSE(parts[0].rows.empty());
    EXPECT_EQ(parts[0].columns.size(), 13u);
    EXPECT_EQ(std::get<XlsxIntegerCell>(parts[0].rows[0].cells[0]).value, 1);
    // These cells must be truly blank and not text cells holding an empty string.
    for (int position = 3; position <= 8; ++position)
        EXPECT_TRUE(std::holds_alternative<XlsxBlankCell>(parts[0].rows[0].cells[position])) << position;

    // The writer also has to accept the mapped workbook, which the checks on the cell objects
    // alone would not show.
    EXPECT_NO_THROW(XlsxOpenXmlWriter::write(workbook));
}

TEST(EngineeringXlsxWorkbookMapperTest, ProjectInfoLabelsInBothLanguages) {
    const auto project = fixtureProject({.wireCount = 2});
    // The lists are compared as a whole, so they fix the order of the rows as well as their
    // wording.
    const QStringList englishLabels{u"Company name"_s, u"Legal owner"_s,     u"Title"_s,
                              u"Document number"_s, u"Revision"_s,    u"Status"_s,
                              u"Document type"_s, u"Drawn by"_s,      u"Approved by"_s,
                              u"Issue date"_s,    u"Units"_s,         u"Scale"_s,
                              u"Cable runs"_s,    u"Individual wires"_s, u"General notes"_s,
                              u"Manufacturing notes"_s, u"Test specification"_s};
    const QStringList germanLabels{u"Firmenname"_s,   u"Rechtsinhaber"_s,   u"Titel"_s,
                             u"Dokumentnummer"_s, u"Revision"_s,      u"Status"_s,
                             u"Dokumenttyp"_s,  u"Erstellt von"_s,    u"Freigegeben von"_s,
                             u"Ausgabedatum"_s, u"Einheiten"_s,       u"Maßstab"_s,
                             u"Kabelläufe"_s,   u"Einzelleitungen"_s, u"Allgemeine Hinweise"_s,
                             u"Fertigungshinweise"_s, u"Testspezifikation"_s};
    for (const bool inGerman : {false, true}) {
        // Adds the loop value to failure messages, since both languages run through the same
        // assertion.
        SCOPED_TRACE(inGerman);
        const XlsxWorkbook workbook =
            mapped(*project, LengthDisplaySystem::metric, inGerman ? german() : ExportTextCatalog::english());
        QStringList labels;
        for (const XlsxRow& row : workbook.worksheets[0].sections[0].rows) labels += textOf(row.cells[0]);
        EXPECT_EQ(labels, inGerman ? germanLabels : englishLabels);
    }
}

TEST(EngineeringXlsxWorkbookMapperTest, ImperialLengthsAreInchesWithFifteenDecimals) {
    const auto project = fixtureProject({.wireCount = 2});
    const XlsxWorkbook metric = mapped(*project, LengthDisplaySystem::metric);
    const XlsxWorkbook imperial = mapped(*project, LengthDisplaySystem::imperial);
    // Sheet 2 is the cut list; its cell 3 holds the length and cell 4 the unit.
    const XlsxTableSection& metricCuts = metric.worksheets[2].sections[0];
    const XlsxTableSection& imperialCuts = imperial.worksheets[2].sections[0];
    ASSERT_FALSE(metricCuts.rows.empty());
    EXPECT_EQ(imperialCuts.columns[3].numberFormat, XlsxNumberFormat::preciseDecimal);
    EXPECT_EQ(textOf(imperial.worksheets[0].sections[0].rows[10].cells[1]), u"in"_s);
    EXPECT_EQ(textOf(imperialCuts.rows[0].cells[4]), u"in"_s);
    // The inch value is the metric one divided by 25.4 and is not rounded here, unlike the
    // quantities in the parts list. EXPECT_DOUBLE_EQ allows for the last bits of the division.
    EXPECT_DOUBLE_EQ(std::get<XlsxDoubleCell>(imperialCuts.rows[0].cells[3]).value,
                     std::get<XlsxDoubleCell>(metricCuts.rows[0].cells[3]).value / 25.4);
}

// Parts-list quantities in inches are rounded as the PDF's parts list shows
// them, and read whole at their column's width: read back by openpyxl, and
// as LibreOffice lays the sheet out (an unrounded 98.4251968503937 showed
// "###" there).
TEST(EngineeringXlsxWorkbookMapperTest, QuantitiesInInchesAreRoundedAsThePdfShowsThem) {
    // 2500 mm divided by 25.4 is 98.4251968503937 inches, which must be stored as 98.43. The
    // metric quantity stays at 2500.
    const auto project = CableProject::fromCableRuns({fixtureRun({.lengthMm = 2500})});
    const XlsxWorkbook workbook = mapped(*project, LengthDisplaySystem::imperial);
    const XlsxTableSection& parts = workbook.worksheets[3].sections[0];
    ASSERT_EQ(textOf(parts.rows[0].cells[1]), u"Cable"_s);
    EXPECT_EQ(std::get<XlsxDoubleCell>(parts.rows[0].cells[9]).value, 98.43);
    EXPECT_EQ(std::get<XlsxDoubleCell>(mapped(*project, LengthDisplaySystem::metric)
                                           .worksheets[3]
                                           .sections[0]
                                           .rows[0]
                                           .cells[9])
                  .value,
              2500);
    const QByteArray bytes = XlsxOpenXmlWriter::write(workbook);

    // Cell J2 is the same quantity as cells[9] of rows[0]: J is the tenth column and row 1 is the
    // header. Python's repr prints the shortest text that gives the same number back, so leftover
    // digits would show up.
    const auto read = runPythonReader(bytes, uR"(
import sys
try:
    import openpyxl
except ImportError:
    sys.exit(77)
print(repr(openpyxl.load_workbook(sys.argv[1])['Parts List']['J2'].value))
)"_s);
    // Without a result from the reader just this check is passed over; the layout check below does
    // not depend on Python.
    if (read) {
        EXPECT_EQ(read->trimmed(), u"98.43"_s);
    }

    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    // The skip comes after the checks on the cell values and the openpyxl result, so those still
    // run on a machine without LibreOffice.
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(u"book.xlsx"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the buffered bytes, so LibreOffice finds the complete workbook on disk.
    file.close();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fixed locale keeps the decimal point in the output; under a German one the quantity could
    // be laid out as 98,43 and the search below would miss it.
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    environment.insert(u"LANG"_s, u"C.UTF-8"_s);
    process.setProcessEnvironment(environment);
    // The profile inside the temporary folder keeps this run apart from the user's own settings
    // and from a LibreOffice that is already open, which could otherwise take over the request.
    process.start(soffice, {u"-env:UserInstallation=file://"_s + dir.filePath(u"profile"_s), u"--headless"_s,
                            u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, dir.path(), file.fileName()});
    ASSERT_TRUE(process.waitForFinished(120000));
    // The process object can be used again because the conversion has finished. The layout option
    // keeps the columns of a row on one line, and the final dash sends the text to standard
    // output.
    process.start(u"pdftotext"_s, {u"-layout"_s, dir.filePath(u"book.pdf"_s), u"-"_s});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString laidOut = QString::fromUtf8(process.readAllStandardOutput());
    // A spreadsheet shows ### when a number does not fit its column, so finding the quantity
    // beside its unit proves that the column is wide enough.
    EXPECT_TRUE(laidOut.contains(u"98.43 in"_s)) << laidOut.toStdString();
    EXPECT_FALSE(laidOut.contains(u"###"_s)) << laidOut.toStdString();
}

// A missing or empty text becomes a blank cell, but a single space is content and stays. A missing
// length and NaN both become blank too, so no invalid number reaches the sheet. For 254 mm the
// imperial value is 254 / 25.4 = 10 exactly, and the number format follows the length system.
TEST(EngineeringXlsxWorkbookMapperTest, CellRules) {
    EXPECT_TRUE(std::holds_alternative<XlsxBlankCell>(textOrBlank(std::nullopt)));
    EXPECT_TRUE(std::holds_alternative<XlsxBlankCell>(textOrBlank(QString())));
    EXPECT_EQ(textOf(textOrBlank(u" "_s)), u" "_s);
    EXPECT_TRUE(std::holds_alternative<XlsxBlankCell>(lengthNumberOrBlank(std::nullopt, LengthDisplaySystem::metric)));
    EXPECT_TRUE(std::holds_alternative<XlsxBlankCell>(
        lengthNumberOrBlank(std::numeric_limits<double>::quiet_NaN(), LengthDisplaySystem::metric)));
    EXPECT_EQ(std::get<XlsxDoubleCell>(lengthNumberOrBlank(254.0, LengthDisplaySystem::imperial)).value, 10.0);
    EXPECT_EQ(std::get<XlsxDoubleCell>(lengthNumberOrBlank(254.0, LengthDisplaySystem::metric)).value, 254.0);
    EXPECT_EQ(lengthNumberFormat(LengthDisplaySystem::metric), XlsxNumberFormat::decimal);
    EXPECT_EQ(lengthNumberFormat(LengthDisplaySystem::imperial), XlsxNumberFormat::preciseDecimal);
}

// The benchmark project read back by openpyxl: sheets, frozen panes,
// widths, filters, sections and cell types, in both languages.
constexpr char16_t openpyxlSummary[] = uR"(
import sys
try:
    import openpyxl
except ImportError:
    sys.exit(77)
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print('SHEET', sheet.title, sheet.freeze_panes, sheet.auto_filter.ref,
          sheet.column_dimensions['A'].width, sheet.max_row)
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            if cell.style_id and cell.font.b:
                print('HEAD', cell.coordinate, cell.value)
            elif isinstance(cell.value, (int, float)):
                print('NUM', cell.coordinate, type(cell.value).__name__, repr(cell.value), cell.number_format)
)";

TEST(EngineeringXlsxWorkbookMapperTest, BenchmarkProjectReadsBackInBothLanguages) {
    // One project serves both passes, so differences between them come from the text catalogue.
    const auto project = bench::buildLargeProject();
    for (const bool inGerman : {false, true}) {
        const ExportTextCatalog texts = inGerman ? german() : ExportTextCatalog::english();
        const XlsxWorkbook workbook = mapped(*project, LengthDisplaySystem::metric, texts);
        const QByteArray bytes = XlsxOpenXmlWriter::write(workbook);
        // Mapping and writing the same project a second time must give identical bytes, so nothing
        // that varies between runs, such as the current time, may enter the file.
        EXPECT_EQ(bytes, XlsxOpenXmlWriter::write(mapped(*project, LengthDisplaySystem::metric, texts)));
        const auto summary = runPythonReader(bytes, QString::fromUtf16(openpyxlSummary));
        // A missing reader ends the whole test here, on the first pass, because everything below
        // depends on the summary.
        if (!summary) GTEST_SKIP() << "python3 with openpyxl is not installed";
        ASSERT_FALSE(summary->startsWith(u"ERROR"_s)) << summary->toStdString();
        const QStringList lines = summary->split(u'\n', Qt::SkipEmptyParts);
        QStringList sheets;
        for (const QString& line : lines)
            if (line.startsWith(u"SHEET "_s)) sheets += line;

        const auto& cutSections = workbook.worksheets[2].sections;
        const auto& parts = workbook.worksheets[3].sections;
        // The header sits at startRow and the data follows directly, so 17 rows from row 1 end at
        // row 18, the end of the filter range A1:B18.
        const auto lastRow = [](const XlsxTableSection& s) {
            return s.startRow + static_cast<std::int64_t>(s.rows.size());
        };
        ASSERT_EQ(sheets.size(), 4);
        if (inGerman) {
            // After the title come the first cell below the frozen row, the filter range, the
            // width of column A and the last used row. The filter covers the header and 17 rows,
            // and this sheet ends there as well.
            EXPECT_EQ(sheets[0], u"SHEET Projektinfo A2 A1:B18 24.0 18"_s);
            // The German pass compares the longer sheets up to their last column letter; their row
            // numbers are checked in the English pass. H, E and M stand for 8, 5 and 13 columns.
            EXPECT_TRUE(sheets[1].startsWith(u"SHEET Verdrahtungstabelle A2 A1:H"_s)) << sheets[1].toStdString();
            EXPECT_TRUE(sheets[2].startsWith(u"SHEET Zuschnittliste A2 A1:E"_s));
            EXPECT_TRUE(sheets[3].startsWith(u"SHEET Stückliste A2 A1:M"_s));
            EXPECT_TRUE(lines.contains(u"HEAD A1 Feld"_s));
            EXPECT_TRUE(lines.contains(u"HEAD A%1 Leiter"_s.arg(cutSections[1].startRow)));
        } else {
            EXPECT_EQ(sheets[0], u"SHEET Project Info A2 A1:B18 24.0 18"_s);
            // The filter stops at the end of the first section, while the last used row belongs to
            // the second, so the two numbers come from different sections.
            EXPECT_EQ(sheets[2], u"SHEET Cut List A2 A1:E%1 18.0 %2"_s.arg(lastRow(cutSections[0]))
                                     .arg(lastRow(cutSections[1])));
            EXPECT_EQ(sheets[3], u"SHEET Parts List A2 A1:M%1 8.0 %2"_s.arg(lastRow(parts[0]))
                                     .arg(lastRow(parts.back())));
            EXPECT_TRUE(lines.contains(u"HEAD A%1 Conductor"_s.arg(cutSections[1].startRow)));
            // B14 and B15 are rows 12 and 13 of the section, the counts of cable runs and
            // individual wires. They must arrive as whole numbers and not as text or decimals.
            EXPECT_TRUE(lines.contains(u"NUM B14 int 1 General"_s));  // one cable run
            EXPECT_TRUE(lines.contains(u"NUM B15 int 100 General"_s));  // single wires
        }
        // Custom fields, when the project has any, follow under their heading.
        if (parts.size() == 3) {
            // Two empty rows separate the parts from the heading, which is a section of its own;
            // the table of custom fields starts on the very next row.
            EXPECT_EQ(parts[1].startRow, lastRow(parts[0]) + 3);
            EXPECT_EQ(parts[2].startRow, parts[1].startRow + 1);
        }
        // Cut lengths are numbers with the three-decimal format.
        const QString firstCut = u"NUM D2 "_s;
        // D2 is the first length in the cut list. The space at the end of the search text keeps
        // cells such as D20 from matching. The script prints the project sheets in order, and the
        // number format comes last on each line, which is why the check below looks at the end.
        const auto cut = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(firstCut); });
        ASSERT_NE(cut, lines.end());
        EXPECT_TRUE(cut->endsWith(u" 0.###"_s)) << cut->toStdString();
    }
}

}  // namespace
}  // namespace veltrion
