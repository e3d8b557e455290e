#include "pages/heat_shrink_settings_callbacks.h"

#include "pages/page_edit_binding.h"

namespace veltrion {

HeatShrinkSettingsCallbacks heatShrinkSettingsCallbacks(MainPageController& page) {
    using Edits = MainPageEdits;
    return {
        .onAddHeatShrink = guardedEdit(page, &Edits::addHeatShrink),
        .onUpdateHeatShrink = guardedEdit(page, &Edits::updateHeatShrink),
        .onRemoveHeatShrink = guardedEdit(page, &Edits::removeHeatShrink),
    };
}

}  // namespace veltrion
