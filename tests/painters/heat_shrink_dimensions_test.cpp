#include "painters/heat_shrink_dimensions.h"

#include "painters/wire_group_visual_layout.h"
#include "rendering/drawing_rect.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

const QRectF body(250, 130, 500, 100);

HeatShrink cableSleeve(double lengthMm, double offsetMm) {
    return HeatShrink({.lengthMm = lengthMm, .offsetFromCableBodyMm = offsetMm});
}

TEST(CableHeatShrinkDimensions, OverlappingDimensionsTakeTheNextLaneUp) {
    const auto layouts = cableHeatShrinkDimensionLayouts(body, LengthDisplaySystem::metric,
                                                         {cableSleeve(10, 12), cableSleeve(10, 0)}, {}, 1000);
    ASSERT_EQ(layouts.size(), 2u);
    // Sorted by the sleeve's left edge: the sleeve at offset 0 comes first.
    EXPECT_EQ(layouts[0].start, QPointF(250, 124 - 44));
    EXPECT_EQ(layouts[0].end, QPointF(255, 124 - 44));
    EXPECT_EQ(layouts[1].start, QPointF(256, 124 - 62));
    EXPECT_EQ(layouts[1].value, 10);
    EXPECT_FALSE(layouts[1].startExtensionOrigin);
}

TEST(CableHeatShrinkDimensions, FarApartBothTakeTheFirstLane) {
    const auto layouts =
        cableHeatShrinkDimensionLayouts(body, LengthDisplaySystem::metric, {cableSleeve(25, 0)}, {cableSleeve(25, 0)}, 1000);
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0].lineY(), 80);
    EXPECT_EQ(layouts[1].lineY(), 80);
    EXPECT_EQ(layouts[1].start.x(), 737.5);
    EXPECT_TRUE(cableHeatShrinkDimensionLayouts(body, LengthDisplaySystem::metric, {cableSleeve(25, 0)}, {}, 0).empty());
}

TEST(CableHeatShrinkDimensions, TextShowsLengthAndSignedOffset) {
    const auto text = [](double offsetMm) {
        return cableHeatShrinkDimensionLayouts(body, LengthDisplaySystem::metric, {cableSleeve(25, offsetMm)}, {}, 1000)
            .front()
            .text;
    };
    EXPECT_EQ(text(5), QStringLiteral("Heat shrink 25 · offset +5"));
    EXPECT_EQ(text(0), QStringLiteral("Heat shrink 25 · offset 0"));
    EXPECT_EQ(text(-3), QStringLiteral("Heat shrink 25 · offset -3"));
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

TEST(CableShieldDimensionLane, StaysAboveTheBodyAndClearOfTheFirstBreakout) {
    const double separation = dimensionTextLaneSeparation("Shield 25", "Breakout 100");
    // A first wire lane far below the body: 22 above the body.
    EXPECT_EQ(cableShieldDimensionLaneY(body, "Shield 25", "Breakout 100", 400), 108);
    // A first wire lane near the top: its breakout label needs the room.
    EXPECT_DOUBLE_EQ(cableShieldDimensionLaneY(body, "Shield 25", "Breakout 100", 60), 60 + 22 - separation);
}

}  // namespace
}  // namespace veltrion
