#include "pages/project_text_callbacks.h"

#include "pages/page_edit_binding.h"

namespace veltrion {

ProjectTextPanelConfig generalNotesPanelConfig(MainPageController& page) {
    return {.project = &page.project(), .setText = guardedEdit(page, &MainPageEdits::setGeneralNotes)};
}

ProjectTextPanelConfig manufacturingNotesPanelConfig(MainPageController& page) {
    return {.project = &page.project(), .setText = guardedEdit(page, &MainPageEdits::setManufacturingNotes)};
}

ProjectTextPanelConfig testSpecificationPanelConfig(MainPageController& page) {
    return {.project = &page.project(), .setText = guardedEdit(page, &MainPageEdits::setTestSpecification)};
}

}  // namespace veltrion
