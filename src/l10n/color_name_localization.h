#pragma once

#include <QString>
#include <QStringView>

namespace veltrion {

class AppLocalizations;
class WireColor;
enum class HeatShrinkColor;

// The name of a wire colour in the catalogue's language. Names that the
// built-in palettes (DIN 47100 and the basic colours) know are translated,
// whatever colour values were stored with them (a file may hold its own):
// when every part of the name split at "/" is, trimmed and in any case, a
// colour word of the palettes, each part is translated and the parts are
// joined with " / " ("White/Green" gives "Weiß / Grün"). Any other name is
// kept as stored in every language.
QString localizedWireColorName(const AppLocalizations& localizations, const WireColor& color);

// One colour word: generatedTechnicalEnum of the word in lower case, with
// the word itself as fallback.
QString localizedColorPart(const AppLocalizations& localizations, QStringView part);

// The name of a heat-shrink colour in the catalogue's language, with the
// English name ("Green / Yellow") as fallback.
QString localizedHeatShrinkColorName(const AppLocalizations& localizations, HeatShrinkColor color);

}  // namespace veltrion
