/*
 * Checks how a wire end's strip and tinning lengths become what is drawn. A wire end is built from
 * a termination type and two optional lengths, and its preparation keeps the accepted lengths
 * beside the drawn ones, with a flag for a strip that is unknown. The later tests feed the same
 * preparations into equality, hashing and the visual bounds.
 */
#include "painters/prepared_conductor_preparation.h"

#include "models/cable_end.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace veltrion {
namespace {

using T = TerminationType;

PreparedConductorPreparation preparePreparation(T type, std::optional<double> strip, std::optional<double> tinning) {
    const WireEnd end({.termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = type}),
                       .stripLengthMm = strip,
                       .tinningLengthMm = tinning});
    return prepareConductorPreparation(end);
}

TEST(ConductorPreparation, ValidLengthsAreDrawnScaledIntoTheReadableRange) {
    struct Case {
        const char* name;
        T type;
        std::optional<double> strip;
        std::optional<double> tinning;
        PreparedConductorPreparation expected;
    };
    // The expected values are strip, tinning, drawn strip, drawn tinning and the unknown flag. A
    // positive strip is drawn at 10 to 28, and the tinning keeps its share: 40 draws as 28, so a
    // tinning of 10 draws as 10 / 40 * 28 = 7. A strip of 0 is not raised to 10, and an invalid
    // tinning leaves its strip standing.
    const std::vector<Case> cases = {
        {"strip 0 and tinning 0 are valid and draw nothing", T::stripped, 0.0, 0.0, {0.0, 0.0, 0, 0, false}},
        {"strip absent on a tinned end is unknown", T::tinned, std::nullopt, 5.0, {std::nullopt, std::nullopt, 0, 0, true}},
        {"strip absent on a stripped end is unknown", T::stripped, std::nullopt, std::nullopt,
         {std::nullopt, std::nullopt, 0, 0, true}},
        {"strip absent on a ferrule is not unknown", T::ferrule, std::nullopt, std::nullopt,
         {std::nullopt, std::nullopt, 0, 0, false}},
        {"a negative strip is invalid, not unknown, and takes no tinning", T::stripped, -1.0, 0.0,
         {std::nullopt, std::nullopt, 0, 0, false}},
        {"an infinite strip is invalid", T::tinned, inf, std::nullopt, {std::nullopt, std::nullopt, 0, 0, false}},
        {"a NaN strip is invalid", T::tinned, nan, std::nullopt, {std::nullopt, std::nullopt, 0, 0, false}},
        {"tinning longer than the strip is invalid", T::tinned, 8.0, 10.0, {8.0, std::nullopt, 10, 0, false}},
        {"a NaN tinning is invalid", T::tinned, 8.0, nan, {8.0, std::nullopt, 10, 0, false}},
        {"a long strip draws 28 and its tinning its share", T::tinned, 40.0, 10.0, {40.0, 10.0, 28, 7, false}},
        {"a short strip draws 10, wholly tinned", T::tinned, 5.0, 5.0, {5.0, 5.0, 10, 10, false}},
        {"1 mm draws as 10", T::none, 1.0, std::nullopt, {1.0, std::nullopt, 10, 0, false}},
        {"a strip in range draws as it is", T::none, 20.0, 8.0, {20.0, 8.0, 20, 8, false}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(preparePreparation(test.type, test.strip, test.tinning), test.expected);
    }
}

TEST(ConductorPreparation, EqualValuesHashAlike) {
    const PreparedConductorPreparation a = preparePreparation(T::tinned, 40, 10);
    const PreparedConductorPreparation b = preparePreparation(T::stripped, 40, 10);
    // The termination type is not part of the value: a tinned and a stripped end with the same
    // valid lengths are equal.
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<PreparedConductorPreparation>{}(a), std::hash<PreparedConductorPreparation>{}(b));
    // Zero of either sign is the same length.
    EXPECT_EQ(preparePreparation(T::none, 0.0, std::nullopt), preparePreparation(T::none, -0.0, std::nullopt));
    // The two zeros compare equal but differ in their bits, so a hash taken from the raw bits
    // would break the rule that equal values hash alike.
    EXPECT_EQ(hashValue(preparePreparation(T::none, 0.0, std::nullopt)), hashValue(preparePreparation(T::none, -0.0, std::nullopt)));

    EXPECT_NE(a, preparePreparation(T::tinned, 40, 9));
    // Both lack a strip and draw nothing, so the unknown flag alone tells them apart. In the next
    // check it is the kept strip, 0 against none, as the drawn lengths are 0 in both.
    EXPECT_NE(preparePreparation(T::tinned, std::nullopt, std::nullopt), preparePreparation(T::none, std::nullopt, std::nullopt));
    EXPECT_NE(preparePreparation(T::none, 0.0, std::nullopt), preparePreparation(T::none, std::nullopt, std::nullopt));
}

TEST(ConductorPreparation, VisualBoundsFollowTheDrawnLengthOrThePlaceholder) {
    EXPECT_EQ(conductorPreparationVisualBounds(preparePreparation(T::none, 0.0, 0.0), 1), QRectF(0, 0, 0, 0));
    EXPECT_EQ(conductorPreparationVisualBounds(preparePreparation(T::none, -1.0, std::nullopt), -1), QRectF(0, 0, 0, 0));
    // An unknown strip gets a placeholder 10 long and 5 high, whereas the invalid one above takes
    // up no room.
    EXPECT_EQ(conductorPreparationVisualBounds(preparePreparation(T::tinned, std::nullopt, std::nullopt), 1),
              QRectF(QPointF(0, -2.5), QPointF(10, 2.5)));
    EXPECT_EQ(conductorPreparationVisualBounds(preparePreparation(T::tinned, 40.0, 10.0), 1), QRectF(QPointF(0, -2.5), QPointF(28, 2.5)));
    // The sign turns the bounds about the origin: 28 long to the left instead of to the right.
    EXPECT_EQ(conductorPreparationVisualBounds(preparePreparation(T::tinned, 40.0, 10.0), -1),
              QRectF(QPointF(-28, -2.5), QPointF(0, 2.5)));
}

}  // namespace
}  // namespace veltrion
