#include "pages/single_wires_settings_callbacks.h"

#include "pages/page_edit_binding.h"
#include "pages/main_page_controller.h"

namespace veltrion {

namespace {

// A connector operation of the page that raises its error to the panel; a
// callback that outlives the page does nothing.
template <typename... Arguments>
std::function<void(Arguments...)> raisingEdit(MainPageController& page,
                                              void (MainPageController::*operation)(Arguments...)) {
    return [page = QPointer<MainPageController>(&page), operation](Arguments... arguments) {
        if (page) (page.data()->*operation)(arguments...);
    };
}

}  // namespace

SingleWiresSettingsCallbacks singleWiresSettingsCallbacks(MainPageController& page, bool addCable) {
    using Page = MainPageController;
    return {
        .onAddSingleWire = guardedEdit(page, &Page::addSingleWire),
        .onUpdateSingleWire = guardedEdit(page, &Page::updateSingleWire),
        .onRemoveSingleWire = guardedEdit(page, &Page::removeSingleWire),
        .onAddCable = addCable ? guardedEdit(page, &Page::addCable) : std::function<void()>(),
        .onAddProjectConnector = raisingEdit(page, &Page::addProjectConnector),
        .onUpdateProjectConnector = raisingEdit(page, &Page::updateProjectConnector),
        .onAssignEndpoint = raisingEdit(page, &Page::assignSingleWireEndpoint),
        .onDisconnectEndpoint = raisingEdit(page, &Page::disconnectSingleWireEndpoint),
        .onAcknowledgeReview = guardedEdit(page, &Page::acknowledgeEngineeringReview),
        .onResolveReview = guardedEdit(page, &Page::resolveEngineeringReview),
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
