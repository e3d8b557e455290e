#pragma once

#include "utils/enum_info.h"

#include <QString>
#include <QStringView>

namespace veltrion {

// How wires are labelled on drawings and lists.
enum class WireLabelMode { numbers, letters, custom };

template <>
struct EnumInfo<WireLabelMode> {
    static constexpr std::string_view typeName = "WireLabelMode";
    static constexpr std::array<std::string_view, 3> names{"numbers", "letters", "custom"};
};

// The generated label of the wire at a zero-based index: "A", "B", ... in
// letters mode (no wrap after "Z"), "1", "2", ... otherwise.
QString automaticWireLabel(int index, WireLabelMode mode);

// In custom mode the trimmed custom label when it is not empty; the
// automatic label in every other case.
QString effectiveWireLabelFromValue(int index, QStringView customLabel, WireLabelMode mode);

}  // namespace veltrion
