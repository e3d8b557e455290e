/*
 * Decides whether the preparation of one conductor end may be released and gathers the reasons
 * against it. Without a wire end the judgement stops at once; otherwise the wire end, its shield
 * end and its reviews are checked in turn, each adding to one set of blockers. A separate
 * predicate tells which reviews concern an end, by review code together with the endpoint or the
 * cable core.
 */
#include "models/conductor_preparation_release.h"

#include "models/conductor_end_lookup.h"
#include "models/cable_end.h"
#include "models/engineering_review.h"
#include "models/legacy_review_analyzers.h"
#include "utils/hashing.h"

#include <algorithm>

namespace veltrion {

// Made on the first call, so the codes are ready even for a caller that runs during static
// initialisation.
const std::array<QString, 4>& legacyPreparationReviewCodes() {
    static const std::array<QString, 4> codes{
        QStringLiteral("LEGACY_PREPARATION_LENGTH_CONFLICT"),
        QStringLiteral("LEGACY_REQUIRED_STRIP_LENGTH_UNKNOWN"),
        QStringLiteral("LEGACY_CONNECTOR_STRIP_LENGTH_UNKNOWN"),
        QStringLiteral("LEGACY_CONNECTOR_STANDALONE_TERMINATION"),
    };
    return codes;
}

bool reviewConcernsPreparation(const EngineeringReview& review,
                               const ConductorEndpointReference& endpoint) {
    const auto& codes = legacyPreparationReviewCodes();
    if (review.endpoint() == endpoint &&
        std::find(codes.begin(), codes.end(), review.code()) != codes.end())
        return true;
    // The side is not compared here: a shield review whose source is core W1 of run R1 matches
    // both (R1, W1, a) and (R1, W1, b).
    const EngineeringReviewSource& source = review.source();
    return review.code() == LegacyIndividualShieldReviewFinding::code() &&
           endpoint.memberKind == ProjectMemberKind::cableRun &&
           source.kind() == EngineeringReviewSourceKind::cableCore &&
           source.ownerId() == endpoint.memberId && source.objectId() == endpoint.conductorId;
}

const ConductorPreparationReleaseResult& ConductorPreparationReleaseResult::endpointMissing() {
    static const ConductorPreparationReleaseResult result(
        InsertionOrderedSet<ConductorPreparationReleaseBlocker>{
            ConductorPreparationReleaseBlocker::endpointMissing});
    return result;
}

// The order of the blockers does not enter the hash.
std::size_t hashValue(const ConductorPreparationReleaseResult& result) {
    return hashUnordered(result.blockers());
}

// The temporary lookup lives until the inner call has returned its result by value.
ConductorPreparationReleaseResult ConductorPreparationReleaseProjection::evaluate(
    const CableProject& project, const ConductorEndpointReference& endpoint) {
    return evaluate(ConductorEndLookup(project), endpoint);
}

ConductorPreparationReleaseResult ConductorPreparationReleaseProjection::evaluate(
    const ConductorEndLookup& lookup, const ConductorEndpointReference& endpoint) {
    const std::shared_ptr<const WireEnd> wireEnd = lookup.wireEnd(endpoint);
    // Must come before the checks below, which dereference wireEnd; a missing end is thus reported
    // with that blocker alone.
    if (!wireEnd) return ConductorPreparationReleaseResult::endpointMissing();

    using Blocker = ConductorPreparationReleaseBlocker;
    InsertionOrderedSet<Blocker> blockers;
    if (!wireEnd->preparationValidation().isValid()) blockers.insert(Blocker::invalidPreparation);
    // A bad wire end and a bad shield end share one blocker, so the result does not tell which of
    // them failed.
    if (const auto shieldEnd = lookup.individualShieldEnd(endpoint);
        shieldEnd && !validateIndividualWireShieldEnd(*shieldEnd).isValid())
        blockers.insert(Blocker::invalidPreparation);
    // One unresolved review is enough; further ones would only insert the same blocker again.
    for (const EngineeringReview* review : lookup.preparationReviews(endpoint))
        if (review->status() != EngineeringReviewStatus::resolved) {
            blockers.insert(Blocker::activeEngineeringReview);
            break;
        }
    return ConductorPreparationReleaseResult(std::move(blockers));
}

}  // namespace veltrion
