/*
 * Builds a cable project from runs and single wires and keeps its connectors, parts assignments,
 * splices and shield terminations consistent with them. Creation moves the connectors carried by
 * the cable ends into the project's list, checks the result, and then binds the ends, so that
 * their later reads and writes come back here. Replacing an end's connector works on a snapshot
 * and is rolled back on failure. ID lookups use position caches that are built on demand and must
 * be reset when their list changes. Synchronisation removes whatever refers to wires the first run
 * no longer has.
 */
#include "models/cable_project.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project_internal.h"
#include "models/cable_run.h"
#include "models/shield_termination.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "utils/errors.h"
#include "utils/text.h"

#include <QSet>

#include <algorithm>
#include <cassert>
#include <limits>

namespace veltrion {

// Routes one cable end's connector to the project. It names the run by ID,
// as the association does, so it holds no run object.
class CableProject::EndBinding : public CableEndConnectorBinding {
public:
    // The raw project pointer relies on ownership: the project holds its bindings in endBindings_,
    // and the ends hold them weakly, so a binding goes away with its project.
    EndBinding(CableProject* project, QString cableRunId, CableSide side)
        : project_(project), cableRunId_(std::move(cableRunId)), side_(side) {}

    std::optional<Connector> readConnector(const CableEnd& end) const override {
        // Reading is keyed by the end itself; the run ID and side are needed only for writing.
        return project_->connectorForCableEnd(end);
    }
    void writeConnector(CableEnd& end, const std::optional<Connector>& connector) override {
        project_->replaceCableEndConnector(end, cableRunId_, side_, connector);
    }

private:
    CableProject* project_;
    QString cableRunId_;
    CableSide side_;
};

namespace {

const QString& noCableRunMessage() {
    static const QString message = QStringLiteral("CableProject contains no CableRun.");
    return message;
}

}  // namespace

namespace project_detail {

// Completes cable-run endpoints that have no member ID with the given run and side. For run r1 and
// side a, an endpoint with an empty member ID and conductor c1 becomes core c1 of r1 at side a.
// Endpoints that already name a run, and those of single wires, stay as they are.
Connector qualifyConnector(const Connector& connector, const QString& cableRunId, CableSide side) {
    const auto unqualified = [](const ConnectorCavity& cavity) {
        const std::optional<ConductorEndpointReference>& endpoint = cavity.endpoint();
        return endpoint && endpoint->memberKind == ProjectMemberKind::cableRun && endpoint->memberId.isEmpty();
    };
    // A connector whose endpoints all name their run is kept as it is, its
    // cavities shared rather than copied and checked again.
    if (std::none_of(connector.cavities().begin(), connector.cavities().end(), unqualified)) return connector;
    std::vector<ConnectorCavity> cavities;
    cavities.reserve(connector.cavities().size());
    for (const ConnectorCavity& cavity : connector.cavities()) {
        if (unqualified(cavity)) {
            const ConductorEndpointReference& endpoint = *cavity.endpoint();
            cavities.emplace_back(
                cavity.designation(),
                ConnectorCavityOptions{
                    .id = cavity.id(),
                    .endpoint = ConductorEndpointReference::cableCore(cableRunId,
                                                                      endpoint.conductorId, side),
                    .contact = cavity.contact(),
                });
        } else {
            cavities.push_back(cavity);
        }
    }
    return connector.copyWith({.cavities = std::move(cavities)});
}

// Renders the IDs for an error message: r1 and r2 become [r1, r2].
ErrorValue idListValue(const QStringList& ids) {
    return ErrorValue::raw(u'[' + ids.join(QStringLiteral(", ")) + u']');
}

}  // namespace project_detail

// Moves only the descriptive fields out of options. It takes a reference because fromCableRuns
// still needs the member lists and associations in the same object afterwards.
CableProject::CableProject(CableProjectOptions& options)
    : generalNotes(std::move(options.generalNotes)),
      manufacturingNotes(std::move(options.manufacturingNotes)),
      testSpecification(std::move(options.testSpecification)),
      documentMetadata(std::move(options.documentMetadata)),
      companyIdentity(std::move(options.companyIdentity)),
      showTitleBlock(options.showTitleBlock),
      titleBlockSize(options.titleBlockSize),
      drawingPresentation(options.drawingPresentation),
      professionalSheetFormat_(options.professionalSheetFormat) {}

CableProject::~CableProject() = default;

// Throws when the members or connectors are refused, and then leaves the given ends with their
// connectors and unbound, because binding comes after the checks.
std::unique_ptr<CableProject> CableProject::fromCableRuns(
    std::vector<std::shared_ptr<CableRun>> cableRuns, CableProjectOptions options) {
    std::unique_ptr<CableProject> project(new CableProject(options));
    project->cableRuns_ = std::move(cableRuns);
    project->singleWires_ = std::move(options.singleWires);
    project->connectors_ = std::move(options.connectors);
    // The caches must be rebuilt from the lists just moved in, since adoption already looks
    // connectors up by ID.
    project->connectorPositions_.reset();
    project->singleWirePositions_.reset();
    project->cableRunPositions_.reset();
    project->electricalSplices = std::move(options.electricalSplices);
    // Stored under the stable key of its source, the same key purchasedPartAssociationFor searches
    // with.
    for (const auto& association : options.purchasedPartAssociations)
        project->purchasedPartAssociations_.insert(association->source().stableKey(), association);

    // Adoption changes the given ends before the checks can refuse the
    // project; a refused project must not cost the caller those connectors.
    AdoptionUndo undo{.connectorCount = project->connectors_.size(), .ends = {}};
    try {
        // Runs in list order, side A before side B. When two ends carry the same connector ID, the
        // first one is stored and the later one must match it.
        for (const auto& run : project->cableRuns_) {
            project->adoptConnectorSeed(*run, CableSide::a, undo);
            project->adoptConnectorSeed(*run, CableSide::b, undo);
        }
        project->validateMembers();
        // Runs after adoption, so that the list it works on includes the connectors that came from
        // the ends.
        project->validateConnectorGraph();
    } catch (...) {
        // Also reached when adoption itself throws halfway; undo then lists just the ends touched
        // so far.
        project->undoAdoption(undo);
        throw;
    }

    // From here on the ends no longer carry a connector themselves but read and write through the
    // project.
    for (const auto& run : project->cableRuns_) project->bindCableRun(*run);
    // Left until the project is accepted, because it changes the given run's ends and wire groups,
    // which undoAdoption would not put back.
    project->synchronizeCableEnds();
    return project;
}

// Checks the member lists and throws on the first rule broken. A project with single wires and no
// run is allowed, so code that needs a run has to handle its absence.
void CableProject::validateMembers() const {
    if (cableRuns_.empty() && singleWires_.empty())
        throw ArgumentError(std::nullopt,
                            QStringLiteral("A project must contain at least one CableRun or "
                                           "SingleWire."));

    QSet<QString> runIds;
    QStringList runIdList;
    for (const auto& run : cableRuns_) {
        runIds.insert(run->id());
        runIdList.append(run->id());
    }
    // The set drops repeats, so a smaller set means a duplicate: r1, r2, r1 gives 2 entries for 3
    // runs. The message lists the IDs in order, repeats included.
    if (static_cast<std::size_t>(runIds.size()) != cableRuns_.size())
        throw ArgumentError(QStringLiteral("cableRuns"),
                            QStringLiteral("CableRun IDs must be unique within a project."),
                            project_detail::idListValue(runIdList));

    QSet<QString> wireIds;
    QStringList wireIdList;
    for (const auto& wire : singleWires_) {
        wireIds.insert(wire->id());
        wireIdList.append(wire->id());
    }
    if (static_cast<std::size_t>(wireIds.size()) != singleWires_.size())
        throw ArgumentError(QStringLiteral("singleWires"),
                            QStringLiteral("SingleWire IDs must be unique within a project."),
                            project_detail::idListValue(wireIdList));

    // The error names the IDs of all splices in the project, not just those that share an
    // endpoint.
    if (!duplicateElectricalSpliceEndpoints().empty()) {
        QStringList spliceIds;
        for (const ElectricalSplice& splice : electricalSplices) spliceIds.append(splice.id());
        throw ArgumentError(
            QStringLiteral("electricalSplices"),
            QStringLiteral("An endpoint may participate in at most one electrical splice."),
            project_detail::idListValue(spliceIds));
    }
}

// Moves the connector carried by one end into the project's list and points the end at it by ID.
// Throws when a different connector already has that ID.
void CableProject::adoptConnectorSeed(const CableRun& run, CableSide side, AdoptionUndo& undo) {
    const std::shared_ptr<CableEnd> end = endOf(run, side);
    // Recorded before takeConnectorSeed empties the end, and before anything here can throw, so
    // that undoAdoption can restore this end too.
    undo.ends.push_back({end, end->connectorId, end->carriedConnector()});
    const std::optional<Connector> seed = end->takeConnectorSeed();
    // An end without a connector of its own keeps its connectorId, which may already name a
    // connector passed in with the options.
    if (!seed) return;

    const Connector qualified = project_detail::qualifyConnector(*seed, run.id(), side);
    if (const std::optional<std::size_t> index = connectorIndex(qualified.id())) {
        // The comparison uses the qualified form. An equal connector is not added again; the end
        // simply refers to the one in the list.
        if (!(connectors_[*index] == qualified))
            throw ArgumentError(QStringLiteral("CableEnd.connector"),
                                QStringLiteral("Conflicts with an existing project connector ID."),
                                seed->id());
    } else {
        connectors_.push_back(qualified);
        // The cache does not know the appended connector yet; without the reset the next end
        // carrying the same ID could be added as a duplicate.
        connectorPositions_.reset();
    }
    end->connectorId = qualified.id();
}

void CableProject::undoAdoption(const AdoptionUndo& undo) {
    // Backwards, so that an end adopted twice gets its first state back.
    for (auto saved = undo.ends.rbegin(); saved != undo.ends.rend(); ++saved) {
        saved->end->connectorId = saved->connectorId;
        saved->end->restoreCarriedConnector(saved->carriedConnector);
    }
    // Adoption only appends, so cutting the list back to its starting length removes exactly the
    // adopted connectors and leaves those from the options.
    if (connectors_.size() > undo.connectorCount)
        connectors_.erase(connectors_.begin() + static_cast<std::ptrdiff_t>(undo.connectorCount),
                          connectors_.end());
    connectorPositions_.reset();
}

void CableProject::bindCableRun(const CableRun& run) {
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        // One binding per side, since writing needs to know which side of the run it serves.
        auto binding = std::make_shared<EndBinding>(this, run.id(), side);
        endOf(run, side)->bindConnector(binding);
        // This shared pointer keeps the binding alive. The end holds it weakly, so without this
        // entry it would expire at once and the end would be bound to an owner that is gone.
        endBindings_.push_back(std::move(binding));
    }
}

// Handles a write from a bound end in three ways: no connector removes the current one from the
// project, the same ID updates the stored connector in place, and anything else replaces the old
// connector by the new one, all or nothing.
void CableProject::replaceCableEndConnector(CableEnd& end, const QString& cableRunId,
                                            CableSide side,
                                            const std::optional<Connector>& connector) {
    // A copy, so that it does not follow changes made to the end's connectorId further down.
    const std::optional<QString> currentId = end.connectorId;
    if (!connector) {
        if (currentId) removeProjectConnector(*currentId);
        return;
    }

    const Connector qualified = project_detail::qualifyConnector(*connector, cableRunId, side);
    // An ID that is set but names no connector in the list does not count as an update and takes
    // the replacement path below.
    if (currentId && *currentId == qualified.id() && connectorIndex(*currentId)) {
        updateProjectConnector(*currentId, qualified);
        return;
    }

    // Removing the current connector goes first so that the new one may
    // take its endpoints; when the new one is then refused, the old one and
    // its parts-list assignments come back as they were.
    const ConnectorStoreSnapshot snapshot = snapshotConnectorStore(end);
    try {
        if (currentId) removeProjectConnector(*currentId);
        addProjectConnector(qualified);
        associateConnectorWithCableEnd(cableRunId, qualified.id(), side);
    } catch (...) {
        restoreConnectorStore(snapshot);
        throw;
    }
}

// Copies everything a replacement may touch: the connector list, the parts assignments and the
// connector ID of both ends of each run. The ends are held as raw pointers, so a snapshot must not
// outlive them.
CableProject::ConnectorStoreSnapshot CableProject::snapshotConnectorStore(CableEnd& extraEnd) const {
    ConnectorStoreSnapshot snapshot{connectors_, purchasedPartAssociations_, {}};
    // Recorded separately in case the end belongs to no run in the list. If it does belong to one,
    // it appears twice with the same value, and restoring it twice does no harm.
    snapshot.endConnectorIds.emplace_back(&extraEnd, extraEnd.connectorId);
    for (const auto& run : cableRuns_)
        for (const CableSide side : {CableSide::a, CableSide::b}) {
            CableEnd* end = endOf(*run, side).get();
            snapshot.endConnectorIds.emplace_back(end, end->connectorId);
        }
    return snapshot;
}

void CableProject::restoreConnectorStore(const ConnectorStoreSnapshot& snapshot) {
    connectors_ = snapshot.connectors;
    // The cached positions may describe the list as it was during the failed replacement.
    connectorPositions_.reset();
    purchasedPartAssociations_ = snapshot.associations;
    for (const auto& [end, connectorId] : snapshot.endConnectorIds) end->connectorId = connectorId;
}

// The primary run is the first in the list. The accessors for the cable and its ends build on
// this, so they too throw a StateError in a project without runs.
std::shared_ptr<CableRun> CableProject::primaryCableRun() const {
    if (cableRuns_.empty()) throw StateError(noCableRunMessage());
    return cableRuns_.front();
}

// For callers that must also work without a run, such as drawingNoteValidation.
std::shared_ptr<CableRun> CableProject::primaryCableRunOrNull() const {
    return cableRuns_.empty() ? nullptr : cableRuns_.front();
}

std::shared_ptr<Cable> CableProject::cable() const { return primaryCableRun()->cable(); }

std::shared_ptr<CableEnd> CableProject::sideA() const { return primaryCableRun()->sideA(); }

std::shared_ptr<CableEnd> CableProject::sideB() const { return primaryCableRun()->sideB(); }

std::shared_ptr<CableEnd> CableProject::endFor(CableSide side) const {
    return endOf(*primaryCableRun(), side);
}

std::vector<DrawingNote> CableProject::drawingNotes() const {
    // Sorts a copy, so the project's own order is untouched. The stable sort keeps notes with
    // equal IDs in their stored order.
    std::vector<DrawingNote> notes = drawingNotes_;
    std::stable_sort(notes.begin(), notes.end(), [](const DrawingNote& a, const DrawingNote& b) {
        return compareCodeUnits(a.id(), b.id()) < 0;
    });
    return notes;
}

// Returns copies of the stored reviews in ID order, so the result does not depend on the order in
// which the container yields them.
std::vector<EngineeringReview> CableProject::engineeringReviews() const {
    std::vector<EngineeringReview> reviews;
    reviews.reserve(engineeringReviews_.size());
    for (const auto& entry : engineeringReviews_) reviews.push_back(entry.second);
    std::stable_sort(reviews.begin(), reviews.end(),
                     [](const EngineeringReview& a, const EngineeringReview& b) {
                         return compareCodeUnits(a.id(), b.id()) < 0;
                     });
    return reviews;
}

// The vector is new, but its elements are the project's own association objects, so a change made
// through one of them is seen by the project.
std::vector<std::shared_ptr<PurchasedPartAssociation>> CableProject::purchasedPartAssociations()
    const {
    std::vector<std::shared_ptr<PurchasedPartAssociation>> associations;
    associations.reserve(purchasedPartAssociations_.size());
    for (const auto& entry : purchasedPartAssociations_) associations.push_back(entry.second);
    return associations;
}

// Looks the position up in a cache built on the first call after a reset. Code that changes
// cableRuns_ must reset cableRunPositions_, or this answers with old positions.
std::optional<std::size_t> CableProject::cableRunIndex(const QString& runId) const {
    if (!cableRunPositions_) cableRunPositions_ = project_detail::firstPositionsById(cableRuns_);
    const auto found = cableRunPositions_->constFind(runId);
    if (found == cableRunPositions_->constEnd()) return std::nullopt;
    // Catches a forgotten reset in debug builds: the position must exist and still hold the run
    // with this ID.
    assert(*found < cableRuns_.size() && cableRuns_[*found]->id() == runId);
    return *found;
}

std::shared_ptr<CableRun> CableProject::findCableRun(const QString& id) const {
    const std::optional<std::size_t> index = cableRunIndex(id);
    return index ? cableRuns_[*index] : nullptr;
}

std::shared_ptr<SingleWire> CableProject::findSingleWire(const QString& id) const {
    // Follows the same rule as the run cache: whoever changes singleWires_ must reset it.
    if (!singleWirePositions_) singleWirePositions_ = project_detail::firstPositionsById(singleWires_);
    const auto found = singleWirePositions_->constFind(id);
    if (found == singleWirePositions_->constEnd()) return nullptr;
    assert(*found < singleWires_.size() && singleWires_[*found]->id() == id);
    return singleWires_[*found];
}

// Searches only the cable of the named run, wire by wire. An unknown run and an unknown wire both
// give null.
std::shared_ptr<Wire> CableProject::findCableCore(const QString& cableRunId,
                                                  const QString& wireId) const {
    const std::shared_ptr<CableRun> run = findCableRun(cableRunId);
    if (!run) return nullptr;
    for (const auto& wire : run->cable()->wires)
        if (wire->id() == wireId) return wire;
    return nullptr;
}

std::shared_ptr<SingleWire> CableProject::resolveSingleWireEndpoint(
    const ConductorEndpointReference& endpoint) const {
    // A single wire is member and conductor in one, so both IDs must be the same: w1 with w1 can
    // resolve, w1 with w2 gives null.
    if (endpoint.memberKind != ProjectMemberKind::singleWire ||
        endpoint.memberId != endpoint.conductorId)
        return nullptr;
    return findSingleWire(endpoint.memberId);
}

std::shared_ptr<Wire> CableProject::resolveCableCoreEndpoint(
    const ConductorEndpointReference& endpoint) const {
    if (endpoint.memberKind != ProjectMemberKind::cableRun) return nullptr;
    return findCableCore(endpoint.memberId, endpoint.conductorId);
}

// The member kind chooses the lookup. An endpoint that names no existing conductor gives nothing
// rather than an error.
std::optional<ProjectConductor> CableProject::resolveConductorEndpoint(
    const ConductorEndpointReference& endpoint) const {
    if (endpoint.memberKind == ProjectMemberKind::singleWire) {
        if (auto wire = resolveSingleWireEndpoint(endpoint)) return ProjectConductor(wire);
        return std::nullopt;
    }
    if (auto wire = resolveCableCoreEndpoint(endpoint)) return ProjectConductor(wire);
    return std::nullopt;
}

std::shared_ptr<PurchasedPartAssociation> CableProject::purchasedPartAssociationFor(
    const MaterialRequirementSource& source) const {
    // The lookup gives a pointer to the stored entry, null if there is none; the caller gets a
    // shared pointer of its own.
    const auto* found = purchasedPartAssociations_.find(source.stableKey());
    return found ? *found : nullptr;
}

DrawingNoteValidation CableProject::drawingNoteValidation() const {
    const std::shared_ptr<CableRun> primary = primaryCableRunOrNull();
    // Without a run the notes are checked against an empty run ID.
    const QString runId = primary ? primary->id() : QString();
    std::optional<double> rawLength;
    if (primary) rawLength = primary->rawCableCutLengthMm();
    return validateDrawingNotes(drawingNotes_, runId,
                                rawLength.value_or(std::numeric_limits<double>::quiet_NaN()));
}

// Tells whether the connector or backshell a termination refers to is fitted at that side of the
// primary run. Whether its target and wire exist is decided separately, in passesShieldStructure.
ShieldTerminationResolution CableProject::shieldTerminationResolution(
    CableSide side, const ShieldTermination& termination) const {
    // Has to come first, since endFor throws without a run. The answer is then the same for every
    // destination kind, even a free one.
    if (cableRuns_.empty()) return ShieldTerminationResolution::missingConnector;
    const std::optional<Connector> connector = connectorForCableEnd(*endFor(side));
    const ShieldTerminationDestination& destination = termination.destination();
    switch (destination.destinationKind()) {
        case ShieldTerminationDestinationKind::connectorShell:
            // An absent referenced ID compares unequal to any ID and so also counts as a missing
            // connector.
            if (!connector || connector->id() != destination.referencedId())
                return ShieldTerminationResolution::missingConnector;
            break;
        case ShieldTerminationDestinationKind::backshell:
            // No connector, a connector without a backshell and a backshell with another ID all
            // give the same answer.
            if (!connector || !connector->backshell() ||
                connector->backshell()->id() != destination.referencedId())
                return ShieldTerminationResolution::missingBackshell;
            break;
        case ShieldTerminationDestinationKind::free:
        case ShieldTerminationDestinationKind::wire:
            break;
    }
    return ShieldTerminationResolution::resolved;
}

// Brings everything that refers to the first run's wires in line with the wires it has now, and
// reports by category what changed. Other runs are not adjusted. The order matters at the end:
// wire groups are updated before the shield terminations that are tested against them.
CableEndsSynchronization CableProject::synchronizeCableEnds() {
    CableEndsSynchronization changed;
    if (cableRuns_.empty()) {
        // With no run there are no cable cores left to connect, so any splice is dropped.
        changed.electricalSplices = !electricalSplices.empty();
        electricalSplices.clear();
        return changed;
    }
    const std::shared_ptr<CableRun> primary = cableRuns_.front();
    const QString& runId = primary->id();
    const std::vector<std::shared_ptr<Wire>>& wires = primary->cable()->wires;

    changed.wireEnds = primary->sideA()->synchronizeWithWireCount(wires.size());
    // The call stands left of the || on purpose: the other way round, a change at side A would
    // skip side B.
    changed.wireEnds = primary->sideB()->synchronizeWithWireCount(wires.size()) || changed.wireEnds;

    // One lookup of the wire IDs serves every step.
    IdSet wireIds;
    wireIds.reserve(wires.size());
    for (const auto& wire : wires) wireIds.insert(wire->id());
    changed.endA = primary->sideA()->synchronizeHeatShrinksWith(wireIds);
    changed.endB = primary->sideB()->synchronizeHeatShrinksWith(wireIds);

    // Drops the parts assignments of terminals on wires that are gone. The run ID is compared too,
    // so a terminal of another run is left alone.
    changed.connectors = removeAssociationsWhere([&](const MaterialRequirementSource& source) {
        return source.kind() == MaterialRequirementSourceKind::terminal &&
               source.cableRunId() == runId && !wireIds.contains(source.objectId());
    });

    // Called before the || for the same reason as above: the endpoints must be cleared even if an
    // association was already removed.
    changed.connectors = clearEndpointsWhere([&](const ConductorEndpointReference& endpoint) {
        return endpoint.memberKind == ProjectMemberKind::cableRun && endpoint.memberId == runId &&
               !wireIds.contains(endpoint.conductorId);
    }) || changed.connectors;

    const auto connected = [&](const SpliceConnection& connection) { return wireIds.contains(connection.wireId()); };
    // Tests first, so that when every splice still fits, the list is neither rebuilt nor reported
    // as changed.
    const bool splicesFit = std::all_of(electricalSplices.begin(), electricalSplices.end(), [&](const ElectricalSplice& splice) {
        return splice.connections().size() >= 2 &&
               std::all_of(splice.connections().begin(), splice.connections().end(), connected);
    });
    if (!splicesFit) {
        std::vector<ElectricalSplice> splices;
        splices.reserve(electricalSplices.size());
        for (const ElectricalSplice& splice : electricalSplices) {
            std::vector<SpliceConnection> kept;
            for (const SpliceConnection& connection : splice.connections())
                if (connected(connection)) kept.push_back(connection);
            // A splice needs two connections. One with three that loses a wire is rebuilt with two
            // under its old ID and reference; one with two that loses a wire is dropped.
            if (kept.size() < 2) continue;
            if (kept.size() == splice.connections().size())
                splices.push_back(splice);
            else
                splices.emplace_back(std::move(kept), splice.reference(),
                                     ElectricalSpliceOptions{.id = splice.id()});
        }
        electricalSplices = std::move(splices);
        changed.electricalSplices = true;
    }

    // Groups first: the shield terminations are tested against the groups
    // as they are now.
    changed.wireGroups = primary->cable()->synchronizeWireGroups();
    const auto fits = [&](const ShieldTermination& termination) {
        return passesShieldStructure(*primary, wireIds, termination);
    };
    // As with the wire counts, the call comes first so that an earlier change does not skip it,
    // while the flag set by the heat shrinks is kept.
    changed.endA = primary->sideA()->retainShieldTerminations(fits) || changed.endA;
    changed.endB = primary->sideB()->retainShieldTerminations(fits) || changed.endB;
    return changed;
}

// Decides whether a shield termination still has a shield to start from and, if it ends on a wire,
// a permitted wire. Connector and backshell destinations pass here without a look at the
// connector.
bool CableProject::passesShieldStructure(const CableRun& primary, const IdSet& wireIds,
                                         const ShieldTermination& termination) const {
    const Cable& cable = *primary.cable();
    const ShieldTarget& target = termination.target();
    std::shared_ptr<WireGroup> group;
    if (target.targetKind() == ShieldTargetKind::group) {
        for (const auto& candidate : cable.wireGroups)
            if (candidate->id() == target.groupId()) {
                group = candidate;
                break;
            }
        // The group may have vanished or lost its shield; either way there is nothing left to
        // terminate.
        if (!group || group->shieldType == GroupShieldType::none) return false;
    } else if (cable.construction()->overallShield->type == OverallShieldType::none) {
        return false;
    }

    const ShieldTerminationDestination& destination = termination.destination();
    if (destination.destinationKind() != ShieldTerminationDestinationKind::wire) return true;
    // Relies on a wire destination having a referenced ID, as the value is read without a check.
    const QString& wireId = *destination.referencedId();
    if (!wireIds.contains(wireId)) return false;
    // A group shield may end only on the drain wire of its own group, while the overall shield may
    // end on any wire the cable still has.
    if (group) return group->drainWireId == wireId;
    return true;
}

// Removes the parts assignments whose source the predicate accepts and answers whether one went.
// The predicate sees only the source, not the assigned part.
bool CableProject::removeAssociationsWhere(
    const std::function<bool(const MaterialRequirementSource&)>& predicate) {
    bool removed = false;
    // Goes by key rather than by iterator, because entries are removed during the loop.
    for (const QString& key : purchasedPartAssociations_.keys())
        if (predicate((*purchasedPartAssociations_.find(key))->source())) {
            purchasedPartAssociations_.remove(key);
            removed = true;
        }
    return removed;
}

}  // namespace veltrion
