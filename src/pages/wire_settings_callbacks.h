#pragma once

#include "widgets/panels/wire_settings_panel.h"

namespace veltrion {

class MainPageController;

// What the wires panel shows of the page: the first cable run's wires with
// the page's colour, length and cross-section settings. Without a cable run
// the wire count is 0 and the panel shows nothing.
WireSettingsValues wireSettingsValues(const MainPageController& page);

// The wires panel's callbacks bound to the page's edit operations. A
// refused operation leaves the project as it was and shows its message in
// the page's message bar; no error reaches the panel.
WireSettingsCallbacks wireSettingsCallbacks(MainPageController& page);

}  // namespace veltrion
