/*
 * Tests a heat-shrink sleeve that sits on the cable, on one wire or on a group of wires. The
 * target type decides how many wire IDs are needed and whether the offset may be negative, so
 * these fields have to be valid together. Construction takes an ID, then checks the length, the
 * offset and the wires in that order, and copyWith repeats the checks on the merged values.
 * Equality and hashing work on the stored values, including the order of the wires.
 */
#include "models/heat_shrink.h"

#include "support/error_matchers.h"
#include "support/non_finite.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

using testing_support::raisesArgumentError;
using Target = HeatShrinkTargetType;

TEST(HeatShrink, DefaultSleeveCoversTheCable) {
    const HeatShrink sleeve;
    // Expects a fresh ID counter at the start of the test, as the first generated number is 1.
    EXPECT_EQ(sleeve.id(), QStringLiteral("heat_shrink_1"));
    EXPECT_EQ(sleeve.targetType(), Target::cable);
    EXPECT_TRUE(sleeve.wireIds().empty());
    EXPECT_EQ(sleeve.lengthMm(), 25.0);
    EXPECT_EQ(sleeve.color(), HeatShrinkColor::black);
    EXPECT_EQ(sleeve.label(), QString());
    EXPECT_EQ(sleeve.offsetFromCableBodyMm(), 0.0);
    EXPECT_EQ(HeatShrink({.id = QStringLiteral("given")}).id(), QStringLiteral("given"));
}

TEST(HeatShrink, ColoursHaveEnglishNamesInDeclaredOrder) {
    QStringList names;
    // The loop follows the order in which the enum declares its values, so moving or inserting a
    // colour changes the joined text below even if the names stay the same.
    for (HeatShrinkColor color : enumValues<HeatShrinkColor>())
        names << heatShrinkColorEnglishName(color);
    EXPECT_EQ(names.join(u','),
              QStringLiteral("Blue,Black,Brown,Yellow,Grey,Red,Green,Green / Yellow,Orange,"
                             "Transparent,Violet,White,Pink"));
    EXPECT_EQ(enumName(HeatShrinkColor::greenYellow), QStringLiteral("greenYellow"));
}

TEST(HeatShrink, ChecksLengthOffsetAndWiresInOrder) {
    // Builds a wire list from UTF-16 literals, which keeps the cases below short.
    const auto w = [](std::initializer_list<const char16_t*> ids) {
        std::vector<QString> list;
        for (auto id : ids) list.push_back(QString::fromUtf16(id));
        return list;
    };
    const QString length = QStringLiteral("lengthMm");
    const QString offset = QStringLiteral("offsetFromCableBodyMm");
    const QString wires = QStringLiteral("wireIds");
    const QString mismatch = QStringLiteral("Must match the selected target type");

    // Zero is already too short. The value in the error is written as a double, hence 0.0.
    EXPECT_TRUE(raisesArgumentError([] { HeatShrink({.lengthMm = 0}); }, length,
                                    QStringLiteral("Must be greater than 0"),
                                    QStringLiteral("0.0")));
    // Every comparison with NaN is false, so a test for less than or equal to 0 alone would let it
    // through.
    EXPECT_TRUE(raisesArgumentError([] { HeatShrink({.lengthMm = nan}); }, length,
                                    QStringLiteral("Must be greater than 0")));
    // The length is checked before an offset that is also wrong.
    EXPECT_TRUE(
        raisesArgumentError([] { HeatShrink({.lengthMm = -1, .offsetFromCableBodyMm = inf}); },
                            length, QStringLiteral("Must be greater than 0")));

    // A sleeve on the cable may have a negative offset; the same -5 is refused for a wire just
    // below.
    EXPECT_NO_THROW(HeatShrink({.offsetFromCableBodyMm = -5}));
    EXPECT_TRUE(raisesArgumentError(
        [&] {
            HeatShrink(
                {.targetType = Target::wire, .wireIds = w({u"w1"}), .offsetFromCableBodyMm = -5});
        },
        offset, QStringLiteral("Must not be negative"), QStringLiteral("-5.0")));
    // The cable has no lower limit for the offset, so infinity is caught by a separate finite
    // check with its own message.
    EXPECT_TRUE(raisesArgumentError([] { HeatShrink({.offsetFromCableBodyMm = inf}); }, offset,
                                    QStringLiteral("Must be finite"), QStringLiteral("Infinity")));
    EXPECT_TRUE(raisesArgumentError(
        [&] {
            // For a group, NaN is reported with the message for negative offsets, not the one for
            // finite values. The two wires are valid, so the offset is the only fault.
            HeatShrink({.targetType = Target::group,
                        .wireIds = w({u"a", u"b"}),
                        .offsetFromCableBodyMm = nan});
        },
        offset, QStringLiteral("Must not be negative")));

    // A cable sleeve takes no wire IDs, a wire sleeve exactly one and a group at least two. The
    // cases here and below fall just outside those counts: none and two for a wire, one for a
    // group and one for the cable.
    EXPECT_TRUE(raisesArgumentError([&] { HeatShrink({.targetType = Target::wire}); }, wires,
                                    mismatch, QStringLiteral("[]")));
    EXPECT_TRUE(raisesArgumentError(
        [&] {
            HeatShrink({.targetType = Target::wire, .wireIds = w({u"w1", u"w2"})});
        },
        wires, mismatch, QStringLiteral("[w1, w2]")));
    EXPECT_TRUE(raisesArgumentError(
        [&] { HeatShrink({.targetType = Target::group, .wireIds = w({u"w1"})}); }, wires,
        mismatch));
    EXPECT_TRUE(raisesArgumentError([&] { HeatShrink({.wireIds = w({u"w1"})}); }, wires, mismatch));
    // Uniqueness is checked before the count.
    EXPECT_TRUE(raisesArgumentError(
        [&] {
            HeatShrink({.targetType = Target::group, .wireIds = w({u"w1", u"w1"})});
        },
        wires, QStringLiteral("Must be unique"), QStringLiteral("[w1, w1]")));
    // Two is a minimum for groups and not a fixed size, so three distinct wires pass.
    EXPECT_NO_THROW(HeatShrink({.targetType = Target::group, .wireIds = w({u"w1", u"w2", u"w3"})}));
}

TEST(HeatShrink, FailedConstructionStillUsesUpAnId) {
    // The failed sleeve takes number 1 before its length is checked, and the number is not given
    // back, so the next sleeve gets 2.
    EXPECT_THROW(HeatShrink({.lengthMm = 0}), ArgumentError);
    EXPECT_EQ(HeatShrink().id(), QStringLiteral("heat_shrink_2"));
}

TEST(HeatShrink, CopyWithKeepsTheIdAndChecksAgain) {
    const HeatShrink sleeve({.targetType = Target::wire,
                             .wireIds = {QStringLiteral("w1")},
                             .color = HeatShrinkColor::red,
                             .label = QStringLiteral("X1")});
    // A copy without changes takes over the ID instead of generating one; otherwise it could not
    // equal the original.
    EXPECT_EQ(sleeve.copyWith(), sleeve);
    EXPECT_EQ(hashValue(sleeve.copyWith()), hashValue(sleeve));
    const HeatShrink longer = sleeve.copyWith({.lengthMm = 40});
    EXPECT_EQ(longer.id(), sleeve.id());
    EXPECT_EQ(longer.lengthMm(), 40.0);
    EXPECT_EQ(longer.label(), QStringLiteral("X1"));
    EXPECT_NE(longer, sleeve);
    // The copy keeps the single wire w1, which is too few for a group. Going from a wire to a
    // group therefore needs the target type and the wire list changed in the same call.
    EXPECT_TRUE(raisesArgumentError([&] { sleeve.copyWith({.targetType = Target::group}); },
                                    QStringLiteral("wireIds"),
                                    QStringLiteral("Must match the selected target type")));
}

TEST(HeatShrink, EqualityComparesWireListsInOrder) {
    // All three sleeves share a given ID, since generated ones would differ and hide what the wire
    // lists contribute.
    const HeatShrink a({.id = QStringLiteral("h"),
                        .targetType = Target::group,
                        .wireIds = {QStringLiteral("w1"), QStringLiteral("w2")}});
    const HeatShrink b({.id = QStringLiteral("h"),
                        .targetType = Target::group,
                        .wireIds = {QStringLiteral("w1"), QStringLiteral("w2")}});
    const HeatShrink reversed({.id = QStringLiteral("h"),
                               .targetType = Target::group,
                               .wireIds = {QStringLiteral("w2"), QStringLiteral("w1")}});
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<HeatShrink>{}(a), std::hash<HeatShrink>{}(b));
    // The same two wires in reverse order make a different sleeve, so the list is not treated as a
    // set.
    EXPECT_NE(a, reversed);
    // The offset takes part in equality too: changing it from 0 to 1 is enough to make the copy
    // differ.
    EXPECT_NE(a, a.copyWith({.offsetFromCableBodyMm = 1}));
}

}  // namespace
}  // namespace veltrion
