#include "pages/drawing_notes_callbacks.h"

#include "pages/page_edit_binding.h"

namespace veltrion {

DrawingNotesPanelConfig drawingNotesPanelConfig(MainPageController& page) {
    using Page = MainPageController;
    return {
        .project = &page.project(),
        .addDrawingNote = guardedEdit(page, &Page::addDrawingNote),
        .updateDrawingNote = guardedEdit(page, &Page::updateDrawingNote),
        .removeDrawingNote = guardedEdit(page, &Page::removeDrawingNote),
        .lengthDisplaySystem = page.lengthDisplaySystem(),
        .setDrawingNoteDraftState =
            [self = QPointer<Page>(&page)](const std::optional<QString>& noteId, bool hasDraft) {
                if (self) self->setDrawingNoteDraftState(noteId, hasDraft);
            },
    };
}

}  // namespace veltrion
