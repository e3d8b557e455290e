/*
 * Checks that copyWith on the drawing settings replaces the fields it is given, takes the others
 * from the object it is called on, and yields results that compare and hash by value.
 */
#include "models/drawing_presentation_settings.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(DrawingPresentationSettings, CopyChangesOnlyTheGivenFields) {
    const DrawingPresentationSettings defaults;
    EXPECT_EQ(defaults.wireLabelMode, WireLabelMode::numbers);
    EXPECT_TRUE(defaults.showDimensionLabels);
    EXPECT_FALSE(defaults.showStripTinningLengths);

    const auto letters = defaults.copyWith({.wireLabelMode = WireLabelMode::letters});
    EXPECT_EQ(letters, (DrawingPresentationSettings{.wireLabelMode = WireLabelMode::letters}));
    EXPECT_EQ(defaults.copyWith({.showDimensionLabels = false}),
              (DrawingPresentationSettings{.showDimensionLabels = false}));
    // Starting from letters rather than defaults shows that a copy inherits earlier changes: both
    // keeps the letters mode and adds the tinning flag.
    const auto both = letters.copyWith({.showStripTinningLengths = true});
    EXPECT_EQ(both.wireLabelMode, WireLabelMode::letters);
    EXPECT_TRUE(both.showStripTinningLengths);
    EXPECT_EQ(defaults.copyWith(), defaults);
    EXPECT_EQ(hashValue(defaults.copyWith()), hashValue(defaults));
    EXPECT_NE(both, letters);
}

}  // namespace
}  // namespace veltrion
