/*
 * Adds, replaces and removes the cable runs, single wires and drawing notes of a project and
 * stores its purchased part assignments. Removing a run or wire first clears the connector
 * cavities and the assignments that refer to it, then erases it and resets the position cache.
 * Adding a run is the one edit that changes the project before checking it, so it keeps an undo
 * record and rolls back on failure. The project must keep at least one run or single wire, and a
 * removal that would break this throws.
 */
#include "models/cable_project.h"

#include "models/cable_end.h"
#include "models/cable_project_internal.h"
#include "models/cable_run.h"
#include "models/single_wire.h"
#include "utils/errors.h"

#include <algorithm>

namespace veltrion {

namespace {

const QString& lastMemberMessage() {
    static const QString message = QStringLiteral("Cannot remove the last physical project member.");
    return message;
}

}  // namespace

// The run is put in the list before the check because validateConnectorGraph reads ends and
// conductors from cableRuns_.
void CableProject::addCableRun(const std::shared_ptr<CableRun>& run) {
    if (cableRunIndex(run->id()))
        throw ArgumentError(QStringLiteral("run.id"), QStringLiteral("Must be unique"), run->id());

    // Records the number of connectors before adoption starts. Both sides write to the same
    // record, so a failure at side b also takes back side a.
    AdoptionUndo undo{.connectorCount = connectors_.size(), .ends = {}};
    cableRuns_.push_back(run);
    cableRunPositions_.reset();
    try {
        adoptConnectorSeed(*run, CableSide::a, undo);
        adoptConnectorSeed(*run, CableSide::b, undo);
        validateConnectorGraph();
    } catch (...) {
        // The run's own ends are put back as well, so that a refused run
        // still carries the connectors it came with.
        cableRuns_.pop_back();
        cableRunPositions_.reset();
        undoAdoption(undo);
        throw;
    }

    // Comes after the try block, so a refused run is never bound to the project.
    bindCableRun(*run);
    if (cableRuns_.size() == 1) synchronizeCableEnds();
}

void CableProject::removeCableRun(const QString& runId) {
    const std::optional<std::size_t> index = cableRunIndex(runId);
    if (!index) return;
    // Tested before anything is cleared, so a refused removal changes nothing.
    if (cableRuns_.size() == 1 && singleWires_.empty()) throw StateError(lastMemberMessage());

    // The endpoints would no longer resolve once the run is gone, and the next check of the
    // connectors would throw.
    clearEndpointsWhere([&](const ConductorEndpointReference& endpoint) {
        return endpoint.memberKind == ProjectMemberKind::cableRun && endpoint.memberId == runId;
    });
    removeAssociationsWhere([&](const MaterialRequirementSource& source) {
        // Connectors stay in the project when their run is removed, so assignments to their parts
        // are kept. This has to happen before the run is erased, as isProjectConnectorSource may
        // find the connector through the run's ends.
        return source.isOwnedByCableRun(runId) && !isProjectConnectorSource(source);
    });
    cableRuns_.erase(cableRuns_.begin() + static_cast<std::ptrdiff_t>(*index));
    cableRunPositions_.reset();

    // The first run has a special role: its removal drops the splices and, if another run moves up
    // to position 0, synchronizes the cable ends for that one.
    if (*index == 0) {
        electricalSplices.clear();
        if (!cableRuns_.empty()) synchronizeCableEnds();
    }
}

bool CableProject::isProjectConnectorSource(const MaterialRequirementSource& source) const {
    const MaterialRequirementSourceKind kind = source.kind();
    if (kind != MaterialRequirementSourceKind::connector &&
        kind != MaterialRequirementSourceKind::contact &&
        kind != MaterialRequirementSourceKind::backshell &&
        kind != MaterialRequirementSourceKind::boot)
        return false;

    const auto ownsObject = [&](const Connector& connector) {
        switch (kind) {
            case MaterialRequirementSourceKind::connector:
                return source.objectId() == connector.id();
            case MaterialRequirementSourceKind::backshell:
                return connector.backshell() && connector.backshell()->id() == source.objectId();
            case MaterialRequirementSourceKind::boot:
                return connector.boot() && connector.boot()->id() == source.objectId();
            // Contacts end up here. They are resolved only through a project connector ID, so a
            // contact source without one gives false.
            default:
                return false;
        }
    };

    if (source.projectConnectorId()) {
        const std::optional<Connector> connector = connectorById(*source.projectConnectorId());
        if (!connector) return false;
        if (kind == MaterialRequirementSourceKind::contact)
            return resolveContactMaterialSource(source).has_value();
        return ownsObject(*connector);
    }

    // Without a project connector ID, the source is matched by run and side: the connector linked
    // to that end must also own the object.
    for (const Connector& connector : connectors_) {
        const std::optional<ConnectorCableEndAssociation> association =
            cableEndAssociationForConnector(connector.id());
        if (association && source.cableRunId() == association->cableRun->id() &&
            source.side() == association->side && ownsObject(connector))
            return true;
    }
    return false;
}

void CableProject::addSingleWire(const std::shared_ptr<SingleWire>& wire) {
    if (findSingleWire(wire->id()))
        throw ArgumentError(QStringLiteral("wire.id"), QStringLiteral("Must be unique"), wire->id());
    singleWires_.push_back(wire);
    singleWirePositions_.reset();
}

// The ID must stay the same, so the list position and the cache remain right, and endpoints that
// name the wire still resolve. An unknown ID is ignored.
void CableProject::updateSingleWire(const QString& wireId,
                                    const std::shared_ptr<SingleWire>& replacement) {
    const auto found = std::find_if(singleWires_.begin(), singleWires_.end(),
                                    [&](const auto& wire) { return wire->id() == wireId; });
    if (found == singleWires_.end()) return;
    if (replacement->id() != wireId)
        throw ArgumentError(QStringLiteral("replacement.id"), QStringLiteral("Must preserve identity"),
                            replacement->id());
    *found = replacement;
}

void CableProject::removeSingleWire(const QString& wireId) {
    if (!findSingleWire(wireId)) return;
    if (singleWires_.size() == 1 && cableRuns_.empty()) throw StateError(lastMemberMessage());

    // Done while the wire still exists, so no cavity is left with an endpoint that does not
    // resolve.
    clearEndpointsWhere([&](const ConductorEndpointReference& endpoint) {
        return endpoint.memberKind == ProjectMemberKind::singleWire && endpoint.memberId == wireId;
    });
    removeAssociationsWhere([&](const MaterialRequirementSource& source) {
        return source.isOwnedBySingleWire(wireId);
    });
    std::erase_if(singleWires_, [&](const auto& wire) { return wire->id() == wireId; });
    singleWirePositions_.reset();
}

void CableProject::addDrawingNote(const DrawingNote& note) { drawingNotes_.push_back(note); }

// Unlike updateSingleWire, this throws for an unknown ID.
void CableProject::updateDrawingNote(const QString& noteId, const DrawingNote& replacement) {
    const auto found = std::find_if(drawingNotes_.begin(), drawingNotes_.end(),
                                    [&](const DrawingNote& note) { return note.id() == noteId; });
    if (found == drawingNotes_.end())
        throw ArgumentError(QStringLiteral("id"), QStringLiteral("Unknown note."), noteId);
    if (replacement.id() != noteId)
        throw ArgumentError(QStringLiteral("replacement"),
                            QStringLiteral("Replacement must preserve the note ID."),
                            replacement.id());
    *found = replacement;
}

void CableProject::removeDrawingNote(const QString& noteId) {
    std::erase_if(drawingNotes_, [&](const DrawingNote& note) { return note.id() == noteId; });
}

// Keeps one association for each stable key: a new assignment replaces the old one together with
// its fingerprint, and an empty assignment deletes the entry.
void CableProject::storePurchasedPartAssignment(const MaterialRequirementSource& source,
                                                const PurchasedPartAssignment& assignment,
                                                const MaterialRequirementFingerprint& fingerprint) {
    const QString key = source.stableKey();
    if (assignment.isEmpty()) {
        purchasedPartAssociations_.remove(key);
        return;
    }
    purchasedPartAssociations_.insert(
        key, std::make_shared<PurchasedPartAssociation>(source, assignment, fingerprint));
}

}  // namespace veltrion
