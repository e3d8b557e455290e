#include "pages/cable_settings_callbacks.h"

#include "pages/page_edit_binding.h"
#include "pages/main_page_controller.h"

namespace veltrion {

CableSettingsCallbacks cableSettingsCallbacks(MainPageController& page) {
    using Page = MainPageController;
    return {
        .setJacketColor = guardedEdit(page, &Page::setJacketColor),
        .setShieldMode = guardedEdit(page, &Page::setShieldMode),
        .setOverallShieldType = guardedEdit(page, &Page::setOverallShieldType),
        .setInnerJacketEnabled = guardedEdit(page, &Page::setInnerJacketEnabled),
        .setInnerJacketColor = guardedEdit(page, &Page::setInnerJacketColor),
        .addInternalElement = guardedEdit(page, &Page::addInternalElement),
        .updateInternalElement = guardedEdit(page, &Page::updateInternalElement),
        .removeInternalElement = guardedEdit(page, &Page::removeInternalElement),
        .addHarnessCovering = guardedEdit(page, &Page::addHarnessCovering),
        .updateHarnessCovering = guardedEdit(page, &Page::updateHarnessCovering),
        .removeHarnessCovering = guardedEdit(page, &Page::removeHarnessCovering),
        .addJacketWindow = guardedEdit(page, &Page::addJacketWindow),
        .updateJacketWindow = guardedEdit(page, &Page::updateJacketWindow),
        .removeJacketWindow = guardedEdit(page, &Page::removeJacketWindow),
        .setCableLength = guardedEdit(page, &Page::setCableLength),
        .setCableShieldLeft = guardedEdit(page, &Page::setCableShieldLeft),
        .setCableShieldRight = guardedEdit(page, &Page::setCableShieldRight),
        .removePrimaryCable = guardedEdit(page, &Page::removePrimaryCable),
    };
}

}  // namespace veltrion
