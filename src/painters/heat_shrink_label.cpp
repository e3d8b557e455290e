#include "painters/heat_shrink_label.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace veltrion {

namespace {

constexpr std::array<ArgbColor, 13> sleeveColors{
    0xFF2878C8,  // blue
    0xFF202428,  // black
    0xFF795548,  // brown
    0xFFF2CF2F,  // yellow
    0xFF8A949A,  // grey
    0xFFD8483E,  // red
    0xFF3B8D52,  // green
    0xFF78A83B,  // greenYellow
    0xFFF28C28,  // orange
    0x88E3E9EC,  // transparent
    0xFF7651A8,  // violet
    0xFFF7F7F2,  // white
    0xFFE68AAA,  // pink
};
static_assert(sleeveColors.size() == enumCount<HeatShrinkColor>());

constexpr double stripeWidth = 8;

// WCAG 2.0 relative luminance; alpha is ignored.
double relativeLuminance(ArgbColor color) {
    const auto linear = [](unsigned channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear((color >> 16) & 0xFF) + 0.7152 * linear((color >> 8) & 0xFF) +
           0.0722 * linear(color & 0xFF);
}

}  // namespace

ArgbColor heatShrinkSleeveColor(HeatShrinkColor color) {
    return sleeveColors.at(static_cast<std::size_t>(color));
}

ArgbColor heatShrinkLabelTextColor(HeatShrinkColor color) {
    if (color == HeatShrinkColor::transparent || color == HeatShrinkColor::greenYellow) {
        return heatShrinkDarkLabelText;
    }
    const double luminance = relativeLuminance(heatShrinkSleeveColor(color));
    const double contrastWithBlack = (luminance + 0.05) / 0.05;
    const double contrastWithWhite = 1.05 / (luminance + 0.05);
    return contrastWithBlack >= contrastWithWhite ? heatShrinkDarkLabelText : ArgbColor{0xFFFFFFFF};
}

std::vector<StripeInterval> heatShrinkGreenYellowStripeIntervals(double length) {
    std::vector<StripeInterval> intervals;
    if (!std::isfinite(length) || !(length > 0)) return intervals;
    bool green = true;
    for (double start = 0; start < length; start += stripeWidth) {
        intervals.push_back({start, std::min(start + stripeWidth, length),
                             green ? heatShrinkStripeGreen : heatShrinkStripeYellow});
        green = !green;
    }
    return intervals;
}

}  // namespace veltrion
