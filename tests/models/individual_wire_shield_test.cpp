/*
 * Checks the validation, copying, equality and hashing of a wire shield and its two ends. An end
 * pairs a mode with an optional length in millimetres, and the mode decides whether that length
 * may be absent or zero. A shield joins a material with one end per side and is valid only if both
 * ends are. The ends are plain values, so the tests build them directly and need no shared state
 * or setup.
 */
#include "models/individual_wire_shield.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace veltrion {
namespace {

using ShieldIssue = IndividualWireShieldValidationIssue;
using Mode = IndividualWireShieldMode;

// Returns the whole issue list, so the cases below also fix how many issues one end raises: at
// most one in each of them.
std::vector<ShieldIssue> shieldIssuesOf(Mode mode, std::optional<double> length) {
    return validateIndividualWireShieldEnd(IndividualWireShieldEnd(mode, length)).issues().values();
}

TEST(IndividualWireShieldEnd, ValidatesLengthAgainstMode) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Mode mode;
        std::optional<double> length;
        std::vector<ShieldIssue> expected;
    };
    // The finite test comes before the sign test, so -inf gives lengthNotFinite and not
    // lengthNegative. Negative zero is not below zero, so with an exposed end it counts as zero
    // and gives positiveLengthRequired. A normal end may leave the length out, but a length that
    // is present is still checked.
    const std::vector<Case> cases{
        {Mode::normal, std::nullopt, {}},
        {Mode::normal, -1.0, {ShieldIssue::lengthNegative}},
        {Mode::normal, nan, {ShieldIssue::lengthNotFinite}},
        {Mode::exposed, std::nullopt, {ShieldIssue::lengthMissing}},
        {Mode::exposed, 0.0, {ShieldIssue::positiveLengthRequired}},
        {Mode::exposed, -0.0, {ShieldIssue::positiveLengthRequired}},
        {Mode::exposed, 5.0, {}},
        {Mode::exposed, nan, {ShieldIssue::lengthNotFinite}},
        {Mode::pulledBack, -3.0, {ShieldIssue::lengthNegative}},
        {Mode::pulledBack, inf, {ShieldIssue::lengthNotFinite}},
        {Mode::pulledBack, -inf, {ShieldIssue::lengthNotFinite}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enumText(c.mode).toStdString() + " " +
                     (c.length ? std::to_string(*c.length) : std::string("none")));
        EXPECT_EQ(shieldIssuesOf(c.mode, c.length), c.expected);
        EXPECT_EQ(validateIndividualWireShieldEnd(IndividualWireShieldEnd(c.mode, c.length)).isValid(),
                  c.expected.empty());
    }
}

// An override has three states: left out keeps the length, std::nullopt clears it, and a number
// replaces it. Were left out and std::nullopt treated alike, the mode change below would lose its
// 10 mm.
TEST(IndividualWireShieldEnd, CopyWithKeepsSetsOrClearsTheLength) {
    const IndividualWireShieldEnd end(Mode::exposed, 10.0);
    EXPECT_EQ(end.copyWith(), end);
    EXPECT_EQ(end.copyWith({.lengthMm = std::nullopt}).lengthMm(), std::nullopt);
    EXPECT_EQ(end.copyWith({.lengthMm = 4.0}).lengthMm(), 4.0);
    const IndividualWireShieldEnd pulledBack = end.copyWith({.mode = Mode::pulledBack});
    EXPECT_EQ(pulledBack.mode(), Mode::pulledBack);
    EXPECT_EQ(pulledBack.lengthMm(), 10.0);
}

TEST(IndividualWireShieldEnd, ComparesByValueAndNaNNeverEquals) {
    EXPECT_EQ(IndividualWireShieldEnd(Mode::exposed, 5.0), IndividualWireShieldEnd(Mode::exposed, 5.0));
    EXPECT_EQ(hashValue(IndividualWireShieldEnd(Mode::exposed, 5.0)),
              hashValue(IndividualWireShieldEnd(Mode::exposed, 5.0)));
    EXPECT_NE(IndividualWireShieldEnd(Mode::exposed, 5.0), IndividualWireShieldEnd(Mode::pulledBack, 5.0));
    EXPECT_NE(IndividualWireShieldEnd(Mode::exposed, 5.0), IndividualWireShieldEnd(Mode::exposed, std::nullopt));
    // The same object stands on both sides, so equality must not take a shortcut for identical
    // addresses: the NaN length makes the end unequal even to itself.
    const IndividualWireShieldEnd nanEnd(Mode::exposed, std::numeric_limits<double>::quiet_NaN());
    EXPECT_NE(nanEnd, nanEnd);
}

TEST(IndividualWireShield, IsValidOnlyWhenBothEndsAre) {
    // The bad end is exposed without a length. It is tried on each side in turn, so a check that
    // looked at one side only would fail here.
    const IndividualWireShieldEnd good(Mode::exposed, 5.0);
    const IndividualWireShieldEnd bad(Mode::exposed, std::nullopt);
    EXPECT_TRUE(IndividualWireShield(IndividualWireShieldMaterial::braid, good, good).isValid());
    EXPECT_FALSE(IndividualWireShield(IndividualWireShieldMaterial::braid, bad, good).isValid());
    EXPECT_FALSE(IndividualWireShield(IndividualWireShieldMaterial::braid, good, bad).isValid());
}

TEST(IndividualWireShield, CopyWithAndEquality) {
    const IndividualWireShieldEnd normal(Mode::normal, std::nullopt);
    const IndividualWireShieldEnd exposed(Mode::exposed, 7.0);
    const IndividualWireShield shield(IndividualWireShieldMaterial::foil, normal, exposed);
    EXPECT_EQ(shield.copyWith(), shield);
    EXPECT_EQ(hashValue(shield.copyWith()), hashValue(shield));

    // Side B is not named in the override and must keep its 7 mm exposed end, while side A takes
    // over the same value.
    const IndividualWireShield changed =
        shield.copyWith({.material = IndividualWireShieldMaterial::foilAndBraid, .sideA = exposed});
    EXPECT_EQ(changed.material(), IndividualWireShieldMaterial::foilAndBraid);
    EXPECT_EQ(changed.sideA(), exposed);
    EXPECT_EQ(changed.sideB(), exposed);
    EXPECT_NE(changed, shield);
    EXPECT_NE(shield.copyWith({.sideB = normal}), shield);
}

}  // namespace
}  // namespace veltrion
