/*
 * Connects the heat shrink panel's add, update and remove callbacks to the HeatShrinkEdits object
 * that the page owns.
 */
#include "pages/heat_shrink_settings_callbacks.h"

#include "pages/heat_shrink_edits.h"
#include "pages/page_edit_binding.h"

namespace veltrion {

HeatShrinkSettingsCallbacks heatShrinkSettingsCallbacks(MainPageController& page) {
    // The edit part exists from the page's constructor on, so fetching it does not need start().
    const EditBinding bind(page, page.heatShrinkEdits());
    using Edits = HeatShrinkEdits;
    return {
        .onAddHeatShrink = bind(&Edits::addHeatShrink),
        .onUpdateHeatShrink = bind(&Edits::updateHeatShrink),
        .onRemoveHeatShrink = bind(&Edits::removeHeatShrink),
    };
}

}  // namespace veltrion
