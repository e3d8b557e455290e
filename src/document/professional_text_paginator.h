#pragma once

#include "document/professional_document_plan.h"
#include "document/professional_pdf_design.h"
#include "document/professional_text_document.h"

#include <QString>

#include <vector>

namespace veltrion {

// One wrapped line of a text page, without line break characters; a line
// broken at a space keeps that space at its end.
struct TextDocumentLine {
    QString text;

    friend bool operator==(const TextDocumentLine&, const TextDocumentLine&) = default;
};

// One A4 text page.
struct TextDocumentPage {
    ProfessionalDocumentSection section = ProfessionalDocumentSection::generalNotes;
    // The page heading.
    QString title;
    // At most linesPerPage lines.
    std::vector<TextDocumentLine> lines;
    // The page is not the first of its section.
    bool continued = false;

    friend bool operator==(const TextDocumentPage&, const TextDocumentPage&) = default;
};

// Wraps the free texts to the body width of a report page and cuts the
// lines into pages; each section starts on a new page. Every line is
// measured in the body text style, and drawn as it is, never rewrapped.
// Stateless.
class ProfessionalTextPaginator {
public:
    static constexpr double lineHeight = 13;
    static constexpr double textSize = 9;
    static constexpr double usableHeight = ProfessionalReportPageGeometry::usableHeight;
    static constexpr int linesPerPage = 53;  // floor(usableHeight / lineHeight)
    static constexpr double lineWidth = ProfessionalReportPageGeometry::bodyWidth;

    static std::vector<TextDocumentPage> paginate(const std::vector<TextDocumentSection>& sections);

    // The lines of a text within a width at the text size: "\r\n" and a lone
    // "\r" break like "\n", an empty paragraph is one empty line, a line
    // ends after its last white space that fits (unless that is its first
    // character) or else where the longest part that fits ends, and never
    // inside a surrogate pair.
    static std::vector<TextDocumentLine> wrap(const QString& text, double maximumWidth);
};

}  // namespace veltrion
