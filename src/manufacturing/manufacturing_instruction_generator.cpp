/*
 * Turns a cable project, its cut list and its wiring table into work instructions grouped by
 * category, plus a list of items that could not be turned into one. The builder indexes the wiring
 * rows by conductor, then runs its steps in a fixed order; they append to shared per-category
 * lists that are moved into the result at the end. Work whose data fails a check is still emitted,
 * but as blocked, while a missing target goes to the unresolved list. The connector step must come
 * before the cavity step, which reads the connectors it collected.
 */
#include "manufacturing/manufacturing_instruction_generator.h"

#include "cut_list/cut_list_result.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_jacket_marking.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "utils/text.h"
#include "wiring_table/wiring_table_result.h"

#include <QHash>
#include <QSet>

#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace veltrion {
namespace {

using Status = ManufacturingInstructionStatus;

// Loops over this array emit side A before side B, so its order shows in the result.
constexpr std::array<CableSide, 2> bothSides{CableSide::a, CableSide::b};

// A blocked instruction stays in the result with its values, so a failed check does not hide the
// work.
Status readyWhen(bool ready) { return ready ? Status::ready : Status::blocked; }

// The finite test is there for infinity, which would pass the comparison with 0; NaN fails either
// way.
bool positiveFinite(double value) { return std::isfinite(value) && value > 0; }

// Text made only of whitespace gives an empty optional, so a caller can leave a field unset or
// choose a fallback with value_or. Other text comes back trimmed.
std::optional<QString> nonEmptyTrimmed(const QString& text) {
    QString result = trimmed(text);
    if (result.isEmpty()) return std::nullopt;
    return result;
}

// Holds the working state for one pass. It keeps references to the cut list and the wiring table
// and pointers to wiring rows, so those inputs must outlive it. Call run() once per object,
// because it moves the collected lists out.
class InstructionBuilder {
public:
    // The vector of run pointers is kept by value, so the shared pointers hold the runs alive
    // while the instructions are built.
    InstructionBuilder(const CutListResult& cutList, const CableProject& project, const WiringTableResult& wiring)
        : cutList_(cutList), wiring_(wiring), runs_(project.cableRuns()) {
        rows_.reserve(wiring.conductors().size());
        // The map stores the address of each row, not a copy. If two rows name the same conductor,
        // the later one wins.
        for (const WiringConductorRow& row : wiring.conductors()) rows_.insert_or_assign(row.conductor(), &row);
    }

    ManufacturingInstructionResult run() {
        // The order of these calls fixes the order of instructions that share a category and of
        // the unresolved items. connectors() also has to precede cavityAssignments(), because it
        // fills installedConnectors_, from which ambiguous cavities are found.
        jacketExposures();
        conductorEnds();
        construction();
        heatShrinks();
        connectors();
        cavityAssignments();
        splices();
        shieldTerminations();
        unresolvedWiring();
        markings();

        std::vector<ManufacturingInstructionSection> sections;
        sections.reserve(lists_.size());
        // Sections follow the order of enumValues, and a category without instructions still gets
        // its section, with an empty list.
        for (const auto category : enumValues<ManufacturingInstructionCategory>())
            sections.emplace_back(category, std::move(lists_[static_cast<std::size_t>(category)]));
        return ManufacturingInstructionResult(std::move(sections), std::move(unresolved_));
    }

private:
    // The instruction type picks its list through its own category member, so a caller cannot file
    // it under the wrong one. A new instruction type needs that member to compile here.
    template <typename Kind>
    void add(Kind instruction) {
        lists_[static_cast<std::size_t>(Kind::category)].emplace_back(std::move(instruction));
    }

    // The first item of each source, reason and detail stays. Items are
    // compared by value rather than by a joined key, so no ID can make two
    // different items look alike.
    void unresolved(ManufacturingSourceReference source, ManufacturingUnresolvedReason reason,
                    std::optional<QString> detail = std::nullopt) {
        ManufacturingUnresolvedItem item{std::move(source), reason, std::move(detail)};
        // The set receives a copy, which leaves the item intact to be moved into the vector. The
        // set only detects repeats; the vector keeps the order in which items were first seen.
        if (seenUnresolved_.insert(item).second) unresolved_.push_back(std::move(item));
    }

    // Null means that the wiring table has no row for the conductor. Callers turn that into a
    // blocked status, an unresolved item or a fallback label.
    const WiringConductorRow* rowOf(const WiringConductorReference& conductor) const {
        const auto found = rows_.find(conductor);
        return found == rows_.end() ? nullptr : found->second;
    }

    // Order and repeated IDs are kept, so the size of the result equals the number of wire IDs.
    // Callers compare that size with the count they expect. Whether the conductors exist is
    // checked separately by allHaveRows().
    std::vector<WiringConductorReference> cores(const QString& runId,
                                                const std::vector<QString>& wireIds) const {
        std::vector<WiringConductorReference> conductors;
        conductors.reserve(wireIds.size());
        for (const QString& wireId : wireIds)
            conductors.push_back(WiringConductorReference::cableCore(runId, wireId));
        return conductors;
    }

    // An empty list passes, which lets a sleeve around the whole cable through. Callers that need
    // conductors must check the count as well.
    bool allHaveRows(const std::vector<WiringConductorReference>& conductors) const {
        return std::all_of(conductors.begin(), conductors.end(),
                           [this](const auto& conductor) { return rowOf(conductor) != nullptr; });
    }

    // Jacket removal at every cable end whose jacket exposure is enabled;
    // blocked without a positive exposure length.
    void jacketExposures() {
        for (const auto& run : runs_)
            for (const CableSide side : bothSides) {
                const auto& exposure = endOf(*run, side)->jacketExposure;
                // An absent or disabled exposure means no work at this end, so it gives neither an
                // instruction nor an unresolved item.
                if (!exposure || !exposure->enabled) continue;
                // The source ID is built from the side name, and the run ID next to it tells apart
                // the exposures of different runs. A blocked instruction still carries the length
                // that failed the check.
                add(RemoveJacketInstruction{
                    .source = ManufacturingSourceReference(ManufacturingSourceKind::jacketExposure,
                                                           QStringLiteral("jacket-exposure-") + enumName(side),
                                                           run->id(), {.side = side}),
                    .status = readyWhen(positiveFinite(exposure->lengthMm())),
                    .cableRunId = run->id(),
                    .side = side,
                    .lengthMm = exposure->lengthMm(),
                });
            }
    }

    // Strip, tin and terminate every conductor end of the cut list.
    void conductorEnds() {
        for (const ConductorPreparation& preparation : cutList_.preparations()) {
            conductorEnd(preparation, preparation.endpointA(), preparation.sideA());
            conductorEnd(preparation, preparation.endpointB(), preparation.sideB());
        }
    }

    // One end can give several instructions, which share the same source and status. For example,
    // an end outside a connector with type tinned, strip length 5 and tinning length 3 gives strip
    // 5 and tin 3, and no termination.
    void conductorEnd(const ConductorPreparation& preparation, const ConductorEndpointReference& endpoint,
                      const std::optional<EndPreparation>& end) {
        const ManufacturingSourceReference source = ManufacturingSourceReference::conductor(endpoint);
        // Without preparation data there is nothing to strip or install, so the end is reported
        // once and gives no instruction.
        if (!end) {
            unresolved(source, ManufacturingUnresolvedReason::missingReference);
            return;
        }
        // Readiness is taken over from the cut list and not worked out again, so strip, tin and
        // termination of one end are ready or blocked together.
        const Status status = readyWhen(end->status() == ConductorPreparationStatus::ready);
        const TerminationType type = end->terminationType();
        const bool inCavity = end->connectionKind() == ConductorConnectionKind::connector;
        const auto prepare = [&](ConductorPreparationAction action, std::optional<double> lengthMm) {
            add(PrepareConductorInstruction{
                .source = source,
                .status = status,
                .conductorEndpoint = endpoint,
                .conductorLabel = preparation.displayLabel(),
                .action = action,
                .lengthMm = lengthMm,
                .connectorReference = end->connectorReference(),
                .cavityDesignation = end->cavityDesignation(),
            });
        };
        // Stripping is implied by the stripped and tinned types and by a connector cavity, even
        // when no strip length is set. The instruction then carries an empty length.
        if (end->stripLengthMm() || type == TerminationType::stripped || type == TerminationType::tinned ||
            inCavity)
            prepare(ConductorPreparationAction::strip, end->stripLengthMm());
        // Tinning depends on a positive length, not on the type. An end of type tinned without
        // such a length gets the strip step only.
        if (end->tinningLengthMm() && positiveFinite(*end->tinningLengthMm()))
            prepare(ConductorPreparationAction::tin, end->tinningLengthMm());
        // A conductor end in a connector cavity takes the cavity's contact.
        if (inCavity) return;
        // Only ends outside a connector cavity get here. The first three types leave a bare or
        // tinned conductor, so there is no part to install.
        switch (type) {
            case TerminationType::none:
            case TerminationType::stripped:
            case TerminationType::tinned:
                return;
            // A splice set as a termination type is reported instead of installed; joins are built
            // from the splice nodes of the wiring table in splices(). Strip and tin steps added
            // above for this end remain.
            case TerminationType::splice:
                unresolved(source, ManufacturingUnresolvedReason::unsupportedLegacyState);
                return;
            // Every other termination type is installed as a part, so a new enum value lands here
            // unless it gets its own case.
            default:
                add(InstallTerminationInstruction{
                    .source = source,
                    .status = status,
                    .conductorEndpoint = endpoint,
                    .conductorLabel = preparation.displayLabel(),
                    .terminationType = type,
                    .insulated = end->insulated(),
                });
        }
    }

    // Twisted groups, then coverings, run by run.
    void construction() {
        for (const auto& run : runs_) {
            // Relies on each run having a cable, since the pointer is dereferenced directly.
            const Cable& cable = *run->cable();
            // One counter per group type, starting again at zero for each run.
            std::array<int, enumCount<WireGroupType>()> ordinals{};
            for (const auto& group : cable.wireGroups) {
                // Counted before the skips below, so a label keeps the group's place among its
                // type. If the first pair is not twisted and the second is, the second is still
                // labelled with ordinal 2.
                const int ordinal = ++ordinals[static_cast<std::size_t>(group->type)];
                if (group->type == WireGroupType::custom) continue;
                if (!group->construction || group->construction->mode != WireGroupConstructionMode::twisted)
                    continue;
                std::vector<WiringConductorReference> conductors = cores(run->id(), group->wireIds);
                // Custom groups were skipped above, so a type other than pair means four
                // conductors here.
                const std::size_t members = group->type == WireGroupType::pair ? 2 : 4;
                const double lay = group->construction->layLengthMm;
                // Has to be worked out before the conductors are moved into the instruction. A
                // pair with one wire, a wire without a wiring row or a lay length of 0 blocks the
                // twist.
                const bool ready = allHaveRows(conductors) && conductors.size() == members && positiveFinite(lay);
                add(TwistGroupInstruction{
                    .source = ManufacturingSourceReference(ManufacturingSourceKind::wireGroup, group->id(),
                                                           run->id()),
                    .status = readyWhen(ready),
                    .cableRunId = run->id(),
                    .groupType = group->type,
                    .groupLabel = group->displayName(ordinal),
                    .conductors = std::move(conductors),
                    .layLengthMm = lay,
                });
            }
            // Read once per run, because each covering below is checked against the same body
            // length.
            const double body = run->jacketBodyLengthMm();
            for (const HarnessCovering& covering : cable.harnessCoverings) {
                const double start = covering.startOffsetMm();
                const double length = covering.lengthMm();
                // The covering must lie wholly on the jacket body, and it may end exactly at its
                // edge. With a body of 500, start 100 and length 400 is ready, since 500 <= 500,
                // while start 101 with the same length is blocked.
                const bool ready = std::isfinite(start) && start >= 0 && positiveFinite(length) &&
                                   positiveFinite(body) && std::isfinite(start + length) &&
                                   start + length <= body;
                add(InstallCoveringInstruction{
                    .source = ManufacturingSourceReference(ManufacturingSourceKind::harnessCovering,
                                                           covering.id(), run->id()),
                    .status = readyWhen(ready),
                    .cableRunId = run->id(),
                    .coveringType = covering.type(),
                    .startOffsetMm = start,
                    .lengthMm = length,
                });
            }
        }
    }

    // Heat shrink sleeves; one whose wires do not match its target type, or
    // name a conductor the wiring table lacks, cannot be placed and is
    // listed as unresolved instead.
    void heatShrinks() {
        for (const auto& run : runs_)
            for (const CableSide side : bothSides)
                for (const HeatShrink& sleeve : endOf(*run, side)->heatShrinks) {
                    ManufacturingSourceReference source(ManufacturingSourceKind::heatShrink, sleeve.id(),
                                                        run->id(), {.side = side});
                    std::vector<WiringConductorReference> conductors = cores(run->id(), sleeve.wireIds());
                    const std::size_t count = conductors.size();
                    // Starts as false, so a target type that matches no case below ends up as
                    // unresolved.
                    bool fits = false;
                    ManufacturingHeatShrinkTargetKind targetKind = ManufacturingHeatShrinkTargetKind::cable;
                    // The wire count has to agree with the target: none for the cable, one for a
                    // wire, two or more for a group. A group sleeve that lists a single wire is
                    // therefore unresolved.
                    switch (sleeve.targetType()) {
                        case HeatShrinkTargetType::cable:
                            fits = count == 0;
                            break;
                        case HeatShrinkTargetType::wire:
                            fits = count == 1;
                            targetKind = ManufacturingHeatShrinkTargetKind::wire;
                            break;
                        case HeatShrinkTargetType::group:
                            fits = count > 1;
                            targetKind = ManufacturingHeatShrinkTargetKind::group;
                            break;
                    }
                    if (!fits || !allHaveRows(conductors)) {
                        // The source is moved here or into the instruction below, and the continue
                        // keeps the two uses apart.
                        unresolved(std::move(source), ManufacturingUnresolvedReason::unresolvedTarget);
                        continue;
                    }
                    std::vector<QString> labels;
                    labels.reserve(count);
                    // Labels line up with the conductors by index and must be read before the
                    // conductors are moved below. Each conductor is known to have a row by now, so
                    // the fallback label does not occur.
                    for (const auto& conductor : conductors) labels.push_back(labelOf(conductor));
                    // Finding the target is the only condition for a ready sleeve; length and
                    // offset are passed on as stored.
                    add(InstallHeatShrinkInstruction{
                        .source = std::move(source),
                        .status = Status::ready,
                        .cableRunId = run->id(),
                        .side = side,
                        .targetKind = targetKind,
                        .conductors = std::move(conductors),
                        .conductorLabels = std::move(labels),
                        .lengthMm = sleeve.lengthMm(),
                        .color = sleeve.color(),
                        .label = nonEmptyTrimmed(sleeve.label()),
                        .offsetFromCableBodyMm = sleeve.offsetFromCableBodyMm(),
                    });
                }
    }

    // The fallback text matters for shield destinations, whose conductor is not checked for a row
    // beforehand.
    QString labelOf(const WiringConductorReference& conductor) const {
        const WiringConductorRow* row = rowOf(conductor);
        return row ? row->displayLabel() : QStringLiteral("Unresolved");
    }

    // The connector installed at each cable end, then its backshell and
    // boot.
    void connectors() {
        for (const auto& run : runs_)
            for (const CableSide side : bothSides) {
                const std::optional<Connector> connector = endOf(*run, side)->connector();
                if (!connector) continue;
                // A blank reference becomes an empty optional, and the connector and its
                // accessories share the result.
                const std::optional<QString> reference = nonEmptyTrimmed(connector->reference());
                add(InstallConnectorInstruction{
                    .source = ManufacturingSourceReference(ManufacturingSourceKind::connector,
                                                           connector->id(), run->id(), {.side = side}),
                    .status = Status::ready,
                    .cableRunId = run->id(),
                    .side = side,
                    .connectorId = connector->id(),
                    .connectorType = connector->type(),
                    .connectorReference = reference,
                });
                // Passes the connector's ID and reference along with the accessory, so each
                // backshell or boot can be traced to the connector it belongs to.
                const auto accessory = [&](ManufacturingSourceKind kind, ConnectorAccessoryKind accessoryKind,
                                           const QString& id, double lengthMm) {
                    add(InstallConnectorAccessoryInstruction{
                        .source = ManufacturingSourceReference::connectorAccessory(kind, id, run->id(), side,
                                                                                   connector->id()),
                        .status = Status::ready,
                        .cableRunId = run->id(),
                        .side = side,
                        .connectorId = connector->id(),
                        .accessoryKind = accessoryKind,
                        .accessoryId = id,
                        .connectorReference = reference,
                        .lengthMm = lengthMm,
                    });
                };
                if (const auto& backshell = connector->backshell())
                    accessory(ManufacturingSourceKind::backshell, ConnectorAccessoryKind::backshell,
                              backshell->id(), backshell->lengthMm());
                if (const auto& boot = connector->boot())
                    accessory(ManufacturingSourceKind::boot, ConnectorAccessoryKind::bootStrainRelief,
                              boot->id(), boot->lengthMm());
                // Collected for ambiguousCavities(), so only connectors that got an install
                // instruction take part in that check.
                installedConnectors_.push_back(*connector);
            }
    }

    // The cavities of connectors installed at cable ends whose designation
    // another cavity of the same connector shares.
    QSet<QString> ambiguousCavities() const {
        QSet<QString> ambiguous;
        for (const Connector& connector : installedConnectors_) {
            // Built anew for each connector, so the same designation on two connectors is no
            // conflict.
            QHash<QString, std::vector<const ConnectorCavity*>> byDesignation;
            for (const ConnectorCavity& cavity : connector.cavities()) {
                // Compared after trimming but with case kept: "1" and "1 " clash, "a" and "A" do
                // not.
                const QString designation = trimmed(cavity.designation());
                // Empty designations are not grouped, because cavityAssignments() blocks a blank
                // one by itself.
                if (!designation.isEmpty()) byDesignation[designation].push_back(&cavity);
            }
            // Each cavity that shares a designation is marked, including the first, since none of
            // them can be told apart by name.
            for (const auto& cavities : byDesignation)
                if (cavities.size() > 1)
                    for (const ConnectorCavity* cavity : cavities) ambiguous.insert(cavity->id());
        }
        return ambiguous;
    }

    // One assignment per conductor end and connector cavity it goes into;
    // blocked when the end goes to several places or the cavity cannot be
    // told apart by its designation.
    void cavityAssignments() {
        // Worked out once for the whole step. It depends on connectors() having run; otherwise the
        // set would be empty and shared designations would pass.
        const QSet<QString> ambiguous = ambiguousCavities();
        for (const WiringConductorRow& row : wiring_.conductors())
            for (const WiringEndpoint* end : {&row.sideA(), &row.sideB()}) {
                // Counts destinations of whatever kind, before the filter below. An end that goes
                // to one cavity and one other place is therefore blocked too.
                const bool manyDestinations = end->destinations().size() > 1;
                for (const WiringEndpointDestination& destination : end->destinations()) {
                    if (destination.kind() != WiringEndpointDestinationKind::connectorCavity) continue;
                    // Missing values become empty strings so the instruction can still be built; a
                    // missing designation then blocks it through the blank check.
                    const QString cavityId = destination.cavityId().value_or(QString());
                    const QString designation = destination.cavityDesignation().value_or(QString());
                    const QString connectorId = destination.connectorId().value_or(QString());
                    // An end wired to two cavities gives two assignments, both blocked, so the
                    // conflict stays visible instead of one cavity being picked.
                    const bool ready = !manyDestinations && !isBlank(designation) && !ambiguous.contains(cavityId);
                    add(AssignConnectorCavityInstruction{
                        .source = ManufacturingSourceReference(
                            ManufacturingSourceKind::connectorCavity, cavityId, destination.cableRunId(),
                            {.side = destination.side(),
                             .parentId = connectorId,
                             .conductorEndpoint = end->endpoint()}),
                        .status = readyWhen(ready),
                        .conductorEndpoint = end->endpoint(),
                        .conductorLabel = row.displayLabel(),
                        .connectorId = connectorId,
                        .connectorReference = destination.connectorReference().value_or(QString()),
                        .connectorType = destination.connectorType().value_or(defaultConnectorType()),
                        .cavityId = cavityId,
                        .cavityDesignation = designation,
                    });
                }
            }
    }

    // Splices; one is blocked when a member is unresolved, when its members
    // lie on both sides, or when a member end is also held by a cavity.
    void splices() {
        // Both lookups are filled in one pass over the wiring rows, so checking a splice member
        // needs no search through the table.
        std::unordered_map<ConductorEndpointReference, QString> labels;
        std::unordered_set<ConductorEndpointReference> inCavities;
        for (const WiringConductorRow& row : wiring_.conductors())
            for (const WiringEndpoint* end : {&row.sideA(), &row.sideB()}) {
                labels.insert_or_assign(end->endpoint(), row.displayLabel());
                for (const WiringEndpointDestination& destination : end->destinations())
                    if (destination.kind() == WiringEndpointDestinationKind::connectorCavity)
                        inCavities.insert(end->endpoint());
            }
        // The source of each splice names the project's first run, whichever runs its members
        // belong to. Without runs it stays empty.
        const std::optional<QString> firstRunId =
            runs_.empty() ? std::nullopt : std::optional<QString>(runs_.front()->id());
        for (const WiringSpliceNode& node : wiring_.spliceNodes()) {
            std::vector<ManufacturingSpliceMember> members;
            members.reserve(node.members().size());
            bool ready = true;
            for (const WiringSpliceMember& member : node.members()) {
                std::optional<QString> label;
                // A member without an endpoint stays in the list with an empty label, so the
                // instruction shows the gap as well as being blocked.
                if (member.endpoint) {
                    const auto found = labels.find(*member.endpoint);
                    if (found != labels.end()) label = found->second;
                    if (inCavities.count(*member.endpoint)) ready = false;
                } else {
                    ready = false;
                }
                // Comparing with the first member is enough to find a mix of sides: for A, A, B
                // the third member blocks the splice.
                if (member.side != node.members().front().side) ready = false;
                members.push_back({member.side, member.endpoint, std::move(label)});
            }
            add(JoinSpliceInstruction{
                .source = ManufacturingSourceReference(ManufacturingSourceKind::electricalSplice,
                                                       node.spliceId(), firstRunId),
                .status = readyWhen(ready),
                .spliceId = node.spliceId(),
                .spliceReference = node.reference(),
                .spliceDisplayLabel = node.displayLabel(),
                .members = std::move(members),
            });
        }
    }

    // Shield terminations whose shield and destination exist; the others
    // are listed as unresolved.
    void shieldTerminations() {
        for (const WiringShieldConnection& connection : wiring_.shieldConnections()) {
            ManufacturingSourceReference source(ManufacturingSourceKind::shieldTermination,
                                                connection.terminationId(), connection.cableRunId(),
                                                {.side = connection.side()});
            const WiringShieldDestination& destination = connection.destination();
            // Checks both halves of the connection: the shield has to be present and its
            // destination resolved.
            if (!connection.targetShieldPresent() ||
                destination.kind() == WiringShieldDestinationKind::unresolved) {
                // The referenced ID goes in as the detail, so two items with the same source but
                // different IDs are both kept.
                unresolved(std::move(source), ManufacturingUnresolvedReason::unresolvedTarget,
                           destination.referencedId());
                continue;
            }
            QString label;
            switch (destination.kind()) {
                case WiringShieldDestinationKind::free:
                // Not reached, since unresolved destinations were skipped above; it keeps the
                // switch complete.
                case WiringShieldDestinationKind::unresolved:
                    label = QStringLiteral("Free");
                    break;
                case WiringShieldDestinationKind::conductor:
                    // The same fallback text is used whether the destination names no conductor or
                    // names one without a wiring row.
                    label = destination.conductor() ? labelOf(*destination.conductor())
                                                    : QStringLiteral("Unresolved");
                    break;
                case WiringShieldDestinationKind::connectorShell:
                case WiringShieldDestinationKind::backshell:
                    // A blank or absent connector reference falls back to the side, such as "Side
                    // A connector". Shell and backshell share this label, and the destination
                    // stored below keeps its own kind.
                    label = nonEmptyTrimmed(destination.connectorReference().value_or(QString()))
                                .value_or((connection.side() == CableSide::a ? QStringLiteral("Side A")
                                                                             : QStringLiteral("Side B")) +
                                          QStringLiteral(" connector"));
                    break;
            }
            add(TerminateShieldInstruction{
                .source = std::move(source),
                .status = Status::ready,
                .cableRunId = connection.cableRunId(),
                .side = connection.side(),
                .targetKind = connection.targetKind(),
                .groupDisplayName = connection.groupDisplayName(),
                .contactMethod = connection.contactMethod(),
                .destination = destination,
                .destinationLabel = std::move(label),
            });
        }
    }

    // Cavities whose conductor does not exist are listed as unresolved.
    void unresolvedWiring() {
        for (const WiringUnresolvedReference& reference : wiring_.unresolvedReferences()) {
            // Other kinds of unresolved reference are passed over in this step.
            if (reference.kind() != WiringUnresolvedReferenceKind::connectorCavityWire) continue;
            // The source names the cavity and the detail names the conductor it refers to, so one
            // cavity with two missing conductors gives two items.
            unresolved(ManufacturingSourceReference(ManufacturingSourceKind::connectorCavity,
                                                    reference.sourceId(), reference.cableRunId(),
                                                    {.side = reference.side()}),
                       ManufacturingUnresolvedReason::missingReference, reference.referencedId());
        }
    }

    // Jacket markings with text, then the end markers of side A and of side
    // B, run by run.
    void markings() {
        for (const auto& run : runs_) {
            const double body = run->jacketBodyLengthMm();
            for (const auto& marking : run->cable()->jacketMarkings) {
                const QString text = trimmed(marking->text);
                // A marking without visible text is dropped without an unresolved item, as there
                // is nothing to print.
                if (text.isEmpty()) continue;
                bool ready = true;
                switch (marking->placementMode) {
                    // A preset placement uses no measured position, so there is no number to
                    // check.
                    case CableJacketMarkingPlacementMode::preset:
                        break;
                    case CableJacketMarkingPlacementMode::exact:
                        // Both ends of the body count as valid. With a body of 500, position 500
                        // is ready and 501 is blocked.
                        ready = std::isfinite(marking->positionMm) && marking->positionMm >= 0 &&
                                positiveFinite(body) && marking->positionMm <= body;
                        break;
                    case CableJacketMarkingPlacementMode::repeated:
                        // Only whether a repeat count exists matters here; the count itself is not
                        // stored in the instruction.
                        ready = cableJacketMarkingRepeatCount(body, marking->repeatDistanceMm,
                                                              marking->repeatStartMm)
                                    .has_value();
                        break;
                }
                // The position and repeat values are copied whatever the mode, so a reader must
                // look at placementMode to know which of them apply.
                add(ApplyMarkingInstruction{
                    .source = ManufacturingSourceReference(ManufacturingSourceKind::jacketMarking,
                                                           marking->id(), run->id()),
                    .status = readyWhen(ready),
                    .cableRunId = run->id(),
                    .markingKind = ManufacturingMarkingKind::jacket,
                    .text = text,
                    .placementMode = marking->placementMode,
                    .position = marking->position,
                    .positionMm = marking->positionMm,
                    .repeatStartMm = marking->repeatStartMm,
                    .repeatDistanceMm = marking->repeatDistanceMm,
                    .orientation = marking->orientation,
                });
            }
            // End markers carry a side but no measured position, so no check can block them.
            for (const CableSide side : bothSides)
                for (const CableEndMarker& marker : endOf(*run, side)->markers)
                    add(ApplyMarkingInstruction{
                        .source = ManufacturingSourceReference(ManufacturingSourceKind::endMarker,
                                                               marker.id(), run->id(), {.side = side}),
                        .status = Status::ready,
                        .cableRunId = run->id(),
                        .markingKind = ManufacturingMarkingKind::endMarker,
                        .text = marker.text(),
                        .side = side,
                        .markerType = marker.type(),
                        .markerColor = marker.color(),
                    });
        }
    }

    const CutListResult& cutList_;
    const WiringTableResult& wiring_;
    const std::vector<std::shared_ptr<CableRun>> runs_;
    // Points into the wiring table and is filled in the constructor only; the steps just read it.
    std::unordered_map<WiringConductorReference, const WiringConductorRow*> rows_;
    // Written by connectors() and read by ambiguousCavities().
    std::vector<Connector> installedConnectors_;
    // Indexed by the numeric value of the category, so the enum values must run from 0 without
    // gaps.
    std::array<std::vector<ManufacturingInstruction>, enumCount<ManufacturingInstructionCategory>()> lists_;
    std::vector<ManufacturingUnresolvedItem> unresolved_;
    // Mirrors unresolved_ for the duplicate test; add items through unresolved() so the two stay
    // in step.
    std::unordered_set<ManufacturingUnresolvedItem> seenUnresolved_;
};

}  // namespace

// The builder is a temporary, so no state passes from one call to the next, and its pointers into
// the wiring table are dropped before the caller gets the result.
ManufacturingInstructionResult ManufacturingInstructionGenerator::generateFrom(
    const CutListResult& cutList, const CableProject& project, const WiringTableResult& wiring) {
    return InstructionBuilder(cutList, project, wiring).run();
}

}  // namespace veltrion
