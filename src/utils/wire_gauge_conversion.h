#pragma once

#include <optional>

namespace veltrion {

// Gauges run from 0 to 40 inclusive.
inline constexpr int minimumAwg = 0;
inline constexpr int maximumAwg = 40;

// Raises ArgumentError "awg", "Must be between 0 and 40" with the gauge
// unless it lies in 0 to 40.
void requireAwgInRange(int awg);

// The conductor area in mm² that the model works with: the stored area, or
// the area of the AWG gauge when the wire is sized by gauge. Nothing for a
// gauge outside 0 to 40 or an area that is not finite and positive.
std::optional<double> effectiveCrossSectionMm2(int awg, bool useAwg, double crossSectionMm2);

// The conductor area in mm² of an AWG gauge (0 to 40): π (d / 2)² with
// d = 0.127 mm × 92^((36 − gauge) / 39).
double awgAreaMm2(int awg);

// The nearest AWG gauge of an area, clamped to 0 to 40; 36 for an area of 0
// or less.
int mm2ToAwg(double areaMm2);

}  // namespace veltrion
