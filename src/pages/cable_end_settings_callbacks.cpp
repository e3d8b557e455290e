#include "pages/cable_end_settings_callbacks.h"

#include "models/cable_run.h"
#include "pages/page_edit_binding.h"
#include "pages/main_page_controller.h"

namespace veltrion {

CableEndSettingsCallbacks cableEndSettingsCallbacks(MainPageController& page, CableSide side) {
    using Edits = MainPageEdits;
    return {
        .resolutionOf = [&page, side](const ShieldTermination& termination) {
            return page.project().shieldTerminationResolution(side, termination);
        },
        .onAddShieldTermination = guardedEdit(page, &Edits::addShieldTermination),
        .onChangeShieldTermination = guardedEdit(page, &Edits::updateShieldTermination),
        .onRemoveShieldTermination = guardedEdit(page, &Edits::removeShieldTermination),
        .onTerminationTypeChanged = guardedEdit(page, &Edits::setWireTermination),
        .onTerminationInsulatedChanged = guardedEdit(page, &Edits::setWireTerminationInsulated),
        .onTerminationLengthChanged = guardedEdit(page, &Edits::setWireTerminationLength),
        .onPreparationChanged = guardedEdit(page, &Edits::setWirePreparation),
        .onAcknowledgeReview = guardedEdit(page, &Edits::acknowledgeEngineeringReview),
        .onResolveReview = guardedEdit(page, &Edits::resolveEngineeringReview),
        .onJacketExposureEnabledChanged = guardedEdit(page, &Edits::setJacketExposureEnabled),
        .onJacketExposureLengthChanged = guardedEdit(page, &Edits::setJacketExposureLength),
        .onApplyJacketExposure = guardedEdit(page, &Edits::applyJacketExposureToAllWires),
        .onChangeConnector = guardedEdit(page, &Edits::setConnector),
        .onAddEndIdentification = guardedEdit(page, &Edits::addEndIdentification),
        .onUpdateEndIdentification = guardedEdit(page, &Edits::updateEndIdentification),
        .onRemoveEndIdentification = guardedEdit(page, &Edits::removeEndIdentification),
        .onAddEndMarker = guardedEdit(page, &Edits::addEndMarker),
        .onUpdateEndMarker = guardedEdit(page, &Edits::updateEndMarker),
        .onRemoveEndMarker = guardedEdit(page, &Edits::removeEndMarker),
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
