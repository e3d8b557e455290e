/*
 * Turns the cable runs of a project into section descriptions made of texts, colours and IDs,
 * without geometry. project labels each run by its position and passes it to projectRun, which
 * first maps wire IDs to core labels and then fills in shields, jackets, cores, groups and
 * internal elements. Cores and the drain wires of groups take their labels from that one map, so
 * both show the same text for the same wire ID.
 */
#include "cross_section/cable_cross_section_projector.h"

#include "l10n/drawing_text_catalog.h"
#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/individual_wire_shield.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "utils/text.h"
#include "l10n/wire_group_display.h"

#include <QHash>

namespace veltrion {

namespace {

// The shield of the same-named material; none for a type named "none".
// Overall, group and individual shields name their materials alike.
template <typename Type>
std::optional<CableCrossSectionShield> shieldOfSameName(Type type) {
    // The match goes by enumerator name, not by value, so the enums may differ in order. Renaming
    // a material in only one of them makes its shield disappear from the section without an error.
    const auto material = enumFromName<CableCrossSectionShieldMaterial>(enumName(type));
    if (!material) return std::nullopt;
    return CableCrossSectionShield{*material};
}

}  // namespace

QString CableCrossSectionProjector::runLabel(std::size_t index, std::size_t runCount,
                                             const QString& cableId, const DrawingTextCatalog& texts) {
    // Trimming comes first so that an ID of spaces alone counts as blank in both forms of the
    // label.
    const QString trimmedId = trimmed(cableId);
    const QString runWord = texts.text(u"cable_run", QStringLiteral("CableRun"));
    if (runCount == 1) return trimmedId.isEmpty() ? runWord : trimmedId;
    // The index counts from zero, the shown number from one: index 0 of 2 runs with a blank ID
    // gives the run word and "1", without parentheses.
    QString label = runWord + u' ' + QString::number(index + 1);
    if (!trimmedId.isEmpty()) label += QStringLiteral(" (") + trimmedId + u')';
    return label;
}

std::vector<std::shared_ptr<const CableCrossSectionProjection>> CableCrossSectionProjector::project(
    const CableProject& project, const DrawingTextCatalog& texts) const {
    const auto runs = project.cableRuns();
    std::vector<std::shared_ptr<const CableCrossSectionProjection>> projections;
    projections.reserve(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const CableRun& run = *runs[i];
        // The label depends on the number of runs, so adding a second run changes the first one's
        // label from its bare Cable ID to the numbered form.
        projections.push_back(projectRun(run, runLabel(i, runs.size(), run.cable()->cableId, texts), texts,
                                         project.drawingPresentation.wireLabelMode));
    }
    return projections;
}

std::shared_ptr<const CableCrossSectionProjection> CableCrossSectionProjector::projectRun(
    const CableRun& run, const QString& label, const DrawingTextCatalog& texts,
    WireLabelMode labelMode) const {
    // The run must have a cable and the cable a construction, as both are dereferenced from here
    // on.
    const Cable& cable = *run.cable();
    const CableConstruction& construction = *cable.construction();

    // A repeated wire ID takes the label of its last wire everywhere.
    QHash<QString, QString> coreLabels;
    // The map must be complete before groups are read, since a group can name any wire of the
    // cable as its drain.
    coreLabels.reserve(static_cast<qsizetype>(cable.wires.size()));
    for (std::size_t i = 0; i < cable.wires.size(); ++i) {
        const Wire& wire = *cable.wires[i];
        coreLabels.insert(wire.id(),
                          QStringLiteral("Core ") + effectiveWireLabel(static_cast<int>(i), wire, labelMode));
    }

    auto projection = std::make_shared<CableCrossSectionProjection>();
    projection->cableRunId = run.id();
    projection->label = label;
    projection->overallShield = shieldOfSameName(construction.overallShield->type);
    projection->outerJacket = CableCrossSectionJacket{crossSectionColor(construction.outerJacket->color)};
    // A disabled inner jacket still exists in the model with a colour, so the flag decides, not
    // the object.
    if (construction.innerJacket->enabled)
        projection->innerJacket = CableCrossSectionJacket{crossSectionColor(construction.innerJacket->color)};

    projection->cores.reserve(cable.wires.size());
    // Wires that share an ID still give one core each, with their own colour and shield; only the
    // label is common to them.
    for (const auto& wire : cable.wires) {
        CableCrossSectionCore core{.wireId = wire->id(),
                                   .label = coreLabels.value(wire->id()),
                                   .color = crossSectionColor(wire->color),
                                   .shield = std::nullopt};
        // A wire without a shield object and one whose material has no counterpart both end with
        // an empty shield.
        if (wire->individualShield) core.shield = shieldOfSameName(wire->individualShield->material());
        projection->cores.push_back(std::move(core));
    }

    projection->groups.reserve(cable.wireGroups.size());
    for (std::size_t g = 0; g < cable.wireGroups.size(); ++g) {
        // The ordinal is worked out from the whole group list and the position g, so g must index
        // that same list. Member IDs are copied unchecked, even when no wire has them.
        const WireGroup& group = *cable.wireGroups[g];
        CableCrossSectionGroup section{
            .id = group.id(),
            .label = presentedWireGroupName(group, wireGroupTypeOrdinal(cable.wireGroups, g), texts),
            .memberWireIds = group.wireIds,
            .shield = shieldOfSameName(group.shieldType),
            .drainWireId = group.drainWireId,
            .drainLabel = std::nullopt,
            .drainLocation = CableCrossSectionDrainLocation::unspecified};
        if (group.drainWireId) {
            // constFind tells a missing wire from an empty label. An unknown drain ID stays in
            // drainWireId while drainLabel remains none.
            const auto found = coreLabels.constFind(*group.drainWireId);
            if (found != coreLabels.constEnd()) section.drainLabel = *found;
        }
        projection->groups.push_back(std::move(section));
    }

    projection->internalElements.reserve(construction.internalElements.size());
    int number = 0;
    for (const auto& element : construction.internalElements) {
        // One counter serves both types: a filler, a strength member and a filler become "Filler
        // 1", "Strength member 2" and "Filler 3".
        ++number;
        const bool strengthMember = element->type == CableInternalElementType::strengthMember;
        projection->internalElements.push_back(CableCrossSectionInternalElement{
            .id = element->id(),
            .label = (strengthMember ? QStringLiteral("Strength member ") : QStringLiteral("Filler ")) +
                     QString::number(number),
            .type = element->type,
            .color = crossSectionColor(element->color)});
    }
    return projection;
}

}  // namespace veltrion
