/*
 * Gives the wires panel its data and its way back into the project. Reading goes through
 * wireSettingsValues, which takes a const page and fills one struct from the presentation
 * settings, the wire edits and the primary cable run. Writing goes through wireSettingsCallbacks,
 * which ties each callback to a member function of the page's wire edits or review edits. The
 * count and the per-wire lists are filled at the time of the call, so they have to be asked for
 * again after an edit.
 */
#include "pages/wire_settings_callbacks.h"

#include "models/cable.h"
#include "models/cable_run.h"
#include "pages/main_page_controller.h"
#include "pages/page_edit_binding.h"
#include "pages/review_edits.h"
#include "pages/wire_edits.h"
#include "widgets/individual_shield_editor.h"

namespace veltrion {

WireSettingsValues wireSettingsValues(const MainPageController& page) {
    const CableProject& project = page.project();
    const DrawingPresentationSettings& presentation = project.drawingPresentation;
    const WireEdits& edits = page.wireEdits();
    WireSettingsValues values{
        .allWiresSameColor = edits.allWiresSameColor(),
        .wireLabelMode = presentation.wireLabelMode,
        .wireGaugeDisplaySystem = page.wireGaugeDisplaySystem(),
        .lengthDisplaySystem = page.lengthDisplaySystem(),
        .sameCrossSection = edits.sameCrossSection(),
        .globalCrossSectionMm2 = edits.globalCrossSectionMm2(),
        .globalLengths = edits.globalLengths(),
        .showDimensionLabels = presentation.showDimensionLabels,
        .showStripTinningLengths = presentation.showStripTinningLengths,
    };
    const std::shared_ptr<CableRun> run = project.primaryCableRunOrNull();
    // Without a run the page-wide settings above are still returned; the wire count, wires,
    // groups, reviews and per-wire lists keep the defaults of WireSettingsValues.
    if (!run) return values;
    const Cable& cable = *run->cable();
    values.wireCount = int(cable.wires.size());
    values.wiresAreShielded = cable.wiresAreShielded;
    values.wires = cable.wires;
    values.wireGroups = cable.wireGroups;
    values.shieldReviews = legacyShieldReviewsOfFirstRun(project);
    // The lists below run in parallel: entry i of each belongs to cable.wires[i]. With three wires
    // each list ends up with three entries, so a push_back must not be skipped for a single wire,
    // or the later entries would shift to the wrong one.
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
    const EditBinding bind(page, page.wireEdits());
    // The review operations are members of another class than the wire edits, so they need a
    // binding to their own object.
    const EditBinding review(page, page.reviewEdits());
    using Edits = WireEdits;
    // Designated initializers have to keep the order in which the struct declares its fields. A
    // field left out here takes its default without an error, so a new callback has to be added by
    // hand.
    return {
        .setWireCount = bind(&Edits::setWireCount),
        .setWireLabelMode = bind(&Edits::setWireLabelMode),
        .setWiresAreShielded = bind(&Edits::setWiresAreShielded),
        .updateWireConfig = bind(&Edits::updateWireConfig),
        .setShowDimensionLabels = bind(&Edits::setShowDimensionLabels),
        .setShowStripTinningLengths = bind(&Edits::setShowStripTinningLengths),
        .setSameWireLeft = bind(&Edits::setSameWireLeft),
        .setSameWireRight = bind(&Edits::setSameWireRight),
        .setSameCoreLeft = bind(&Edits::setSameCoreLeft),
        .setSameCoreRight = bind(&Edits::setSameCoreRight),
        .setGlobalWireLeft = bind(&Edits::setGlobalWireLeft),
        .setGlobalWireRight = bind(&Edits::setGlobalWireRight),
        .setGlobalCoreLeft = bind(&Edits::setGlobalCoreLeft),
        .setGlobalCoreRight = bind(&Edits::setGlobalCoreRight),
        .setSameCrossSection = bind(&Edits::setSameCrossSection),
        .setGlobalAwg = bind(&Edits::setGlobalAwg),
        .setGlobalCrossSection = bind(&Edits::setGlobalCrossSection),
        .setWireLabel = bind(&Edits::setWireLabel),
        .setWireLeftLength = bind(&Edits::setWireLeftLength),
        .setWireRightLength = bind(&Edits::setWireRightLength),
        .setWireCoreLeftLength = bind(&Edits::setWireCoreLeftLength),
        .setWireCoreRightLength = bind(&Edits::setWireCoreRightLength),
        .setWireCrossSection = bind(&Edits::setWireCrossSection),
        .createWireGroup = bind(&Edits::createWireGroup),
        .updateWireGroup = bind(&Edits::updateWireGroup),
        .deleteWireGroup = bind(&Edits::deleteWireGroup),
        .setIndividualWireShield = bind(&Edits::setIndividualWireShield),
        .acknowledgeEngineeringReview = review(&ReviewEdits::acknowledgeEngineeringReview),
        .resolveEngineeringReview = review(&ReviewEdits::resolveEngineeringReview),
    };
}

}  // namespace veltrion
