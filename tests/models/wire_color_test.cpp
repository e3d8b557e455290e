/*
 * Pins the colour palettes by size, position and exact ARGB values, and checks what makes two wire
 * colours equal. DIN 47100 entries are read by index and basic ones by name, so moving a checked
 * DIN 47100 entry fails here even when the palette still holds all its colours.
 */
#include "models/wire_color.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(WireColor, PalettesHoldTheirEntriesInOrder) {
    ASSERT_EQ(basicWireColors().size(), 11u);
    ASSERT_EQ(din47100WireColors().size(), 44u);
    ASSERT_EQ(selectableWireColors().size(), 45u);
    EXPECT_EQ(selectableWireColors().front().name(), QStringLiteral("White"));
    EXPECT_EQ(selectableWireColors().back(),
              WireColor(QStringLiteral("Green / Yellow"), {0xFF008000, 0xFFFFFF00}));
    EXPECT_EQ(din47100WireColors()[10], WireColor(QStringLiteral("Grey/Pink"), {0xFF808080, 0xFFE91E63}));
    EXPECT_EQ(din47100WireColors()[43], WireColor(QStringLiteral("Red/Black"), {0xFFF44336, 0xFF000000}));
    // The single brown and the brown part of two-colour entries differ.
    EXPECT_EQ(din47100WireColors()[1].colors(), std::vector<ArgbColor>{0xFFA52A2A});
    EXPECT_EQ(din47100WireColors()[13].name(), QStringLiteral("Brown/Green"));
    EXPECT_EQ(din47100WireColors()[13].colors().front(), 0xFF795548u);
    // Shared names: some entries equal the basic palette's, others not.
    EXPECT_EQ(din47100WireColors()[0], basicWireColor(u"White"));
    EXPECT_EQ(din47100WireColors()[8], basicWireColor(u"Black"));
    EXPECT_NE(din47100WireColors()[2], basicWireColor(u"Green"));
    EXPECT_NE(din47100WireColors()[9], basicWireColor(u"Violet"));
}

TEST(WireColor, ComparesNameAndValuesInOrder) {
    const WireColor fromFile(QStringLiteral("Grey/Pink"), {0xFF808080, 0xFFE91E63});
    EXPECT_EQ(fromFile, din47100WireColors()[10]);
    // Equal colours must hash alike, since a hash lookup would otherwise miss a colour built from
    // the same name and values.
    EXPECT_EQ(hashValue(fromFile), hashValue(din47100WireColors()[10]));
    // The order of the values counts: grey then pink is not pink then grey, whatever the shared
    // name says.
    EXPECT_NE(WireColor(QStringLiteral("Grey/Pink"), {0xFFE91E63, 0xFF808080}), fromFile);
    EXPECT_NE(WireColor(QStringLiteral("Red"), {0xFFFF0000}), WireColor(QStringLiteral("Red"), {0xFFF44336}));
}

}  // namespace
}  // namespace veltrion
