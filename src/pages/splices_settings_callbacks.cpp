/*
 * Ties the splices panel's three callbacks to SpliceEdits through one EditBinding, so that adding,
 * updating and removing treat a refused edit in the same way.
 */
#include "pages/splices_settings_callbacks.h"

#include "pages/splice_edits.h"
#include "pages/page_edit_binding.h"

namespace veltrion {

SplicesSettingsCallbacks splicesSettingsCallbacks(MainPageController& page) {
    const EditBinding bind(page, page.spliceEdits());
    using Edits = SpliceEdits;
    return {
        .onAddSplice = bind(&Edits::addElectricalSplice),
        .onUpdateSplice = bind(&Edits::updateElectricalSplice),
        .onRemoveSplice = bind(&Edits::removeElectricalSplice),
    };
}

}  // namespace veltrion
