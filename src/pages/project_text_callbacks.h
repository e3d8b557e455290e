#pragma once

#include "widgets/panels/project_text_panels.h"

namespace veltrion {

class MainPageController;

// The configurations of the three free-text panels from the page: the
// project and the operation that stores the panel's text.
ProjectTextPanelConfig generalNotesPanelConfig(MainPageController& page);
ProjectTextPanelConfig manufacturingNotesPanelConfig(MainPageController& page);
ProjectTextPanelConfig testSpecificationPanelConfig(MainPageController& page);

}  // namespace veltrion
