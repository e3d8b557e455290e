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
        .allWiresSameColor = page.allWiresSameColor(),
        .wireLabelMode = presentation.wireLabelMode,
        .wireGaugeDisplaySystem = page.wireGaugeDisplaySystem(),
        .lengthDisplaySystem = page.lengthDisplaySystem(),
        .sameCrossSection = page.sameCrossSection(),
        .globalCrossSectionMm2 = page.globalCrossSectionMm2(),
        .globalLengths = page.globalLengths(),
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
    using Page = MainPageController;
    return {
        .setWireCount = guardedEdit(page, &Page::setWireCount),
        .setWireLabelMode = guardedEdit(page, &Page::setWireLabelMode),
        .setWiresAreShielded = guardedEdit(page, &Page::setWiresAreShielded),
        .updateWireConfig = guardedEdit(page, &Page::updateWireConfig),
        .setShowDimensionLabels = guardedEdit(page, &Page::setShowDimensionLabels),
        .setShowStripTinningLengths = guardedEdit(page, &Page::setShowStripTinningLengths),
        .setSameWireLeft = guardedEdit(page, &Page::setSameWireLeft),
        .setSameWireRight = guardedEdit(page, &Page::setSameWireRight),
        .setSameCoreLeft = guardedEdit(page, &Page::setSameCoreLeft),
        .setSameCoreRight = guardedEdit(page, &Page::setSameCoreRight),
        .setGlobalWireLeft = guardedEdit(page, &Page::setGlobalWireLeft),
        .setGlobalWireRight = guardedEdit(page, &Page::setGlobalWireRight),
        .setGlobalCoreLeft = guardedEdit(page, &Page::setGlobalCoreLeft),
        .setGlobalCoreRight = guardedEdit(page, &Page::setGlobalCoreRight),
        .setSameCrossSection = guardedEdit(page, &Page::setSameCrossSection),
        .setGlobalAwg = guardedEdit(page, &Page::setGlobalAwg),
        .setGlobalCrossSection = guardedEdit(page, &Page::setGlobalCrossSection),
        .setWireLabel = guardedEdit(page, &Page::setWireLabel),
        .setWireLeftLength = guardedEdit(page, &Page::setWireLeftLength),
        .setWireRightLength = guardedEdit(page, &Page::setWireRightLength),
        .setWireCoreLeftLength = guardedEdit(page, &Page::setWireCoreLeftLength),
        .setWireCoreRightLength = guardedEdit(page, &Page::setWireCoreRightLength),
        .setWireCrossSection = guardedEdit(page, &Page::setWireCrossSection),
        .createWireGroup = guardedEdit(page, &Page::createWireGroup),
        .updateWireGroup = guardedEdit(page, &Page::updateWireGroup),
        .deleteWireGroup = guardedEdit(page, &Page::deleteWireGroup),
        .setIndividualWireShield = guardedEdit(page, &Page::setIndividualWireShield),
        .acknowledgeEngineeringReview = guardedEdit(page, &Page::acknowledgeEngineeringReview),
        .resolveEngineeringReview = guardedEdit(page, &Page::resolveEngineeringReview),
    };
}

}  // namespace veltrion
