#pragma once

#include "widgets/panels/splices_settings_panel.h"

namespace veltrion {

class MainPageController;

// The splices panel's callbacks bound to the page's edit operations; a
// refused operation shows its message in the page's message bar.
SplicesSettingsCallbacks splicesSettingsCallbacks(MainPageController& page);

}  // namespace veltrion
