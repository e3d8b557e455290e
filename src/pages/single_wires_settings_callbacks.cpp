#include "pages/single_wires_settings_callbacks.h"

#include "pages/guarded_edit.h"
#include "pages/main_page_controller.h"

namespace veltrion {

SingleWiresSettingsCallbacks singleWiresSettingsCallbacks(MainPageController& page, bool addCable) {
    using Page = MainPageController;
    return {
        .onAddSingleWire = guardedEdit(page, &Page::addSingleWire),
        .onUpdateSingleWire = guardedEdit(page, &Page::updateSingleWire),
        .onRemoveSingleWire = guardedEdit(page, &Page::removeSingleWire),
        .onAddCable = addCable ? guardedEdit(page, &Page::addCable) : std::function<void()>(),
        .onAddProjectConnector = [&page](const Connector& connector) { page.addProjectConnector(connector); },
        .onUpdateProjectConnector = [&page](const QString& connectorId,
                                            const Connector& connector) {
            page.updateProjectConnector(connectorId, connector);
        },
        .onAssignEndpoint = [&page](const QString& connectorId, const QString& cavityId,
                                    const ConductorEndpointReference& endpoint) {
            page.assignSingleWireEndpoint(connectorId, cavityId, endpoint);
        },
        .onDisconnectEndpoint = [&page](const ConductorEndpointReference& endpoint) {
            page.disconnectSingleWireEndpoint(endpoint);
        },
        .onAcknowledgeReview = guardedEdit(page, &Page::acknowledgeEngineeringReview),
        .onResolveReview = guardedEdit(page, &Page::resolveEngineeringReview),
        .showMessage = [&page](const QString& text) { page.showProjectMessage(text); },
    };
}

SingleWiresSettingsValues singleWiresSettingsValues(const MainPageController& page) {
    const CableProject& project = page.project();
    const bool canRemove = page.hasCableRun() || project.singleWires().size() > 1;
    return singleWiresSettingsValues(project, page.wireGaugeDisplaySystem(), page.lengthDisplaySystem(), canRemove,
                                     page.panelGeneration());
}

}  // namespace veltrion
