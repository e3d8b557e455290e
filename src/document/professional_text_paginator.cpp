/*
 * Breaks each section's text into lines that fit the page width, then deals them out into pages of
 * a fixed line count. Paging rests on the line count alone, so each wrapped line, even an empty
 * one, takes one full line height.
 */
#include "document/professional_text_paginator.h"

#include "utils/text.h"

#include <algorithm>
#include <cmath>

namespace veltrion {

// Ties the written constant to the page geometry: 53 lines of 13 need 689, so the build fails once
// the usable height drops below that or reaches 702.
static_assert(ProfessionalTextPaginator::linesPerPage ==
              std::max(1, static_cast<int>(ProfessionalTextPaginator::usableHeight /
                                           ProfessionalTextPaginator::lineHeight)));

std::vector<TextDocumentLine> ProfessionalTextPaginator::wrap(const QString& text, double maximumWidth) {
    QString normalised = text;
    // Pairs go first; replacing lone carriage returns before them would turn one break into two
    // and add an empty line.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    std::vector<TextDocumentLine> lines;
    for (const QStringView paragraph : QStringView(normalised).split(u'\n')) {
        if (paragraph.isEmpty()) {
            lines.push_back({});
            continue;
        }
        QStringView rest = paragraph;
        qsizetype fitted = 64;  // where the search for the next line starts
        while (!rest.isEmpty()) {
            // The previous line's fitted length seeds the search, as neighbouring lines tend to be
            // about equally long.
            fitted = ProfessionalPdfTextMeasure::longestFittingPrefix(rest, textSize, maximumWidth, fitted);
            qsizetype end = fitted;
            if (end < rest.size()) {
                // Break after the last white space of the part that fits,
                // unless that is the line's first character.
                for (qsizetype i = end - 1; i > 0; --i) {
                    if (isWhiteSpace(rest[i].unicode())) {
                        // With "ab cd" and four characters fitting, the line becomes "ab " and
                        // "cd" starts the next.
                        end = i + 1;
                        break;
                    }
                }
            }
            lines.push_back({rest.first(end).toString()});
            rest = rest.sliced(end);
        }
    }
    return lines;
}

std::vector<TextDocumentPage> ProfessionalTextPaginator::paginate(const std::vector<TextDocumentSection>& sections) {
    std::vector<TextDocumentPage> pages;
    for (const TextDocumentSection& section : sections) {
        const std::vector<TextDocumentLine> lines = wrap(section.text, lineWidth);
        // 120 lines give pages starting at 0, 53 and 106, the last holding 14.
        for (std::size_t first = 0; first < lines.size(); first += linesPerPage) {
            const std::size_t end = std::min(lines.size(), first + linesPerPage);
            pages.push_back({section.section,
                             section.title,
                             {lines.begin() + static_cast<std::ptrdiff_t>(first),
                              lines.begin() + static_cast<std::ptrdiff_t>(end)},
                             first > 0});
        }
    }
    return pages;
}

}  // namespace veltrion
