#include "l10n/app_localizations.h"

#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"
#include "utils/errors.h"

namespace veltrion {
namespace {

std::shared_ptr<const AppLocalizations> catalogueForLanguage(const QString& languageCode,
                                                             const QString& localeText) {
    if (languageCode == u"de") return std::make_shared<const AppLocalizationsDe>();
    if (languageCode == u"en") return std::make_shared<const AppLocalizationsEn>();
    throw StateError(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"") +
                     localeText +
                     QStringLiteral("\". Please report this to the makers of the text catalogue "
                                    "generator; the catalogues support only \"de\" and \"en\"."));
}

}  // namespace

bool isEnglish(const AppLocalizations& localizations) {
    return dynamic_cast<const AppLocalizationsEn*>(&localizations) != nullptr;
}

PluralForm pluralForm(QStringView localeName, long long count, bool hasZeroForm) {
    if (count == 0 && hasZeroForm) return PluralForm::zero;
    // German and English share the cardinal rule for integers: "one" for
    // exactly 1, "other" for every other count. The catalogues hold no other
    // language, so the locale name does not change the choice yet.
    static_cast<void>(localeName);
    return count == 1 ? PluralForm::one : PluralForm::other;
}

QString pluralText(QStringView localeName, int count, QStringView zero, QStringView one,
                   QStringView otherSuffix) {
    switch (pluralForm(localeName, count, !zero.isEmpty())) {
    case PluralForm::zero:
        return zero.toString();
    case PluralForm::one:
        return one.toString();
    case PluralForm::other:
        break;
    }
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

std::shared_ptr<const AppLocalizations> lookupAppLocalizations(QStringView localeName) {
    return catalogueForLanguage(appLanguageCode(QLocale(localeName)), localeName.toString());
}

bool AppLocalizationsDelegate::isSupported(const QLocale& locale) const {
    const QString code = appLanguageCode(locale);
    return code == u"de" || code == u"en";
}

std::shared_ptr<const AppLocalizations> AppLocalizationsDelegate::load(const QLocale& locale) const {
    return lookupAppLocalizations(locale);
}

bool AppLocalizationsDelegate::shouldReload(const AppLocalizationsDelegate&) const { return false; }

}  // namespace veltrion
