/*
 * Builds what the cable end panel is given, in a full and a markings-only form. The full form
 * reads the page's project and first run at the call and adds callbacks that pass the panel's
 * reports on to the cable end edits or the review edits. The markings-only form takes its
 * callbacks from the full set, keeping those for identifications and markers and dropping the
 * other edits.
 */
#include "pages/cable_end_settings_callbacks.h"

#include "models/cable_run.h"
#include "pages/cable_end_edits.h"
#include "pages/main_page_controller.h"
#include "pages/page_edit_binding.h"
#include "pages/review_edits.h"

namespace veltrion {

CableEndSettingsCallbacks cableEndSettingsCallbacks(MainPageController& page, CableSide side) {
    const EditBinding bind(page, page.cableEndEdits());
    const EditBinding review(page, page.reviewEdits());
    using Edits = CableEndEdits;
    // The side is not given to bind, so it does not fix which end an edit reaches; only
    // resolutionOf captures it.
    return {
        .resolutionOf =
            [&page, side](const ShieldTermination& termination) {
                // Reads the project at each call, so the answer follows later edits. The page is
                // captured by reference and must live as long as the callback is used.
                return page.project().shieldTerminationResolution(side, termination);
            },
        .onAddShieldTermination = bind(&Edits::addShieldTermination),
        .onChangeShieldTermination = bind(&Edits::updateShieldTermination),
        .onRemoveShieldTermination = bind(&Edits::removeShieldTermination),
        .onTerminationTypeChanged = bind(&Edits::setWireTermination),
        .onTerminationInsulatedChanged = bind(&Edits::setWireTerminationInsulated),
        .onTerminationLengthChanged = bind(&Edits::setWireTerminationLength),
        .onPreparationChanged = bind(&Edits::setWirePreparation),
        .onAcknowledgeReview = review(&ReviewEdits::acknowledgeEngineeringReview),
        .onResolveReview = review(&ReviewEdits::resolveEngineeringReview),
        .onJacketExposureEnabledChanged = bind(&Edits::setJacketExposureEnabled),
        .onJacketExposureLengthChanged = bind(&Edits::setJacketExposureLength),
        .onApplyJacketExposure = bind(&Edits::applyJacketExposureToAllWires),
        .onChangeConnector = bind(&Edits::setConnector),
        .onAddEndIdentification = bind(&Edits::addEndIdentification),
        .onUpdateEndIdentification = bind(&Edits::updateEndIdentification),
        .onRemoveEndIdentification = bind(&Edits::removeEndIdentification),
        .onAddEndMarker = bind(&Edits::addEndMarker),
        .onUpdateEndMarker = bind(&Edits::updateEndMarker),
        .onRemoveEndMarker = bind(&Edits::removeEndMarker),
    };
}

CableEndSettingsCallbacks markingsOnlyCableEndSettingsCallbacks(MainPageController& page) {
    // The side is only used by the shield resolution, which is not taken.
    CableEndSettingsCallbacks bound = cableEndSettingsCallbacks(page, CableSide::a);
    // Six callbacks are moved out of the full set, which is then discarded; fields not named here
    // keep the struct's defaults. The fixed answer needs neither project nor side.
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
    // Held for the whole function, because cable refers to an object reached through the run and
    // the run's ID is read after it.
    const std::shared_ptr<CableRun> run = project.primaryCableRun();
    const Cable& cable = *run->cable();
    // The project goes in by address, so the panel must not use it beyond that object's life. The
    // wires, groups and run ID come from the same run and belong together.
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
    // Only the end is read from the project. The fields left out rely on the defaults of the
    // arguments struct, so changing a default there changes this panel.
    return {
        .side = side,
        .cableEnd = page.project().endFor(side),
        .callbacks = markingsOnlyCableEndSettingsCallbacks(page),
        .markingsOnly = true,
    };
}

}  // namespace veltrion
