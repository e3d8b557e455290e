#pragma once

#include <limits>

namespace veltrion {

// The values that every length, offset and coordinate check must refuse.
inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

}  // namespace veltrion
