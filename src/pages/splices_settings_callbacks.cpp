#include "pages/splices_settings_callbacks.h"

#include "pages/page_edit_binding.h"

namespace veltrion {

SplicesSettingsCallbacks splicesSettingsCallbacks(MainPageController& page) {
    using Page = MainPageController;
    return {
        .onAddSplice = guardedEdit(page, &Page::addElectricalSplice),
        .onUpdateSplice = guardedEdit(page, &Page::updateElectricalSplice),
        .onRemoveSplice = guardedEdit(page, &Page::removeElectricalSplice),
    };
}

}  // namespace veltrion
