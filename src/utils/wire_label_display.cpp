#include "utils/wire_label_display.h"

#include "utils/text.h"

namespace veltrion {

QString automaticWireLabel(int index, WireLabelMode mode) {
    if (mode == WireLabelMode::letters) {
        // The character after "Z" follows on: the cable editor offers at
        // most 20 wires.
        const char32_t code = static_cast<char32_t>(65 + index);
        return QString::fromUcs4(&code, 1);
    }
    return QString::number(index + 1);
}

QString effectiveWireLabelFromValue(int index, QStringView customLabel, WireLabelMode mode) {
    if (mode == WireLabelMode::custom) {
        const QString label = trimmed(customLabel);
        if (!label.isEmpty()) return label;
    }
    return automaticWireLabel(index, mode);
}

}  // namespace veltrion
