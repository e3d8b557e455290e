/*
 * Copies the drawing's display settings with selected changes and hashes them over the three
 * fields that equality compares.
 */
#include "models/drawing_presentation_settings.h"

#include "utils/hashing.h"

namespace veltrion {

DrawingPresentationSettings DrawingPresentationSettings::copyWith(
    const DrawingPresentationSettingsCopyOptions& changes) const {
    // value_or looks at presence, not at the value: a given false switches a label off, while an
    // absent member keeps the current setting.
    return {
        .wireLabelMode = changes.wireLabelMode.value_or(wireLabelMode),
        .showDimensionLabels = changes.showDimensionLabels.value_or(showDimensionLabels),
        .showStripTinningLengths = changes.showStripTinningLengths.value_or(showStripTinningLengths),
    };
}

std::size_t hashValue(const DrawingPresentationSettings& settings) {
    return hashFields(static_cast<int>(settings.wireLabelMode), settings.showDimensionLabels,
                      settings.showStripTinningLengths);
}

}  // namespace veltrion
