/*
 * Runs the preparation validator over a table of strip length, termination type and tinning
 * length. Each row names the exact issues expected, in order, and a preparation is valid exactly
 * when that list is empty.
 */
#include "models/conductor_preparation.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

using Issue = ConductorPreparationIssue;

// An empty optional means that no length was given, which is not the same as 0.0. Rows are filled
// by position, so the field order matters.
struct PreparationCase {
    std::optional<double> strip;
    TerminationType type;
    std::optional<double> tinning;
    std::vector<Issue> expected;
};

TEST(ValidateConductorPreparation, ReportsIssuesInTheirOrder) {
    // Issues about the values themselves come first, then missing lengths, then the comparison.
    // With strip -3.0 and tinning -2.0 both are negative, both fail the positive rule, and -2.0
    // still exceeds -3.0, giving five issues. Equal lengths such as 8.0 and 8.0 pass. A strip
    // length that is given must be positive even for type none, so 0.0 fails there while an absent
    // one passes.
    const std::vector<PreparationCase> cases{
        {std::nullopt, TerminationType::none, std::nullopt, {}},
        {std::nullopt, TerminationType::ferrule, std::nullopt, {}},
        {std::nullopt,
         TerminationType::stripped,
         std::nullopt,
         {Issue::positiveStripLengthRequired}},
        {std::nullopt,
         TerminationType::tinned,
         std::nullopt,
         {Issue::positiveStripLengthRequired, Issue::positiveTinningLengthRequired}},
        {8.0, TerminationType::tinned, 5.0, {}},
        {8.0, TerminationType::tinned, 8.0, {}},
        {5.0, TerminationType::tinned, 8.0, {Issue::tinningExceedsStripLength}},
        {8.0, TerminationType::ferrule, std::nullopt, {}},
        // Tinning implies stripping.
        {std::nullopt, TerminationType::ferrule, 3.0, {Issue::positiveStripLengthRequired}},
        // A zero tinning length asks for no stripping.
        {std::nullopt, TerminationType::ferrule, 0.0, {}},
        {0.0, TerminationType::none, std::nullopt, {Issue::positiveStripLengthRequired}},
        {-1.0,
         TerminationType::none,
         std::nullopt,
         {Issue::stripLengthNegative, Issue::positiveStripLengthRequired}},
        // A non-finite strip length is reported twice.
        {inf,
         TerminationType::stripped,
         std::nullopt,
         {Issue::stripLengthNotFinite, Issue::positiveStripLengthRequired}},
        {nan,
         TerminationType::none,
         std::nullopt,
         {Issue::stripLengthNotFinite, Issue::positiveStripLengthRequired}},
        {5.0,
         TerminationType::tinned,
         -inf,
         {Issue::tinningLengthNotFinite, Issue::positiveTinningLengthRequired}},
        {5.0, TerminationType::none, -2.0, {Issue::tinningLengthNegative}},
        {-3.0,
         TerminationType::tinned,
         -2.0,
         {Issue::stripLengthNegative, Issue::tinningLengthNegative,
          Issue::positiveStripLengthRequired, Issue::positiveTinningLengthRequired,
          Issue::tinningExceedsStripLength}},
    };
    for (const auto& c : cases) {
        const auto result = validateConductorPreparation(c.strip, c.type, c.tinning);
        // The -999 merely stands for an absent length in the failure message and never reaches the
        // validator.
        EXPECT_EQ(result.issues(), c.expected)
            << "strip " << c.strip.value_or(-999) << ", " << enumName(c.type).toStdString()
            << ", tinning " << c.tinning.value_or(-999);
        EXPECT_EQ(result.isValid(), c.expected.empty());
    }
}

}  // namespace
}  // namespace veltrion
