#include "document/professional_table_paginator.h"

#include "utils/errors.h"
#include "utils/text.h"

#include <algorithm>
#include <numeric>

namespace veltrion {

namespace {

using Section = ProfessionalDocumentSection;

bool isReportSection(Section section) {
    return section == Section::partsList || section == Section::cutList || section == Section::wiring ||
           section == Section::designCheck;
}

// The words of a paragraph: the runs between runs of white space.
std::vector<QStringView> wordsOf(QStringView paragraph) {
    std::vector<QStringView> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= paragraph.size(); ++i) {
        const bool space = i == paragraph.size() || isWhiteSpace(paragraph[i].unicode());
        if (space && start >= 0) {
            words.push_back(paragraph.sliced(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

// Where a word too wide for its cell is cut, given the longest prefix that
// fits: just after the last underscore, slash or hyphen of that prefix, so
// that the mark ends the line and tells the reader the word goes on (a code
// breaks between its words, "Green/Yellow" between its colours; a line
// starting with the mark reads like a word of its own); the prefix itself
// when it holds none of them after its first character.
qsizetype joiningMarkCut(const QString& word, qsizetype fitting) {
    for (qsizetype at = std::min(fitting, word.size()) - 1; at > 0; --at) {
        const QChar c = word[at];
        if (c == u'_' || c == u'/' || c == u'-') return at + 1;
    }
    return fitting;
}

// The name of a section in the too-tall message: the two lists by their
// English names in every language, the others by their title.
QString sectionNameForError(const TableDocumentSection& section) {
    switch (section.section) {
    case Section::partsList: return QStringLiteral("Parts List");
    case Section::cutList: return QStringLiteral("Cut List");
    default: return section.title;
    }
}

struct MeasuredRows {
    std::vector<double> heights;
    std::vector<std::vector<QStringList>> lines;
};

MeasuredRows measureRows(Section section, const TableDocumentTable& table) {
    const std::vector<double> widths = ProfessionalTablePaginator::textWidths(section, table.columns);
    const double fontSize = ProfessionalTablePaginator::fontSizeFor(section);
    const double lineHeight = ProfessionalTablePaginator::lineHeightFor(section);
    const double padding = ProfessionalTablePaginator::verticalPaddingFor(section);
    MeasuredRows measured;
    measured.heights.reserve(table.rows.size());
    measured.lines.reserve(table.rows.size());
    for (const TableDocumentRow& row : table.rows) {
        std::vector<QStringList> cells;
        cells.reserve(row.cells.size());
        qsizetype lineCount = 1;
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            if (c >= widths.size()) {
                cells.push_back({});
                continue;
            }
            cells.push_back(ProfessionalTablePaginator::breakCellText(row.cells[c], widths[c], fontSize));
            lineCount = std::max(lineCount, cells.back().size());
        }
        measured.heights.push_back(std::max(ProfessionalTablePaginator::minimumRowHeight,
                                            static_cast<double>(lineCount) * lineHeight + 2 * padding));
        measured.lines.push_back(std::move(cells));
    }
    return measured;
}

void checkRowHeights(const TableDocumentSection& section, const TableDocumentTable& table,
                     const std::vector<double>& heights) {
    const double limit = ProfessionalTablePaginator::usableHeight - ProfessionalTablePaginator::blockTitleAllowance -
                         ProfessionalTablePaginator::headerRowAllowance;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        if (heights[i] > limit) {
            throw StateError(sectionNameForError(section) + QStringLiteral(" table \"") + table.title +
                             QStringLiteral("\" row ") + QString::number(i + 1) +
                             QStringLiteral(" is too tall for an A4 page."));
        }
    }
}

// The pages of one section with tables.
class SectionPager {
public:
    explicit SectionPager(const TableDocumentSection& section) : section_(section) { open(); }

    void place(const TableDocumentTable& table, MeasuredRows measured) {
        const std::vector<double>& heights = measured.heights;
        std::size_t next = 0;
        while (next < heights.size()) {
            const double allowance = ProfessionalTablePaginator::blockTitleAllowance +
                                     ProfessionalTablePaginator::headerRowAllowance +
                                     (page_.blocks.empty() ? 0.0 : ProfessionalTablePaginator::blockGap);
            if (!page_.blocks.empty() && remaining_ < heights[next] + allowance) {
                close();
                continue;
            }
            // An empty page always takes a row, so every turn places one.
            const double available = std::max(0.0, remaining_ - allowance);
            std::size_t end = next + 1;
            double counted = std::min(heights[next], available);
            double taken = heights[next];
            while (end < heights.size() && counted + heights[end] <= available) {
                counted += std::min(heights[end], available);
                taken += heights[end];
                ++end;
            }
            TableDocumentBlockFragment fragment{
                .title = table.title,
                .columns = table.columns,
                .rows = {table.rows.begin() + static_cast<std::ptrdiff_t>(next),
                         table.rows.begin() + static_cast<std::ptrdiff_t>(end)},
                .rowHeights = {heights.begin() + static_cast<std::ptrdiff_t>(next),
                               heights.begin() + static_cast<std::ptrdiff_t>(end)},
                .firstRowIndex = static_cast<int>(next),
                .cellLines = {std::make_move_iterator(measured.lines.begin() + static_cast<std::ptrdiff_t>(next)),
                              std::make_move_iterator(measured.lines.begin() + static_cast<std::ptrdiff_t>(end))},
            };
            page_.blocks.push_back(std::move(fragment));
            remaining_ -= allowance + taken;
            next = end;
            if (next < heights.size()) {
                close();
            }
        }
    }

    std::vector<TableDocumentPage> finish() {
        close();
        return std::move(pages_);
    }

private:
    void open() {
        page_ = TableDocumentPage{.section = section_.section, .title = section_.title, .blocks = {}};
        remaining_ = ProfessionalTablePaginator::usableHeight;
    }

    void close() {
        if (page_.blocks.empty()) {
            return;
        }
        page_.continued = !pages_.empty();
        pages_.push_back(std::move(page_));
        open();
    }

    const TableDocumentSection& section_;
    std::vector<TableDocumentPage> pages_;
    TableDocumentPage page_;
    double remaining_ = 0;
};

}  // namespace

double ProfessionalTablePaginator::fontSizeFor(ProfessionalDocumentSection section) {
    return isReportSection(section) ? 7.0 : 6.5;
}

double ProfessionalTablePaginator::lineHeightFor(ProfessionalDocumentSection section) {
    return isReportSection(section) ? 8.5 : 8.2;
}

double ProfessionalTablePaginator::verticalPaddingFor(ProfessionalDocumentSection section) {
    return isReportSection(section) ? 4.5 : 5.0;
}

double ProfessionalTablePaginator::horizontalPaddingFor(ProfessionalDocumentSection section) {
    return isReportSection(section) ? 4.0 : 5.0;
}

std::vector<double> ProfessionalTablePaginator::textWidths(ProfessionalDocumentSection section,
                                                           const std::vector<TableDocumentColumn>& columns) {
    const double total = std::accumulate(columns.begin(), columns.end(), 0.0,
                                         [](double sum, const TableDocumentColumn& c) { return sum + c.width; });
    const double padding = horizontalPaddingFor(section);
    std::vector<double> widths;
    widths.reserve(columns.size());
    for (const TableDocumentColumn& column : columns) {
        widths.push_back(column.width / total * contentWidth - 2 * padding);
    }
    return widths;
}

QStringList ProfessionalTablePaginator::breakCellText(const QString& text, double width, double fontSize) {
    QStringList lines;
    for (const QStringView paragraph : QStringView(text).split(u'\n')) {
        const std::vector<QStringView> words = wordsOf(paragraph);
        if (words.empty()) {
            continue;
        }
        // Most cells fit on one line: then so does every start of it, and
        // the walk below would end with the same single line.
        QString joined = words.front().toString();
        for (std::size_t i = 1; i < words.size(); ++i) {
            joined += u' ';
            joined += words[i];
        }
        if (ProfessionalPdfTextMeasure::width(joined, fontSize) <= width) {
            lines.push_back(std::move(joined));
            continue;
        }
        QString current;
        for (const QStringView word : words) {
            const QString candidate = current.isEmpty() ? word.toString() : current + u' ' + word.toString();
            if (ProfessionalPdfTextMeasure::width(candidate, fontSize) <= width) {
                current = candidate;
                continue;
            }
            if (!current.isEmpty()) {
                lines.push_back(current);
            }
            current = word.toString();
            // A word wider than the cell is cut where the longest part that
            // fits ends, or after the last underscore, slash or hyphen within
            // that part: a code such as SHIELD_DESTINATION_MISSING_BACKSHELL
            // then breaks between its words, a colour such as Green/Yellow
            // between its colours. What is left stays open for the next word.
            while (ProfessionalPdfTextMeasure::width(current, fontSize) > width) {
                const qsizetype cut = joiningMarkCut(
                    current, ProfessionalPdfTextMeasure::longestFittingPrefix(current, fontSize, width));
                lines.push_back(current.left(cut));
                current.remove(0, cut);
            }
        }
        if (!current.isEmpty()) {
            lines.push_back(current);
        }
    }
    if (lines.isEmpty()) {
        lines.push_back(QString());
    }
    return lines;
}

std::vector<TableDocumentPage> ProfessionalTablePaginator::paginate(const std::vector<TableDocumentSection>& sections) {
    std::vector<TableDocumentPage> pages;
    for (const TableDocumentSection& section : sections) {
        if (section.emptyState) {
            pages.push_back(TableDocumentPage{.section = section.section,
                                              .title = section.title,
                                              .blocks = {},
                                              .continued = false,
                                              .emptyState = section.emptyState});
            continue;
        }
        SectionPager pager(section);
        for (const TableDocumentTable& table : section.tables) {
            if (table.rows.empty()) {
                continue;
            }
            MeasuredRows measured = measureRows(section.section, table);
            if (isReportSection(section.section)) {
                checkRowHeights(section, table, measured.heights);
            }
            pager.place(table, std::move(measured));
        }
        std::vector<TableDocumentPage> sectionPages = pager.finish();
        pages.insert(pages.end(), std::make_move_iterator(sectionPages.begin()),
                     std::make_move_iterator(sectionPages.end()));
    }
    return pages;
}

}  // namespace veltrion
