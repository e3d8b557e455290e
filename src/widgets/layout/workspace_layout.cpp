/*
 * Fits the two side columns into the available width while reserving a minimum for the drawing
 * between them. Stored widths are only read; the reduced ones are returned.
 */
#include "widgets/layout/workspace_layout.h"

#include <algorithm>

namespace veltrion {

double propertiesHandleWidth(bool propertiesCollapsed) {
    return propertiesCollapsed ? workspace_layout::collapsedPropertiesHandleWidth
                               : workspace_layout::propertiesHandleWidth;
}

PanelWidths panelWidths(const WorkspacePanelPreferences& preferences, double availableWidth) {
    using namespace workspace_layout;
    const bool navigationCollapsed = preferences.navigationCollapsed();
    const bool propertiesCollapsed = preferences.propertiesCollapsed();
    double navigation = navigationCollapsed ? collapsedNavigationWidth : preferences.navigationWidth();
    double properties = propertiesCollapsed ? collapsedPropertiesWidth : preferences.propertiesWidth();

    // The qualified name picks the function, as the using directive also brings in a constant
    // called propertiesHandleWidth.
    const double room = std::max(
        0.0, availableWidth - minDrawingWidth - (veltrion::propertiesHandleWidth(propertiesCollapsed) + navigationHandleWidth));
    double overflow = std::max(0.0, navigation + properties - room);

    // Each step gives way by at most what the column has above its bound
    // (never a negative amount, which would widen a column).
    const auto giveWay = [&overflow](double& width, double bound) {
        // With a width of 300, a bound of 250 and an overflow of 80, the column gives 50 and 30
        // remain for the next step.
        const double step = std::max(0.0, std::min(overflow, width - bound));
        width -= step;
        overflow -= step;
    };
    if (!propertiesCollapsed && overflow > 0) giveWay(properties, propertiesWidthBeforeNavigationShrinks);
    if (!navigationCollapsed && overflow > 0) giveWay(navigation, navigationWidthBeforePropertiesShrink);
    // From here on the collapsed state no longer protects a column; properties may vanish before
    // navigation shrinks further.
    if (overflow > 0) giveWay(properties, 0);
    if (overflow > 0) navigation = std::max(0.0, navigation - overflow);
    return {navigation, properties};
}

}  // namespace veltrion
