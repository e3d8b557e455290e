#pragma once

#include "widgets/panels/marking_settings_panel.h"

namespace veltrion {

class MainPageController;

// The marking panel's callbacks bound to the page's edit operations; a
// refused operation shows its message in the page's message bar.
MarkingSettingsCallbacks markingSettingsCallbacks(MainPageController& page);

}  // namespace veltrion
