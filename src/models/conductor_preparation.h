#pragma once

#include "models/wire_termination.h"
#include "utils/enum_info.h"

#include <optional>
#include <vector>

namespace veltrion {

// One finding about the strip and tinning lengths of a conductor end.
enum class ConductorPreparationIssue {
    stripLengthNotFinite,
    stripLengthNegative,
    tinningLengthNotFinite,
    tinningLengthNegative,
    positiveStripLengthRequired,
    positiveTinningLengthRequired,
    tinningExceedsStripLength,
};

template <>
struct EnumInfo<ConductorPreparationIssue> {
    static constexpr std::string_view typeName = "ConductorPreparationIssue";
    static constexpr std::array<std::string_view, 7> names{
        "stripLengthNotFinite",     "stripLengthNegative",         "tinningLengthNotFinite",
        "tinningLengthNegative",    "positiveStripLengthRequired", "positiveTinningLengthRequired",
        "tinningExceedsStripLength"};
};

// The findings of one conductor end, in the order they were found, each at
// most once.
class ConductorPreparationValidation {
public:
    explicit ConductorPreparationValidation(std::vector<ConductorPreparationIssue> issues)
        : issues_(std::move(issues)) {}

    const std::vector<ConductorPreparationIssue>& issues() const { return issues_; }
    // The conductor end is prepared validly.
    bool isValid() const { return issues_.empty(); }

    friend bool operator==(const ConductorPreparationValidation&,
                           const ConductorPreparationValidation&) = default;

private:
    std::vector<ConductorPreparationIssue> issues_;
};

// Judges the strip and tinning lengths (mm; absent: not specified) of a
// conductor end against its termination type. The cut list, the release
// check and the preparation editor all rely on this one judgement.
ConductorPreparationValidation validateConductorPreparation(std::optional<double> stripLengthMm,
                                                            TerminationType terminationType,
                                                            std::optional<double> tinningLengthMm);

}  // namespace veltrion
