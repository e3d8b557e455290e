#include "pages/single_wires_settings_callbacks.h"

#include "pages/page_edit_binding.h"
#include "pages/main_page_controller.h"

namespace veltrion {

namespace {

// A connector operation of the page that raises its error to the panel; a
// callback that outlives the page does nothing.
template <typename... Arguments>
std::function<void(Arguments...)> raisingEdit(MainPageController& page,
                                              void (MainPageEdits::*operation)(Arguments...)) {
    return [page = QPointer<MainPageController>(&page), operation](Arguments... arguments) {
        if (page) (page->edits().*operation)(arguments...);
    };
}

}  // namespace

SingleWiresSettingsCallbacks singleWiresSettingsCallbacks(MainPageController& page, bool addCable) {
    using Edits = MainPageEdits;
    return {
        .onAddSingleWire = guardedEdit(page, &Edits::addSingleWire),
        .onUpdateSingleWire = guardedEdit(page, &Edits::updateSingleWire),
        .onRemoveSingleWire = guardedEdit(page, &Edits::removeSingleWire),
        .onAddCable = addCable ? guardedEdit(page, &Edits::addCable) : std::function<void()>(),
        .onAddProjectConnector = raisingEdit(page, &Edits::addProjectConnector),
        .onUpdateProjectConnector = raisingEdit(page, &Edits::updateProjectConnector),
        .onAssignEndpoint = raisingEdit(page, &Edits::assignSingleWireEndpoint),
        .onDisconnectEndpoint = raisingEdit(page, &Edits::disconnectSingleWireEndpoint),
        .onAcknowledgeReview = guardedEdit(page, &Edits::acknowledgeEngineeringReview),
        .onResolveReview = guardedEdit(page, &Edits::resolveEngineeringReview),
        .showMessage =
            [page = QPointer<MainPageController>(&page)](const QString& text) {
                if (page) page->showProjectMessage(text);
            },
    };
}

SingleWiresSettingsValues singleWiresSettingsValues(const MainPageController& page) {
    const CableProject& project = page.project();
    const bool canRemove = page.hasCableRun() || project.singleWires().size() > 1;
    return singleWiresSettingsValues(project, page.wireGaugeDisplaySystem(), page.lengthDisplaySystem(), canRemove,
                                     page.panelGeneration());
}

}  // namespace veltrion
