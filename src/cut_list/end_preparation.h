#pragma once

#include "cut_list/individual_shield_preparation.h"
#include "models/conductor_preparation_release.h"
#include "models/conductor_endpoint_reference.h"
#include "models/conductor_preparation.h"
#include "models/engineering_review.h"
#include "models/wire_termination.h"
#include "utils/enum_info.h"
#include "utils/ordered_map.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace veltrion {

// Whether a conductor end sits in a cavity of a project connector.
enum class ConductorConnectionKind { free, connector };

enum class ConductorPreparationStatus { ready, blocked, reviewRequired };

template <>
struct EnumInfo<ConductorConnectionKind> {
    static constexpr std::string_view typeName = "ConductorConnectionKind";
    static constexpr std::array<std::string_view, 2> names{"free", "connector"};
};

template <>
struct EnumInfo<ConductorPreparationStatus> {
    static constexpr std::string_view typeName = "ConductorPreparationStatus";
    static constexpr std::array<std::string_view, 3> names{"ready", "blocked", "reviewRequired"};
};

struct EndPreparationValues {
    CableSide side = CableSide::a;
    TerminationType terminationType = TerminationType::none;
    std::optional<double> stripLengthMm{};
    std::optional<double> tinningLengthMm{};
    ConductorConnectionKind connectionKind = ConductorConnectionKind::free;
    std::optional<QString> connectorReference{};
    std::optional<QString> cavityDesignation{};
    ConductorPreparationStatus status = ConductorPreparationStatus::ready;
    InsertionOrderedSet<ConductorPreparationReleaseBlocker> releaseBlockers{};
    InsertionOrderedSet<ConductorPreparationIssue> validationIssues{};
    std::vector<EngineeringReviewStatus> reviewStatuses{};
    bool insulated = false;
    std::optional<IndividualShieldPreparation> individualShield{};

    friend bool operator==(const EndPreparationValues&, const EndPreparationValues&) = default;
};

// How one conductor end is prepared, where it goes and whether it may be
// released: lengths in mm as stored on the wire end; blockers and findings
// in the order found (compared as sets); the statuses of the reviews about
// the end's preparation, of any status, in review ID order.
class EndPreparation {
public:
    // Refuses insulated with a termination type that cannot be insulated.
    explicit EndPreparation(EndPreparationValues values);

    CableSide side() const { return values_.side; }
    TerminationType terminationType() const { return values_.terminationType; }
    const std::optional<double>& stripLengthMm() const { return values_.stripLengthMm; }
    const std::optional<double>& tinningLengthMm() const { return values_.tinningLengthMm; }
    ConductorConnectionKind connectionKind() const { return values_.connectionKind; }
    const std::optional<QString>& connectorReference() const { return values_.connectorReference; }
    const std::optional<QString>& cavityDesignation() const { return values_.cavityDesignation; }
    ConductorPreparationStatus status() const { return values_.status; }
    const InsertionOrderedSet<ConductorPreparationReleaseBlocker>& releaseBlockers() const {
        return values_.releaseBlockers;
    }
    const InsertionOrderedSet<ConductorPreparationIssue>& validationIssues() const {
        return values_.validationIssues;
    }
    const std::vector<EngineeringReviewStatus>& reviewStatuses() const { return values_.reviewStatuses; }
    bool insulated() const { return values_.insulated; }
    const std::optional<IndividualShieldPreparation>& individualShield() const {
        return values_.individualShield;
    }

    friend bool operator==(const EndPreparation&, const EndPreparation&) = default;

private:
    EndPreparationValues values_;
};

std::size_t hashValue(const EndPreparation& preparation);

}  // namespace veltrion

template <>
struct std::hash<veltrion::EndPreparation> {
    std::size_t operator()(const veltrion::EndPreparation& preparation) const {
        return veltrion::hashValue(preparation);
    }
};
