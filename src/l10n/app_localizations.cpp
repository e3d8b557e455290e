/*
 * Chooses the catalogue object for a locale and holds the behaviour that both languages share. The
 * lookupAppLocalizations overloads and the delegate's load reduce a locale to its language code,
 * from which catalogueForLanguage builds a new object or throws. The keyed lookups of the base
 * class each pair one table with the language fixed at construction and leave the search to
 * catalogueText, so a subclass departs from the tables only by overriding a lookup. pluralForm
 * decides the form of a count, and pluralText turns that form into words.
 */
#include "l10n/app_localizations.h"

#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"
#include "l10n/catalogue_data.h"
#include "utils/errors.h"

namespace veltrion {
namespace {

// Only languageCode decides the result; localeText is quoted in the error and has no other use.
std::shared_ptr<const AppLocalizations> catalogueForLanguage(const QString& languageCode,
                                                             const QString& localeText) {
    if (languageCode == u"de") return std::make_shared<const AppLocalizationsDe>();
    if (languageCode == u"en") return std::make_shared<const AppLocalizationsEn>();
    // There is no fallback language here, so a caller with an arbitrary locale has to ask
    // isSupported first or handle the StateError.
    throw StateError(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"") +
                     localeText +
                     QStringLiteral("\". Please report this to the makers of the text catalogue "
                                    "generator; the catalogues support only \"de\" and \"en\"."));
}

}  // namespace

// AppLocalizationsEn overrides this lookup and the next five to return the fallback, so its calls
// do not reach these six tables.
QString AppLocalizations::technicalUiText(QStringView key, const QString& fallback) const {
    return catalogueText(TextCatalogue::technicalUiText, catalogueLanguage_, key, fallback);
}
QString AppLocalizations::technicalUiSectionText(QStringView key, const QString& fallback) const {
    return catalogueText(TextCatalogue::technicalUiSectionText, catalogueLanguage_, key, fallback);
}
QString AppLocalizations::technicalUiDetailText(QStringView key, const QString& fallback) const {
    return catalogueText(TextCatalogue::technicalUiDetailText, catalogueLanguage_, key, fallback);
}
QString AppLocalizations::technicalUiEnumText(QStringView key, const QString& fallback) const {
    return catalogueText(TextCatalogue::technicalUiEnumText, catalogueLanguage_, key, fallback);
}
QString AppLocalizations::screenshotUiTerm(QStringView key, const QString& fallback) const {
    return catalogueText(TextCatalogue::screenshotUiTerm, catalogueLanguage_, key, fallback);
}
QString AppLocalizations::screenshotUiTerm2(QStringView key, const QString& fallback) const {
    return catalogueText(TextCatalogue::screenshotUiTerm2, catalogueLanguage_, key, fallback);
}
// From here on the English catalogue inherits the lookups too, and catalogueLanguage_ decides
// which language's text is searched.
QString AppLocalizations::drawingText(QStringView key, const QString& fallback) const {
    return catalogueText(TextCatalogue::drawingText, catalogueLanguage_, key, fallback);
}
QString AppLocalizations::generatedTechnicalEnum(QStringView key, const QString& fallback) const {
    return catalogueText(TextCatalogue::generatedTechnicalEnum, catalogueLanguage_, key, fallback);
}
QString AppLocalizations::uiTerminationDescription(QStringView key, const QString& fallback) const {
    return catalogueText(TextCatalogue::uiTerminationDescription, catalogueLanguage_, key, fallback);
}
QString AppLocalizations::generatedWiringProblem(QStringView key, const QString& fallback) const {
    return catalogueText(TextCatalogue::generatedWiringProblem, catalogueLanguage_, key, fallback);
}
QString AppLocalizations::generatedPreparationTerm(QStringView key, const QString& fallback) const {
    return catalogueText(TextCatalogue::generatedPreparationTerm, catalogueLanguage_, key, fallback);
}
QString AppLocalizations::generatedManufacturingTerm(QStringView key, const QString& fallback) const {
    return catalogueText(TextCatalogue::generatedManufacturingTerm, catalogueLanguage_, key, fallback);
}
// minimum travels as finished text, so any number formatting has to happen before the call.
QString AppLocalizations::generatedPreparationProblem(QStringView key, const QString& minimum,
                                                      const QString& fallback) const {
    return catalogueText(TextCatalogue::generatedPreparationProblem, catalogueLanguage_, key, minimum, fallback);
}

// Tests the object's type, not localeName(): an AppLocalizationsEn constructed with another name
// still counts as English.
bool isEnglish(const AppLocalizations& localizations) {
    return dynamic_cast<const AppLocalizationsEn*>(&localizations) != nullptr;
}

PluralForm pluralForm(QStringView localeName, long long count, bool hasZeroForm) {
    // Has to come before the test for 1, since 0 would otherwise end up as "other" even when the
    // message has a zero form.
    if (count == 0 && hasZeroForm) return PluralForm::zero;
    // German and English share the cardinal rule for integers: "one" for
    // exactly 1, "other" for every other count. The catalogues hold no other
    // language, so the locale name does not change the choice yet.
    static_cast<void>(localeName);
    return count == 1 ? PluralForm::one : PluralForm::other;
}

QString pluralText(QStringView localeName, int count, QStringView zero, QStringView one,
                   QStringView otherSuffix) {
    // An empty zero text means "no zero form": 0 with the suffix " cut items" gives "0 cut items",
    // while a zero text of "no splices" is returned as it stands.
    switch (pluralForm(localeName, count, !zero.isEmpty())) {
    case PluralForm::zero:
        return zero.toString();
    case PluralForm::one:
        return one.toString();
    case PluralForm::other:
        break;
    }
    // The suffix must bring its own leading blank, and the digits are not grouped: 1200 with "
    // conductors" gives "1200 conductors".
    return QString::number(count).append(otherSuffix);
}

const QList<QLocale>& supportedAppLocales() {
    static const QList<QLocale> locales{QLocale(QLocale::German), QLocale(QLocale::English)};
    return locales;
}

QString appLanguageCode(const QLocale& locale) { return QLocale::languageToCode(locale.language()); }

std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const QLocale& locale) {
    return catalogueForLanguage(appLanguageCode(locale), locale.name());
}

// QLocale does the parsing, so "de_AT" gives "de". A name it cannot parse becomes the C locale,
// which has no catalogue and therefore throws; the message quotes the name as it was passed.
std::shared_ptr<const AppLocalizations> lookupAppLocalizations(QStringView localeName) {
    return catalogueForLanguage(appLanguageCode(QLocale(localeName)), localeName.toString());
}

// Must accept the same codes as catalogueForLanguage; a code accepted only here would make load
// throw.
bool AppLocalizationsDelegate::isSupported(const QLocale& locale) const {
    const QString code = appLanguageCode(locale);
    return code == u"de" || code == u"en";
}

std::shared_ptr<const AppLocalizations> AppLocalizationsDelegate::load(const QLocale& locale) const {
    return lookupAppLocalizations(locale);
}

bool AppLocalizationsDelegate::shouldReload(const AppLocalizationsDelegate&) const { return false; }

}  // namespace veltrion
