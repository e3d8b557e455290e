#include "pages/marking_settings_callbacks.h"

#include "pages/page_edit_binding.h"

namespace veltrion {

MarkingSettingsCallbacks markingSettingsCallbacks(MainPageController& page) {
    using Edits = MainPageEdits;
    return {
        .setCableId = guardedEdit(page, &Edits::setCableId),
        .setShowCableIdOnDrawing = guardedEdit(page, &Edits::setShowCableIdOnDrawing),
        .addJacketMarking = guardedEdit(page, &Edits::addJacketMarking),
        .updateJacketMarking = guardedEdit(page, &Edits::updateJacketMarking),
        .removeJacketMarking = guardedEdit(page, &Edits::removeJacketMarking),
        .addEndIdentification = guardedEdit(page, &Edits::addEndIdentification),
        .updateEndIdentification = guardedEdit(page, &Edits::updateEndIdentification),
        .removeEndIdentification = guardedEdit(page, &Edits::removeEndIdentification),
        .addEndMarker = guardedEdit(page, &Edits::addEndMarker),
        .updateEndMarker = guardedEdit(page, &Edits::updateEndMarker),
        .removeEndMarker = guardedEdit(page, &Edits::removeEndMarker),
    };
}

}  // namespace veltrion
