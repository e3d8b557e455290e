/*
 * Checks the jacket marking's defaults and copying, and the function that works out how many
 * repeated marks fit on a cable. That function returns no count for unusable input or for too many
 * marks, and the table of cases covers both sides of these limits.
 */
#include "models/cable_jacket_marking.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

TEST(CableJacketMarking, DefaultsAndCopyWith) {
    const CableJacketMarking marking;
    EXPECT_EQ(marking.id(), QStringLiteral("cable_jacket_marking_1"));
    EXPECT_EQ(marking.text, QString());
    EXPECT_EQ(marking.position, CableJacketMarkingPosition::center);
    EXPECT_EQ(marking.placementMode, CableJacketMarkingPlacementMode::preset);
    EXPECT_EQ(marking.positionMm, 0);
    EXPECT_EQ(marking.repeatStartMm, 0);
    EXPECT_EQ(marking.repeatDistanceMm, 100);
    EXPECT_EQ(marking.orientation, CableJacketMarkingOrientation::horizontal);

    // Three fields are named and the rest must come from the original, including the ID.
    const auto copy = marking.copyWith({.text = QStringLiteral("ACME"),
                                        .placementMode = CableJacketMarkingPlacementMode::repeated,
                                        .repeatDistanceMm = 250.0});
    EXPECT_NE(copy.get(), &marking);
    EXPECT_EQ(copy->id(), marking.id());
    EXPECT_EQ(copy->text, QStringLiteral("ACME"));
    EXPECT_EQ(copy->placementMode, CableJacketMarkingPlacementMode::repeated);
    EXPECT_EQ(copy->repeatDistanceMm, 250);
    EXPECT_EQ(copy->position, CableJacketMarkingPosition::center);
    EXPECT_EQ(copy->orientation, CableJacketMarkingOrientation::horizontal);
    // Only the first object drew an ID. The copy took its ID over, so the next number is still 2;
    // a copy that drew one and threw it away would give 3.
    EXPECT_EQ(CableJacketMarking::ids().nextNumber(), 2);
}

TEST(CableJacketMarking, RepeatCount) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Dividing 1e300 by the smallest positive double overflows to infinity, although both operands
    // are finite.
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Case {
        // In the order of the function's arguments.
        double length, distance, start;
        std::optional<int> expected;
    };
    // The first mark sits at the start, so the count is the whole distances that fit, plus one:
    // 1000 / 100 gives 10 + 1 = 11, and 1000 / 300 gives 3 + 1 = 4. A start at the very end leaves
    // one mark, a start beyond it none. 49900 / 100 gives 500 marks, which is accepted; 50000 /
    // 100 would give 501 and is refused.
    const std::vector<Case> cases{
        {1000, 100, 0, 11},
        {1000, 300, 0, 4},
        {1000, 100, 1000, 1},
        {1000, 100, 1000.5, std::nullopt},
        {100000, 100, 0, std::nullopt},
        {49900, 100, 0, 500},
        {50000, 100, 0, std::nullopt},
        {0.3, 0.1, 0, 4},  // 0.3 / 0.1 is just below 3
        {1000, 0, 0, std::nullopt},
        {1000, -100, 0, std::nullopt},
        {0, 100, 0, std::nullopt},
        {1000, 100, -1, std::nullopt},
        {inf, 100, 0, std::nullopt},
        {nan, 100, 0, std::nullopt},
        {1000, nan, 0, std::nullopt},
        {1000, inf, 0, std::nullopt},
        {1000, 100, nan, std::nullopt},
        // A quotient far beyond any integer range is rejected, not converted:
        // finite ones reach the comparison with the limit, infinite ones are
        // refused before it.
        {3e9, 1, 0, std::nullopt},
        {1e300, 1, 0, std::nullopt},
        {1e300, tiny, 0, std::nullopt},
        {1e300, 1e-300, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the failing row, which the shared expectation could not tell apart.
        SCOPED_TRACE(testing::Message() << c.length << " " << c.distance << " " << c.start);
        EXPECT_EQ(cableJacketMarkingRepeatCount(c.length, c.distance, c.start), c.expected);
    }
}

}  // namespace
}  // namespace veltrion
