/*
 * Finds, checks and edits the connectors of a project, whose cavities hold the endpoints of single
 * wires and cable cores and which cable ends refer to by ID. Lookups by connector ID go through a
 * cache of positions, which adding or removing a connector resets. Edits that can be refused run
 * their checks first and write to connectors_ last, so a refusal leaves the connectors as they
 * were. Installing contacts works in two phases: ProjectContactInstaller stages checked
 * replacements, and commit() writes them. Checking the whole project shares one set of occupied
 * endpoints and one conductor lookup between the connectors.
 */
#include "models/cable_project.h"

#include "models/cable_end.h"
#include "models/cable_project_internal.h"
#include "models/cable.h"
#include "models/cable_run.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "utils/errors.h"
#include "utils/text.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cassert>
#include <unordered_map>
#include <unordered_set>

namespace veltrion {

namespace {

// Side a comes before side b in each search over the cable ends, so where both ends of a run name
// the same connector, side a is the one reported.
constexpr CableSide bothSides[] = {CableSide::a, CableSide::b};

ErrorValue endpointValue(const ConductorEndpointReference& endpoint) {
    return ErrorValue::raw(endpoint.toString());
}

// Cavities without a contact add nothing, so a connector with no contacts gives an empty set.
QSet<QString> contactIdsOf(const Connector& connector) {
    QSet<QString> ids;
    for (const ConnectorCavity& cavity : connector.cavities())
        if (cavity.contact()) ids.insert(cavity.contact()->id());
    return ids;
}

// Tested together with the object ID when a connector is removed: an ID alone does not tell a
// connector part from another kind of object that carries the same ID.
bool isConnectorPartKind(MaterialRequirementSourceKind kind) {
    return kind == MaterialRequirementSourceKind::connector ||
           kind == MaterialRequirementSourceKind::contact ||
           kind == MaterialRequirementSourceKind::backshell ||
           kind == MaterialRequirementSourceKind::boot;
}

}  // namespace

// --- Lookups ---------------------------------------------------------------

std::optional<std::size_t> CableProject::connectorIndex(const QString& connectorId) const {
    // The cache is built on the first lookup after a reset. Code that adds, removes or reorders
    // connectors must reset it, while replacing a connector in place by one with the same ID
    // leaves it valid.
    if (!connectorPositions_) connectorPositions_ = project_detail::firstPositionsById(connectors_);
    const auto found = connectorPositions_->constFind(connectorId);
    if (found == connectorPositions_->constEnd()) return std::nullopt;
    // Catches a cache that was not reset after the list changed, in builds with assertions on.
    assert(*found < connectors_.size() && connectors_[*found].id() == connectorId);
    return *found;
}

std::optional<Connector> CableProject::connectorById(const QString& connectorId) const {
    const std::optional<std::size_t> index = connectorIndex(connectorId);
    if (!index) return std::nullopt;
    return connectors_[*index];
}

// Gives nothing both for an end that names no connector and for one whose ID is not in the
// project; a caller that must tell these apart has to look at end.connectorId.
std::optional<Connector> CableProject::connectorForCableEnd(const CableEnd& end) const {
    if (!end.connectorId) return std::nullopt;
    return connectorById(*end.connectorId);
}

// The link is stored only at the cable end, so the way back from a connector is a search through
// the runs in list order. An end without a connector ID holds an empty optional, which equals no
// string, not even an empty one.
std::optional<ConnectorCableEndAssociation> CableProject::cableEndAssociationForConnector(
    const QString& connectorId) const {
    for (const auto& run : cableRuns_)
        for (const CableSide side : bothSides)
            if (endOf(*run, side)->connectorId == connectorId)
                return ConnectorCableEndAssociation{run, side};
    return std::nullopt;
}

// Searches all cavities of the project and stops at the first match. The project rule that an
// endpoint sits in at most one cavity is what makes that match the only one.
std::optional<ConnectorCavityLocation> CableProject::cavityContainingEndpoint(
    const ConductorEndpointReference& endpoint) const {
    for (const Connector& connector : connectors_)
        for (const ConnectorCavity& cavity : connector.cavities())
            if (cavity.endpoint() == endpoint) return ConnectorCavityLocation{cavity, connector};
    return std::nullopt;
}

// Contact IDs are unique only within a connector, so the connector has to be named too: two
// connectors may both have a contact with the ID "1".
std::optional<ConnectorCavityLocation> CableProject::cavityContainingContact(
    const QString& connectorId, const QString& contactId) const {
    const std::optional<std::size_t> index = connectorIndex(connectorId);
    if (!index) return std::nullopt;
    const Connector& connector = connectors_[*index];
    for (const ConnectorCavity& cavity : connector.cavities())
        if (cavity.contact() && cavity.contact()->id() == contactId)
            return ConnectorCavityLocation{cavity, connector};
    return std::nullopt;
}

std::optional<ConnectorContact> CableProject::contactById(const QString& connectorId,
                                                          const QString& contactId) const {
    const std::optional<ConnectorCavityLocation> location =
        cavityContainingContact(connectorId, contactId);
    if (!location) return std::nullopt;
    return location->cavity.contact();
}

// Accepts only a source that names its contact through a project connector. One that also carries
// a run ID or a side is turned down, even if the contact exists.
std::optional<ConnectorContact> CableProject::resolveContactMaterialSource(
    const MaterialRequirementSource& source) const {
    if (source.kind() != MaterialRequirementSourceKind::contact || !source.projectConnectorId() ||
        source.cableRunId() || source.side())
        return std::nullopt;
    return contactById(*source.projectConnectorId(), source.objectId());
}

// --- Checks ----------------------------------------------------------------

void CableProject::validateConnectorIdentity(const Connector& connector) {
    // Tested before the cavities so that the message names the connector's own ID when both are
    // blank. Uniqueness within the project is left to the callers, as this check sees one
    // connector alone.
    if (isBlank(connector.id()))
        throw ArgumentError(QStringLiteral("connector.id"), QStringLiteral("Must not be blank."),
                            connector.id());
    // A connector holds no cavity ID and no contact ID twice (it is made
    // so): blank ones are all that is left to find.
    for (const ConnectorCavity& cavity : connector.cavities()) {
        if (isBlank(cavity.id()))
            throw ArgumentError(
                QStringLiteral("connector.cavities"),
                QStringLiteral("Cavity IDs must be nonblank and unique within a connector."),
                cavityListValue(connector.cavities()));
        if (cavity.contact() && isBlank(cavity.contact()->id()))
            throw ArgumentError(
                QStringLiteral("connector.cavities"),
                QStringLiteral("Contact IDs must be nonblank and unique within a connector."),
                cavityListValue(connector.cavities()));
    }
}

// The conductors of a project by ID, for checking many endpoints at once:
// a project connector can hold a thousand endpoints, and searching the
// wires for each of them made opening large projects slow. A run ID names
// the first run with that ID, as findCableRun does.
struct ProjectConductorLookup {
    QSet<QString> singleWireIds;
    QHash<QString, QSet<QString>> wireIdsByRunId;

    bool hasSingleWire(const QString& id) const { return singleWireIds.contains(id); }
    bool hasCableCore(const QString& runId, const QString& wireId) const {
        const auto run = wireIdsByRunId.constFind(runId);
        return run != wireIdsByRunId.constEnd() && run->contains(wireId);
    }
};

namespace {

// Walks each wire of the project once, so that the endpoint checks that follow are hash lookups.
// The result is a snapshot and must be built anew after wires or runs change.
ProjectConductorLookup conductorLookupOf(const std::vector<std::shared_ptr<SingleWire>>& singleWires,
                                         const std::vector<std::shared_ptr<CableRun>>& cableRuns) {
    ProjectConductorLookup lookup;
    for (const auto& wire : singleWires) lookup.singleWireIds.insert(wire->id());
    for (const auto& run : cableRuns) {
        // Without this skip, the cores of a later run with the same ID would be merged into the
        // first run's set, and endpoints would resolve here that findCableCore does not find.
        if (lookup.wireIdsByRunId.contains(run->id())) continue;
        // The entry is made even if the cable has no wires, so that a later run with the same ID
        // is still skipped.
        QSet<QString>& wireIds = lookup.wireIdsByRunId[run->id()];
        for (const auto& wire : run->cable()->wires) wireIds.insert(wire->id());
    }
    return lookup;
}

}  // namespace

// Throws unless the endpoint names an existing conductor. With a lookup given it answers from that
// snapshot; with null it searches the project, which suits a single endpoint. Both ways must agree
// on what resolves.
void CableProject::requireValidEndpoint(const ConductorEndpointReference& endpoint,
                                        const ProjectConductorLookup* conductors) const {
    if (isBlank(endpoint.memberId) || isBlank(endpoint.conductorId))
        throw ArgumentError(QStringLiteral("endpoint"), QStringLiteral("IDs must not be blank."),
                            endpointValue(endpoint));
    if (endpoint.memberKind == ProjectMemberKind::singleWire) {
        const bool resolves = conductors ? conductors->hasSingleWire(endpoint.memberId)
                                         : findSingleWire(endpoint.memberId) != nullptr;
        // A single wire is its own conductor, so both IDs have to be equal: member "W1" with
        // conductor "W1" can pass, while member "W1" with conductor "W2" fails even if both wires
        // exist.
        if (endpoint.memberId != endpoint.conductorId || !resolves)
            throw ArgumentError(QStringLiteral("endpoint"),
                                QStringLiteral("SingleWire endpoint does not resolve."),
                                endpointValue(endpoint));
        return;
    }
    // Any member kind other than singleWire is handled as a cable run, so a new kind would need
    // its own branch above.
    const bool resolves = conductors
                              ? conductors->hasCableCore(endpoint.memberId, endpoint.conductorId)
                              : findCableCore(endpoint.memberId, endpoint.conductorId) != nullptr;
    if (!resolves)
        throw ArgumentError(QStringLiteral("endpoint"),
                            QStringLiteral("CableRun/core endpoint does not resolve."),
                            endpointValue(endpoint));
}

// Checks that the connector's endpoints resolve and that none is taken, either by another
// connector or by an earlier cavity of the same one. A caller may pass its own set of occupied
// endpoints; this method then adds to it and does not look at connectors_. If it throws, that set
// keeps the endpoints added so far.
void CableProject::validateConnectorEndpoints(const Connector& connector,
                                              ValidateConnectorEndpointsOptions options) const {
    QSet<ConductorEndpointReference> ownSet;
    QSet<ConductorEndpointReference>* occupied = options.occupiedEndpoints;
    if (!occupied) {
        // The cavity count of the project plus the new connector is an upper limit for the
        // endpoints, so the set need not grow and rehash while it is filled.
        std::size_t cavities = connector.cavities().size();
        for (const Connector& present : connectors_) cavities += present.cavities().size();
        ownSet.reserve(static_cast<qsizetype>(cavities));
        for (const Connector& present : connectors_) {
            // The stored state of the connector being replaced must not count, or each endpoint it
            // keeps would clash with itself.
            if (options.replacingConnectorId && present.id() == *options.replacingConnectorId)
                continue;
            for (const ConnectorCavity& cavity : present.cavities())
                if (cavity.endpoint()) ownSet.insert(*cavity.endpoint());
        }
        occupied = &ownSet;
    }
    // One lookup for the whole connector: a search per endpoint would make
    // large connectors quadratic.
    std::optional<ProjectConductorLookup> ownLookup;
    const ProjectConductorLookup* conductors = options.conductors;
    for (const ConnectorCavity& cavity : connector.cavities()) {
        if (!cavity.endpoint()) continue;
        const ConductorEndpointReference& endpoint = *cavity.endpoint();
        // Built at the first endpoint met, so a connector with only empty cavities costs no walk
        // through the wires. ownLookup owns it and outlives the loop, which keeps the pointer
        // valid.
        if (!conductors) conductors = &ownLookup.emplace(conductorLookupOf(singleWires_, cableRuns_));
        requireValidEndpoint(endpoint, conductors);
        const qsizetype before = occupied->size();
        // An insert that leaves the size unchanged means the endpoint was already there. With one
        // endpoint in two cavities and an empty set, the size goes from 0 to 1 at the first and
        // stays 1 at the second, which throws.
        if (occupied->insert(endpoint), occupied->size() == before)
            throw ArgumentError(
                QStringLiteral("connector.cavities"),
                QStringLiteral("An endpoint may occupy at most one connector cavity per project."),
                endpointValue(endpoint));
    }
}

// Checks the whole project in three passes that build on each other: connector IDs are valid and
// unique, then the cable ends refer to those IDs without sharing one, then the endpoints resolve
// and are not shared. The first breach throws and nothing is changed.
void CableProject::validateConnectorGraph() const {
    QSet<QString> connectorIds;
    for (const Connector& connector : connectors_) {
        validateConnectorIdentity(connector);
        if (connectorIds.contains(connector.id())) {
            // The error carries the full list of IDs, repeats included, so that the clash can be
            // seen in its context.
            QStringList ids;
            for (const Connector& listed : connectors_) ids.append(listed.id());
            throw ArgumentError(QStringLiteral("connectors"),
                                QStringLiteral("Connector IDs must be unique within a project."),
                                project_detail::idListValue(ids));
        }
        connectorIds.insert(connector.id());
    }

    QSet<QString> namedIds;
    for (const auto& run : cableRuns_)
        for (const CableSide side : bothSides) {
            const std::optional<QString>& named = endOf(*run, side)->connectorId;
            if (!named) continue;
            if (!connectorIds.contains(*named))
                throw ArgumentError(QStringLiteral("CableEnd.connectorId"),
                                    QStringLiteral("Must resolve to a project connector."), *named);
            // Both ends of one run count separately here: a run whose sides a and b name the same
            // connector is refused just as two runs would be.
            if (namedIds.contains(*named))
                throw ArgumentError(
                    QStringLiteral("CableEnd.connectorId"),
                    QStringLiteral("A connector may be associated with at most one CableEnd."),
                    *named);
            namedIds.insert(*named);
        }

    // The set starts empty and grows from one connector to the next, so each is compared with
    // those before it. This finds every pair that shares an endpoint without collecting the
    // project's endpoints again for each connector.
    QSet<ConductorEndpointReference> occupied;
    const ProjectConductorLookup conductors = conductorLookupOf(singleWires_, cableRuns_);
    for (const Connector& connector : connectors_)
        validateConnectorEndpoints(connector, {.occupiedEndpoints = &occupied, .conductors = &conductors});
}

// --- Edits -----------------------------------------------------------------

void CableProject::addProjectConnector(const Connector& connector) {
    validateConnectorIdentity(connector);
    if (connectorIndex(connector.id()))
        throw ArgumentError(QStringLiteral("connector.id"),
                            QStringLiteral("Must be unique within the project."), connector.id());
    validateConnectorEndpoints(connector);
    connectors_.push_back(connector);
    // A cache built by the uniqueness check above does not know the new connector, and
    // connectorIndex would report it as unknown.
    connectorPositions_.reset();
}

// Replaces a connector under the same ID, which keeps the cable end that names it linked. The
// checks come before the pruning, so a refused replacement loses no part assignments.
void CableProject::updateProjectConnector(const QString& connectorId, const Connector& replacement,
                                          UpdateProjectConnectorOptions options) {
    const std::optional<std::size_t> index = connectorIndex(connectorId);
    if (!index)
        throw ArgumentError(QStringLiteral("id"), QStringLiteral("Unknown connector ID."),
                            connectorId);
    if (replacement.id() != connectorId)
        throw ArgumentError(QStringLiteral("replacement.id"),
                            QStringLiteral("Must preserve connector identity."), replacement.id());
    validateConnectorIdentity(replacement);
    validateConnectorEndpoints(replacement, {.replacingConnectorId = connectorId});

    if (options.pruneRemovedContactAssignments) {
        // Gathered only once an assignment to one of the connector's
        // contacts turns up: most edits of a large connector have none.
        std::optional<QSet<QString>> keptContacts;
        removeAssociationsWhere([&](const MaterialRequirementSource& source) {
            // Only sources that name this connector by its project ID are considered. The same
            // contact ID under another connector is another contact, and its assignment stays.
            if (source.kind() != MaterialRequirementSourceKind::contact || source.projectConnectorId() != connectorId)
                return false;
            if (!keptContacts) keptContacts = contactIdsOf(replacement);
            return !keptContacts->contains(source.objectId());
        });
    }
    // The position and the ID are unchanged, so the position cache remains right and is not reset.
    connectors_[*index] = replacement;
}

// Removes the connector together with what refers to it: the links from cable ends and the
// assignments to its parts. An unknown ID is ignored.
void CableProject::removeProjectConnector(const QString& connectorId) {
    const std::optional<std::size_t> index = connectorIndex(connectorId);
    if (!index) return;
    // Copied, because the list entry is erased further down. The association has to be looked up
    // now as well: the loop below clears the links it is found by.
    const Connector connector = connectors_[*index];
    const std::optional<ConnectorCableEndAssociation> association =
        cableEndAssociationForConnector(connectorId);

    // Goes through all ends without stopping at the first match, so that no end is left naming a
    // connector that is gone, which validateConnectorGraph would refuse.
    for (const auto& run : cableRuns_)
        for (const CableSide side : bothSides) {
            const std::shared_ptr<CableEnd> end = endOf(*run, side);
            if (end->connectorId == connectorId) end->connectorId.reset();
        }

    QSet<QString> ownedIds = contactIdsOf(connector);
    ownedIds.insert(connector.id());
    if (connector.backshell()) ownedIds.insert(connector.backshell()->id());
    if (connector.boot()) ownedIds.insert(connector.boot()->id());

    removeAssociationsWhere([&](const MaterialRequirementSource& source) {
        if (!ownedIds.contains(source.objectId()) || !isConnectorPartKind(source.kind()))
            return false;
        // A source can name its connector in two ways. A project connector ID decides alone if
        // present; otherwise the source must match the run and side where the connector was
        // mounted. A connector that was on no cable end has only sources of the first form to
        // remove.
        if (source.projectConnectorId()) return *source.projectConnectorId() == connectorId;
        return association && source.cableRunId() == association->cableRun->id() &&
               source.side() == association->side;
    });

    std::erase_if(connectors_,
                  [&](const Connector& present) { return present.id() == connectorId; });
    connectorPositions_.reset();
}

// Links an existing connector to one end of a run. Repeating the same link is accepted, but a
// connector linked elsewhere is refused and not moved.
void CableProject::associateConnectorWithCableEnd(const QString& cableRunId,
                                                  const QString& connectorId, CableSide side) {
    const std::shared_ptr<CableRun> run = findCableRun(cableRunId);
    if (!run)
        throw ArgumentError(QStringLiteral("cableRunId"), QStringLiteral("Unknown CableRun."),
                            cableRunId);
    if (!connectorIndex(connectorId))
        throw ArgumentError(QStringLiteral("connectorId"),
                            QStringLiteral("Unknown project connector."), connectorId);
    const std::optional<ConnectorCableEndAssociation> current =
        cableEndAssociationForConnector(connectorId);
    if (current && (current->cableRun != run || current->side != side))
        throw StateError(
            QStringLiteral("A project connector may be associated with one CableEnd."));
    // An end holds one connector ID, so this replaces the link to any connector it named before;
    // that connector stays in the project without a cable end.
    endOf(*run, side)->connectorId = connectorId;
}

// Puts an endpoint into a cavity and takes it out of the one it was in, if there was one. The
// target cavity must be empty or already hold this endpoint; its content is never pushed out.
void CableProject::reassignEndpointToConnectorCavity(const QString& connectorId,
                                                     const QString& cavityId,
                                                     const ConductorEndpointReference& endpoint) {
    const std::optional<std::size_t> targetIndex = connectorIndex(connectorId);
    if (!targetIndex)
        throw ArgumentError(QStringLiteral("connectorId"), QStringLiteral("Unknown connector."),
                            connectorId);
    const Connector target = connectors_[*targetIndex];
    const auto& cavities = target.cavities();
    const auto targetCavity = std::find_if(cavities.begin(), cavities.end(),
                                           [&](const ConnectorCavity& c) { return c.id() == cavityId; });
    if (targetCavity == cavities.end())
        throw ArgumentError(QStringLiteral("cavityId"), QStringLiteral("Unknown cavity."),
                            cavityId);
    // Checked before the search for the present cavity, so an endpoint that does not resolve is
    // refused even if a cavity holds it.
    requireValidEndpoint(endpoint);
    if (targetCavity->endpoint() && *targetCavity->endpoint() != endpoint)
        throw StateError(QStringLiteral("The connector cavity is already occupied."));

    const std::optional<ConnectorCavityLocation> current = cavityContainingEndpoint(endpoint);
    // The endpoint is already where it should be, so nothing is written.
    if (current && current->connector.id() == target.id() && current->cavity.id() == cavityId)
        return;

    if (current && current->connector.id() != target.id()) {
        // Moves between two connectors in one step, so that the endpoint is
        // never in both.
        const std::optional<std::size_t> otherIndex = connectorIndex(current->connector.id());
        // Both new connectors are built and checked before either is stored, so an exception on
        // the way leaves both old ones in place. Two separate updates could stop after the first
        // and leave the endpoint in neither.
        const Connector other =
            current->connector.assignEndpointToCavity(current->cavity.id(), std::nullopt);
        const Connector moved = target.assignEndpointToCavity(cavityId, endpoint);
        validateConnectorIdentity(other);
        validateConnectorIdentity(moved);
        connectors_[*otherIndex] = other;
        connectors_[*targetIndex] = moved;
        return;
    }

    Connector replacement = target;
    // The old cavity has to be emptied before the new one is filled. For a move from cavity 1 to
    // cavity 3 of the same connector, the replacement would otherwise hold the endpoint twice and
    // updateProjectConnector would refuse it.
    if (current) replacement = replacement.assignEndpointToCavity(current->cavity.id(), std::nullopt);
    updateProjectConnector(connectorId, replacement.assignEndpointToCavity(cavityId, endpoint));
}

// An endpoint that sits in no cavity is ignored. Otherwise the change goes through
// updateProjectConnector, so the rest of the connector is checked again too.
void CableProject::disconnectEndpoint(const ConductorEndpointReference& endpoint) {
    const std::optional<ConnectorCavityLocation> location = cavityContainingEndpoint(endpoint);
    if (!location) return;
    updateProjectConnector(location->connector.id(), location->connector.assignEndpointToCavity(
                                                         location->cavity.id(), std::nullopt));
}

void CableProject::installContact(const QString& connectorId, const QString& cavityId,
                                  const ConnectorContact& contact) {
    installContacts(connectorId, {ContactInstallation{.cavityId = cavityId, .contact = contact}});
}

// All contacts are installed or none: install() changes only the installer's own staged copy, and
// an exception from it skips commit().
void CableProject::installContacts(const QString& connectorId,
                                   const std::vector<ContactInstallation>& installations) {
    ProjectContactInstaller installer(*this);
    installer.install(connectorId, installations);
    installer.commit();
}

namespace {

// The connector with the given contacts in its cavities (none: unchanged).
Connector withContactsIn(const Connector& connector, const std::vector<std::optional<ConnectorContact>>& installed) {
    // The list must have one entry for each cavity, in the same order, as both are read with the
    // same index. A filled entry takes the place of the cavity's contact, while designation, ID
    // and endpoint are carried over.
    const auto& cavities = connector.cavities();
    std::vector<ConnectorCavity> updated;
    updated.reserve(cavities.size());
    for (std::size_t i = 0; i < cavities.size(); ++i) {
        const ConnectorCavity& cavity = cavities[i];
        if (!installed[i])
            updated.push_back(cavity);
        else
            updated.emplace_back(cavity.designation(), ConnectorCavityOptions{.id = cavity.id(),
                                                                              .endpoint = cavity.endpoint(),
                                                                              .contact = installed[i]});
    }
    return connector.copyWith({.cavities = std::move(updated)});
}

// The connector with the contacts installed, each checked against the
// contacts installed before it. Installing them one by one would check the
// replacement after each; as a contact changes neither cavity IDs nor
// endpoints, every such check after the first gives the first one's
// answer, so checkReplacement runs once, on the connector with the first
// contact (with none given, on the unchanged copy).
Connector withInstalledContacts(const Connector& connector, const std::vector<ContactInstallation>& installations,
                                const std::function<void(const Connector&)>& checkReplacement) {
    const auto& cavities = connector.cavities();
    // The first cavity of each ID, as a search from the front finds it.
    QHash<QString, std::size_t> cavityIndexById;
    cavityIndexById.reserve(static_cast<qsizetype>(cavities.size()));
    // Going from the back, a later insert overwrites an earlier one, so the lowest index remains.
    // With cavities "A", "B", "A" the index runs 2, 1, 0 and "A" ends at 0.
    for (std::size_t i = cavities.size(); i-- > 0;) cavityIndexById.insert(cavities[i].id(), i);
    QSet<QString> contactIds = contactIdsOf(connector);

    // What each cavity holds after the installations checked so far.
    std::vector<std::optional<ConnectorContact>> installed(cavities.size());
    if (installations.empty()) checkReplacement(withContactsIn(connector, installed));
    for (const ContactInstallation& installation : installations) {
        const auto target = cavityIndexById.constFind(installation.cavityId);
        if (target == cavityIndexById.constEnd())
            throw ArgumentError(QStringLiteral("cavityId"), QStringLiteral("Unknown cavity."),
                                installation.cavityId);
        // Looks at the connector's own contact and at one placed earlier in this list, so two
        // installations into the same empty cavity fail at the second.
        if (cavities[*target].contact() || installed[*target])
            throw StateError(QStringLiteral("The connector cavity already contains a Contact."));
        if (contactIds.contains(installation.contact.id()))
            throw ArgumentError(QStringLiteral("contact.id"),
                                QStringLiteral("Must be unique within the connector."),
                                installation.contact.id());
        installed[*target] = installation.contact;
        // Adds the new ID at once, so that a repeat within the same list is found as well.
        contactIds.insert(installation.contact.id());
        // Compares addresses to recognise the first list entry. The check stays inside the loop to
        // keep the order of errors: an endpoint that does not resolve is reported before an
        // unknown cavity in the second installation.
        if (&installation == &installations.front()) checkReplacement(withContactsIn(connector, installed));
    }
    return withContactsIn(connector, installed);
}

using EndpointCounts = std::unordered_map<ConductorEndpointReference, std::size_t>;

void countEndpoints(const Connector& connector, EndpointCounts& counts) {
    for (const ConnectorCavity& cavity : connector.cavities())
        if (cavity.endpoint()) ++counts[*cavity.endpoint()];
}

// Uses find because operator[] would add an entry for each endpoint asked about; one that was
// never counted gives 0.
std::size_t countOf(const EndpointCounts& counts, const ConductorEndpointReference& endpoint) {
    const auto found = counts.find(endpoint);
    return found == counts.end() ? 0 : found->second;
}

}  // namespace

// What the installer knows about the project, gathered once and reused by each install() call. It
// stores positions and counts, so connectors, wires and runs must not be changed by other code
// between construction and commit().
struct ProjectContactInstaller::Index {
    // The positions of the connectors of each ID, in list order.
    QHash<QString, std::vector<std::size_t>> positionsById;
    // How many cavities of all connectors hold each endpoint. Installing a
    // contact never moves an endpoint, so the counts hold until commit().
    EndpointCounts endpointCounts;
    // The same counts over the connectors of one ID, made when first needed.
    QHash<QString, EndpointCounts> endpointCountsById;
    // Made at the first endpoint checked and then kept, so many install() calls share one walk
    // through the wires.
    std::optional<ProjectConductorLookup> conductors;
    // The replacements installed so far, by position.
    std::unordered_map<std::size_t, Connector> staged;
};

ProjectContactInstaller::ProjectContactInstaller(CableProject& project)
    : project_(project), index_(std::make_unique<Index>()) {
    const std::vector<Connector>& connectors = project_.connectors_;
    index_->positionsById.reserve(static_cast<qsizetype>(connectors.size()));
    for (std::size_t i = 0; i < connectors.size(); ++i) {
        index_->positionsById[connectors[i].id()].push_back(i);
        countEndpoints(connectors[i], index_->endpointCounts);
    }
}

// Defined here because the unique_ptr needs the complete Index type to delete it.
ProjectContactInstaller::~ProjectContactInstaller() = default;

void ProjectContactInstaller::install(const QString& connectorId,
                                      const std::vector<ContactInstallation>& installations) {
    const auto positions = index_->positionsById.constFind(connectorId);
    if (positions == index_->positionsById.constEnd())
        throw ArgumentError(QStringLiteral("connectorId"), QStringLiteral("Unknown connector."),
                            connectorId);
    // The first connector of the ID, as the project's lookups find it.
    const std::size_t position = positions->front();
    // A connector staged earlier is the starting point for the next call. Contacts from both calls
    // then add up, and a cavity filled by the first counts as occupied in the second.
    const auto staged = index_->staged.find(position);
    Connector replacement = withInstalledContacts(
        staged != index_->staged.end() ? staged->second : project_.connectors_[position], installations,
        [&](const Connector& checked) { checkReplacement(checked); });
    // Reached only when all installations passed; after an exception the staged entry from an
    // earlier call is still there unchanged.
    index_->staged.insert_or_assign(position, std::move(replacement));
}

// What updateProjectConnector checks: the replacement's identity, and that
// its endpoints resolve and sit in no cavity of a connector with another ID
// nor twice in it.
void ProjectContactInstaller::checkReplacement(const Connector& replacement) {
    const QString& connectorId = replacement.id();
    // Used below without a test for the end, which relies on install() having found the
    // connector's ID in this index first.
    const auto positions = index_->positionsById.constFind(connectorId);
    CableProject::validateConnectorIdentity(replacement);
    auto ownCounts = index_->endpointCountsById.find(connectorId);
    if (ownCounts == index_->endpointCountsById.end()) {
        EndpointCounts counts;
        // Counts all connectors with this ID, not just the staged one, because
        // updateProjectConnector leaves out each connector with the replaced ID too.
        for (const std::size_t i : *positions) countEndpoints(project_.connectors_[i], counts);
        ownCounts = index_->endpointCountsById.insert(connectorId, std::move(counts));
    }
    QSet<ConductorEndpointReference> seen;
    seen.reserve(static_cast<qsizetype>(replacement.cavities().size()));
    for (const ConnectorCavity& cavity : replacement.cavities()) {
        if (!cavity.endpoint()) continue;
        const ConductorEndpointReference& endpoint = *cavity.endpoint();
        if (!index_->conductors)
            index_->conductors.emplace(conductorLookupOf(project_.singleWires_, project_.cableRuns_));
        project_.requireValidEndpoint(endpoint, &*index_->conductors);
        // Compares the project's count with the count under this ID. If an endpoint is held twice
        // in all and once under this ID, 2 > 1 shows another connector has it; 1 against 1 means
        // it is only held here.
        const bool heldElsewhere = countOf(index_->endpointCounts, endpoint) > countOf(*ownCounts, endpoint);
        const qsizetype before = seen.size();
        if (heldElsewhere || (seen.insert(endpoint), seen.size() == before))
            throw ArgumentError(
                QStringLiteral("connector.cavities"),
                QStringLiteral("An endpoint may occupy at most one connector cavity per project."),
                endpointValue(endpoint));
    }
}

// Writes the staged connectors to their positions. These have the same IDs as before, so the
// project's position cache stays valid. Staged work that is never committed is dropped with the
// installer.
void ProjectContactInstaller::commit() {
    for (auto& [position, replacement] : index_->staged) project_.connectors_[position] = std::move(replacement);
    // The entries have been moved from and must not serve as a starting point for a later
    // install().
    index_->staged.clear();
}

// Empties each cavity whose endpoint matches and tells whether there was one. Used before a
// conductor is removed; clearing cannot create a clash, so no check follows.
bool CableProject::clearEndpointsWhere(
    const std::function<bool(const ConductorEndpointReference&)>& predicate) {
    bool cleared = false;
    for (Connector& connector : connectors_) {
        // Tests first, so that connectors without a match are not rebuilt. The predicate may run
        // more than once for an endpoint and should have no side effects.
        const bool affected = std::any_of(
            connector.cavities().begin(), connector.cavities().end(),
            [&](const ConnectorCavity& cavity) { return cavity.endpoint() && predicate(*cavity.endpoint()); });
        if (affected) connector = connector.clearEndpointsWhere(predicate);
        cleared = cleared || affected;
    }
    return cleared;
}

}  // namespace veltrion
