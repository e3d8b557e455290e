#include "pages/splices_settings_callbacks.h"

#include "pages/page_edit_binding.h"

namespace veltrion {

SplicesSettingsCallbacks splicesSettingsCallbacks(MainPageController& page) {
    using Edits = MainPageEdits;
    return {
        .onAddSplice = guardedEdit(page, &Edits::addElectricalSplice),
        .onUpdateSplice = guardedEdit(page, &Edits::updateElectricalSplice),
        .onRemoveSplice = guardedEdit(page, &Edits::removeElectricalSplice),
    };
}

}  // namespace veltrion
