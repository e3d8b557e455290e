/*
 * Checks which label a wire shows. An automatic label comes from the zero-based index and the
 * mode; a custom text replaces it only in custom mode and only when something is left after
 * trimming. The last test runs the same rule through a real wire.
 */
#include "utils/wire_label_display.h"

#include "models/wire.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(WireLabelDisplay, AutomaticLabels) {
    EXPECT_EQ(automaticWireLabel(0, WireLabelMode::letters), QStringLiteral("A"));
    EXPECT_EQ(automaticWireLabel(25, WireLabelMode::letters), QStringLiteral("Z"));
    // Letters count on from 'A' by character code without wrapping, so index 26 gives the
    // character after 'Z'.
    EXPECT_EQ(automaticWireLabel(26, WireLabelMode::letters), QStringLiteral("["));
    EXPECT_EQ(automaticWireLabel(0, WireLabelMode::numbers), QStringLiteral("1"));
    EXPECT_EQ(automaticWireLabel(19, WireLabelMode::custom), QStringLiteral("20"));
}

TEST(WireLabelDisplay, CustomLabelsOnlyInCustomMode) {
    EXPECT_EQ(effectiveWireLabelFromValue(0, u"  L1 ", WireLabelMode::custom), QStringLiteral("L1"));
    // Blank text counts as no label and falls back on the number, index 0 giving "1".
    EXPECT_EQ(effectiveWireLabelFromValue(0, u" \t ", WireLabelMode::custom), QStringLiteral("1"));
    EXPECT_EQ(effectiveWireLabelFromValue(2, u"L1", WireLabelMode::letters), QStringLiteral("C"));
    EXPECT_EQ(effectiveWireLabelFromValue(2, u"L1", WireLabelMode::numbers), QStringLiteral("3"));

    Wire wire(basicWireColor(u"Red"), 15, 15, 80, 80, {.customLabel = QStringLiteral(" PE ")});
    EXPECT_EQ(effectiveWireLabel(4, wire, WireLabelMode::custom), QStringLiteral("PE"));
    EXPECT_EQ(effectiveWireLabel(4, wire, WireLabelMode::numbers), QStringLiteral("5"));
    // Trimming affects the label shown; the stored text keeps its spaces.
    EXPECT_EQ(wire.customLabel, QStringLiteral(" PE "));
}

}  // namespace
}  // namespace veltrion
