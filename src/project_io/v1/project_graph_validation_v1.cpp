/*
 * Checks that the elements of a base project document fit together: their IDs, the references
 * between them, and the rules that span several members of one object. One GraphValidation walks
 * the cable runs, the single wires and the splices, then hands over to the purchased-part and logo
 * checks; the first failure leaves the walk as an exception. For each cable run a CableFacts is
 * filled from the wires, groups and shield, and both cable ends are then checked against it, so it
 * must be complete before the first end is visited. Connectors, heat shrinks, shield terminations,
 * wire ends, single wires and splices still hold raw JSON values, which are decoded here while
 * they are checked. A single ID registry serves the whole walk.
 */
#include "project_io/v1/project_graph_validation_v1.h"

#include "models/cable.h"
#include "models/conductor_endpoint_reference.h"
#include "models/connector_type.h"
#include "models/heat_shrink.h"
#include "models/shield_termination.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"
#include "project_io/company_logo_checks.h"
#include "project_io/enum_persistence_keys.h"
#include "project_io/project_file_exception.h"
#include "project_io/project_id_registry.h"
#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"
#include "project_io/purchased_part_source_checks.h"
#include "project_io/v1/project_file_v1.h"
#include "utils/enum_info.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

namespace veltrion {

using nlohmann::ordered_json;

namespace {

// The JSON type takes std::string, not QString, so IDs are converted to UTF-8 before they go into
// an exception as its value.
ordered_json jsonText(const QString& text) { return text.toStdString(); }

// The owner is the start of the sentence: owner "splice S1" with ID "W9" gives: splice S1
// references unknown ID "W9". The unknown ID also travels as the exception's value, without a
// path.
[[noreturn]] void danglingReference(const QString& owner, const QString& unknownId) {
    throw ProjectFileException(ProjectFileErrorKind::danglingReference,
                               owner + QStringLiteral(" references unknown ID \"") + unknownId +
                                   QStringLiteral("\"."),
                               {.value = jsonText(unknownId)});
}

// Callers go on as if the rule held, for instance by dereferencing an optional that was just
// tested, so this function must never return.
[[noreturn]] void invalidWithValue(const QString& message, ordered_json value) {
    invalidValue(message, std::nullopt, {.value = std::move(value)});
}

// What the checks of one cable run know about its cable.
struct CableFacts {
    QString runId;
    // Keeps the order of the cable's wires, which the group membership check takes as input; its
    // size is also the number of wire ends each cable end must have.
    std::vector<QString> wireIdsInOrder;
    // The same IDs as wireIdsInOrder, for quick lookup when a reference is resolved.
    QSet<QString> wireIds;
    QSet<QString> shieldedGroupIds;
    // Has an entry for each wire group of the run; a group without a drain is stored with an empty
    // optional.
    QHash<QString, std::optional<QString>> drainByGroup;
    bool hasOverallShield = false;
};

// Meant for one document and one run, since the registry fills up during the walk. It keeps
// references to the project and the assets, so both must outlive it.
class GraphValidation {
public:
    GraphValidation(const ProjectV1& project, const ProjectAssetMap& assets)
        : project_(project), assets_(assets) {}

    void run() {
        // Either list alone is enough: a project with one single wire and no cable run passes. The
        // exception carries the whole project as its value.
        if (project_.cableRuns().empty() && project_.singleWires().empty())
            invalidWithValue(QStringLiteral("Project requires at least one physical member."),
                             project_.toJson());
        for (std::size_t i = 0; i < project_.cableRuns().size(); ++i) checkCableRun(project_.cableRuns()[i], i);
        for (const SingleWireV1& wire : project_.singleWires()) checkSingleWire(wire);
        checkSplices();
        // These two checks cover the document as a whole and come last, so a fault in the element
        // graph is reported before one in a part source or the logo.
        validatePurchasedPartAssociations(project_);
        validateLogo(project_.document().companyIdentity().logo(), assets_);
    }

private:
    // The scope joins the kind of element with the place it belongs to: a wire of run R1 registers
    // under "wire:R1", a connector on its first side under "connector:R1:a". Runs, single wires
    // and splices use a bare scope with no owner. A path is given only for the IDs of runs, wires
    // and internal elements.
    void registerId(const QString& id, const QString& scope, std::optional<QString> path = std::nullopt) {
        registry_.registerId(id, scope, {.path = std::move(path)});
    }

    void checkCableRun(const CableRunV1& run, std::size_t index) {
        const QString runPath = jsonIndexPath(QStringLiteral("project.cableRuns"), index);
        const QString& runId = run.id();
        const CableV1& cable = run.cable();
        registerId(runId, QStringLiteral("cableRun"), jsonMemberPath(runPath, "id"));

        CableFacts facts;
        facts.runId = runId;
        const QString wireScope = QStringLiteral("wire:") + runId;
        // Registers the wires and collects them in the same pass. Groups, cavities, heat shrinks
        // and shield terminations are all resolved against these IDs, so this loop has to come
        // before their checks.
        for (std::size_t j = 0; j < cable.wires().size(); ++j) {
            const QString& wireId = cable.wires()[j].id();
            registerId(wireId, wireScope,
                       jsonMemberPath(jsonIndexPath(runPath + QStringLiteral(".cable.wires"), j), "id"));
            facts.wireIdsInOrder.push_back(wireId);
            facts.wireIds.insert(wireId);
        }

        const auto& elements = cable.construction().internalElements();
        for (std::size_t k = 0; k < elements.size(); ++k)
            registerId(elements[k].id(), QStringLiteral("cableInternalElement:") + runId,
                       jsonMemberPath(
                           jsonIndexPath(runPath + QStringLiteral(".cable.construction.internalElements"), k),
                           "id"));
        for (const CableJacketMarkingV1& marking : cable.jacketMarkings())
            registerId(marking.id(), QStringLiteral("cableJacketMarking:") + runId);
        for (const HarnessCoveringV1& covering : cable.harnessCoverings())
            registerId(covering.id(), QStringLiteral("harnessCovering:") + runId);

        // Needs the wire IDs from above and adds the shielded groups and their drains, which the
        // shield terminations of both ends look up.
        checkWireGroups(cable, facts);

        // Must be set before the ends are checked; otherwise each termination of the overall
        // shield would be refused for want of a shield.
        facts.hasOverallShield = cable.construction().overallShieldType() != OverallShieldType::none;
        // The end name, such as "R1:a", becomes part of the scopes below it, so elements on side a
        // and side b register under different scopes.
        checkCableEnd(run.sideA(), runId + QStringLiteral(":a"), facts);
        checkCableEnd(run.sideB(), runId + QStringLiteral(":b"), facts);
    }

    // Works in two passes. The first collects the members of all groups, the second judges the
    // drains, because a drain may clash with a group that comes later: if G1 names W3 as its drain
    // and G2 has W3 as a member, the clash shows only once G2 has been read.
    void checkWireGroups(const CableV1& cable, CableFacts& facts) {
        QSet<QString> groupedWires;
        for (const WireGroupV1& group : cable.wireGroups()) {
            const QString& groupId = group.id();
            registerId(groupId, QStringLiteral("wireGroup:") + facts.runId);
            if (group.shieldType() != GroupShieldType::none) facts.shieldedGroupIds.insert(groupId);
            // Unknown members are sorted out before the membership rule is applied, so the error
            // names the missing wire and not just the group.
            for (const QString& member : group.wireIds())
                if (!facts.wireIds.contains(member)) danglingReference(QStringLiteral("wire group ") + groupId, member);
            if (!isValidWireGroupMembership(facts.wireIdsInOrder, group.wireIds(), group.type()))
                invalidWithValue(QStringLiteral("Invalid wire-group membership."), jsonText(groupId));
            for (const QString& member : group.wireIds()) {
                // The set spans all groups of this cable, so a wire in G1 and again in G2 fails at
                // G2, with the wire's ID as the value.
                if (groupedWires.contains(member))
                    invalidWithValue(QStringLiteral("Wire belongs to multiple wire groups."), jsonText(member));
                groupedWires.insert(member);
            }
            if (group.drainWireId() && !facts.wireIds.contains(*group.drainWireId()))
                danglingReference(QStringLiteral("wire group drain ") + groupId, *group.drainWireId());
            // Stored even when there is no drain, so that every group of the run can be looked up
            // later.
            facts.drainByGroup.insert(groupId, group.drainWireId());
        }

        QSet<QString> assignedDrains;
        for (const WireGroupV1& group : cable.wireGroups()) {
            if (!group.drainWireId()) continue;
            const QString& drain = *group.drainWireId();
            // A drain is accepted only if its group has a shield, the wire is a member of no group
            // (its own included), and no earlier group has claimed the same wire. All three cases
            // share one message, with the group's ID as the value.
            if (!facts.shieldedGroupIds.contains(group.id()) || groupedWires.contains(drain) ||
                assignedDrains.contains(drain))
                invalidWithValue(QStringLiteral("Invalid wire-group drain assignment."), jsonText(group.id()));
            assignedDrains.insert(drain);
        }
    }

    // The members of a wire end, wherever it sits.
    static void checkWireEnd(const ordered_json& wireEnd) {
        const QString label = QStringLiteral("wireEnd");
        // A missing member reaches the codec as null, so the codec decides how absence is
        // reported.
        const TerminationType type = terminationTypeCodecV1().decode(memberOrNull(wireEnd, "terminationType"));
        const bool insulated = requireBool(wireEnd, "insulated", label);
        // Insulation is tested against the type only when it is switched on; an uninsulated end
        // passes with each type the codec knows.
        if (insulated && !supportsInsulation(type))
            invalidWithValue(QStringLiteral("Termination type does not support insulation."),
                             jsonText(enumText(type)));
        requireFiniteDouble(wireEnd, "terminationLengthMm", label);
    }

    // Checks one side of a cable run against the facts gathered from its cable, which it only
    // reads.
    void checkCableEnd(const CableEndV1& end, const QString& endName, const CableFacts& facts) {
        // Only the counts are compared: a cable of four wires needs exactly four wire ends on each
        // side.
        if (end.wireEnds().size() != facts.wireIdsInOrder.size())
            invalidWithValue(QStringLiteral("Cable-end wireEnd count must match cable wire count."),
                             jsonText(endName));

        const ordered_json& exposure = end.jacketExposure().json();
        const QString exposureLabel = QStringLiteral("jacketExposure");
        requireBool(exposure, "enabled", exposureLabel);
        // Zero is allowed here, and the length is checked even when the exposure is not enabled.
        if (requireFiniteDouble(exposure, "lengthMm", exposureLabel) < 0)
            invalidWithValue(QStringLiteral("Jacket exposure length must not be negative."), jsonText(endName));

        for (const AuthoredFieldsV1& wireEnd : end.wireEnds()) checkWireEnd(wireEnd.json());

        if (end.connector()) checkEmbeddedConnector(*end.connector(), endName, facts);
        checkHeatShrinks(end, endName, facts);
        for (const IdentifiedValueV1& identification : end.identifications())
            registerId(identification.id(), QStringLiteral("cableEndIdentification:") + endName);
        for (const IdentifiedValueV1& marker : end.markers())
            registerId(marker.id(), QStringLiteral("cableEndMarker:") + endName);
        checkShieldTerminations(end, endName, facts);
    }

    // All references from the connector go to wires of its own cable run, through the facts; a
    // wire of another run counts as unknown.
    void checkEmbeddedConnector(const ConnectorV1& connector, const QString& endName, const CableFacts& facts) {
        const QString& connectorId = connector.id();
        const ordered_json& values = connector.values().json();
        registerId(connectorId, QStringLiteral("connector:") + endName);

        const ConnectorFamily family = connectorFamilyCodecV1().decode(memberOrNull(values, "family"));
        const ConnectorVariant variant = connectorVariantCodecV1().decode(memberOrNull(values, "variant"));
        // Family and variant may each be a known key and still not exist as a pair, so the pair
        // itself is looked up in the catalogue. On failure all connector values go into the
        // exception.
        const auto& catalogue = connectorTypeCatalogue();
        if (std::none_of(catalogue.begin(), catalogue.end(), [&](const ConnectorType& type) {
                return type.family() == family && type.variant() == variant;
            }))
            invalidWithValue(QStringLiteral("Unsupported connector family/variant combination."), values);

        const QString cavitiesPath = QStringLiteral("connector.cavities");
        const ordered_json& cavities = requireList(memberOrNull(values, "cavities"), cavitiesPath);
        const QString cavityScope = QStringLiteral("connectorCavity:") + endName + u':' + connectorId;
        const QString cavityLabel = QStringLiteral("cavity");
        QSet<QString> seatedWires;
        // Checks the kind of all the entries before looking into the first, so a non-object at
        // index 3 is reported ahead of a bad ID at index 0.
        for (std::size_t i = 0; i < cavities.size(); ++i) requireObject(cavities[i], jsonIndexPath(cavitiesPath, i));
        for (const ordered_json& cavity : cavities) {
            const QString cavityId = requireString(cavity, "id", cavityLabel);
            registerId(cavityId, cavityScope);
            const std::optional<QString> wireId = optionalString(cavity, "wireId", cavityLabel);
            // A cavity without a wire is allowed; its ID has been registered by then, so it still
            // counts.
            if (!wireId) continue;
            if (!facts.wireIds.contains(*wireId))
                danglingReference(QStringLiteral("connector cavity ") + cavityId, *wireId);
            // The set belongs to this connector, so each wire can sit in at most one of its
            // cavities.
            if (seatedWires.contains(*wireId))
                invalidWithValue(QStringLiteral("Wire assigned to multiple cavities."), jsonText(*wireId));
            seatedWires.insert(*wireId);
        }

        checkConnectorPart(values, "backshell", QStringLiteral("connectorBackshell:") + endName,
                           QStringLiteral("Backshell length must be positive."));
        checkConnectorPart(values, "boot", QStringLiteral("connectorBoot:") + endName,
                           QStringLiteral("Boot length must be positive."));
    }

    // The backshell or boot of an embedded connector, when there is one.
    void checkConnectorPart(const ordered_json& connectorValues, const char* member, const QString& scope,
                            const QString& lengthMessage) {
        const ordered_json& part = memberOrNull(connectorValues, member);
        // An absent part and one written as null are treated alike: the connector simply has none.
        if (part.is_null()) return;
        const QString label = QString::fromLatin1(member);
        requireObject(part, label);
        registerId(requireString(part, "id", label), scope);
        // The length must exceed zero, unlike that of a jacket exposure; the whole part is given
        // as the value.
        if (!(requireFiniteDouble(part, "lengthMm", label) > 0)) invalidWithValue(lengthMessage, part);
    }

    void checkHeatShrinks(const CableEndV1& end, const QString& endName, const CableFacts& facts) {
        const QString listPath = QStringLiteral("heatShrink.wireIds");
        for (const IdentifiedValueV1& heatShrink : end.heatShrinks()) {
            const QString& heatShrinkId = heatShrink.id();
            const ordered_json& values = heatShrink.values().json();
            registerId(heatShrinkId, QStringLiteral("heatShrink:") + endName);

            const ordered_json& list = requireList(memberOrNull(values, "wireIds"), listPath);
            std::vector<QString> wireIds;
            // Turns the JSON list into strings first, so the reference and count checks below can
            // rely on plain IDs.
            for (const ordered_json& element : list) {
                if (!element.is_string())
                    invalidWithValue(QStringLiteral("Expected string in heatShrink.wireIds."), element);
                wireIds.push_back(QString::fromStdString(element.get_ref<const std::string&>()));
            }
            for (const QString& wireId : wireIds)
                if (!facts.wireIds.contains(wireId))
                    danglingReference(QStringLiteral("heat shrink ") + heatShrinkId, wireId);

            const HeatShrinkTargetType target = heatShrinkTargetTypeCodecV1().decode(memberOrNull(values, "targetType"));
            const std::size_t count = wireIds.size();
            // A cable target names no wires, a wire target exactly one, and the remaining kind at
            // least two. With IDs W1 and W2 only that last kind fits.
            const bool countFits = target == HeatShrinkTargetType::cable  ? count == 0
                                   : target == HeatShrinkTargetType::wire ? count == 1
                                                                          : count >= 2;
            // Repeats are found by comparing sizes: W1, W1 has a count of 2, enough for a group of
            // wires, but only one distinct ID, so it is rejected. The cast is there because QSet
            // reports a signed size.
            const QSet<QString> distinct(wireIds.begin(), wireIds.end());
            if (!countFits || static_cast<std::size_t>(distinct.size()) != count)
                invalidWithValue(QStringLiteral("Invalid Heat Shrink target IDs."), jsonText(heatShrinkId));
        }
    }

    // Checks each termination on its own first and resolves the groups they name afterwards, in a
    // separate loop at the end.
    void checkShieldTerminations(const CableEndV1& end, const QString& endName, const CableFacts& facts) {
        const QString label = QStringLiteral("shieldTermination");
        // Group IDs named by the terminations, in order of first appearance.
        std::vector<QString> targetGroups;
        for (const IdentifiedValueV1& termination : end.shieldTerminations()) {
            const QString& terminationId = termination.id();
            const ordered_json& values = termination.values().json();
            // Throws through invalidWithValue, so the lines after a call may assume that the
            // tested rule holds. The value is the termination's ID.
            const auto fail = [&](const char* message) {
                invalidWithValue(QString::fromLatin1(message), jsonText(terminationId));
            };
            registerId(terminationId, QStringLiteral("shieldTermination:") + endName);

            const ShieldTargetKind targetKind = shieldTargetKindCodecV1().decode(memberOrNull(values, "targetKind"));
            const std::optional<QString> groupId = optionalString(values, "groupId", label);
            // A group target must name its group and an overall target must not, so groupId and
            // targetKind never contradict each other past this point.
            if (targetKind == ShieldTargetKind::group && !groupId) fail("Group shield target requires groupId.");
            if (targetKind == ShieldTargetKind::overall) {
                if (groupId) fail("Overall shield target must not carry groupId.");
                if (!facts.hasOverallShield) fail("Overall shield target requires an overall shield.");
            }
            // A linear search instead of a set keeps the order of first appearance, so the first
            // unknown group in the document is the one reported.
            if (groupId && std::find(targetGroups.begin(), targetGroups.end(), *groupId) == targetGroups.end())
                targetGroups.push_back(*groupId);

            const ShieldTerminationDestinationKind destination =
                shieldDestinationKindCodecV1().decode(memberOrNull(values, "destinationKind"));
            const std::optional<QString> referencedId = optionalString(values, "referencedId", label);
            // A free end carries no ID and each other destination must carry one. The wire branch
            // below dereferences referencedId on the strength of this pair of checks.
            if (destination == ShieldTerminationDestinationKind::free && referencedId)
                fail("Free shield destination must not carry an ID.");
            if (destination != ShieldTerminationDestinationKind::free && !referencedId)
                fail("Shield destination requires an ID.");

            if (destination == ShieldTerminationDestinationKind::wire) {
                if (!facts.wireIds.contains(*referencedId))
                    danglingReference(QStringLiteral("shield termination ") + terminationId, *referencedId);
                // For a shielded group, the wire must be that group's drain: with drain W3, a
                // reference to W2 fails. A group without a drain holds an empty optional, which
                // never equals the ID present here, so it fails as well. A groupId that is not a
                // shielded group is passed over and caught by the loop after the terminations.
                if (groupId && facts.shieldedGroupIds.contains(*groupId) &&
                    facts.drainByGroup.value(*groupId) != referencedId)
                    fail("Group shield termination must reference its drain wire.");
            }

            const ShieldContactMethod method = shieldContactMethodCodecV1().decode(memberOrNull(values, "method"));
            if (!methodFitsDestination(method, destination)) fail("Invalid shield termination method/destination.");
        }

        // Looks in the shielded groups only, so a group that exists but has no shield is reported
        // as an unknown ID too.
        for (const QString& groupId : targetGroups)
            if (!facts.shieldedGroupIds.contains(groupId)) danglingReference(QStringLiteral("shield target"), groupId);
    }

    // Cutting back goes only with a free end, a conductor only with a wire, and circumferential
    // contact only with the connector shell or the backshell.
    static bool methodFitsDestination(ShieldContactMethod method, ShieldTerminationDestinationKind destination) {
        switch (method) {
        case ShieldContactMethod::cutBack:
            return destination == ShieldTerminationDestinationKind::free;
        case ShieldContactMethod::conductor:
            return destination == ShieldTerminationDestinationKind::wire;
        case ShieldContactMethod::circumferential:
            return destination == ShieldTerminationDestinationKind::connectorShell ||
                   destination == ShieldTerminationDestinationKind::backshell;
        }
        // Reached only by a method value that matches none of the cases; it then fits no
        // destination.
        return false;
    }

    // Both ends must be present as objects: a missing side arrives as null and fails requireObject
    // before checkWireEnd looks inside.
    void checkSingleWire(const SingleWireV1& wire) {
        const QString& wireId = wire.id();
        const ordered_json& values = wire.values().json();
        const QString label = QStringLiteral("singleWire");
        registerId(wireId, QStringLiteral("singleWire"));

        // The colour that is read is dropped; the call is made for the failures it raises.
        ProjectColorV1::fromJson(memberOrNull(values, "color"), QStringLiteral("singleWire.color"));
        checkWireEnd(requireObject(memberOrNull(values, "sideA"), QStringLiteral("singleWire.sideA")));
        checkWireEnd(requireObject(memberOrNull(values, "sideB"), QStringLiteral("singleWire.sideB")));
        // Length and cross-section must both be above zero. They share one message, so the value
        // is the wire's ID and not the number.
        for (const char* member : {"lengthMm", "crossSectionMm2"})
            if (!(requireFiniteDouble(values, member, label) > 0))
                invalidWithValue(QStringLiteral("SingleWire dimensions must be positive."), jsonText(wireId));
        const std::int64_t awg = requireInt(values, "awg", label);
        // Both bounds are included: 0 and 40 pass, -1 and 41 fail.
        if (awg < 0 || awg > 40)
            invalidWithValue(QStringLiteral("SingleWire AWG is out of range."), memberOrNull(values, "awg"));
    }

    // Resolves connections against the cable wires only. In a project without cable runs the set
    // stays empty, and naming a single wire is a dangling reference as well.
    void checkSplices() {
        // Splices always concern the first cable run.
        QSet<QString> spliceableWires;
        if (!project_.cableRuns().empty())
            for (const WireV1& wire : project_.cableRuns().front().cable().wires()) spliceableWires.insert(wire.id());

        const QString connectionsPath = QStringLiteral("splice.connections");
        const QString connectionLabel = QStringLiteral("splice.connection");
        // Declared outside the loop over the splices, so an endpoint taken by one splice is
        // refused in all later ones, not just within the same splice.
        QSet<QString> usedEndpoints;
        for (const ElectricalSpliceV1& splice : project_.electricalSplices()) {
            const QString& spliceId = splice.id();
            registerId(spliceId, QStringLiteral("electricalSplice"));

            const ordered_json& connections =
                requireList(memberOrNull(splice.values().json(), "connections"), connectionsPath);
            // As with the cavities, the kind of all entries is settled before the count and the
            // contents are examined.
            for (std::size_t i = 0; i < connections.size(); ++i)
                requireObject(connections[i], jsonIndexPath(connectionsPath, i));
            // Two is the minimum, not a fixed number; three or more connections are accepted.
            if (connections.size() < 2)
                invalidWithValue(QStringLiteral("Splice requires two connections."), jsonText(spliceId));

            for (const ordered_json& connection : connections) {
                const QString wireId = requireString(connection, "wireId", connectionLabel);
                if (!spliceableWires.contains(wireId))
                    danglingReference(QStringLiteral("splice ") + spliceId, wireId);
                const CableSide side = cableSideCodecV1().decode(memberOrNull(connection, "side"));
                // An endpoint is a wire together with a side, so one wire can be spliced once at
                // each of its two ends. The key joins the wire ID and the side's name with a bar.
                const QString endpoint = wireId + u'|' + enumName(side);
                if (usedEndpoints.contains(endpoint))
                    invalidWithValue(QStringLiteral("A splice endpoint is used more than once."), jsonText(wireId));
                usedEndpoints.insert(endpoint);
            }
        }
    }

    const ProjectV1& project_;
    const ProjectAssetMap& assets_;
    ProjectIdRegistry registry_;
};

}  // namespace

// Builds a fresh validation for each call, so no registered ID carries over from one document to
// the next. Returning normally means that all checks passed.
void validateProjectGraphV1(const ProjectV1& project, const ProjectAssetMap& assets) {
    GraphValidation(project, assets).run();
}

}  // namespace veltrion
