#pragma once

#include <optional>

namespace veltrion {

struct WorkspacePanelPreferencesChanges {
    std::optional<double> navigationWidth{};
    std::optional<bool> navigationCollapsed{};
    std::optional<double> propertiesWidth{};
    std::optional<bool> propertiesCollapsed{};
};

// The widths (logical pixels) and collapsed states of the workspace's
// navigation and properties columns. An immutable value.
class WorkspacePanelPreferences {
public:
    static constexpr double defaultNavigationWidth = 76;
    static constexpr double minNavigationWidth = 76;
    static constexpr double maxNavigationWidth = 280;
    static constexpr double defaultPropertiesWidth = 360;
    static constexpr double minPropertiesWidth = 300;
    static constexpr double maxPropertiesWidth = 520;

    WorkspacePanelPreferences() = default;
    WorkspacePanelPreferences(double navigationWidth, bool navigationCollapsed, double propertiesWidth,
                              bool propertiesCollapsed);

    double navigationWidth() const { return navigationWidth_; }
    bool navigationCollapsed() const { return navigationCollapsed_; }
    double propertiesWidth() const { return propertiesWidth_; }
    bool propertiesCollapsed() const { return propertiesCollapsed_; }

    // Both widths made valid (validWidth with their fallbacks and ranges);
    // the collapsed flags kept.
    WorkspacePanelPreferences normalized() const;
    WorkspacePanelPreferences copyWith(const WorkspacePanelPreferencesChanges& changes) const;

    // The fallback for an infinite or NaN value, else the value clamped to
    // [minimum, maximum].
    static double validWidth(double value, double fallback, double minimum, double maximum);

    friend bool operator==(const WorkspacePanelPreferences&, const WorkspacePanelPreferences&) = default;

private:
    double navigationWidth_ = defaultNavigationWidth;
    bool navigationCollapsed_ = false;
    double propertiesWidth_ = defaultPropertiesWidth;
    bool propertiesCollapsed_ = false;
};

}  // namespace veltrion
