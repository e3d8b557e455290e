/*
 * Adapts the page to the source that the settings panels draw on, passing requests on to the
 * functions that build values, callbacks or arguments. Nothing is cached here, so each answer
 * reflects the page at the moment of the call. The panel arguments carry the source itself instead
 * of finished values, which leaves building them to the receiver.
 */
#include "pages/settings_panel_callbacks.h"

#include "pages/cable_edits.h"
#include "pages/cable_end_settings_callbacks.h"
#include "pages/cable_settings_callbacks.h"
#include "pages/heat_shrink_settings_callbacks.h"
#include "pages/main_page_controller.h"
#include "pages/marking_settings_callbacks.h"
#include "pages/page_edit_binding.h"
#include "pages/single_wires_settings_callbacks.h"
#include "pages/splices_settings_callbacks.h"
#include "pages/wire_settings_callbacks.h"

namespace veltrion {

CableSettingsValues MainPageSettingsPanelSource::cableValues() {
    // The length display system is passed beside the project because it comes from the page, not
    // from the project handed over.
    return cableSettingsValues(page_.project(), page_.lengthDisplaySystem());
}

CableSettingsCallbacks MainPageSettingsPanelSource::cableCallbacks() {
    return cableSettingsCallbacks(page_);
}

WireSettingsValues MainPageSettingsPanelSource::wireValues() {
    return wireSettingsValues(page_);
}

WireSettingsCallbacks MainPageSettingsPanelSource::wireCallbacks() {
    return wireSettingsCallbacks(page_);
}

SingleWiresSettingsValues MainPageSettingsPanelSource::singleWiresValues() {
    return singleWiresSettingsValues(page_);
}

SingleWiresSettingsCallbacks MainPageSettingsPanelSource::singleWiresCallbacks(bool addCable) {
    return singleWiresSettingsCallbacks(page_, addCable);
}

CableEndSettingsPanelArguments MainPageSettingsPanelSource::cableEndArguments(CableSide side) {
    // Values and callbacks for one cable end come together here, and the side picks which end they
    // concern.
    return cableEndSettingsArguments(page_, side);
}

HeatShrinkSettingsValues MainPageSettingsPanelSource::heatShrinkValues() {
    return heatShrinkSettingsValues(page_.project(), page_.lengthDisplaySystem());
}

HeatShrinkSettingsCallbacks MainPageSettingsPanelSource::heatShrinkCallbacks() {
    return heatShrinkSettingsCallbacks(page_);
}

SplicesSettingsValues MainPageSettingsPanelSource::splicesValues() {
    return splicesSettingsValues(page_.project());
}

SplicesSettingsCallbacks MainPageSettingsPanelSource::splicesCallbacks() {
    return splicesSettingsCallbacks(page_);
}

MarkingSettingsValues MainPageSettingsPanelSource::markingValues() {
    return markingSettingsValues(page_.project(), page_.lengthDisplaySystem());
}

MarkingSettingsCallbacks MainPageSettingsPanelSource::markingCallbacks() {
    return markingSettingsCallbacks(page_);
}

std::function<void()> MainPageSettingsPanelSource::addCableCallback() {
    // Bound directly with guardedEdit, as a single operation needs no binder; a refusal shows its
    // message in the page's message bar.
    return guardedEdit(page_, page_.cableEdits(), &CableEdits::addCable);
}

SettingsPanelArguments settingsPanelArguments(const MainPageController& page, SettingsPanelSource& source) {
    // The source is stored as a bare pointer, so it must outlive the returned arguments.
    return {.section = page.selectedSection(), .panelGeneration = page.panelGeneration(), .source = &source};
}

}  // namespace veltrion
