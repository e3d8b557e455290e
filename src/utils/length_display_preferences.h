#pragma once

#include "utils/enum_info.h"

namespace veltrion {

// Lengths shown and typed in millimetres or in inches. Only the display
// changes: stored lengths stay in millimetres.
enum class LengthDisplaySystem { metric, imperial };

template <>
struct EnumInfo<LengthDisplaySystem> {
    static constexpr std::string_view typeName = "LengthDisplaySystem";
    static constexpr std::array<std::string_view, 2> names{"metric", "imperial"};
};

}  // namespace veltrion
