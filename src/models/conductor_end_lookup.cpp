/*
 * Answers questions about single conductor ends from hash maps that the constructor fills in one
 * pass over the project. Connectors and reviews are copied into the lookup, and the maps refer to
 * them by pointer or index; runs and single wires are shared with the project. A query goes from
 * the endpoint's member ID to its conductor ID and gives null, nothing or an empty list when a
 * step finds no match. Wire positions are recorded once, so the project's wires must stay in place
 * while the lookup is used.
 */
#include "models/conductor_end_lookup.h"

#include "models/conductor_preparation_release.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/single_wire.h"
#include "models/wire.h"

#include <algorithm>
#include <iterator>

namespace veltrion {

// The two copies must be complete before the maps are filled: cavities_ holds pointers into
// connectors_, and changing that vector afterwards would leave them dangling.
ConductorEndLookup::ConductorEndLookup(const CableProject& project)
    : connectors_(project.connectors()), reviews_(project.engineeringReviews()) {
    // emplace keeps the first entry of a repeated key: the first in stored order.
    for (const Connector& connector : connectors_)
        for (const ConnectorCavity& cavity : connector.cavities())
            if (cavity.endpoint()) cavities_.emplace(*cavity.endpoint(), ConductorEndCavity{&connector, &cavity});

    for (const std::shared_ptr<CableRun>& run : project.cableRuns()) {
        auto [entry, isNew] = runs_.try_emplace(run->id());
        // A later run with the same ID is skipped as a whole, so its wires do not mix with those
        // of the first.
        if (!isNew) continue;
        entry->second.run = run;
        const auto& wires = run->cable()->wires;
        entry->second.wirePositions.reserve(wires.size());
        // For the wire IDs w1, w2, w1 this records w1 at 0 and w2 at 1; the second w1 is dropped.
        for (std::size_t i = 0; i < wires.size(); ++i) entry->second.wirePositions.emplace(wires[i]->id(), i);
    }
    for (const std::shared_ptr<SingleWire>& wire : project.singleWires()) singleWires_.emplace(wire->id(), wire);

    // Candidates only: the matching rule itself decides in preparationReviews.
    for (std::size_t i = 0; i < reviews_.size(); ++i) {
        const EngineeringReview& review = reviews_[i];
        // Indexes are added in rising order, which the union in preparationReviews relies on. One
        // review can be entered here and under its core as well.
        if (review.endpoint()) endpointReviews_[*review.endpoint()].push_back(i);
        const EngineeringReviewSource& source = review.source();
        if (source.kind() == EngineeringReviewSourceKind::cableCore && source.ownerId())
            coreReviews_[*source.ownerId()][source.objectId()].push_back(i);
    }
}

// The pointer stays valid for the life of the lookup, as runs_ is not changed after construction.
const ConductorEndLookup::RunEntry* ConductorEndLookup::runEntry(const QString& runId) const {
    const auto found = runs_.find(runId);
    return found == runs_.end() ? nullptr : &found->second;
}

std::optional<ConductorEndCavity> ConductorEndLookup::cavityHolding(
    const ConductorEndpointReference& endpoint) const {
    const auto found = cavities_.find(endpoint);
    if (found == cavities_.end()) return std::nullopt;
    return found->second;
}

std::shared_ptr<const WireEnd> ConductorEndLookup::wireEnd(
    const ConductorEndpointReference& endpoint) const {
    if (endpoint.memberKind == ProjectMemberKind::singleWire) {
        const auto found = singleWires_.find(endpoint.memberId);
        // A single wire is its own conductor, so member ID and conductor ID must both name it.
        if (found == singleWires_.end() || endpoint.conductorId != found->second->id()) return nullptr;
        return endpoint.side == CableSide::a ? found->second->sideA() : found->second->sideB();
    }
    const RunEntry* entry = runEntry(endpoint.memberId);
    if (!entry) return nullptr;
    const auto position = entry->wirePositions.find(endpoint.conductorId);
    if (position == entry->wirePositions.end()) return nullptr;
    const CableEnd& end = endpoint.side == CableSide::a ? *entry->run->sideA() : *entry->run->sideB();
    // Wires and wire ends are matched by position, but the two lists can differ in length: with
    // four wires and three wire ends, the wire at position 3 has no end here.
    if (position->second >= end.wireEnds.size()) return nullptr;
    return end.wireEnds[position->second];
}

std::optional<IndividualWireShieldEnd> ConductorEndLookup::individualShieldEnd(
    const ConductorEndpointReference& endpoint) const {
    if (endpoint.memberKind != ProjectMemberKind::cableRun) return std::nullopt;
    const RunEntry* entry = runEntry(endpoint.memberId);
    if (!entry) return std::nullopt;
    const auto position = entry->wirePositions.find(endpoint.conductorId);
    if (position == entry->wirePositions.end()) return std::nullopt;
    // Needs no range check as long as the wires are unchanged, because the position was taken from
    // this same list.
    const std::optional<IndividualWireShield>& shield =
        entry->run->cable()->wires[position->second]->individualShield;
    if (!shield) return std::nullopt;
    return endpoint.side == CableSide::a ? shield->sideA() : shield->sideB();
}

std::vector<const EngineeringReview*> ConductorEndLookup::preparationReviews(
    const ConductorEndpointReference& endpoint) const {
    // Stands in for a missing index list, so the union below needs no special case; static, so the
    // pointers to it stay valid.
    static const std::vector<std::size_t> none;
    const std::vector<std::size_t>* onEndpoint = &none;
    const std::vector<std::size_t>* onCore = &none;
    if (const auto found = endpointReviews_.find(endpoint); found != endpointReviews_.end())
        onEndpoint = &found->second;
    // Core reviews are filed by run ID, so a single wire that happens to share such an ID must not
    // reach them.
    if (endpoint.memberKind == ProjectMemberKind::cableRun) {
        if (const auto run = coreReviews_.find(endpoint.memberId); run != coreReviews_.end())
            if (const auto core = run->second.find(endpoint.conductorId); core != run->second.end())
                onCore = &core->second;
    }
    // Both index lists ascend; their union keeps the ID order and takes a
    // review found both ways once.
    std::vector<std::size_t> indexes;
    indexes.reserve(onEndpoint->size() + onCore->size());
    // Needs both inputs sorted: {0, 3} and {1, 3} give {0, 1, 3}, with review 3 taken once.
    std::set_union(onEndpoint->begin(), onEndpoint->end(), onCore->begin(), onCore->end(),
                   std::back_inserter(indexes));
    std::vector<const EngineeringReview*> reviews;
    // The maps only narrow the choice; this rule can still drop a candidate. The pointers returned
    // lead into reviews_ and must not outlive the lookup.
    for (std::size_t index : indexes)
        if (reviewConcernsPreparation(reviews_[index], endpoint)) reviews.push_back(&reviews_[index]);
    return reviews;
}

}  // namespace veltrion
