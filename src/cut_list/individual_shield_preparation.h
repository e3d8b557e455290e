#pragma once

#include "models/individual_wire_shield.h"
#include "utils/ordered_map.h"

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

// The individual wire shield at one conductor end: its material, how it
// ends there, the length (mm; as stored) and the findings about that end.
class IndividualShieldPreparation {
public:
    IndividualShieldPreparation(IndividualWireShieldMaterial material, IndividualWireShieldMode mode,
                                std::optional<double> lengthMm,
                                InsertionOrderedSet<IndividualWireShieldValidationIssue> issues)
        : material_(material), mode_(mode), lengthMm_(lengthMm), issues_(std::move(issues)) {}

    IndividualWireShieldMaterial material() const { return material_; }
    IndividualWireShieldMode mode() const { return mode_; }
    const std::optional<double>& lengthMm() const { return lengthMm_; }
    // In the order found; compared as a set.
    const InsertionOrderedSet<IndividualWireShieldValidationIssue>& issues() const { return issues_; }

    friend bool operator==(const IndividualShieldPreparation&,
                           const IndividualShieldPreparation&) = default;

private:
    IndividualWireShieldMaterial material_;
    IndividualWireShieldMode mode_;
    std::optional<double> lengthMm_;
    InsertionOrderedSet<IndividualWireShieldValidationIssue> issues_;
};

std::size_t hashValue(const IndividualShieldPreparation& preparation);

}  // namespace veltrion

template <>
struct std::hash<veltrion::IndividualShieldPreparation> {
    std::size_t operator()(const veltrion::IndividualShieldPreparation& preparation) const {
        return veltrion::hashValue(preparation);
    }
};
