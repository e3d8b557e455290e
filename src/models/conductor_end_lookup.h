#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/connector.h"
#include "models/engineering_review.h"
#include "models/individual_wire_shield.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace veltrion {

class CableProject;
class CableRun;
class SingleWire;
class WireEnd;

// Where a conductor end sits: a cavity and the project connector holding it.
// Both point into the lookup that answered.
struct ConductorEndCavity {
    const Connector* connector = nullptr;
    const ConnectorCavity* cavity = nullptr;
};

// The project indexed once for one generator call, so that every conductor
// end is answered in constant time instead of by walking all connectors,
// cavities and reviews. Each answer equals that of the plain scan over the
// project (first run, wire, single wire and cavity in stored order; reviews
// in ID order). The project must not change while the lookup is in use.
class ConductorEndLookup {
public:
    explicit ConductorEndLookup(const CableProject& project);
    ConductorEndLookup(const ConductorEndLookup&) = delete;
    ConductorEndLookup& operator=(const ConductorEndLookup&) = delete;

    // The first cavity, going through the project connectors in stored order
    // and their cavities in order, whose endpoint equals endpoint.
    std::optional<ConductorEndCavity> cavityHolding(const ConductorEndpointReference& endpoint) const;

    // The wire end that endpoint names: a single wire's end when the
    // conductor ID is the wire's ID; a cable core's end at the position of
    // the first wire with the conductor ID, when the cable end has that many
    // wire ends. Null otherwise.
    std::shared_ptr<const WireEnd> wireEnd(const ConductorEndpointReference& endpoint) const;

    // The individual shield end of a cable core (the first wire of the run
    // with the conductor ID); nothing for single wires and unshielded cores.
    std::optional<IndividualWireShieldEnd> individualShieldEnd(
        const ConductorEndpointReference& endpoint) const;

    // The reviews, in ID order and of any status, that concern the
    // preparation of this conductor end: a legacy preparation review on the
    // endpoint itself, or an individual-shield review on the cable core
    // (both of its ends; never a single wire).
    std::vector<const EngineeringReview*> preparationReviews(
        const ConductorEndpointReference& endpoint) const;

private:
    struct RunEntry {
        std::shared_ptr<CableRun> run;
        // First position of each wire ID in the run's cable.
        std::unordered_map<QString, std::size_t> wirePositions;
    };

    const RunEntry* runEntry(const QString& runId) const;

    std::vector<Connector> connectors_;
    std::vector<EngineeringReview> reviews_;
    std::unordered_map<ConductorEndpointReference, ConductorEndCavity> cavities_;
    std::unordered_map<QString, RunEntry> runs_;
    std::unordered_map<QString, std::shared_ptr<SingleWire>> singleWires_;
    // Indexes into reviews_, ascending: the reviews with an endpoint by that
    // endpoint, and the reviews of cable cores by owner (run) ID and object
    // (wire) ID.
    std::unordered_map<ConductorEndpointReference, std::vector<std::size_t>> endpointReviews_;
    std::unordered_map<QString, std::unordered_map<QString, std::vector<std::size_t>>> coreReviews_;
};

}  // namespace veltrion
