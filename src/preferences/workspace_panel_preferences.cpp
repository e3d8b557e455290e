/*
 * Builds, changes and repairs the value that holds the widths and collapsed flags of the two side
 * columns. Construction and copyWith take widths as given; only normalized brings them into range,
 * so callers with unchecked numbers need to call it and use the value it returns.
 */
#include "preferences/workspace_panel_preferences.h"

#include <algorithm>
#include <cmath>

namespace veltrion {

WorkspacePanelPreferences::WorkspacePanelPreferences(double navigationWidth, bool navigationCollapsed,
                                                     double propertiesWidth, bool propertiesCollapsed)
    : navigationWidth_(navigationWidth),
      navigationCollapsed_(navigationCollapsed),
      propertiesWidth_(propertiesWidth),
      propertiesCollapsed_(propertiesCollapsed) {}

WorkspacePanelPreferences WorkspacePanelPreferences::normalized() const {
    return WorkspacePanelPreferences(
        validWidth(navigationWidth_, defaultNavigationWidth, minNavigationWidth, maxNavigationWidth),
        navigationCollapsed_,
        validWidth(propertiesWidth_, defaultPropertiesWidth, minPropertiesWidth, maxPropertiesWidth),
        propertiesCollapsed_);
}

WorkspacePanelPreferences WorkspacePanelPreferences::copyWith(const WorkspacePanelPreferencesChanges& changes) const {
    // An empty optional keeps the current value, while a present false or 0 replaces it.
    return WorkspacePanelPreferences(changes.navigationWidth.value_or(navigationWidth_),
                                     changes.navigationCollapsed.value_or(navigationCollapsed_),
                                     changes.propertiesWidth.value_or(propertiesWidth_),
                                     changes.propertiesCollapsed.value_or(propertiesCollapsed_));
}

double WorkspacePanelPreferences::validWidth(double value, double fallback, double minimum, double maximum) {
    // This test must come before the clamp: NaN compares false with both limits and would pass
    // through it unchanged. Infinity also takes the fallback, not the nearest limit. For the
    // navigation width, 500 becomes 280 but infinity becomes 76.
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, minimum, maximum);
}

}  // namespace veltrion
