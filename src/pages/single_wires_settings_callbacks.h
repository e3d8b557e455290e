#pragma once

#include "widgets/panels/single_wires_settings_panel.h"

namespace veltrion {

class MainPageController;

// The individual wires panel's callbacks bound to the page's operations.
// The wire reports and the reviews are guarded: a refused one leaves the
// project as it was and shows its message in the page's message bar. The
// four connector operations raise their errors to the panel, which shows
// them with their technical details. With addCable the panel offers to add
// a multicore cable.
SingleWiresSettingsCallbacks singleWiresSettingsCallbacks(MainPageController& page, bool addCable);

// What the panel shows of the page. Removal is allowed with a cable run,
// and without one only while two or more individual wires exist (a project
// keeps at least one cable run or individual wire).
SingleWiresSettingsValues singleWiresSettingsValues(const MainPageController& page);

}  // namespace veltrion
