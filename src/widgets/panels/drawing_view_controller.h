#pragma once

#include "utils/enum_info.h"

#include <QString>

#include <optional>

namespace veltrion {

enum class DrawingViewMode { longitudinal, crossSection };

template <>
struct EnumInfo<DrawingViewMode> {
    static constexpr std::string_view typeName = "DrawingViewMode";
    static constexpr std::array<std::string_view, 2> names{"longitudinal", "crossSection"};
};

// What the drawing panel shows: written by the panel, read by the PNG
// export. A plain mutable object without notifications, created once by
// the main page.
struct DrawingViewController {
    DrawingViewMode viewMode = DrawingViewMode::longitudinal;
    // The cable run whose cross-section the panel shows or would show (its
    // resolved run, also while the longitudinal view is shown); none while
    // the project has no cable run.
    std::optional<QString> crossSectionCableRunId{};
};

}  // namespace veltrion
