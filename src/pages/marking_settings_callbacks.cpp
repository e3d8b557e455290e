/*
 * Builds the marking panel's callback set from two edit parts of the page, since one panel edits
 * both the cable's markings and those at its ends. Each callback runs through the guarded binding.
 */
#include "pages/marking_settings_callbacks.h"

#include "pages/cable_end_edits.h"
#include "pages/main_page_controller.h"
#include "pages/marking_edits.h"
#include "pages/page_edit_binding.h"

namespace veltrion {

MarkingSettingsCallbacks markingSettingsCallbacks(MainPageController& page) {
    // The binder only lends references while the set is built; the callbacks it returns hold their
    // own guarded page pointer.
    const EditBinding bind(page, page.markingEdits());
    const EditBinding end(page, page.cableEndEdits());
    using Edits = MarkingEdits;
    // Designated initializers must follow the order in which the struct declares its members.
    return {
        .setCableId = bind(&Edits::setCableId),
        .setShowCableIdOnDrawing = bind(&Edits::setShowCableIdOnDrawing),
        .addJacketMarking = bind(&Edits::addJacketMarking),
        .updateJacketMarking = bind(&Edits::updateJacketMarking),
        .removeJacketMarking = bind(&Edits::removeJacketMarking),
        .addEndIdentification = end(&CableEndEdits::addEndIdentification),
        .updateEndIdentification = end(&CableEndEdits::updateEndIdentification),
        .removeEndIdentification = end(&CableEndEdits::removeEndIdentification),
        .addEndMarker = end(&CableEndEdits::addEndMarker),
        .updateEndMarker = end(&CableEndEdits::updateEndMarker),
        .removeEndMarker = end(&CableEndEdits::removeEndMarker),
    };
}

}  // namespace veltrion
