/*
 * Tests a harness covering as a checked value with a type, a length, a start offset and an ID. The
 * constructor handles the ID first, then the offset, then the length, and throws at the first one
 * that fails. IDs come from a shared allocator that keeps its numbers and reservations even when
 * construction fails. copyWith reuses the ID and applies the checks to the combined values.
 */
#include "models/harness_covering.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

using testing_support::raisesArgumentError;

TEST(HarnessCovering, AcceptsAndStoresValidValues) {
    // An offset of 0 is the lowest one allowed, while the length has to be above 0.
    const HarnessCovering covering(HarnessCoveringType::conduit, 0.1, 0);
    EXPECT_EQ(covering.id(), QStringLiteral("harness_covering_1"));
    EXPECT_EQ(covering.type(), HarnessCoveringType::conduit);
    EXPECT_EQ(covering.lengthMm(), 0.1);
    EXPECT_EQ(covering.startOffsetMm(), 0);
}

TEST(HarnessCovering, RejectsInvalidValuesInOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Returns a callable so that the constructor runs, and throws, inside the matcher. It captures
    // by value because the parameters are gone by the time it is called.
    const auto make = [](double length, double start, std::optional<QString> id = std::nullopt) {
        return [=] { HarnessCovering(HarnessCoveringType::spiralWrap, length, start, {.id = id}); };
    };
    // A blank ID fails first, before the numbers are looked at.
    EXPECT_TRUE(raisesArgumentError(make(0, -1, QStringLiteral(" \t")), QStringLiteral("id"),
                                    QStringLiteral("Must not be empty."), QStringLiteral("\" \t\"")));
    // The length of 0 is invalid too, so this shows that the offset is checked before it.
    EXPECT_TRUE(raisesArgumentError(make(0, -0.1), QStringLiteral("startOffsetMm"),
                                    QStringLiteral("Must be finite and not negative."), QStringLiteral("-0.1")));
    // NaN needs the finite check, since a plain test for less than 0 is false for it.
    EXPECT_TRUE(raisesArgumentError(make(10, nan), QStringLiteral("startOffsetMm"),
                                    QStringLiteral("Must be finite and not negative."), QStringLiteral("NaN")));
    EXPECT_TRUE(raisesArgumentError(make(10, inf), QStringLiteral("startOffsetMm"),
                                    QStringLiteral("Must be finite and not negative.")));
    EXPECT_TRUE(raisesArgumentError(make(0, 0), QStringLiteral("lengthMm"),
                                    QStringLiteral("Must be finite and greater than 0."), QStringLiteral("0.0")));
    EXPECT_TRUE(raisesArgumentError(make(nan, 0), QStringLiteral("lengthMm"),
                                    QStringLiteral("Must be finite and greater than 0.")));
    EXPECT_TRUE(raisesArgumentError(make(inf, 0), QStringLiteral("lengthMm"),
                                    QStringLiteral("Must be finite and greater than 0.")));
    // The rejected given ID is still reserved; a generated one uses up a number.
    EXPECT_TRUE(HarnessCovering::ids().isReserved(QStringLiteral(" \t")));
    // Six of the calls above had no ID and used up numbers 1 to 6, so 7 is next. The call with a
    // blank ID took no number. Adding a case without an ID shifts this value.
    EXPECT_EQ(HarnessCovering::ids().nextNumber(), 7);
}

TEST(HarnessCovering, CopyWithKeepsIdAndChecksAgain) {
    const HarnessCovering covering(HarnessCoveringType::tapeWrap, 200, 50,
                                   {.id = QStringLiteral("harness_covering_9")});
    // Only the offset goes from 50 to 75; the length of 200, the type and the ID carry over.
    const HarnessCovering moved = covering.copyWith({.startOffsetMm = 75.0});
    EXPECT_EQ(moved.id(), QStringLiteral("harness_covering_9"));
    EXPECT_EQ(moved.type(), HarnessCoveringType::tapeWrap);
    EXPECT_EQ(moved.startOffsetMm(), 75);
    EXPECT_EQ(moved.lengthMm(), 200);
    EXPECT_EQ(covering.copyWith(), covering);
    EXPECT_EQ(hashValue(covering.copyWith()), hashValue(covering));
    EXPECT_NE(moved, covering);
    EXPECT_NE(covering.copyWith({.type = HarnessCoveringType::conduit}), covering);
    EXPECT_TRUE(raisesArgumentError([&] { covering.copyWith({.lengthMm = -1.0}); }, QStringLiteral("lengthMm"),
                                    QStringLiteral("Must be finite and greater than 0."), QStringLiteral("-1.0")));
}

}  // namespace
}  // namespace veltrion
