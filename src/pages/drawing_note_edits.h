#pragma once

#include "models/drawing_note.h"

#include <QSet>
#include <QString>

#include <optional>

namespace veltrion {

class ProjectEditPath;

// The drawing notes' edits, from the notes panel and the drawing view, and
// the notes with an open draft, which the drawing does not drag. The note
// operations are each one change through the page's edit path.
class DrawingNoteEdits final {
public:
    explicit DrawingNoteEdits(ProjectEditPath& path);
    DrawingNoteEdits(const DrawingNoteEdits&) = delete;
    DrawingNoteEdits& operator=(const DrawingNoteEdits&) = delete;

    void addDrawingNote(const DrawingNote& note);
    void removeDrawingNote(const QString& noteId);
    void updateDrawingNote(const QString& noteId, const DrawingNote& note);

    const QSet<QString>& draftNoteIds() const { return draftNoteIds_; }
    // No update and no rebuild; without a note ID nothing happens.
    void setDrawingNoteDraftState(const std::optional<QString>& noteId, bool hasDraft);
    // Whether the drawing view may drag the note (it has no open draft).
    bool canDragDrawingNote(const QString& noteId) const;

private:
    ProjectEditPath& path_;
    QSet<QString> draftNoteIds_;
};

}  // namespace veltrion
