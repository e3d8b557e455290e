/*
 * Checks the text a length in millimetres gets as a bare number, with a sign and with its unit,
 * and that non-finite input yields one fixed text from all three functions, with no sign or unit
 * added.
 */
#include "utils/drawing_dimension_formatter.h"

#include "support/error_matchers.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {


TEST(DrawingDimensionFormatter, NumbersWithoutUnitAndSignedNumbers) {
    const auto metric = LengthDisplaySystem::metric;
    EXPECT_EQ(formatDrawingDimensionNumber(metric, 12.5), QStringLiteral("12.5"));
    // The value is in millimetres whatever the system shown: 25.4 / 25.4 gives 1 inch.
    EXPECT_EQ(formatDrawingDimensionNumber(LengthDisplaySystem::imperial, 25.4), QStringLiteral("1"));
    EXPECT_EQ(formatDrawingDimensionNumber(metric, nan), QStringLiteral("Length unavailable"));
    EXPECT_EQ(formatDrawingDimensionNumber(metric, -inf), QStringLiteral("Length unavailable"));

    // A positive value gains a plus while zero stays bare, so a test for "not negative" would not
    // do.
    EXPECT_EQ(formatSignedDrawingDimensionNumber(metric, 5), QStringLiteral("+5"));
    EXPECT_EQ(formatSignedDrawingDimensionNumber(metric, -5), QStringLiteral("-5"));
    EXPECT_EQ(formatSignedDrawingDimensionNumber(metric, 0), QStringLiteral("0"));
    EXPECT_EQ(formatSignedDrawingDimensionNumber(metric, nan), QStringLiteral("Length unavailable"));
    EXPECT_EQ(formatSignedDrawingDimensionNumber(metric, inf), QStringLiteral("Length unavailable"));
}

TEST(DrawingDimensionFormatter, DisplayCarriesTheUnit) {
    EXPECT_EQ(formatDrawingDimensionDisplay(LengthDisplaySystem::metric, 12.5), QStringLiteral("12.5 mm"));
    EXPECT_EQ(formatDrawingDimensionDisplay(LengthDisplaySystem::imperial, 25.4), QStringLiteral("1 in"));
    EXPECT_EQ(formatDrawingDimensionDisplay(LengthDisplaySystem::metric, nan), QStringLiteral("Length unavailable"));
}

}  // namespace
}  // namespace veltrion
