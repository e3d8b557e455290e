#pragma once

#include "utils/enum_info.h"

namespace veltrion {

// The dimensions of the title block on screen and in the PDF; a new project uses medium.
enum class TitleBlockSize { small, medium, large };

template <>
struct EnumInfo<TitleBlockSize> {
    static constexpr std::string_view typeName = "TitleBlockSize";
    static constexpr std::array<std::string_view, 3> names{"small", "medium", "large"};
};

}  // namespace veltrion
