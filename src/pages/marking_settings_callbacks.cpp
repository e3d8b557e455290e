#include "pages/marking_settings_callbacks.h"

#include "pages/page_edit_binding.h"

namespace veltrion {

MarkingSettingsCallbacks markingSettingsCallbacks(MainPageController& page) {
    using Page = MainPageController;
    return {
        .setCableId = guardedEdit(page, &Page::setCableId),
        .setShowCableIdOnDrawing = guardedEdit(page, &Page::setShowCableIdOnDrawing),
        .addJacketMarking = guardedEdit(page, &Page::addJacketMarking),
        .updateJacketMarking = guardedEdit(page, &Page::updateJacketMarking),
        .removeJacketMarking = guardedEdit(page, &Page::removeJacketMarking),
        .addEndIdentification = guardedEdit(page, &Page::addEndIdentification),
        .updateEndIdentification = guardedEdit(page, &Page::updateEndIdentification),
        .removeEndIdentification = guardedEdit(page, &Page::removeEndIdentification),
        .addEndMarker = guardedEdit(page, &Page::addEndMarker),
        .updateEndMarker = guardedEdit(page, &Page::updateEndMarker),
        .removeEndMarker = guardedEdit(page, &Page::removeEndMarker),
    };
}

}  // namespace veltrion
