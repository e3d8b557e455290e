#include "pages/heat_shrink_settings_callbacks.h"

#include "pages/guarded_edit.h"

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
