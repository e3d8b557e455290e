/*
 * Checks that panel widths are brought into their ranges, that non-finite widths fall back to a
 * given value, and that copyWith() leaves the fields it is not given alone.
 */
#include "preferences/workspace_panel_preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veltrion {
namespace {

TEST(WorkspacePanelPreferencesTest, ValidWidthClampsAndReplacesNonFiniteValues) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        double expected;
    };
    // The fallback 90 differs from both bounds, 76 and 280, so the infinities are seen to be
    // replaced and not clamped. The bounds themselves are allowed values.
    const Case cases[] = {{100, 100}, {20, 76}, {500, 280}, {76, 76}, {280, 280},
                          {std::nan(""), 90}, {inf, 90}, {-inf, 90}};
    for (const Case& c : cases)
        EXPECT_EQ(WorkspacePanelPreferences::validWidth(c.value, 90, 76, 280), c.expected) << c.value;
}

TEST(WorkspacePanelPreferencesTest, NormalizedCorrectsBothWidthsAndKeepsTheFlags) {
    const WorkspacePanelPreferences defaults;
    EXPECT_EQ(defaults, WorkspacePanelPreferences(76, false, 360, false));
    const WorkspacePanelPreferences value(500, true, 10, true);
    // Each width has its own range: 500 drops to 280 for the navigation, and 10 rises to 300 for
    // the properties. A navigation width that is not a number becomes the default 76, as the next
    // check shows.
    EXPECT_EQ(value.normalized(), WorkspacePanelPreferences(280, true, 300, true));
    EXPECT_EQ(WorkspacePanelPreferences(std::nan(""), false, 600, false).normalized(),
              WorkspacePanelPreferences(76, false, 520, false));
}

TEST(WorkspacePanelPreferencesTest, CopyWithChangesOnlyTheGivenFields) {
    const WorkspacePanelPreferences value(100, false, 400, true);
    EXPECT_EQ(value.copyWith({.navigationCollapsed = true}), WorkspacePanelPreferences(100, true, 400, true));
    EXPECT_EQ(value.copyWith({.propertiesWidth = 310}), WorkspacePanelPreferences(100, false, 310, true));
    EXPECT_EQ(value.copyWith({}), value);
}

}  // namespace
}  // namespace veltrion
