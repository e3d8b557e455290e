#pragma once

#include "widgets/panels/heat_shrink_settings_panel.h"

namespace veltrion {

class MainPageController;

// The heat shrink panel's callbacks bound to the page's edit operations; a
// refused operation shows its message in the page's message bar.
HeatShrinkSettingsCallbacks heatShrinkSettingsCallbacks(MainPageController& page);

}  // namespace veltrion
