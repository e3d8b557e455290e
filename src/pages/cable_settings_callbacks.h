#pragma once

#include "widgets/panels/cable_settings_panel.h"

namespace veltrion {

class MainPageController;

// The cable panel's callbacks bound to the page's edit operations. A
// refused operation leaves the project as it was and shows its message in
// the page's message bar; no error reaches the panel.
CableSettingsCallbacks cableSettingsCallbacks(MainPageController& page);

}  // namespace veltrion
