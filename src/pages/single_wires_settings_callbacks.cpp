/*
 * Connects the individual wires panel to the page: one function gathers the values it shows, the
 * other its callbacks. The callbacks take two routes that differ in where an error ends up.
 * EditBinding and guardedEdit serve the edits that report in the page's message bar, and
 * raisingEdit serves the connector operations whose errors go on to the panel.
 */
#include "pages/single_wires_settings_callbacks.h"

#include "pages/cable_edits.h"
#include "pages/main_page_controller.h"
#include "pages/page_edit_binding.h"
#include "pages/review_edits.h"
#include "pages/single_wire_edits.h"

namespace veltrion {

namespace {

// A connector operation of the page that raises its error to the panel; a
// callback that outlives the page does nothing.
template <typename... Arguments>
std::function<void(Arguments...)> raisingEdit(MainPageController& page,
                                              void (SingleWireEdits::*operation)(Arguments...)) {
    // QPointer turns null when the page is destroyed, while part is a plain pointer to an object
    // obtained from that page, so page has to be tested before part is used.
    return [page = QPointer<MainPageController>(&page), part = &page.singleWireEdits(),
            operation](Arguments... arguments) {
        if (page) (part->*operation)(arguments...);
    };
}

}  // namespace

SingleWiresSettingsCallbacks singleWiresSettingsCallbacks(MainPageController& page, bool addCable) {
    const EditBinding bind(page, page.singleWireEdits());
    const EditBinding review(page, page.reviewEdits());
    using Edits = SingleWireEdits;
    // Without addCable, onAddCable is an empty std::function; calling it would throw
    // std::bad_function_call, so it has to be tested first.
    return {
        .onAddSingleWire = bind(&Edits::addSingleWire),
        .onUpdateSingleWire = bind(&Edits::updateSingleWire),
        .onRemoveSingleWire = bind(&Edits::removeSingleWire),
        .onAddCable = addCable ? guardedEdit(page, page.cableEdits(), &CableEdits::addCable) : std::function<void()>(),
        .onAddProjectConnector = raisingEdit(page, &Edits::addProjectConnector),
        .onUpdateProjectConnector = raisingEdit(page, &Edits::updateProjectConnector),
        .onAssignEndpoint = raisingEdit(page, &Edits::assignSingleWireEndpoint),
        .onDisconnectEndpoint = raisingEdit(page, &Edits::disconnectSingleWireEndpoint),
        .onAcknowledgeReview = review(&ReviewEdits::acknowledgeEngineeringReview),
        .onResolveReview = review(&ReviewEdits::resolveEngineeringReview),
        .showMessage =
            [page = QPointer<MainPageController>(&page)](const QString& text) {
                if (page) page->showProjectMessage(text);
            },
    };
}

SingleWiresSettingsValues singleWiresSettingsValues(const MainPageController& page) {
    const CableProject& project = page.project();
    // Without a run, one wire gives false and two give true; with a run, one wire already gives
    // true.
    const bool canRemove = page.hasCableRun() || project.singleWires().size() > 1;
    // This calls the five-argument overload, not the function itself.
    return singleWiresSettingsValues(project, page.wireGaugeDisplaySystem(), page.lengthDisplaySystem(), canRemove,
                                     page.panelGeneration());
}

}  // namespace veltrion
