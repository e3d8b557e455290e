#pragma once

#include "widgets/panels/drawing_notes_panel.h"

namespace veltrion {

class MainPageController;

// The drawing notes panel's configuration from the page: its project,
// length display system and edit operations. The draft state goes to the
// page without an update, so that the drawing refuses to drag the note.
DrawingNotesPanelConfig drawingNotesPanelConfig(MainPageController& page);

}  // namespace veltrion
