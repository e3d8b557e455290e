/*
 * Stores the project's electrical splices as a plain list and reports what is wrong with it.
 * Adding and updating refuse nothing; repeated, unknown and conflicting connections are instead
 * found by three queries that compute their answer from the current state on each call. The
 * queries that need a cable look at the first cable run only. Their results follow the stored
 * order of the splices, so that order shows in what callers get.
 */
#include "models/cable_project.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_run.h"
#include "models/wire.h"

#include <algorithm>
#include <unordered_set>

namespace veltrion {

namespace {

// The conductor IDs that the connector's cavities hold for this run and side,
// or nothing when there is no connector.
std::optional<IdSet> seatedWireIds(const std::optional<Connector>& connector, const QString& runId,
                                   CableSide side) {
    if (!connector) return std::nullopt;
    IdSet ids;
    for (const ConnectorCavity& cavity : connector->cavities()) {
        const std::optional<ConductorEndpointReference>& endpoint = cavity.endpoint();
        // The side is part of the match because one conductor can sit in a cavity at either end of
        // the run.
        if (endpoint && endpoint->memberId == runId && endpoint->side == side)
            ids.insert(endpoint->conductorId);
    }
    return ids;
}

}  // namespace

// A connection counts as repeated from its second sighting on, within one splice or across
// several, and is listed once however often it recurs. For the sequence x, y, y, x, x the result
// is y, x: the order of the second sightings.
InsertionOrderedSet<SpliceConnection> CableProject::duplicateElectricalSpliceEndpoints() const {
    InsertionOrderedSet<SpliceConnection> repeated;
    std::unordered_set<SpliceConnection> seen;
    for (const ElectricalSplice& splice : electricalSplices)
        for (const SpliceConnection& connection : splice.connections())
            if (!seen.insert(connection).second) repeated.insert(connection);
    return repeated;
}

InsertionOrderedSet<SpliceConnection> CableProject::unknownElectricalSpliceConnections() const {
    InsertionOrderedSet<SpliceConnection> unknown;
    if (electricalSplices.empty()) return unknown;
    // The few wire IDs the connections name, and which of them the cable
    // holds: the panels ask after every edit, and a set of all the cable's
    // wires would be made each time.
    IdSet named;
    for (const ElectricalSplice& splice : electricalSplices)
        for (const SpliceConnection& connection : splice.connections()) named.insert(connection.wireId());
    IdSet held;
    // Without a run nothing is held, so every connection is reported as unknown. With wires w1 to
    // w4 and connections naming w1 and w9, held becomes {w1} and the connection to w9 is reported.
    if (!cableRuns_.empty())
        for (const auto& wire : cableRuns_.front()->cable()->wires)
            if (named.contains(wire->id())) held.insert(wire->id());
    for (const ElectricalSplice& splice : electricalSplices)
        for (const SpliceConnection& connection : splice.connections())
            if (!held.contains(connection.wireId())) unknown.insert(connection);
    return unknown;
}

// Finds conductor ends that are spliced and also seated in a connector cavity. If w2 is seated on
// side A, a splice connection to w2 on side A is a conflict, while one on side B is not.
InsertionOrderedSet<SpliceConnection> CableProject::connectorElectricalSpliceConflicts() const {
    InsertionOrderedSet<SpliceConnection> conflicts;
    if (cableRuns_.empty()) return conflicts;
    const CableRun& primary = *cableRuns_.front();
    const auto sideAWires =
        seatedWireIds(connectorForCableEnd(*primary.sideA()), primary.id(), CableSide::a);
    const auto sideBWires =
        seatedWireIds(connectorForCableEnd(*primary.sideB()), primary.id(), CableSide::b);
    for (const ElectricalSplice& splice : electricalSplices)
        for (const SpliceConnection& connection : splice.connections()) {
            const auto& seated = connection.side() == CableSide::a ? sideAWires : sideBWires;
            // An end without a connector has no set at all and so cannot conflict.
            if (seated && seated->contains(connection.wireId())) conflicts.insert(connection);
        }
    return conflicts;
}

void CableProject::addElectricalSplice(const ElectricalSplice& splice) {
    electricalSplices.push_back(splice);
}

// Overwrites the first splice with this ID where it stands, which keeps its place in the list; an
// unknown ID changes nothing.
void CableProject::updateElectricalSplice(const QString& spliceId, const ElectricalSplice& splice) {
    const auto found =
        std::find_if(electricalSplices.begin(), electricalSplices.end(),
                     [&](const ElectricalSplice& present) { return present.id() == spliceId; });
    if (found != electricalSplices.end()) *found = splice;
}

// Removes every splice with this ID, not just the first; an unknown ID changes nothing.
void CableProject::removeElectricalSplice(const QString& spliceId) {
    std::erase_if(electricalSplices,
                  [&](const ElectricalSplice& present) { return present.id() == spliceId; });
}

}  // namespace veltrion
