#include "l10n/color_name_localization.h"

#include "l10n/app_localizations.h"
#include "models/heat_shrink.h"
#include "models/wire_color.h"
#include "utils/enum_info.h"
#include "utils/text.h"

#include <QList>

#include <algorithm>
#include <unordered_set>

namespace veltrion {
namespace {

// The parts of a colour name split at "/", each trimmed.
QList<QStringView> nameParts(const QString& name) {
    QList<QStringView> parts = QStringView(name).split(u'/');
    for (QStringView& part : parts) part = trimmedView(part);
    return parts;
}

// Whether every part of the name is a colour word of the built-in palettes
// (in any case): a name the palettes know, whatever colour values a file
// stored with it.
bool isPaletteColorName(const QString& name) {
    static const std::unordered_set<QString> words = [] {
        std::unordered_set<QString> known;
        for (const auto* palette : {&din47100WireColors(), &basicWireColors()})
            for (const WireColor& color : *palette)
                for (const QStringView part : nameParts(color.name())) known.insert(toLowerCase(part));
        return known;
    }();
    const QList<QStringView> parts = nameParts(name);
    return std::all_of(parts.begin(), parts.end(),
                       [](QStringView part) { return words.contains(toLowerCase(part)); });
}

}  // namespace

QString localizedColorPart(const AppLocalizations& localizations, QStringView part) {
    return localizations.generatedTechnicalEnum(toLowerCase(part), part.toString());
}

QString localizedWireColorName(const AppLocalizations& localizations, const WireColor& color) {
    if (!isPaletteColorName(color.name())) return color.name();
    QString result;
    const QList<QStringView> parts = nameParts(color.name());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) result += QStringLiteral(" / ");
        result += localizedColorPart(localizations, parts[i]);
    }
    return result;
}

QString localizedHeatShrinkColorName(const AppLocalizations& localizations, HeatShrinkColor color) {
    return localizations.generatedTechnicalEnum(enumName(color), heatShrinkColorEnglishName(color));
}

}  // namespace veltrion
