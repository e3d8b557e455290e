#include "pages/wire_settings_callbacks.h"

#include "models/cable_run.h"
#include "pages/page_edit_binding.h"
#include "pages/main_page_controller.h"
#include "widgets/individual_shield_editor.h"

namespace veltrion {

WireSettingsValues wireSettingsValues(const MainPageController& page) {
    const CableProject& project = page.project();
    const DrawingPresentationSettings& presentation = project.drawingPresentation;
    WireSettingsValues values{
        .allWiresSameColor = page.edits().allWiresSameColor(),
        .wireLabelMode = presentation.wireLabelMode,
        .wireGaugeDisplaySystem = page.wireGaugeDisplaySystem(),
        .lengthDisplaySystem = page.lengthDisplaySystem(),
        .sameCrossSection = page.edits().sameCrossSection(),
        .globalCrossSectionMm2 = page.edits().globalCrossSectionMm2(),
        .globalLengths = page.edits().globalLengths(),
        .showDimensionLabels = presentation.showDimensionLabels,
        .showStripTinningLengths = presentation.showStripTinningLengths,
    };
    const std::shared_ptr<CableRun> run = project.primaryCableRunOrNull();
    if (!run) return values;
    const Cable& cable = *run->cable();
    values.wireCount = int(cable.wires.size());
    values.wiresAreShielded = cable.wiresAreShielded;
    values.wires = cable.wires;
    values.wireGroups = cable.wireGroups;
    values.shieldReviews = legacyShieldReviewsOfFirstRun(project);
    const std::size_t count = cable.wires.size();
    values.wireColors.reserve(count);
    values.leftLengths.reserve(count);
    values.rightLengths.reserve(count);
    values.coreLeftLengths.reserve(count);
    values.coreRightLengths.reserve(count);
    values.customLabels.reserve(count);
    for (const auto& wire : cable.wires) {
        values.wireColors.push_back(wire->color);
        values.leftLengths.push_back(wire->left);
        values.rightLengths.push_back(wire->right);
        values.coreLeftLengths.push_back(wire->coreLeft);
        values.coreRightLengths.push_back(wire->coreRight);
        values.customLabels.push_back(wire->customLabel);
    }
    return values;
}

WireSettingsCallbacks wireSettingsCallbacks(MainPageController& page) {
    using Edits = MainPageEdits;
    return {
        .setWireCount = guardedEdit(page, &Edits::setWireCount),
        .setWireLabelMode = guardedEdit(page, &Edits::setWireLabelMode),
        .setWiresAreShielded = guardedEdit(page, &Edits::setWiresAreShielded),
        .updateWireConfig = guardedEdit(page, &Edits::updateWireConfig),
        .setShowDimensionLabels = guardedEdit(page, &Edits::setShowDimensionLabels),
        .setShowStripTinningLengths = guardedEdit(page, &Edits::setShowStripTinningLengths),
        .setSameWireLeft = guardedEdit(page, &Edits::setSameWireLeft),
        .setSameWireRight = guardedEdit(page, &Edits::setSameWireRight),
        .setSameCoreLeft = guardedEdit(page, &Edits::setSameCoreLeft),
        .setSameCoreRight = guardedEdit(page, &Edits::setSameCoreRight),
        .setGlobalWireLeft = guardedEdit(page, &Edits::setGlobalWireLeft),
        .setGlobalWireRight = guardedEdit(page, &Edits::setGlobalWireRight),
        .setGlobalCoreLeft = guardedEdit(page, &Edits::setGlobalCoreLeft),
        .setGlobalCoreRight = guardedEdit(page, &Edits::setGlobalCoreRight),
        .setSameCrossSection = guardedEdit(page, &Edits::setSameCrossSection),
        .setGlobalAwg = guardedEdit(page, &Edits::setGlobalAwg),
        .setGlobalCrossSection = guardedEdit(page, &Edits::setGlobalCrossSection),
        .setWireLabel = guardedEdit(page, &Edits::setWireLabel),
        .setWireLeftLength = guardedEdit(page, &Edits::setWireLeftLength),
        .setWireRightLength = guardedEdit(page, &Edits::setWireRightLength),
        .setWireCoreLeftLength = guardedEdit(page, &Edits::setWireCoreLeftLength),
        .setWireCoreRightLength = guardedEdit(page, &Edits::setWireCoreRightLength),
        .setWireCrossSection = guardedEdit(page, &Edits::setWireCrossSection),
        .createWireGroup = guardedEdit(page, &Edits::createWireGroup),
        .updateWireGroup = guardedEdit(page, &Edits::updateWireGroup),
        .deleteWireGroup = guardedEdit(page, &Edits::deleteWireGroup),
        .setIndividualWireShield = guardedEdit(page, &Edits::setIndividualWireShield),
        .acknowledgeEngineeringReview = guardedEdit(page, &Edits::acknowledgeEngineeringReview),
        .resolveEngineeringReview = guardedEdit(page, &Edits::resolveEngineeringReview),
    };
}

}  // namespace veltrion
