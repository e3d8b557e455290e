#pragma once

#include "document/professional_document_plan.h"
#include "document/professional_pdf_design.h"
#include "document/professional_table_document.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace veltrion {

// The part of one table that lies on one page.
struct TableDocumentBlockFragment {
    QString title;
    // All columns of the table, so the header repeats on every page.
    std::vector<TableDocumentColumn> columns;
    std::vector<TableDocumentRow> rows;
    // The measured height of each row, pt.
    std::vector<double> rowHeights;
    // Index of the first row within the whole table (for the row stripes).
    int firstRowIndex = 0;
    // The lines of every cell, row by row and column by column, as the row
    // heights count them: draw these, never rewrap a cell.
    std::vector<std::vector<QStringList>> cellLines;

    friend bool operator==(const TableDocumentBlockFragment&, const TableDocumentBlockFragment&) = default;
};

// One A4 report page of table blocks.
struct TableDocumentPage {
    ProfessionalDocumentSection section = ProfessionalDocumentSection::partsList;
    QString title;
    std::vector<TableDocumentBlockFragment> blocks;
    // False on the first page of a section, true on its later pages.
    bool continued = false;
    // The section's empty-state notice, on its single page.
    std::optional<QString> emptyState{};

    friend bool operator==(const TableDocumentPage&, const TableDocumentPage&) = default;
};

// Cuts report table sections into A4 portrait pages: measures every cell,
// derives each row's height from its line count, fills each page with
// table blocks and continues a table on the next page at a row boundary,
// its title and header repeated. Stateless.
class ProfessionalTablePaginator {
public:
    static constexpr double usableHeight = ProfessionalReportPageGeometry::usableHeight;
    static constexpr double contentWidth = ProfessionalReportPageGeometry::bodyWidth;
    static constexpr double blockTitleAllowance = 14;
    static constexpr double headerRowAllowance = 27;
    static constexpr double blockGap = 10;
    static constexpr double minimumRowHeight = 18;

    // The pages of the sections, in section order. A row too tall for a
    // page in one of the four report sections throws a StateError naming
    // the section, table and row; nothing is returned then.
    static std::vector<TableDocumentPage> paginate(const std::vector<TableDocumentSection>& sections);

    static double fontSizeFor(ProfessionalDocumentSection section);
    static double lineHeightFor(ProfessionalDocumentSection section);
    static double verticalPaddingFor(ProfessionalDocumentSection section);
    static double horizontalPaddingFor(ProfessionalDocumentSection section);

    // The width each column leaves its text: its share of the content width
    // less the horizontal padding on both sides.
    static std::vector<double> textWidths(ProfessionalDocumentSection section,
                                          const std::vector<TableDocumentColumn>& columns);

    // The lines of a cell text within a width at a font size, at least one:
    // paragraphs at line feeds, words at runs of white space joined by one
    // blank, a word wider than the cell cut after the last underscore, slash
    // or hyphen of the longest part that fits, or where that part ends
    // (between code points) when it holds none. An empty paragraph adds no
    // line.
    static QStringList breakCellText(const QString& text, double width, double fontSize);
};

}  // namespace veltrion
