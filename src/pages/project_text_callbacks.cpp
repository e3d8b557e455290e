#include "pages/project_text_callbacks.h"

#include "pages/page_edit_binding.h"

namespace veltrion {

ProjectTextPanelConfig generalNotesPanelConfig(MainPageController& page) {
    return {.project = &page.project(), .setText = guardedEdit(page, &MainPageController::setGeneralNotes)};
}

ProjectTextPanelConfig manufacturingNotesPanelConfig(MainPageController& page) {
    return {.project = &page.project(), .setText = guardedEdit(page, &MainPageController::setManufacturingNotes)};
}

ProjectTextPanelConfig testSpecificationPanelConfig(MainPageController& page) {
    return {.project = &page.project(), .setText = guardedEdit(page, &MainPageController::setTestSpecification)};
}

}  // namespace veltrion
