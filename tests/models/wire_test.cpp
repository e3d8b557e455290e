/*
 * Checks how a wire is built, identified, copied and edited, and how a pair of shield lengths
 * compares and prints. Construction takes the values as given, while the gauge setters enforce a
 * range, so the same number can be accepted by one and refused by the other. The ID checks rely on
 * numbering that starts at 1 in each test.
 */
#include "models/wire.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

TEST(Wire, RequiredValuesOnlyTakeTheDefaults) {
    const Wire wire(basicWireColor(u"Red"), 15, 16, 80, 81);
    EXPECT_EQ(wire.id(), QStringLiteral("wire_1"));
    EXPECT_EQ(wire.color, basicWireColor(u"Red"));
    EXPECT_EQ(wire.coreLeft, 15);
    EXPECT_EQ(wire.coreRight, 16);
    EXPECT_EQ(wire.left, 80);
    EXPECT_EQ(wire.right, 81);
    EXPECT_EQ(wire.crossSectionMm2, 1);
    EXPECT_FALSE(wire.useAwg());
    EXPECT_EQ(wire.awg(), 18);
    EXPECT_EQ(wire.shieldMode, WireShieldMode::none);
    EXPECT_EQ(wire.shieldLeftLength, 15);
    EXPECT_EQ(wire.shieldRightLength, 15);
    EXPECT_FALSE(wire.individualShield.has_value());
    EXPECT_EQ(wire.customLabel, QString());
}

TEST(Wire, GivenIdIsReservedAndSkippedByTheAllocator) {
    const Wire given(basicWireColor(u"Red"), 15, 15, 80, 80, {.id = QStringLiteral("wire_1")});
    EXPECT_EQ(given.id(), QStringLiteral("wire_1"));
    // The allocator would start at wire_1, but that ID is taken by the wire above, so it moves on
    // to wire_2.
    const Wire generated(basicWireColor(u"Red"), 15, 15, 80, 80);
    EXPECT_EQ(generated.id(), QStringLiteral("wire_2"));
}

TEST(Wire, CopyWithIsANewWireWithEqualFields) {
    const IndividualWireShield shield(IndividualWireShieldMaterial::braid,
                                      IndividualWireShieldEnd(IndividualWireShieldMode::exposed, 5.0),
                                      IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt));
    // Each optional field gets a value other than its default, and left and right differ, so a
    // field that is forgotten or swapped in the copy shows up.
    const Wire wire(din47100WireColors()[10], 10, 11, 70, 71,
                    {.crossSectionMm2 = 0.5,
                     .useAwg = true,
                     .awg = 22,
                     .shieldMode = WireShieldMode::both,
                     .shieldLeftLength = 3,
                     .shieldRightLength = 4,
                     .individualShield = shield,
                     .customLabel = QStringLiteral("L1")});
    const std::shared_ptr<Wire> copy = wire.copyWith();
    EXPECT_NE(copy.get(), &wire);
    EXPECT_EQ(copy->id(), wire.id());
    EXPECT_EQ(copy->color, wire.color);
    EXPECT_EQ(copy->coreLeft, 10);
    EXPECT_EQ(copy->coreRight, 11);
    EXPECT_EQ(copy->left, 70);
    EXPECT_EQ(copy->right, 71);
    EXPECT_EQ(copy->crossSectionMm2, 0.5);
    EXPECT_TRUE(copy->useAwg());
    EXPECT_EQ(copy->awg(), 22);
    EXPECT_EQ(copy->shieldMode, WireShieldMode::both);
    EXPECT_EQ(copy->shieldLeftLength, 3);
    EXPECT_EQ(copy->shieldRightLength, 4);
    EXPECT_EQ(copy->individualShield, shield);
    EXPECT_EQ(copy->customLabel, QStringLiteral("L1"));
    // Copying generates no new ID.
    EXPECT_EQ(Wire::ids().nextNumber(), 2);
}

// A gauge in use lies in 0 to 40; one that is not in use is kept as given.
// A wire is built with any gauge, as older files hold it; edits keep a gauge
// in use within 0 to 40.
TEST(Wire, AnyGaugeIsBuiltButEditsKeepTheGaugeInUseInTheTable) {
    using testing_support::raisesArgumentError;
    const QString outOfRange = QStringLiteral("Must be between 0 and 40");
    const auto wire = [](bool useAwg, int awg) {
        return std::make_shared<Wire>(basicWireColor(u"Red"), 6, 6, 40, 40, WireOptions{.useAwg = useAwg, .awg = awg});
    };
    // Both limits and the first value beyond each: -1 and 41 are outside the table, yet building
    // and copying keep them.
    for (const int awg : {-1, 0, 40, 41}) {
        const std::shared_ptr<Wire> built = wire(true, awg);
        EXPECT_TRUE(built->useAwg());
        EXPECT_EQ(built->awg(), awg);
        EXPECT_EQ(built->copyWith()->awg(), awg);
    }

    const std::shared_ptr<Wire> unused = wire(false, 99);
    EXPECT_EQ(unused->awg(), 99);
    // Switching the gauge on checks the stored 99, and the refusal must leave the flag off instead
    // of half applying the change.
    EXPECT_TRUE(raisesArgumentError([&] { unused->setUseAwg(true); }, QStringLiteral("awg"), outOfRange));
    EXPECT_FALSE(unused->useAwg());
    // The order matters: 24 has to be stored while the gauge is unused, because switching on with
    // 99 still stored raises the error.
    unused->setAwg(24);
    unused->setUseAwg(true);
    EXPECT_TRUE(raisesArgumentError([&] { unused->setAwg(41); }, QStringLiteral("awg"), outOfRange));
    EXPECT_EQ(unused->awg(), 24);
    // Once the gauge is out of use the range no longer applies, so even -5 is stored.
    unused->setUseAwg(false);
    unused->setAwg(-5);
    EXPECT_EQ(unused->awg(), -5);
}

TEST(WireShieldLengthData, EqualityHashAndText) {
    EXPECT_EQ(WireShieldLengthData(15, 15), WireShieldLengthData(15, 15));
    EXPECT_EQ(hashValue(WireShieldLengthData(15, 15)), hashValue(WireShieldLengthData(15, 15)));
    EXPECT_NE(WireShieldLengthData(15, 15), WireShieldLengthData(15, 16));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const WireShieldLengthData withNaN(nan, 15);
    // An object equals itself even with NaN inside, although NaN differs from NaN; two separate
    // objects that both hold NaN are unequal.
    EXPECT_TRUE(withNaN == withNaN);
    EXPECT_FALSE(withNaN == WireShieldLengthData(nan, 15));

    // Whole numbers print with a trailing .0, and negative zero keeps its sign below.
    EXPECT_EQ(WireShieldLengthData(15, 2.5).toString(),
              QStringLiteral("WireShieldLengthData(left: 15.0, right: 2.5)"));
    EXPECT_EQ(WireShieldLengthData(nan, -0.0).toString(),
              QStringLiteral("WireShieldLengthData(left: NaN, right: -0.0)"));
}

}  // namespace
}  // namespace veltrion
