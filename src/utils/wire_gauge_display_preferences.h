#pragma once

#include "utils/enum_info.h"

namespace veltrion {

// Conductor sizes shown as mm² or as AWG. Only the display changes: stored
// sizes are never converted.
enum class WireGaugeDisplaySystem { metric, awg };

template <>
struct EnumInfo<WireGaugeDisplaySystem> {
    static constexpr std::string_view typeName = "WireGaugeDisplaySystem";
    static constexpr std::array<std::string_view, 2> names{"metric", "awg"};
};

}  // namespace veltrion
