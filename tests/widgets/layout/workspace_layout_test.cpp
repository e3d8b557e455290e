/*
 * Checks how the stored widths of two side columns are fitted into the available width. A table
 * pins exact results for single widths, and a sweep then checks the rule behind them over a whole
 * range.
 */
#include "widgets/layout/workspace_layout.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(PanelWidths, ColumnsGiveWayInTheirOrderAndTheStoredWidthsComeBack) {
    const WorkspacePanelPreferences defaults;
    const WorkspacePanelPreferences wide(200, false, 500, false);
    // The squeezed cases leave 256 for the drawing and the handles. At 800 that is 544 for the
    // columns, so navigation keeps 200 and properties get 344. At 600 it is 344: navigation falls
    // to 76 and properties take 268. At 300 only 44 is left, all for navigation.
    const struct {
        const char* name;
        WorkspacePanelPreferences preferences;
        double available;
        PanelWidths expected;
    } cases[] = {
        {"defaults", defaults, 1280, {76, 360}},
        {"room for both", wide, 1000, {200, 500}},
        {"properties give way first", wide, 800, {200, 344}},
        {"then the navigation, then the properties below 300", wide, 600, {76, 268}},
        {"last the navigation below 76", wide, 300, {44, 0}},
        {"wider again", wide, 1400, {200, 500}},
        {"navigation collapsed", WorkspacePanelPreferences(76, true, 360, false), 400, {60, 84}},
        {"both collapsed", WorkspacePanelPreferences(76, true, 360, true), 200, {0, 0}},
        {"properties collapsed, wide", WorkspacePanelPreferences(120, false, 360, true), 1000, {120, 0}},
        {"nothing available", defaults, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelWidths widths = panelWidths(c.preferences, c.available);
        EXPECT_DOUBLE_EQ(widths.navigation, c.expected.navigation);
        EXPECT_DOUBLE_EQ(widths.properties, c.expected.properties);
    }
}

TEST(PanelWidths, TheDrawingKeeps240WhileTheColumnsCanGiveWay) {
    const WorkspacePanelPreferences wide(280, false, 520, false);
    // The sweep ends at 304, before the columns run out of width to give; below that the 240 could
    // not hold.
    for (double available = 1200; available >= 300; available -= 7) {
        const PanelWidths widths = panelWidths(wide, available);
        const double handles = workspace_layout::navigationHandleWidth + workspace_layout::propertiesHandleWidth;
        EXPECT_GE(available - widths.navigation - widths.properties - handles, 240 - 1e-9) << available;
    }
}

}  // namespace
}  // namespace veltrion
