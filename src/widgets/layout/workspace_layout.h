#pragma once

#include "preferences/workspace_panel_preferences.h"

namespace veltrion {

// The workspace's fixed widths, in logical pixels.
namespace workspace_layout {
inline constexpr double collapsedNavigationWidth = 60;
inline constexpr double collapsedPropertiesWidth = 0;
inline constexpr double minDrawingWidth = 240;
inline constexpr double navigationHandleWidth = 8;
inline constexpr double propertiesHandleWidth = 8;
// The collapsed properties handle holds the expand button.
inline constexpr double collapsedPropertiesHandleWidth = 36;
// The properties column gives way down to this before the navigation
// column shrinks, and the navigation column down to its own smallest width
// before the properties column shrinks further.
inline constexpr double propertiesWidthBeforeNavigationShrinks = 300;
inline constexpr double navigationWidthBeforePropertiesShrink = 76;
}  // namespace workspace_layout

// The widths the two columns are shown with.
struct PanelWidths {
    double navigation = 0;
    double properties = 0;

    friend bool operator==(const PanelWidths&, const PanelWidths&) = default;
};

// The width of the properties handle: wider while collapsed.
double propertiesHandleWidth(bool propertiesCollapsed);

// The shown column widths for the width below the header. When the window
// is too narrow for the stored widths, the properties column gives way
// first down to 300, then the navigation column down to 76, then the
// properties column down to 0 and last the navigation column down to 0, so
// that the drawing keeps 240 as long as the columns can give way. The
// preferences stay as they are: a wider window brings them back.
PanelWidths panelWidths(const WorkspacePanelPreferences& preferences, double availableWidth);

}  // namespace veltrion
