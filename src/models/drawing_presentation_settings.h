#pragma once

#include "utils/wire_label_display.h"

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

// Absent values keep the current ones.
struct DrawingPresentationSettingsCopyOptions {
    std::optional<WireLabelMode> wireLabelMode{};
    std::optional<bool> showDimensionLabels{};
    std::optional<bool> showStripTinningLengths{};
};

// What the production drawing shows: how wires are labelled, whether
// dimension labels (and with them the units note of an exported drawing)
// and strip and tinning lengths appear.
struct DrawingPresentationSettings {
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
    bool showDimensionLabels = true;
    bool showStripTinningLengths = false;

    DrawingPresentationSettings copyWith(const DrawingPresentationSettingsCopyOptions& changes = {}) const;

    friend bool operator==(const DrawingPresentationSettings&,
                           const DrawingPresentationSettings&) = default;
};

std::size_t hashValue(const DrawingPresentationSettings& settings);

}  // namespace veltrion

template <>
struct std::hash<veltrion::DrawingPresentationSettings> {
    std::size_t operator()(const veltrion::DrawingPresentationSettings& settings) const {
        return veltrion::hashValue(settings);
    }
};
