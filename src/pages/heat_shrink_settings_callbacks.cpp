#include "pages/heat_shrink_settings_callbacks.h"

#include "pages/page_edit_binding.h"

namespace veltrion {

HeatShrinkSettingsCallbacks heatShrinkSettingsCallbacks(MainPageController& page) {
    using Page = MainPageController;
    return {
        .onAddHeatShrink = guardedEdit(page, &Page::addHeatShrink),
        .onUpdateHeatShrink = guardedEdit(page, &Page::updateHeatShrink),
        .onRemoveHeatShrink = guardedEdit(page, &Page::removeHeatShrink),
    };
}

}  // namespace veltrion
