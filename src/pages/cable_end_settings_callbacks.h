#pragma once

#include "widgets/panels/cable_end_settings_panel.h"

namespace veltrion {

class MainPageController;

// The cable end panel's callbacks bound to the page's edit operations for
// one side. A refused operation leaves the project as it was and shows its
// message in the page's message bar; no error reaches the panel.
CableEndSettingsCallbacks cableEndSettingsCallbacks(MainPageController& page, CableSide side);

// The callbacks of the markings-only panel of the marking section: the
// identifications and markers reach the page, every other report does
// nothing, and every shield termination counts as resolved.
CableEndSettingsCallbacks markingsOnlyCableEndSettingsCallbacks(MainPageController& page);

// The whole panel of a side of the project's first cable run; the project
// must have one.
CableEndSettingsPanelArguments cableEndSettingsArguments(MainPageController& page, CableSide side);

// The markings-only panel of a side of the first cable run: the end, no
// wires, wire numbers, metric lengths, no groups, no shield, no project.
CableEndSettingsPanelArguments markingsOnlyCableEndSettingsArguments(MainPageController& page, CableSide side);

}  // namespace veltrion
