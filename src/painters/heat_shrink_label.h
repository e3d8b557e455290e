#pragma once

#include "models/heat_shrink.h"
#include "models/wire_color.h"

#include <vector>

namespace veltrion {

// Shared by the sleeves over a cable end, one wire and a group of wires.
inline constexpr ArgbColor heatShrinkOutlineColor = 0xFF4B5358;
inline constexpr ArgbColor heatShrinkStripeGreen = 0xFF2F8A45;
inline constexpr ArgbColor heatShrinkStripeYellow = 0xFFF2CF2F;
inline constexpr ArgbColor heatShrinkDarkLabelText = 0xFF202428;

// The sleeve colour; green-yellow sleeves are painted with stripes instead
// and transparent ones are translucent.
ArgbColor heatShrinkSleeveColor(HeatShrinkColor color);

// Dark or white, whichever contrasts more with the sleeve (dark on a tie);
// always dark on transparent and green-yellow sleeves.
ArgbColor heatShrinkLabelTextColor(HeatShrinkColor color);

// One band of the green-yellow pattern along a length.
struct StripeInterval {
    double start = 0;
    double end = 0;
    ArgbColor color = 0;

    friend bool operator==(const StripeInterval&, const StripeInterval&) = default;
};

// Bands of 8 from 0, green first, alternating with yellow; the last may be
// shorter. Empty for a length that is not finite or not positive.
std::vector<StripeInterval> heatShrinkGreenYellowStripeIntervals(double length);

}  // namespace veltrion
