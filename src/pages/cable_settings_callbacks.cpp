/*
 * Connects the cable panel to the page's CableEdits: each callback is a member function wrapped by
 * one EditBinding, so a report from the panel runs the edit of the same name.
 */
#include "pages/cable_settings_callbacks.h"

#include "pages/cable_edits.h"
#include "pages/page_edit_binding.h"

namespace veltrion {

CableSettingsCallbacks cableSettingsCallbacks(MainPageController& page) {
    const EditBinding bind(page, page.cableEdits());
    using Edits = CableEdits;
    // addCable is the one edit of CableEdits not bound here, while removePrimaryCable is. A new
    // edit needs its own entry to reach the panel, placed in the struct's declaration order as
    // designated initialisers require.
    return {
        .setJacketColor = bind(&Edits::setJacketColor),
        .setShieldMode = bind(&Edits::setShieldMode),
        .setOverallShieldType = bind(&Edits::setOverallShieldType),
        .setInnerJacketEnabled = bind(&Edits::setInnerJacketEnabled),
        .setInnerJacketColor = bind(&Edits::setInnerJacketColor),
        .addInternalElement = bind(&Edits::addInternalElement),
        .updateInternalElement = bind(&Edits::updateInternalElement),
        .removeInternalElement = bind(&Edits::removeInternalElement),
        .addHarnessCovering = bind(&Edits::addHarnessCovering),
        .updateHarnessCovering = bind(&Edits::updateHarnessCovering),
        .removeHarnessCovering = bind(&Edits::removeHarnessCovering),
        .addJacketWindow = bind(&Edits::addJacketWindow),
        .updateJacketWindow = bind(&Edits::updateJacketWindow),
        .removeJacketWindow = bind(&Edits::removeJacketWindow),
        .setCableLength = bind(&Edits::setCableLength),
        .setCableShieldLeft = bind(&Edits::setCableShieldLeft),
        .setCableShieldRight = bind(&Edits::setCableShieldRight),
        .removePrimaryCable = bind(&Edits::removePrimaryCable),
    };
}

}  // namespace veltrion
