/*
 * Fixes the exact wording of the error texts, where the name in parentheses and the value after
 * the last colon drop out when they are not given, and where a text value is quoted but a number
 * is not.
 */
#include "utils/errors.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(Errors, TextFormsCarryNameMessageAndValue) {
    EXPECT_EQ(ArgumentError(QStringLiteral("id"), QStringLiteral("Must not be blank."),
                            QStringLiteral("  "))
                  .toString(),
              QStringLiteral("Invalid argument (id): Must not be blank.: \"  \""));
    EXPECT_EQ(ArgumentError(std::nullopt, QStringLiteral("Bad length."), 1.5).toString(),
              QStringLiteral("Invalid argument: Bad length.: 1.5"));
    EXPECT_EQ(ArgumentError(QStringLiteral("lengthMm"), QStringLiteral("Must be finite.")).toString(),
              QStringLiteral("Invalid argument (lengthMm): Must be finite."));
    // An empty optional handed in as the value still counts as a value and reads "null", unlike
    // leaving the argument out.
    EXPECT_EQ(ArgumentError(QStringLiteral("x"), QStringLiteral("m"), std::optional<double>{})
                  .value()
                  .text(),
              QStringLiteral("null"));

    const StateError state(QStringLiteral("CableProject contains no CableRun."));
    EXPECT_EQ(state.toString(), QStringLiteral("Bad state: CableProject contains no CableRun."));
    EXPECT_STREQ(state.what(), "Bad state: CableProject contains no CableRun.");
    EXPECT_EQ(errorText(state), state.toString());
    // An exception from outside these error types keeps its bare what() text, with no prefix.
    EXPECT_EQ(errorText(std::runtime_error("boom")), QStringLiteral("boom"));
}

}  // namespace
}  // namespace veltrion
