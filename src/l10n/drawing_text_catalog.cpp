/*
 * Supplies the words painters put on sheets, with one rule for a missing catalogue: the caller's
 * English fallback is used. titleBlockLabel and dimension go through text, which tests the
 * pointer, so they need no test of their own; unitsNote bypasses text and therefore makes the same
 * test itself. drawingUnitsNote turns the two display systems into unit texts and hands them to
 * unitsNote.
 */
#include "l10n/drawing_text_catalog.h"

#include "l10n/app_localizations.h"

namespace veltrion {

const DrawingTextCatalog& DrawingTextCatalog::none() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const DrawingTextCatalog catalog;
    return catalog;
}

DrawingTextCatalog DrawingTextCatalog::fromLocalizations(std::shared_ptr<const AppLocalizations> localizations) {
    return DrawingTextCatalog(std::move(localizations));
}

QString DrawingTextCatalog::text(QStringView key, const QString& fallback) const {
    return localizations_ ? localizations_->drawingText(key, fallback) : fallback;
}

QString DrawingTextCatalog::titleBlockLabel(QStringView fieldKey, const QString& fallback) const {
    QString key = QStringLiteral("title_block_");
    key.append(fieldKey);
    return text(key, fallback);
}

QString DrawingTextCatalog::dimension(QStringView key, const QString& fallback, const QString& valueText) const {
    return text(key, fallback) + u' ' + valueText;
}

QString DrawingTextCatalog::unitsNote(const QString& lengthUnit, const QString& gaugeUnit) const {
    // Built here rather than through the drawing texts: only the sentence
    // differs between the languages, never the units.
    const bool english = !localizations_ || isEnglish(*localizations_);
    const QString sentence = english ? QStringLiteral("All dimensions in ") : QString::fromUtf8("Alle Maße in ");
    return sentence + lengthUnit + u'/' + gaugeUnit;
}

QString drawingUnitsNote(LengthDisplaySystem lengthSystem, const DrawingTextCatalog& catalog,
                         WireGaugeDisplaySystem gaugeSystem) {
    // The two systems are chosen independently: inch lengths with metric gauges give "All
    // dimensions in inch/mm²".
    const QString length = lengthSystem == LengthDisplaySystem::metric ? QStringLiteral("mm") : QStringLiteral("inch");
    const QString gauge = gaugeSystem == WireGaugeDisplaySystem::metric ? QString::fromUtf8("mm²") : QStringLiteral("AWG");
    return catalog.unitsNote(length, gauge);
}

}  // namespace veltrion
