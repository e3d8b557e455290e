/*
 * Pairs the page's current project with a guarded edit that stores the text, once for each
 * free-text panel. The project is passed as a plain pointer that does not keep it alive, so a
 * config must be built again once the page replaces its project.
 */
#include "pages/project_text_callbacks.h"

#include "pages/document_edits.h"
#include "pages/page_edit_binding.h"

namespace veltrion {

ProjectTextPanelConfig generalNotesPanelConfig(MainPageController& page) {
    return {.project = &page.project(),
            .setText = guardedEdit(page, page.documentEdits(), &DocumentEdits::setGeneralNotes)};
}

ProjectTextPanelConfig manufacturingNotesPanelConfig(MainPageController& page) {
    return {.project = &page.project(),
            .setText = guardedEdit(page, page.documentEdits(), &DocumentEdits::setManufacturingNotes)};
}

ProjectTextPanelConfig testSpecificationPanelConfig(MainPageController& page) {
    return {.project = &page.project(),
            .setText = guardedEdit(page, page.documentEdits(), &DocumentEdits::setTestSpecification)};
}

}  // namespace veltrion
