/*
 * Hands each note change to the edit path under the drawing notes section, and keeps the IDs of
 * notes with open drafts outside the project.
 */
#include "pages/drawing_note_edits.h"

#include "pages/main_page_edits.h"

namespace veltrion {

DrawingNoteEdits::DrawingNoteEdits(ProjectEditPath& path) : path_(path) {}

void DrawingNoteEdits::addDrawingNote(const DrawingNote& note) {
    updateRunSections(path_, 0, {ProjectField::drawingNotes()},
                      [&](CableProject& project) { project.addDrawingNote(note); });
}

void DrawingNoteEdits::removeDrawingNote(const QString& noteId) {
    updateRunSections(path_, 0, {ProjectField::drawingNotes()},
                      [&](CableProject& project) { project.removeDrawingNote(noteId); });
}

void DrawingNoteEdits::updateDrawingNote(const QString& noteId, const DrawingNote& note) {
    updateRunSections(path_, 0, {ProjectField::drawingNotes()},
                      [&](CableProject& project) { project.updateDrawingNote(noteId, note); });
}

// The set is written directly, so no changed signal follows. Reports are not counted: two with
// hasDraft true leave one entry, which a single false clears.
void DrawingNoteEdits::setDrawingNoteDraftState(const std::optional<QString>& noteId, bool hasDraft) {
    if (!noteId) return;
    if (hasDraft)
        draftNoteIds_.insert(*noteId);
    else
        draftNoteIds_.remove(*noteId);
}

// Looks only at the draft set, so an ID that matches no note also answers true.
bool DrawingNoteEdits::canDragDrawingNote(const QString& noteId) const {
    return !draftNoteIds_.contains(noteId);
}

}  // namespace veltrion
