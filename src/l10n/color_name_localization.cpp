#include "l10n/color_name_localization.h"

#include "l10n/app_localizations.h"
#include "models/heat_shrink.h"
#include "models/wire_color.h"
#include "utils/enum_info.h"
#include "utils/text.h"

#include <unordered_set>

namespace veltrion {
namespace {

bool isPaletteColor(const WireColor& color) {
    static const std::unordered_set<WireColor> palette = [] {
        std::unordered_set<WireColor> colors(din47100WireColors().begin(), din47100WireColors().end());
        colors.insert(basicWireColors().begin(), basicWireColors().end());
        return colors;
    }();
    return palette.contains(color);
}

}  // namespace

QString localizedColorPart(const AppLocalizations& localizations, QStringView part) {
    return localizations.generatedTechnicalEnum(toLowerCase(part), part.toString());
}

QString localizedWireColorName(const AppLocalizations& localizations, const WireColor& color) {
    if (!isPaletteColor(color)) return color.name();
    QString result;
    const QList<QStringView> parts = QStringView(color.name()).split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) result += QStringLiteral(" / ");
        result += localizedColorPart(localizations, trimmedView(parts[i]));
    }
    return result;
}

QString localizedHeatShrinkColorName(const AppLocalizations& localizations, HeatShrinkColor color) {
    return localizations.generatedTechnicalEnum(enumName(color), heatShrinkColorEnglishName(color));
}

}  // namespace veltrion
