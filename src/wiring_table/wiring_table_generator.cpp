/*
 * Turns a cable project into a wiring table: one row per conductor, the splice nodes, the shield
 * connections and a list of references that lead nowhere. A builder first makes a draft for each
 * cable core and single wire and indexes it by conductor reference. It then looks the drafts up to
 * add end preparations from the cut list, connector cavities and splices, and resolves the shield
 * terminations of each cable end. A failed cavity, splice or shield lookup is recorded as
 * unresolved, and the work goes on. The drafts become rows last, since an end counts as free only
 * after everything that could hold it has been visited.
 */
#include "wiring_table/wiring_table_generator.h"

#include "cut_list/cut_list_generator.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "utils/text.h"

#include <QHash>
#include <QSet>

#include <unordered_map>

namespace veltrion {
namespace {

// The row of one conductor while the table is being built: ends collect
// their destinations as connectors and splices are visited.
struct ConductorDraft {
    WiringConductorReference conductor;
    QString displayLabel;
    WireColor color;
    WiringConductorSize size;
    ConductorEndpointReference endpointA;
    ConductorEndpointReference endpointB;
    // These lists have default initializers so that a draft for a single wire can leave them out.
    std::vector<QString> groupIds{};
    std::vector<QString> drainForGroupIds{};
    std::vector<WiringEndpointDestination> destinationsA{};
    std::vector<WiringEndpointDestination> destinationsB{};
    // Stay absent when the cut list holds no preparation for the conductor.
    std::optional<EndPreparation> preparationA{};
    std::optional<EndPreparation> preparationB{};

    // Returns a reference so that callers append straight to the draft's own list.
    std::vector<WiringEndpointDestination>& destinations(CableSide side) {
        return side == CableSide::a ? destinationsA : destinationsB;
    }

    // An end that nothing holds goes to the shared free destination.
    static std::vector<WiringEndpointDestination> orFree(std::vector<WiringEndpointDestination> list) {
        // Free is added only to an empty list, so it does not appear beside a real destination.
        if (list.empty()) list.push_back(WiringEndpointDestination::free());
        return list;
    }

    // Callable only on an rvalue, because it moves the fields out. The draft must not be read
    // afterwards, so this belongs after the last lookup.
    WiringConductorRow build() && {
        return WiringConductorRow({
            .conductor = std::move(conductor),
            .displayLabel = std::move(displayLabel),
            .color = std::move(color),
            .size = size,
            .sideA = WiringEndpoint(std::move(endpointA), orFree(std::move(destinationsA))),
            .sideB = WiringEndpoint(std::move(endpointB), orFree(std::move(destinationsB))),
            .sideAPreparation = std::move(preparationA),
            .sideBPreparation = std::move(preparationB),
            .groupIds = std::move(groupIds),
            .drainForGroupIds = std::move(drainForGroupIds),
        });
    }
};

// Falls back to a numbered label when the custom one is blank. The position is zero-based and
// counts labelled conductors too: an unlabelled core at position 2 becomes "Core 3" even if the
// two before it have names of their own.
QString labelOr(const QString& customLabel, const QString& prefix, std::size_t position) {
    const QString label = trimmed(customLabel);
    return label.isEmpty() ? prefix + QString::number(position + 1) : label;
}

// The groups of a cable by member and by drain wire, each in group order
// and each group once per wire.
class GroupMembership {
public:
    explicit GroupMembership(const Cable& cable) {
        const auto& groups = cable.wireGroups;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            for (const QString& wireId : groups[g]->wireIds) {
                Groups& member = members_[wireId];
                // Skips a wire that the same group lists twice. Groups are visited in order, so
                // remembering the last one is enough: if group 0 lists a, b, a, the second a finds
                // lastGroup already 0 and is not added again.
                if (member.lastGroup == g) continue;
                member.lastGroup = g;
                member.groupIds.push_back(groups[g]->id());
            }
            // Drain wires are kept apart from members, so a wire can drain a group without being
            // listed in it. A group names at most one drain wire, so no duplicate check is needed
            // here.
            if (groups[g]->drainWireId) drains_[*groups[g]->drainWireId].push_back(groups[g]->id());
        }
    }

    // Gives an empty list for a wire that belongs to no group; constFind looks it up without
    // adding an entry.
    std::vector<QString> groupsOf(const QString& wireId) const {
        const auto found = members_.constFind(wireId);
        return found == members_.constEnd() ? std::vector<QString>() : found->groupIds;
    }

    std::vector<QString> drainGroupsOf(const QString& wireId) const { return drains_.value(wireId); }

private:
    struct Groups {
        // The largest possible index stands for "no group yet". Starting at 0 would make the first
        // group look already seen and drop it.
        std::size_t lastGroup = static_cast<std::size_t>(-1);
        std::vector<QString> groupIds;
    };
    QHash<QString, Groups> members_;
    QHash<QString, std::vector<QString>> drains_;
};

// Holds the state of one generation. It is meant for a single call to run(), which moves the
// collected lists out into the result.
class WiringTableBuilder {
public:
    explicit WiringTableBuilder(const CableProject& project)
        : project_(project), runs_(project.cableRuns()), connectors_(project.connectors()) {
        // The first connector with a given ID wins. The pointers lead into the connectors_ member,
        // which is const and so does not move its elements while the builder is in use.
        for (const Connector& connector : connectors_)
            if (!connectorsById_.contains(connector.id())) connectorsById_.insert(connector.id(), &connector);
    }

    WiringTableResult run() {
        // Counts the single wires and all cores up front, so that the drafts and their index are
        // given room once.
        std::size_t conductorCount = project_.singleWires().size();
        for (const auto& run : runs_) conductorCount += run->cable()->wires.size();
        drafts_.reserve(conductorCount);
        draftIndex_.reserve(conductorCount);
        // This order sets the row order: cores run by run, then single wires. All drafts must be
        // in place before the first lookup, because findDraft() hands out pointers into a vector
        // that may move its elements when it grows.
        for (const auto& run : runs_) {
            const GroupMembership groups(*run->cable());
            const auto& wires = run->cable()->wires;
            for (std::size_t k = 0; k < wires.size(); ++k) addDraft(coreDraft(*run, *wires[k], k, groups));
        }
        const auto singleWires = project_.singleWires();
        for (std::size_t i = 0; i < singleWires.size(); ++i) addDraft(singleWireDraft(*singleWires[i], i));

        // Kept in a named variable so that the result outlives the loop over its preparations.
        const CutListResult cutList = CutListGenerator::generate(project_);
        for (const ConductorPreparation& preparation : cutList.preparations()) {
            // One endpoint is enough to find the draft, since conductorOf() ignores the side. A
            // preparation whose conductor has no draft is passed over.
            const ConductorEndpointReference& endpoint = preparation.endpointA();
            if (ConductorDraft* draft = findDraft(conductorOf(endpoint))) {
                draft->preparationA = preparation.sideA();
                draft->preparationB = preparation.sideB();
            }
        }

        // Cavities come before splices, so an end held by both lists its cavities first. The
        // unresolved entries follow the same order, with those for shields last.
        addConnectorDestinations();
        addSplices();
        for (const auto& run : runs_)
            for (const CableSide side : {CableSide::a, CableSide::b}) {
                const auto end = endOf(*run, side);
                for (const ShieldTermination& termination : end->shieldTerminations())
                    shieldConnections_.push_back(shieldConnection(*run, *end, side, termination));
            }

        // From here on the drafts are emptied one by one, so no lookup may follow.
        std::vector<WiringConductorRow> rows;
        rows.reserve(drafts_.size());
        for (ConductorDraft& draft : drafts_) rows.push_back(std::move(draft).build());
        return WiringTableResult(std::move(rows), std::move(spliceNodes_), std::move(shieldConnections_),
                                 std::move(unresolved_));
    }

private:
    // The wire's position within its own cable numbers the fallback label, so numbering starts
    // again at "Core 1" for each run.
    static ConductorDraft coreDraft(const CableRun& run, const Wire& wire, std::size_t position,
                                    const GroupMembership& groups) {
        return ConductorDraft{
            .conductor = WiringConductorReference::cableCore(run.id(), wire.id()),
            .displayLabel = labelOr(wire.customLabel, QStringLiteral("Core "), position),
            .color = wire.color,
            .size = WiringConductorSize::of(wire.useAwg(), wire.awg(), wire.crossSectionMm2),
            .endpointA = ConductorEndpointReference::cableCore(run.id(), wire.id(), CableSide::a),
            .endpointB = ConductorEndpointReference::cableCore(run.id(), wire.id(), CableSide::b),
            .groupIds = groups.groupsOf(wire.id()),
            .drainForGroupIds = groups.drainGroupsOf(wire.id()),
        };
    }

    // The group lists stay at their empty defaults, because groups are looked up per cable and a
    // single wire is in none.
    static ConductorDraft singleWireDraft(const SingleWire& wire, std::size_t position) {
        return ConductorDraft{
            .conductor = WiringConductorReference::singleWire(wire.id()),
            .displayLabel = labelOr(wire.customLabel(), QStringLiteral("Single wire "), position),
            .color = wire.color(),
            .size = WiringConductorSize::of(wire.useAwg(), wire.awg(), wire.crossSectionMm2()),
            .endpointA = ConductorEndpointReference::singleWire(wire.id(), CableSide::a),
            .endpointB = ConductorEndpointReference::singleWire(wire.id(), CableSide::b),
        };
    }

    // The conductor an endpoint names; a single wire by its member ID.
    static WiringConductorReference conductorOf(const ConductorEndpointReference& endpoint) {
        // The side is dropped, so both ends of a conductor lead to the same draft. Any member kind
        // other than a single wire is read as a cable core.
        return endpoint.memberKind == ProjectMemberKind::singleWire
                   ? WiringConductorReference::singleWire(endpoint.memberId)
                   : WiringConductorReference::cableCore(endpoint.memberId, endpoint.conductorId);
    }

    // A later conductor with the same reference takes the map entry; every
    // draft still gets its row. The map is keyed by the reference itself,
    // so IDs holding the key separator never meet another conductor.
    void addDraft(ConductorDraft draft) {
        // The index must be taken before the push: with three drafts stored, the new one lands at
        // index 3, which is the current size. It also reads the conductor before the draft is
        // moved away.
        draftIndex_.insert_or_assign(draft.conductor, drafts_.size());
        drafts_.push_back(std::move(draft));
    }

    // Returns null for an unknown conductor. The index stores positions rather than pointers, so
    // its entries stay right while the vector grows; the returned pointer holds only until the
    // next addDraft().
    ConductorDraft* findDraft(const WiringConductorReference& conductor) {
        const auto found = draftIndex_.find(conductor);
        return found == draftIndex_.end() ? nullptr : &drafts_[found->second];
    }

    void addConnectorDestinations() {
        for (const Connector& connector : connectors_)
            for (const ConnectorCavity& cavity : connector.cavities()) {
                // An empty cavity gives neither a destination nor an unresolved entry.
                if (!cavity.endpoint()) continue;
                const ConductorEndpointReference& endpoint = *cavity.endpoint();
                const bool core = endpoint.memberKind == ProjectMemberKind::cableRun;
                // Stays absent for a single wire, whose member ID is not a run ID.
                const std::optional<QString> runId =
                    core ? std::optional<QString>(endpoint.memberId) : std::nullopt;
                if (ConductorDraft* draft = findDraft(conductorOf(endpoint))) {
                    // Appends rather than replaces, so an end named by several cavities keeps them
                    // all, in connector and cavity order.
                    draft->destinations(endpoint.side)
                        .push_back(WiringEndpointDestination::connectorCavity({
                            .cableRunId = runId,
                            .side = endpoint.side,
                            .connectorId = connector.id(),
                            .connectorReference = connector.reference(),
                            .connectorType = connector.type(),
                            .cavityId = cavity.id(),
                            .cavityDesignation = cavity.designation(),
                        }));
                    continue;
                }
                // Trimmed for the message only; the destination above carries the connector's
                // reference and the designation as they are.
                const QString reference = trimmed(connector.reference());
                const QString designation = trimmed(cavity.designation());
                // Reference "X1" and designation "3" give "X1 / 3 references an unavailable cable
                // core."; if both are blank, the text starts with "Connector / Undesignated
                // cavity".
                unresolved_.emplace_back(
                    WiringUnresolvedReferenceKind::connectorCavityWire, cavity.id(),
                    (reference.isEmpty() ? QStringLiteral("Connector") : reference) +
                        QStringLiteral(" / ") +
                        (designation.isEmpty() ? QStringLiteral("Undesignated cavity") : designation) +
                        QStringLiteral(" references an unavailable cable core."),
                    endpoint.conductorId, runId, endpoint.side);
            }
    }

    // Splices join wire ends of the first cable run only.
    void addSplices() {
        const std::vector<ElectricalSplice>& splices = project_.electricalSplices;
        if (splices.empty()) return;
        // Null when the project has no runs. Each splice member then becomes unresolved, with no
        // run ID.
        const CableRun* firstRun = runs_.empty() ? nullptr : runs_.front().get();
        // Collected once, so that checking a connection does not search the cable's wires again.
        QSet<QString> firstRunWires;
        if (firstRun)
            for (const auto& wire : firstRun->cable()->wires) firstRunWires.insert(wire->id());
        const std::optional<QString> firstRunId =
            firstRun ? std::optional<QString>(firstRun->id()) : std::nullopt;

        for (std::size_t i = 0; i < splices.size(); ++i) {
            const ElectricalSplice& splice = splices[i];
            const QString reference = trimmed(splice.reference());
            // A second splice with a blank reference is shown as "Splice 2". The fallback also
            // keeps the label from being blank, which the splice node's constructor would refuse.
            const QString label = reference.isEmpty() ? QStringLiteral("Splice ") + QString::number(i + 1)
                                                      : reference;
            std::vector<WiringSpliceMember> members;
            members.reserve(splice.connections().size());
            for (const SpliceConnection& connection : splice.connections()) {
                const QString& wireId = connection.wireId();
                if (firstRun && firstRunWires.contains(wireId)) {
                    members.push_back({wireId, connection.side(),
                                       ConductorEndpointReference::cableCore(*firstRunId, wireId,
                                                                             connection.side())});
                    // The splice is also noted on the wire's own row, so the link can be read from
                    // the row as well as from the splice node.
                    if (ConductorDraft* draft =
                            findDraft(WiringConductorReference::cableCore(*firstRunId, wireId)))
                        draft->destinations(connection.side())
                            .push_back(WiringEndpointDestination::electricalSplice(splice.id(),
                                                                                   reference, label));
                    continue;
                }
                // A missing wire stays in the list without an endpoint, so the node has as many
                // members as the splice has connections, in the same order.
                members.push_back({wireId, connection.side(), std::nullopt});
                unresolved_.emplace_back(WiringUnresolvedReferenceKind::electricalSpliceMember,
                                         splice.id(),
                                         label + QStringLiteral(" references an unavailable cable core."),
                                         wireId, firstRunId, connection.side());
            }
            spliceNodes_.emplace_back(splice.id(), reference, label, std::move(members));
        }
    }

    // Resolves the shield and the place it leads to independently. A failure in either is recorded
    // but still yields a connection, and one termination can add two unresolved entries, the
    // target's first.
    WiringShieldConnection shieldConnection(const CableRun& run, const CableEnd& end, CableSide side,
                                            const ShieldTermination& termination) {
        const Cable& cable = *run.cable();
        const ShieldTarget& target = termination.target();
        bool targetShieldPresent = false;
        std::optional<QString> groupName;
        if (target.targetKind() == ShieldTargetKind::overall) {
            targetShieldPresent = cable.construction()->overallShield->type != OverallShieldType::none;
        } else {
            const auto& groups = cable.wireGroups;
            for (std::size_t i = 0; i < groups.size(); ++i) {
                // An absent group ID equals no group's ID, so the search then ends with the shield
                // marked as not present.
                if (groups[i]->id() != target.groupId()) continue;
                targetShieldPresent = groups[i]->shieldType != GroupShieldType::none;
                // The name is set even if the group has no shield, so a group can be named while
                // targetShieldPresent is false.
                groupName = groups[i]->displayName(wireGroupTypeOrdinal(groups, i));
                break;
            }
        }
        // Covers both a group that was not found and a cable or group whose shield type is none.
        // With no group ID, the entry carries "overall" in its place.
        if (!targetShieldPresent)
            unresolved_.emplace_back(WiringUnresolvedReferenceKind::shieldTarget, termination.id(),
                                     QStringLiteral("Shield termination target is unavailable."),
                                     target.groupId().value_or(QStringLiteral("overall")), run.id(), side);

        const ShieldTerminationDestination& destination = termination.destination();
        const QString referencedId = destination.referencedId().value_or(QString());
        // Records the failure and returns the matching destination in one step, so a helper can
        // end a failed lookup with a single return. It captures by reference and must not be kept
        // beyond this call.
        const auto unresolved = [&](WiringUnresolvedReferenceKind kind, const char* description,
                                    const char* label) {
            unresolved_.emplace_back(kind, termination.id(), QString::fromLatin1(description),
                                     referencedId, run.id(), side);
            return WiringShieldDestination::unresolved(QString::fromLatin1(label), referencedId);
        };
        // The free case leaves this starting value as it is.
        WiringShieldDestination wiringDestination = WiringShieldDestination::free();
        switch (destination.destinationKind()) {
            case ShieldTerminationDestinationKind::free:
                break;
            case ShieldTerminationDestinationKind::wire:
                wiringDestination = wireShieldDestination(run, referencedId, unresolved);
                break;
            case ShieldTerminationDestinationKind::connectorShell:
                wiringDestination = connectorShieldDestination(end, referencedId, unresolved);
                break;
            case ShieldTerminationDestinationKind::backshell:
                wiringDestination = backshellShieldDestination(end, referencedId, unresolved);
                break;
        }
        // This constructor still applies its own checks, so a blank run or termination ID throws
        // here and no table is returned.
        return WiringShieldConnection({
            .cableRunId = run.id(),
            .side = side,
            .terminationId = termination.id(),
            .targetKind = target.targetKind(),
            .groupId = target.groupId(),
            .groupDisplayName = groupName,
            .targetShieldPresent = targetShieldPresent,
            .contactMethod = termination.method(),
            .destination = std::move(wiringDestination),
        });
    }

    template <typename Unresolved>
    static WiringShieldDestination wireShieldDestination(const CableRun& run, const QString& wireId,
                                                         const Unresolved& unresolved) {
        // Searches only the cable of the run being terminated; a wire with this ID in another run
        // does not count.
        for (const auto& wire : run.cable()->wires)
            if (wire->id() == wireId)
                return WiringShieldDestination::conductor(
                    WiringConductorReference::cableCore(run.id(), wireId), wireId);
        return unresolved(WiringUnresolvedReferenceKind::shieldConductor,
                          "Shield termination references an unavailable conductor.",
                          "Unavailable conductor");
    }

    // The shell of the connector installed at this very end.
    template <typename Unresolved>
    WiringShieldDestination connectorShieldDestination(const CableEnd& end, const QString& connectorId,
                                                       const Unresolved& unresolved) const {
        // Needs both: the end must name this connector and the project must contain it. A
        // connector fitted at the other end alone counts as unavailable.
        if (end.connectorId == connectorId)
            if (const Connector* connector = connectorsById_.value(connectorId, nullptr))
                return WiringShieldDestination::connectorShell(connector->id(), connector->reference(),
                                                               connector->type());
        return unresolved(WiringUnresolvedReferenceKind::shieldConnector,
                          "Shield termination references an unavailable connector.",
                          "Unavailable connector");
    }

    // The backshell of the connector installed at this very end.
    template <typename Unresolved>
    WiringShieldDestination backshellShieldDestination(const CableEnd& end, const QString& backshellId,
                                                       const Unresolved& unresolved) const {
        // Backshells have no index of their own, so the search goes through the end's connector.
        // No connector ID, an unknown connector, no backshell or a different backshell ID all end
        // in the same unresolved result.
        const Connector* connector =
            end.connectorId ? connectorsById_.value(*end.connectorId, nullptr) : nullptr;
        if (connector && connector->backshell() && connector->backshell()->id() == backshellId)
            return WiringShieldDestination::backshell(backshellId, connector->id(),
                                                      connector->reference(), connector->type());
        return unresolved(WiringUnresolvedReferenceKind::shieldBackshell,
                          "Shield termination references an unavailable backshell.",
                          "Unavailable backshell");
    }

    // Held by reference, so the project must outlive the builder.
    const CableProject& project_;
    const std::vector<std::shared_ptr<CableRun>> runs_;
    // Must stay declared before connectorsById_, whose pointers lead into it; members are
    // destroyed in reverse order, so the index goes first.
    const std::vector<Connector> connectors_;
    QHash<QString, const Connector*> connectorsById_;
    std::vector<ConductorDraft> drafts_;
    std::unordered_map<WiringConductorReference, std::size_t> draftIndex_;
    std::vector<WiringSpliceNode> spliceNodes_;
    std::vector<WiringShieldConnection> shieldConnections_;
    std::vector<WiringUnresolvedReference> unresolved_;
};

}  // namespace

// A new builder for each call means that no drafts or unresolved entries carry over from an
// earlier project.
WiringTableResult WiringTableGenerator::generate(const CableProject& project) {
    return WiringTableBuilder(project).run();
}

}  // namespace veltrion
