#pragma once

#include "utils/enum_info.h"

namespace veltrion {

// The sheet of the drawing page: A3 landscape (a new project's sheet) or A4 portrait.
enum class ProfessionalSheetFormat { a3Landscape, a4Portrait };

template <>
struct EnumInfo<ProfessionalSheetFormat> {
    static constexpr std::string_view typeName = "ProfessionalSheetFormat";
    static constexpr std::array<std::string_view, 2> names{"a3Landscape", "a4Portrait"};
};

}  // namespace veltrion
