/*
 * Supplies the fixed English texts and builds the English sentences that contain counts. Six keyed
 * lookups are overridden to hand back the caller's text, while the remaining ones still go through
 * the base class and its English entries. Counts take the same path as in the German catalogue,
 * through pluralText or pluralForm, so both languages treat 0 and 1 alike.
 */
#include "l10n/app_localizations_en.h"

#include "l10n/catalogue_data.h"

namespace veltrion {
// This language value matters only to the inherited lookups, such as drawingText; the overrides
// below do not use it.
AppLocalizationsEn::AppLocalizationsEn(QString localeName)
    : AppLocalizations(std::move(localeName), CatalogueLanguage::english) {}

QString AppLocalizationsEn::actionSave() const { return QStringLiteral("Save"); }
QString AppLocalizationsEn::actionCancel() const { return QStringLiteral("Cancel"); }
QString AppLocalizationsEn::preferencesDialogTitle() const { return QStringLiteral("Preferences"); }
QString AppLocalizationsEn::languageSectionTitle() const { return QStringLiteral("Language"); }
QString AppLocalizationsEn::languageAutomatic() const { return QStringLiteral("Automatic"); }
QString AppLocalizationsEn::languageAutomaticDescription() const {
    return QStringLiteral("Use the operating system or browser language.");
}
// Language names appear in the language of the catalogue, not in the one they name: the German
// catalogue says "Deutsch" here.
QString AppLocalizationsEn::languageGerman() const { return QStringLiteral("German"); }
QString AppLocalizationsEn::languageGermanDescription() const { return QStringLiteral("Use German."); }
QString AppLocalizationsEn::languageEnglish() const { return QStringLiteral("English"); }
QString AppLocalizationsEn::languageEnglishDescription() const { return QStringLiteral("Use English."); }

QString AppLocalizationsEn::drcEngineeringReviewRequired(const QString& explanation,
                                                         const QString& suffix) const {
    // Both texts are appended as they are; if both are empty, the prefix remains with its trailing
    // blank.
    return QStringLiteral("Engineering review required: ") + explanation + suffix;
}

QString AppLocalizationsEn::drcEngineeringReviewAcknowledged(const QString& explanation,
                                                             const QString& suffix) const {
    return QStringLiteral("Acknowledged engineering review remains active: ") + explanation + suffix;
}

// The technical texts are written in English where they are used.
QString AppLocalizationsEn::technicalUiText(QStringView, const QString& fallback) const { return fallback; }
// The key is ignored, so an unknown key gives the same result as a known one. The fallback must
// therefore be complete English text fit for display.
QString AppLocalizationsEn::technicalUiSectionText(QStringView, const QString& fallback) const {
    return fallback;
}
QString AppLocalizationsEn::technicalUiDetailText(QStringView, const QString& fallback) const {
    return fallback;
}
QString AppLocalizationsEn::technicalUiEnumText(QStringView, const QString& fallback) const { return fallback; }
QString AppLocalizationsEn::screenshotUiTerm(QStringView, const QString& fallback) const { return fallback; }
QString AppLocalizationsEn::screenshotUiTerm2(QStringView, const QString& fallback) const { return fallback; }

// Passing {} as the zero text keeps the number for 0: (0, 1) gives "0 cut items · 1 conductor".
QString AppLocalizationsEn::generatedCutSummary(int cutItems, int conductors) const {
    return pluralText(localeName(), cutItems, {}, u"1 cut item", u" cut items") + summarySeparator() +
           pluralText(localeName(), conductors, {}, u"1 conductor", u" conductors");
}

// The order of the parts is fixed and none is dropped at zero: (2, 0, 0) gives "2 conductors · no
// splices · no shield connections".
QString AppLocalizationsEn::generatedWiringSummary(int conductors, int splices, int shieldConnections) const {
    return pluralText(localeName(), conductors, {}, u"1 conductor", u" conductors") + summarySeparator() +
           pluralText(localeName(), splices, u"no splices", u"1 splice", u" splices") + summarySeparator() +
           pluralText(localeName(), shieldConnections, u"no shield connections", u"1 shield connection",
                     u" shield connections");
}

QString AppLocalizationsEn::generatedCableMaterial(int coreCount, const QString& size, const QString& jacketColor,
                                                   const QString& shield) const {
    // Only exactly 1 takes the singular; 0 gives "Cable, 0 cores, ".
    const QString cores = pluralForm(localeName(), coreCount) == PluralForm::one
                              ? QStringLiteral("Cable, 1 core, ")
                              : QStringLiteral("Cable, ") + QString::number(coreCount) + QStringLiteral(" cores, ");
    // The colour stands before "jacket", whereas the German text puts it after "Mantel". Two cores
    // with "0.5 mm²", "black" and "unshielded" give "Cable, 2 cores, 0.5 mm², black jacket,
    // unshielded".
    return cores + size + QStringLiteral(", ") + jacketColor + QStringLiteral(" jacket, ") + shield;
}

}  // namespace veltrion
