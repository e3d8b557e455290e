/*
 * Turns the project's free texts into titled sections, keeping those that the settings select and
 * that hold more than white space.
 */
#include "document/professional_text_document.h"

#include "utils/text.h"

namespace veltrion {

std::vector<TextDocumentSection> ProfessionalTextDocumentBuilder::build(
    const ProfessionalDocumentExportSettings& settings, const EngineeringExportSnapshot& snapshot,
    const ExportTextCatalog& texts) {
    using Section = ProfessionalDocumentSection;
    // The order of this array is the order of the sections in the result and so of their pages.
    const struct {
        Section section;
        bool selected;
        const QString& text;
    } candidates[] = {
        {Section::generalNotes, settings.includeGeneralNotes, snapshot.generalNotes()},
        {Section::manufacturingNotes, settings.includeManufacturingNotes, snapshot.manufacturingNotes()},
        {Section::testSpecification, settings.includeTestSpecification, snapshot.testSpecification()},
    };
    std::vector<TextDocumentSection> sections;
    for (const auto& candidate : candidates) {
        // Without the blank check, a text of two line feeds would wrap to three empty lines and
        // take a page with nothing under its heading.
        if (candidate.selected && !isBlank(candidate.text)) {
            sections.push_back({candidate.section, texts.section(candidate.section), candidate.text});
        }
    }
    return sections;
}

}  // namespace veltrion
