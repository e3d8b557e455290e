/*
 * Supplies the fixed German texts and builds the German sentences that contain counts. The keyed
 * lookups are inherited unchanged, and the language handed to the base constructor directs them to
 * the German entries. The summaries send each count through pluralText and join the parts with
 * summarySeparator.
 */
#include "l10n/app_localizations_de.h"

#include "l10n/catalogue_data.h"

namespace veltrion {
// The two base arguments act separately: the name is passed to the plural functions, the enum
// value selects the table language. Another name does not switch the tables.
AppLocalizationsDe::AppLocalizationsDe(QString localeName)
    : AppLocalizations(std::move(localeName), CatalogueLanguage::german) {}

QString AppLocalizationsDe::actionSave() const { return QStringLiteral("Speichern"); }
QString AppLocalizationsDe::actionCancel() const { return QStringLiteral("Abbrechen"); }
QString AppLocalizationsDe::preferencesDialogTitle() const { return QStringLiteral("Einstellungen"); }
QString AppLocalizationsDe::languageSectionTitle() const { return QStringLiteral("Sprache"); }
QString AppLocalizationsDe::languageAutomatic() const { return QStringLiteral("Automatisch"); }
QString AppLocalizationsDe::languageAutomaticDescription() const {
    return QStringLiteral("Betriebssystem- oder Browsersprache verwenden.");
}
QString AppLocalizationsDe::languageGerman() const { return QStringLiteral("Deutsch"); }
QString AppLocalizationsDe::languageGermanDescription() const { return QStringLiteral("Deutsch verwenden."); }
QString AppLocalizationsDe::languageEnglish() const { return QStringLiteral("Englisch"); }
QString AppLocalizationsDe::languageEnglishDescription() const { return QStringLiteral("Englisch verwenden."); }

QString AppLocalizationsDe::drcEngineeringReviewRequired(const QString& explanation,
                                                         const QString& suffix) const {
    return QStringLiteral("Technische Prüfung erforderlich: ") + explanation + suffix;
}

QString AppLocalizationsDe::drcEngineeringReviewAcknowledged(const QString& explanation,
                                                             const QString& suffix) const {
    return QStringLiteral("Bestätigte technische Prüfung ist weiterhin aktiv: ") + explanation + suffix;
}

// Neither count has a zero form, so (1, 3) gives "1 Zuschnitt · 3 Leiter" and (0, 0) gives "0
// Zuschnitte · 0 Leiter".
QString AppLocalizationsDe::generatedCutSummary(int cutItems, int conductors) const {
    return pluralText(localeName(), cutItems, {}, u"1 Zuschnitt", u" Zuschnitte") + summarySeparator() +
           pluralText(localeName(), conductors, {}, u"1 Leiter", u" Leiter");
}

// Splices and shield connections have a worded zero form, conductors do not: (4, 0, 1) gives "4
// Leiter · keine Spleiße · 1 Schirmverbindung".
QString AppLocalizationsDe::generatedWiringSummary(int conductors, int splices, int shieldConnections) const {
    return pluralText(localeName(), conductors, {}, u"1 Leiter", u" Leiter") + summarySeparator() +
           pluralText(localeName(), splices, u"keine Spleiße", u"1 Spleiß", u" Spleiße") + summarySeparator() +
           pluralText(localeName(), shieldConnections, u"keine Schirmverbindungen", u"1 Schirmverbindung",
                     u" Schirmverbindungen");
}

QString AppLocalizationsDe::generatedCableMaterial(int coreCount, const QString& size, const QString& jacketColor,
                                                   const QString& shield) const {
    // pluralText would put the number first, but here it follows "Kabel, ", so only the form is
    // asked for. Without a zero form, 0 gives "Kabel, 0 Adern, ".
    const QString cores = pluralForm(localeName(), coreCount) == PluralForm::one
                              ? QStringLiteral("Kabel, 1 Ader, ")
                              : QStringLiteral("Kabel, ") + QString::number(coreCount) + QStringLiteral(" Adern, ");
    // Four cores with "0,75 mm²", "schwarz" and "geschirmt" give "Kabel, 4 Adern, 0,75 mm², Mantel
    // schwarz, geschirmt". An empty text does not remove its comma.
    return cores + size + QStringLiteral(", Mantel ") + jacketColor + QStringLiteral(", ") + shield;
}

}  // namespace veltrion
