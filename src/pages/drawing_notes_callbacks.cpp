#include "pages/drawing_notes_callbacks.h"

#include "pages/page_edit_binding.h"

namespace veltrion {

DrawingNotesPanelConfig drawingNotesPanelConfig(MainPageController& page) {
    using Edits = MainPageEdits;
    return {
        .project = &page.project(),
        .addDrawingNote = guardedEdit(page, &Edits::addDrawingNote),
        .updateDrawingNote = guardedEdit(page, &Edits::updateDrawingNote),
        .removeDrawingNote = guardedEdit(page, &Edits::removeDrawingNote),
        .lengthDisplaySystem = page.lengthDisplaySystem(),
        .setDrawingNoteDraftState =
            [self = QPointer<MainPageController>(&page)](const std::optional<QString>& noteId, bool hasDraft) {
                if (self) self->edits().setDrawingNoteDraftState(noteId, hasDraft);
            },
    };
}

}  // namespace veltrion
