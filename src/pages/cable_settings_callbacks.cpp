#include "pages/cable_settings_callbacks.h"

#include "pages/guarded_page_edit.h"
#include "pages/main_page_controller.h"

namespace veltrion {

CableSettingsCallbacks cableSettingsCallbacks(MainPageController& page) {
    using Page = MainPageController;
    return {
        .setJacketColor = guardedPageEdit(page, &Page::setJacketColor),
        .setShieldMode = guardedPageEdit(page, &Page::setShieldMode),
        .setOverallShieldType = guardedPageEdit(page, &Page::setOverallShieldType),
        .setInnerJacketEnabled = guardedPageEdit(page, &Page::setInnerJacketEnabled),
        .setInnerJacketColor = guardedPageEdit(page, &Page::setInnerJacketColor),
        .addInternalElement = guardedPageEdit(page, &Page::addInternalElement),
        .updateInternalElement = guardedPageEdit(page, &Page::updateInternalElement),
        .removeInternalElement = guardedPageEdit(page, &Page::removeInternalElement),
        .addHarnessCovering = guardedPageEdit(page, &Page::addHarnessCovering),
        .updateHarnessCovering = guardedPageEdit(page, &Page::updateHarnessCovering),
        .removeHarnessCovering = guardedPageEdit(page, &Page::removeHarnessCovering),
        .addJacketWindow = guardedPageEdit(page, &Page::addJacketWindow),
        .updateJacketWindow = guardedPageEdit(page, &Page::updateJacketWindow),
        .removeJacketWindow = guardedPageEdit(page, &Page::removeJacketWindow),
        .setCableLength = guardedPageEdit(page, &Page::setCableLength),
        .setCableShieldLeft = guardedPageEdit(page, &Page::setCableShieldLeft),
        .setCableShieldRight = guardedPageEdit(page, &Page::setCableShieldRight),
        .removePrimaryCable = guardedPageEdit(page, &Page::removePrimaryCable),
    };
}

}  // namespace veltrion
