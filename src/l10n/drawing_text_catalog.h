#pragma once

#include "utils/length_display_preferences.h"
#include "utils/wire_gauge_display_preferences.h"

#include <QString>
#include <QStringView>

#include <memory>

namespace veltrion {

class AppLocalizations;

// The words of drawings, cross-sections and title blocks for painters and
// exports: the drawing texts of the wrapped catalogue, or the callers'
// English fallbacks when it wraps none, so that a painter draws without a
// catalogue and the same painter draws German or English sheets. Immutable.
class DrawingTextCatalog {
public:
    // Without a catalogue: every text is the caller's fallback.
    DrawingTextCatalog() = default;

    // The constant catalogue without localisations that callers use as their default.
    static const DrawingTextCatalog& none();

    static DrawingTextCatalog fromLocalizations(std::shared_ptr<const AppLocalizations> localizations);

    // The wrapped catalogue, or nullptr.
    const std::shared_ptr<const AppLocalizations>& localizations() const { return localizations_; }

    // The catalogue's drawing text of the key (its English text in an
    // English catalogue, also where the fallback differs), or the fallback
    // without a catalogue or for a key it does not hold.
    QString text(QStringView key, const QString& fallback) const;

    // text of "title_block_" followed by the field key ("drawnBy").
    QString titleBlockLabel(QStringView fieldKey, const QString& fallback) const;

    // text of the key, a blank and the value text ("Shield 25").
    QString dimension(QStringView key, const QString& fallback, const QString& valueText) const;

    // "All dimensions in <length>/<gauge>", or "Alle Maße in <length>/<gauge>"
    // when the wrapped catalogue is not an English one. The unit texts are the
    // same in both languages.
    QString unitsNote(const QString& lengthUnit, const QString& gaugeUnit) const;

private:
    explicit DrawingTextCatalog(std::shared_ptr<const AppLocalizations> localizations)
        : localizations_(std::move(localizations)) {}

    std::shared_ptr<const AppLocalizations> localizations_;
};

// The units note of a sheet: unitsNote with "mm" or "inch" and "mm²" or "AWG".
QString drawingUnitsNote(LengthDisplaySystem lengthSystem, const DrawingTextCatalog& catalog,
                         WireGaugeDisplaySystem gaugeSystem);

}  // namespace veltrion
