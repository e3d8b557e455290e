#include "pages/wire_settings_callbacks.h"

#include "models/cable_run.h"
#include "pages/guarded_page_edit.h"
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
        .setWireCount = guardedPageEdit(page, &Page::setWireCount),
        .setWireLabelMode = guardedPageEdit(page, &Page::setWireLabelMode),
        .setWiresAreShielded = guardedPageEdit(page, &Page::setWiresAreShielded),
        .updateWireConfig = guardedPageEdit(page, &Page::updateWireConfig),
        .setShowDimensionLabels = guardedPageEdit(page, &Page::setShowDimensionLabels),
        .setShowStripTinningLengths = guardedPageEdit(page, &Page::setShowStripTinningLengths),
        .setSameWireLeft = guardedPageEdit(page, &Page::setSameWireLeft),
        .setSameWireRight = guardedPageEdit(page, &Page::setSameWireRight),
        .setSameCoreLeft = guardedPageEdit(page, &Page::setSameCoreLeft),
        .setSameCoreRight = guardedPageEdit(page, &Page::setSameCoreRight),
        .setGlobalWireLeft = guardedPageEdit(page, &Page::setGlobalWireLeft),
        .setGlobalWireRight = guardedPageEdit(page, &Page::setGlobalWireRight),
        .setGlobalCoreLeft = guardedPageEdit(page, &Page::setGlobalCoreLeft),
        .setGlobalCoreRight = guardedPageEdit(page, &Page::setGlobalCoreRight),
        .setSameCrossSection = guardedPageEdit(page, &Page::setSameCrossSection),
        .setGlobalAwg = guardedPageEdit(page, &Page::setGlobalAwg),
        .setGlobalCrossSection = guardedPageEdit(page, &Page::setGlobalCrossSection),
        .setWireLabel = guardedPageEdit(page, &Page::setWireLabel),
        .setWireLeftLength = guardedPageEdit(page, &Page::setWireLeftLength),
        .setWireRightLength = guardedPageEdit(page, &Page::setWireRightLength),
        .setWireCoreLeftLength = guardedPageEdit(page, &Page::setWireCoreLeftLength),
        .setWireCoreRightLength = guardedPageEdit(page, &Page::setWireCoreRightLength),
        .setWireCrossSection = guardedPageEdit(page, &Page::setWireCrossSection),
        .createWireGroup = guardedPageEdit(page, &Page::createWireGroup),
        .updateWireGroup = guardedPageEdit(page, &Page::updateWireGroup),
        .deleteWireGroup = guardedPageEdit(page, &Page::deleteWireGroup),
        .setIndividualWireShield = guardedPageEdit(page, &Page::setIndividualWireShield),
        .acknowledgeEngineeringReview = guardedPageEdit(page, &Page::acknowledgeEngineeringReview),
        .resolveEngineeringReview = guardedPageEdit(page, &Page::resolveEngineeringReview),
    };
}

}  // namespace veltrion
