#pragma once

#include "models/conductor_endpoint_reference.h"
#include "utils/enum_info.h"
#include "utils/ordered_map.h"

#include <QString>

#include <array>
#include <cstddef>
#include <functional>

namespace veltrion {

class CableProject;
class ConductorEndLookup;
class EngineeringReview;

// Why the preparation of a conductor end may not go to manufacturing.
enum class ConductorPreparationReleaseBlocker {
    endpointMissing,
    invalidPreparation,
    activeEngineeringReview,
};

template <>
struct EnumInfo<ConductorPreparationReleaseBlocker> {
    static constexpr std::string_view typeName = "ConductorPreparationReleaseBlocker";
    static constexpr std::array<std::string_view, 3> names{"endpointMissing", "invalidPreparation",
                                                           "activeEngineeringReview"};
};

// The codes of the reviews that the migration of older files raises about a
// conductor end's strip and tinning lengths.
const std::array<QString, 4>& legacyPreparationReviewCodes();

// Whether review concerns the preparation of the conductor end, whatever
// the review's status: a legacy preparation review on this very endpoint,
// or an individual-shield review on this cable core (it concerns both of
// the core's ends, and never a single wire).
bool reviewConcernsPreparation(const EngineeringReview& review,
                               const ConductorEndpointReference& endpoint);

// The judgement on one conductor end: released when there are no blockers.
// Blockers keep the order in which they were found.
class ConductorPreparationReleaseResult {
public:
    explicit ConductorPreparationReleaseResult(
        InsertionOrderedSet<ConductorPreparationReleaseBlocker> blockers)
        : blockers_(std::move(blockers)) {}

    // The one result of an end that cannot be found.
    static const ConductorPreparationReleaseResult& endpointMissing();

    const InsertionOrderedSet<ConductorPreparationReleaseBlocker>& blockers() const {
        return blockers_;
    }
    bool isEligible() const { return blockers_.empty(); }

    friend bool operator==(const ConductorPreparationReleaseResult&,
                           const ConductorPreparationReleaseResult&) = default;

private:
    InsertionOrderedSet<ConductorPreparationReleaseBlocker> blockers_;
};

std::size_t hashValue(const ConductorPreparationReleaseResult& result);

// Decides whether a conductor end's preparation may be released. Stateless;
// reads the project and changes nothing.
class ConductorPreparationReleaseProjection {
public:
    static ConductorPreparationReleaseResult evaluate(const CableProject& project,
                                                      const ConductorEndpointReference& endpoint);
    // The same judgement through a lookup made once for many ends.
    static ConductorPreparationReleaseResult evaluate(const ConductorEndLookup& lookup,
                                                      const ConductorEndpointReference& endpoint);
};

}  // namespace veltrion

template <>
struct std::hash<veltrion::ConductorPreparationReleaseResult> {
    std::size_t operator()(const veltrion::ConductorPreparationReleaseResult& result) const {
        return veltrion::hashValue(result);
    }
};
