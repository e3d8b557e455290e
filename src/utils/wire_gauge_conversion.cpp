#include "utils/wire_gauge_conversion.h"

#include "utils/errors.h"

#include <algorithm>
#include <cmath>

namespace veltrion {
namespace {

constexpr double pi = 3.141592653589793;
// Diameter of AWG 36; each of the 39 steps from AWG 36 to AWG 0 grows the
// diameter by the 39th root of 92.
constexpr double awg36DiameterMm = 0.127;

}  // namespace

void requireAwgInRange(int awg) {
    if (awg < minimumAwg || awg > maximumAwg)
        throw ArgumentError(QStringLiteral("awg"), QStringLiteral("Must be between 0 and 40"), awg);
}

std::optional<double> effectiveCrossSectionMm2(int awg, bool useAwg, double crossSectionMm2) {
    double candidate = crossSectionMm2;
    if (useAwg) {
        if (awg < minimumAwg || awg > maximumAwg) return std::nullopt;
        candidate = awgAreaMm2(awg);
    }
    if (!std::isfinite(candidate) || !(candidate > 0)) return std::nullopt;
    return candidate;
}

double awgAreaMm2(int awg) {
    const double diameter = awg36DiameterMm * std::pow(92.0, (36 - awg) / 39.0);
    const double radius = diameter / 2;
    return pi * (radius * radius);
}

int mm2ToAwg(double areaMm2) {
    // Also catches not-a-number, which callers never pass, so that it can
    // never reach an integer conversion.
    if (!(areaMm2 > 0)) return 36;
    const double diameter = 2 * std::sqrt(areaMm2 / pi);
    const double gauge = 36 - 39 * std::log(diameter / awg36DiameterMm) / std::log(92.0);
    // Clamped as a double first: an infinite area gives an infinite gauge.
    const double clamped = std::clamp(std::round(gauge), double(minimumAwg), double(maximumAwg));
    return static_cast<int>(clamped);
}

}  // namespace veltrion
