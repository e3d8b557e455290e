#include "painters/heat_shrink_label.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

TEST(HeatShrinkColors, LabelTextContrastsWithTheSleeve) {
    constexpr ArgbColor dark = 0xFF202428;
    constexpr ArgbColor white = 0xFFFFFFFF;
    const std::pair<HeatShrinkColor, ArgbColor> expected[] = {
        {HeatShrinkColor::blue, dark},         {HeatShrinkColor::black, white},
        {HeatShrinkColor::brown, white},       {HeatShrinkColor::yellow, dark},
        {HeatShrinkColor::grey, dark},         {HeatShrinkColor::red, dark},
        {HeatShrinkColor::green, dark},        {HeatShrinkColor::greenYellow, dark},
        {HeatShrinkColor::orange, dark},       {HeatShrinkColor::transparent, dark},
        {HeatShrinkColor::violet, white},      {HeatShrinkColor::white, dark},
        {HeatShrinkColor::pink, dark},
    };
    for (const auto& [color, text] : expected) {
        EXPECT_EQ(heatShrinkLabelTextColor(color), text) << enumName(color).toStdString();
    }
    EXPECT_EQ(heatShrinkSleeveColor(HeatShrinkColor::blue), 0xFF2878C8u);
    EXPECT_EQ(heatShrinkSleeveColor(HeatShrinkColor::transparent), 0x88E3E9ECu);
    EXPECT_EQ(heatShrinkSleeveColor(HeatShrinkColor::pink), 0xFFE68AAAu);
}

TEST(HeatShrinkStripes, BandsOfEightStartingGreen) {
    constexpr ArgbColor green = 0xFF2F8A45;
    constexpr ArgbColor yellow = 0xFFF2CF2F;
    EXPECT_EQ(heatShrinkGreenYellowStripeIntervals(20),
              (std::vector<StripeInterval>{{0, 8, green}, {8, 16, yellow}, {16, 20, green}}));
    EXPECT_EQ(heatShrinkGreenYellowStripeIntervals(16), (std::vector<StripeInterval>{{0, 8, green}, {8, 16, yellow}}));
    EXPECT_EQ(heatShrinkGreenYellowStripeIntervals(0.5), (std::vector<StripeInterval>{{0, 0.5, green}}));
    for (const double length : {0.0, -3.0, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(heatShrinkGreenYellowStripeIntervals(length).empty()) << length;
    }
}

}  // namespace
}  // namespace veltrion
