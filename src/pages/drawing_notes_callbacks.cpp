/*
 * Fills the notes panel's configuration with values read from the page at the time of the call and
 * with callbacks that reach its DrawingNoteEdits later.
 */
#include "pages/drawing_notes_callbacks.h"

#include "pages/drawing_note_edits.h"
#include "pages/page_edit_binding.h"

namespace veltrion {

DrawingNotesPanelConfig drawingNotesPanelConfig(MainPageController& page) {
    const EditBinding bind(page, page.drawingNoteEdits());
    using Edits = DrawingNoteEdits;
    // The page must have been started, because project() dereferences a pointer that start() first
    // sets.
    return {
        .project = &page.project(),
        .addDrawingNote = bind(&Edits::addDrawingNote),
        .updateDrawingNote = bind(&Edits::updateDrawingNote),
        .removeDrawingNote = bind(&Edits::removeDrawingNote),
        .lengthDisplaySystem = page.lengthDisplaySystem(),
        .setDrawingNoteDraftState =
            [self = QPointer<MainPageController>(&page)](const std::optional<QString>& noteId, bool hasDraft) {
                // The QPointer becomes null when the page is destroyed, so a later call does
                // nothing.
                if (self) self->drawingNoteEdits().setDrawingNoteDraftState(noteId, hasDraft);
            },
    };
}

}  // namespace veltrion
