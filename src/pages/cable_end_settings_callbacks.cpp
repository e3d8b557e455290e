#include "pages/cable_end_settings_callbacks.h"

#include "models/cable_run.h"
#include "pages/page_edit_binding.h"
#include "pages/main_page_controller.h"

namespace veltrion {

CableEndSettingsCallbacks cableEndSettingsCallbacks(MainPageController& page, CableSide side) {
    using Page = MainPageController;
    return {
        .resolutionOf = [&page, side](const ShieldTermination& termination) {
            return page.project().shieldTerminationResolution(side, termination);
        },
        .onAddShieldTermination = guardedEdit(page, &Page::addShieldTermination),
        .onChangeShieldTermination = guardedEdit(page, &Page::updateShieldTermination),
        .onRemoveShieldTermination = guardedEdit(page, &Page::removeShieldTermination),
        .onTerminationTypeChanged = guardedEdit(page, &Page::setWireTermination),
        .onTerminationInsulatedChanged = guardedEdit(page, &Page::setWireTerminationInsulated),
        .onTerminationLengthChanged = guardedEdit(page, &Page::setWireTerminationLength),
        .onPreparationChanged = guardedEdit(page, &Page::setWirePreparation),
        .onAcknowledgeReview = guardedEdit(page, &Page::acknowledgeEngineeringReview),
        .onResolveReview = guardedEdit(page, &Page::resolveEngineeringReview),
        .onJacketExposureEnabledChanged = guardedEdit(page, &Page::setJacketExposureEnabled),
        .onJacketExposureLengthChanged = guardedEdit(page, &Page::setJacketExposureLength),
        .onApplyJacketExposure = guardedEdit(page, &Page::applyJacketExposureToAllWires),
        .onChangeConnector = guardedEdit(page, &Page::setConnector),
        .onAddEndIdentification = guardedEdit(page, &Page::addEndIdentification),
        .onUpdateEndIdentification = guardedEdit(page, &Page::updateEndIdentification),
        .onRemoveEndIdentification = guardedEdit(page, &Page::removeEndIdentification),
        .onAddEndMarker = guardedEdit(page, &Page::addEndMarker),
        .onUpdateEndMarker = guardedEdit(page, &Page::updateEndMarker),
        .onRemoveEndMarker = guardedEdit(page, &Page::removeEndMarker),
    };
}

CableEndSettingsCallbacks markingsOnlyCableEndSettingsCallbacks(MainPageController& page) {
    // The side is only used by the shield resolution, which is not taken.
    CableEndSettingsCallbacks bound = cableEndSettingsCallbacks(page, CableSide::a);
    return {
        .resolutionOf = [](const ShieldTermination&) { return ShieldTerminationResolution::resolved; },
        .onAddEndIdentification = std::move(bound.onAddEndIdentification),
        .onUpdateEndIdentification = std::move(bound.onUpdateEndIdentification),
        .onRemoveEndIdentification = std::move(bound.onRemoveEndIdentification),
        .onAddEndMarker = std::move(bound.onAddEndMarker),
        .onUpdateEndMarker = std::move(bound.onUpdateEndMarker),
        .onRemoveEndMarker = std::move(bound.onRemoveEndMarker),
    };
}

CableEndSettingsPanelArguments cableEndSettingsArguments(MainPageController& page, CableSide side) {
    const CableProject& project = page.project();
    const std::shared_ptr<CableRun> run = project.primaryCableRun();
    const Cable& cable = *run->cable();
    return {
        .side = side,
        .cableEnd = project.endFor(side),
        .wires = cable.wires,
        .wireLabelMode = project.drawingPresentation.wireLabelMode,
        .lengthDisplaySystem = page.lengthDisplaySystem(),
        .wireGroups = cable.wireGroups,
        .overallShieldType = cable.construction()->overallShield->type,
        .callbacks = cableEndSettingsCallbacks(page, side),
        .project = &project,
        .cableRunId = run->id(),
        .markingsOnly = false,
    };
}

CableEndSettingsPanelArguments markingsOnlyCableEndSettingsArguments(MainPageController& page, CableSide side) {
    return {
        .side = side,
        .cableEnd = page.project().endFor(side),
        .callbacks = markingsOnlyCableEndSettingsCallbacks(page),
        .markingsOnly = true,
    };
}

}  // namespace veltrion
