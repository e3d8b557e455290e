#pragma once

#include "utils/length_display_preferences.h"
#include "utils/wire_gauge_display_preferences.h"

#include <QString>

namespace veltrion {

class AppLocalizations;
class BomItem;
class CableProject;
class CutItem;

// The description users read of a parts-list line or a cut item, rebuilt
// from the project objects the item names so that colours, sizes and
// lengths follow the language and the display systems. When the named
// object is gone, or the kind has no rule of its own, the item's stored
// English description is shown. Panels and documents share it, so one item
// reads the same everywhere. The fixed phrases are English with an English
// catalogue and German with any other. Holds only the catalogue, which must
// outlive it.
class GeneratedDescriptionFormatter {
public:
    explicit GeneratedDescriptionFormatter(const AppLocalizations& localizations)
        : localizations_(&localizations) {}

    QString bomItem(const BomItem& item, const CableProject& project, WireGaugeDisplaySystem gaugeSystem,
                    LengthDisplaySystem lengthSystem) const;
    QString cutItem(const CutItem& item, const CableProject& project) const;

private:
    const AppLocalizations* localizations_;
};

// The catalogue's text of an English enumeration label: in English the text
// unchanged; otherwise the section text of its technical key, then the enum
// text, with the text itself as fallback.
QString generatedEnumText(const AppLocalizations& localizations, const QString& text);

}  // namespace veltrion
