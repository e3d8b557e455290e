#include "pages/cable_settings_callbacks.h"

#include "pages/main_page_controller.h"

namespace veltrion {

namespace {

// The operation as a callback that shows its failure instead of raising it.
template <typename... Arguments>
std::function<void(Arguments...)> guarded(MainPageController& page, void (MainPageController::*operation)(Arguments...)) {
    return [&page, operation](Arguments... arguments) { page.runEdit([&] { (page.*operation)(arguments...); }); };
}

}  // namespace

CableSettingsCallbacks cableSettingsCallbacks(MainPageController& page) {
    using Page = MainPageController;
    return {
        .setJacketColor = guarded(page, &Page::setJacketColor),
        .setShieldMode = guarded(page, &Page::setShieldMode),
        .setOverallShieldType = guarded(page, &Page::setOverallShieldType),
        .setInnerJacketEnabled = guarded(page, &Page::setInnerJacketEnabled),
        .setInnerJacketColor = guarded(page, &Page::setInnerJacketColor),
        .addInternalElement = guarded(page, &Page::addInternalElement),
        .updateInternalElement = guarded(page, &Page::updateInternalElement),
        .removeInternalElement = guarded(page, &Page::removeInternalElement),
        .addHarnessCovering = guarded(page, &Page::addHarnessCovering),
        .updateHarnessCovering = guarded(page, &Page::updateHarnessCovering),
        .removeHarnessCovering = guarded(page, &Page::removeHarnessCovering),
        .addJacketWindow = guarded(page, &Page::addJacketWindow),
        .updateJacketWindow = guarded(page, &Page::updateJacketWindow),
        .removeJacketWindow = guarded(page, &Page::removeJacketWindow),
        .setCableLength = guarded(page, &Page::setCableLength),
        .setCableShieldLeft = guarded(page, &Page::setCableShieldLeft),
        .setCableShieldRight = guarded(page, &Page::setCableShieldRight),
        .removePrimaryCable = guarded(page, &Page::removePrimaryCable),
    };
}

}  // namespace veltrion
