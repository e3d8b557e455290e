#include "pages/cable_settings_callbacks.h"

#include "pages/page_edit_binding.h"
#include "pages/main_page_controller.h"

namespace veltrion {

CableSettingsCallbacks cableSettingsCallbacks(MainPageController& page) {
    using Edits = MainPageEdits;
    return {
        .setJacketColor = guardedEdit(page, &Edits::setJacketColor),
        .setShieldMode = guardedEdit(page, &Edits::setShieldMode),
        .setOverallShieldType = guardedEdit(page, &Edits::setOverallShieldType),
        .setInnerJacketEnabled = guardedEdit(page, &Edits::setInnerJacketEnabled),
        .setInnerJacketColor = guardedEdit(page, &Edits::setInnerJacketColor),
        .addInternalElement = guardedEdit(page, &Edits::addInternalElement),
        .updateInternalElement = guardedEdit(page, &Edits::updateInternalElement),
        .removeInternalElement = guardedEdit(page, &Edits::removeInternalElement),
        .addHarnessCovering = guardedEdit(page, &Edits::addHarnessCovering),
        .updateHarnessCovering = guardedEdit(page, &Edits::updateHarnessCovering),
        .removeHarnessCovering = guardedEdit(page, &Edits::removeHarnessCovering),
        .addJacketWindow = guardedEdit(page, &Edits::addJacketWindow),
        .updateJacketWindow = guardedEdit(page, &Edits::updateJacketWindow),
        .removeJacketWindow = guardedEdit(page, &Edits::removeJacketWindow),
        .setCableLength = guardedEdit(page, &Edits::setCableLength),
        .setCableShieldLeft = guardedEdit(page, &Edits::setCableShieldLeft),
        .setCableShieldRight = guardedEdit(page, &Edits::setCableShieldRight),
        .removePrimaryCable = guardedEdit(page, &Edits::removePrimaryCable),
    };
}

}  // namespace veltrion
