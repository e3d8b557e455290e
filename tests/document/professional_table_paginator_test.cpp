/*
 * Checks how the tables of a report are cut into A4 pages. Cell texts are broken into lines that
 * fit their column, the number of lines sets the height of the row, and rows fill a page until the
 * next one no longer fits. The tests follow the same path, from the measures of a section through
 * text widths and breakCellText to the pages that paginate returns. Small helpers make tables with
 * a known number of rows and lines, so the page counts follow from simple sums in points.
 */
#include "document/professional_table_paginator.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using testing_support::raisesStateError;
using Section = ProfessionalDocumentSection;
using TablePaginator = ProfessionalTablePaginator;

// The columns have the weights 1 and 3. The first cell is a short number on one line, so the
// second cell decides the row height. Numbers start at 1, one above the row index.
TableDocumentTable table(const QString& title, int rowCount, const QString& cell = u"x"_s) {
    TableDocumentTable result{.title = title, .columns = {{u"Item"_s, 1}, {u"Description"_s, 3}}, .rows = {}};
    for (int i = 0; i < rowCount; ++i) {
        result.rows.push_back({{QString::number(i + 1), cell}});
    }
    return result;
}

TableDocumentSection tableSection(Section kind, std::vector<TableDocumentTable> tables) {
    return {.section = kind, .title = u"Title"_s, .tables = std::move(tables)};
}

// Gives a text with an exact number of lines: the single word is far narrower than its column, so
// nothing wraps beyond the newlines. A count of zero gives an empty string.
QString lines(int count) {
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        parts.push_back(u"line"_s);
    }
    return parts.join(u'\n');
}

TEST(ProfessionalTablePaginatorTest, RowHeightsFollowTheLineCountsOfTheSection) {
    EXPECT_EQ(TablePaginator::fontSizeFor(Section::wiring), 7);
    EXPECT_EQ(TablePaginator::lineHeightFor(Section::designCheck), 8.5);
    EXPECT_EQ(TablePaginator::verticalPaddingFor(Section::partsList), 4.5);
    EXPECT_EQ(TablePaginator::horizontalPaddingFor(Section::cutList), 4);
    EXPECT_EQ(TablePaginator::fontSizeFor(Section::generalNotes), 6.5);
    EXPECT_EQ(TablePaginator::lineHeightFor(Section::generalNotes), 8.2);
    EXPECT_EQ(TablePaginator::verticalPaddingFor(Section::generalNotes), 5);
    EXPECT_EQ(TablePaginator::horizontalPaddingFor(Section::generalNotes), 5);

    // A row is as high as its lines plus the padding above and below, but at least 18 pt. In the
    // parts list one line gives 8.5 + 9 = 17.5, raised to 18, and two give 17 + 9 = 26. A drawing
    // section has other measures: 8.2 + 10 = 18.2. An empty cell counts as one line.
    const struct {
        Section section;
        QString cell;
        double height;
    } cases[] = {
        {Section::partsList, u"one"_s, 18},   {Section::partsList, lines(2), 26},
        {Section::cutList, lines(3), 34.5},   {Section::wiring, QString(), 18},
        {Section::drawing, lines(1), 18.2},   {Section::drawing, lines(3), 34.6},
        {Section::designCheck, u"a\n\nb"_s, 26},  // an empty paragraph adds no line
    };
    for (const auto& c : cases) {
        const auto pages = TablePaginator::paginate({tableSection(c.section, {table(u"T"_s, 1, c.cell)})});
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_DOUBLE_EQ(pages[0].blocks.at(0).rowHeights.at(0), c.height) << c.cell.toStdString();
    }
    EXPECT_NEAR(TablePaginator::usableHeight, 694.488188976378, 1e-9);
    EXPECT_NEAR(TablePaginator::contentWidth, 526.5826771653543, 1e-9);
}

TEST(ProfessionalTablePaginatorTest, TextWidthsShareTheContentWidthLessPadding) {
    // The weights add up to 4, so the first column gets a quarter of the content width, about
    // 131.65 pt. Padding of 4 pt on both sides leaves 123.65 for the text.
    const auto widths = TablePaginator::textWidths(Section::partsList, {{u"A"_s, 1}, {u"B"_s, 3}});
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_NEAR(widths[0], TablePaginator::contentWidth / 4 - 8, 1e-9);
    EXPECT_NEAR(widths[1], TablePaginator::contentWidth * 3 / 4 - 8, 1e-9);
}

TEST(ProfessionalTablePaginatorTest, CellTextsBreakAtWordsAndInsideWordsTooWideForTheCell) {
    const double size = 7;
    const auto width = [&](const QString& text) { return ProfessionalPdfTextMeasure::width(text, size); };
    // The result has at least one line, even for an empty or blank text, so callers can count on a
    // first line.
    EXPECT_EQ(TablePaginator::breakCellText(QString(), 50, size), QStringList{QString()});
    EXPECT_EQ(TablePaginator::breakCellText(u"  \n \n"_s, 50, size), QStringList{QString()});
    // Runs of white space become one blank.
    const double twoWords = width(u"alpha beta"_s);
    // The cell is exactly as wide as the first two words, and they stay together: a line may fill
    // the cell to its edge.
    EXPECT_EQ(TablePaginator::breakCellText(u"alpha \t beta gamma"_s, twoWords, size),
              (QStringList{u"alpha beta"_s, u"gamma"_s}));
    // A newline breaks the text even though both words would fit side by side in 1000 pt.
    EXPECT_EQ(TablePaginator::breakCellText(u"alpha\n\nbeta"_s, 1000, size), (QStringList{u"alpha"_s, u"beta"_s}));

    // A word wider than the cell: the longest parts that fit, the rest
    // shares its line with the next word.
    const QString word = u"CONNECTORHOUSING"_s;
    const double cell = width(u"CONNECTOR"_s);
    const QStringList broken = TablePaginator::breakCellText(word + u" X"_s, cell, size);
    ASSERT_EQ(broken.size(), 2);
    EXPECT_EQ(broken[0], u"CONNECTOR"_s);
    EXPECT_EQ(broken[1], u"HOUSING X"_s);
    // A word that needs several cuts must keep to the width on every line, not just on the first.
    for (const QString& line : TablePaginator::breakCellText(word.repeated(5), cell, size)) {
        EXPECT_LE(width(line), cell);
    }

    // Characters outside the BMP stay whole.
    const QString script = QString(u"\U0001D49C"_s).repeated(30);
    // Each character takes two UTF-16 units, so the text has 60. A cut between the two would leave
    // a line of odd length or one that starts with a low surrogate. Joining the lines must give
    // back the whole text, so nothing is lost or added.
    const QStringList mathLines = TablePaginator::breakCellText(script, 20, size);
    EXPECT_GT(mathLines.size(), 1);
    EXPECT_EQ(mathLines.join(QString()), script);
    for (const QString& line : mathLines) {
        EXPECT_EQ(line.size() % 2, 0);
        EXPECT_TRUE(line.front().isHighSurrogate());
    }
}

// A code too wide for its cell breaks after an underscore, never inside a
// word of the code, and a name after its slash or hyphen ("Green/Yellow"
// between its colours); one that fits, or fits once its neighbours move to
// the next line, stays whole.
TEST(ProfessionalTablePaginatorTest, LongCodesAndNamesBreakAfterTheirJoiningMarks) {
    const double size = 7;
    const auto width = [&](const QString& text) { return ProfessionalPdfTextMeasure::width(text, size); };
    const QString code = u"SHIELD_DESTINATION_MISSING_BACKSHELL"_s;
    // Cell widths are measured from text instead of written as numbers. In the first case the
    // letters up to "BACK" would fit, yet the break goes back to the last underscore. Letters are
    // cut only where no mark helps: "AB_DESTINATION" gives "AB_" first, then "DESTIN" and "ATION".
    // A leading underscore is passed over, as it would otherwise stand alone on a line.
    const struct {
        const char* name;
        QString text;
        double cell;
        QStringList lines;
    } cases[] = {
        {"the longest part ending at an underscore", code, width(u"SHIELD_DESTINATION_MISSING_BACK"_s),
         {u"SHIELD_DESTINATION_MISSING_"_s, u"BACKSHELL"_s}},
        {"one word of the code per line", code, width(u"DESTINATION_"_s),
         {u"SHIELD_"_s, u"DESTINATION_"_s, u"MISSING_"_s, u"BACKSHELL"_s}},
        {"the rest shares its line with the next word", code + u" at J2"_s, width(u"SHIELD_DESTINATION_MISSING_"_s),
         {u"SHIELD_DESTINATION_MISSING_"_s, u"BACKSHELL at J2"_s}},
        {"a code that fits its own line stays whole", u"at "_s + code, width(code),
         {u"at"_s, code}},
        {"a word of the code wider than the cell is cut inside", u"AB_DESTINATION"_s, width(u"DESTIN"_s),
         {u"AB_"_s, u"DESTIN"_s, u"ATION"_s}},
        {"a leading underscore is no break", u"_DESTINATION"_s, width(u"_DESTIN"_s),
         {u"_DESTIN"_s, u"ATION"_s}},
        {"a colour breaks after its slash", u"Green/Yellow · 0.25 mm²"_s, width(u"Green/Yello"_s),
         {u"Green/"_s, u"Yellow ·"_s, u"0.25 mm²"_s}},
        {"a name after its hyphen", u"Schirm-Beidraht"_s, width(u"Schirm-Beidr"_s), {u"Schirm-"_s, u"Beidraht"_s}},
    };
    for (const auto& c : cases) {
        const QStringList lines = TablePaginator::breakCellText(c.text, c.cell, size);
        EXPECT_EQ(lines, c.lines) << c.name << ": " << lines.join(u'|').toStdString();
        for (const QString& line : lines) EXPECT_LE(width(line), c.cell) << c.name;
    }
}

TEST(ProfessionalTablePaginatorTest, SectionsWithoutRowsGiveNoPageAndEmptyStatesOnePage) {
    EXPECT_TRUE(TablePaginator::paginate({tableSection(Section::partsList, {table(u"EMPTY"_s, 0)})}).empty());

    // The empty state wins over rows: the table has 3, yet the page has no blocks. Code that fills
    // a section must leave emptyState unset when its rows are to be shown.
    TableDocumentSection check = tableSection(Section::designCheck, {table(u"ISSUES"_s, 3)});
    check.emptyState = u"No design-rule issues detected."_s;
    const auto pages = TablePaginator::paginate({check});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].blocks.empty());
    EXPECT_FALSE(pages[0].continued);
    EXPECT_EQ(pages[0].emptyState, check.emptyState);
    EXPECT_EQ(pages[0].section, Section::designCheck);
}

TEST(ProfessionalTablePaginatorTest, ALongTableContinuesWith36RowsPerPage) {
    const TableDocumentTable parts = table(u"PARTS"_s, 100);
    const auto pages = TablePaginator::paginate({tableSection(Section::partsList, {parts})});
    ASSERT_EQ(pages.size(), 3u);
    // Under one table heading 653.488 pt are left for rows, 41 less than the usable height. 36
    // rows take 36 × 18 = 648 and fit, 37 would need 666. The third page gets the other 100 - 72 =
    // 28.
    const std::size_t rowCounts[] = {36, 36, 28};
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(pages[p].title, u"Title"_s);
        EXPECT_EQ(pages[p].continued, p > 0);
        ASSERT_EQ(pages[p].blocks.size(), 1u);
        const TableDocumentBlockFragment& block = pages[p].blocks[0];
        EXPECT_EQ(block.title, u"PARTS"_s);
        EXPECT_EQ(block.columns, parts.columns);
        EXPECT_EQ(block.rows.size(), rowCounts[p]);
        EXPECT_EQ(block.rowHeights, std::vector<double>(rowCounts[p], 18.0));
        EXPECT_EQ(block.firstRowIndex, static_cast<int>(36 * p));
        EXPECT_EQ(block.rows.front(), parts.rows[36 * p]);
        ASSERT_EQ(block.cellLines.size(), rowCounts[p]);
        // The broken lines must stay in step with the rows of the fragment: the second page starts
        // at row index 36, whose number cell reads 37.
        EXPECT_EQ(block.cellLines[0], (std::vector<QStringList>{{QString::number(36 * p + 1)}, {u"x"_s}}));
    }
}

TEST(ProfessionalTablePaginatorTest, ASecondTableStartsOnThePageOnlyWith51PointsAndItsFirstRow) {
    // After 32 rows 77.488 pt remain: 51 + 18 fit, so the next table starts
    // there with one row; after 33 rows 59.488 pt remain and it moves on.
    const auto shared = TablePaginator::paginate({tableSection(Section::cutList, {table(u"A"_s, 32), table(u"B"_s, 3)})});
    ASSERT_EQ(shared.size(), 2u);
    ASSERT_EQ(shared[0].blocks.size(), 2u);
    EXPECT_EQ(shared[0].blocks[1].title, u"B"_s);
    // After this row 77.488 - 51 - 18 = 8.488 pt remain, too little for another, so the table is
    // split and its other two rows go on at index 1 of the next page.
    EXPECT_EQ(shared[0].blocks[1].rows.size(), 1u);
    EXPECT_EQ(shared[1].blocks.at(0).firstRowIndex, 1);
    EXPECT_TRUE(shared[1].continued);

    const auto moved = TablePaginator::paginate({tableSection(Section::cutList, {table(u"A"_s, 33), table(u"B"_s, 3)})});
    ASSERT_EQ(moved.size(), 2u);
    ASSERT_EQ(moved[0].blocks.size(), 1u);
    EXPECT_EQ(moved[1].blocks.at(0).title, u"B"_s);
    EXPECT_EQ(moved[1].blocks.at(0).rows.size(), 3u);

    // Small tables share a page; each section starts a new one.
    const auto small = TablePaginator::paginate({tableSection(Section::cutList, {table(u"A"_s, 2), table(u"B"_s, 2)}),
                                            tableSection(Section::wiring, {table(u"C"_s, 1)})});
    ASSERT_EQ(small.size(), 2u);
    EXPECT_EQ(small[0].blocks.size(), 2u);
    EXPECT_EQ(small[1].section, Section::wiring);
    // Continuation is counted within a section, so the first page of the second section is not
    // marked although a page comes before it.
    EXPECT_FALSE(small[1].continued);
}

TEST(ProfessionalTablePaginatorTest, ARowTooTallForAPageFailsTheExportInReportSections) {
    // 75 lines: 75 × 8.5 + 9 = 646.5 pt, within 653.488; 76 lines: 655.
    EXPECT_EQ(TablePaginator::paginate({tableSection(Section::partsList, {table(u"PARTS"_s, 2, lines(75))})}).size(), 2u);

    TableDocumentTable tall = table(u"PARTS"_s, 3);
    tall.rows[1].cells[1] = lines(76);
    // The row number in the message counts from 1, so row 2 is rows[1]. Parts list and cut list
    // are named by fixed words, although the title of the section here is "Title".
    EXPECT_TRUE(raisesStateError([&] { TablePaginator::paginate({tableSection(Section::partsList, {tall})}); },
                                 u"Parts List table \"PARTS\" row 2 is too tall for an A4 page."_s));
    EXPECT_TRUE(raisesStateError([&] { TablePaginator::paginate({tableSection(Section::cutList, {tall})}); },
                                 u"Cut List table \"PARTS\" row 2 is too tall for an A4 page."_s));
    TableDocumentSection wiring = tableSection(Section::wiring, {tall});
    // A wiring section is named by its own title, so a translated title also appears in the
    // message.
    wiring.title = u"Verdrahtung"_s;
    EXPECT_TRUE(raisesStateError([&] { TablePaginator::paginate({wiring}); },
                                 u"Verdrahtung table \"PARTS\" row 2 is too tall for an A4 page."_s));

    // Other sections place a row taller than a page alone on a page.
    tall.rows[1].cells[1] = lines(90);
    // 90 lines give 90 × 8.2 + 10 = 748 pt, more than the usable height of 694.488. The rows
    // before and after it go on pages of their own, which makes 3 pages for 3 rows.
    const auto pages = TablePaginator::paginate({tableSection(Section::drawing, {tall})});
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].blocks.at(0).rows.size(), 1u);
    EXPECT_EQ(pages[1].blocks.at(0).firstRowIndex, 1);
}

}  // namespace
}  // namespace veltrion
