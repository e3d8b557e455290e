/*
 * Checks how a localization context settles on its text catalogue. A catalogue handed over by a
 * scope comes first, then the language of the locale, with English for the tried locales that are
 * not German. technicalText answers from the catalogue chosen this way. The last test changes two
 * process-wide values, the default QLocale and the installed application catalogue, so it clears
 * the one and restores the other before it ends.
 */
#include "l10n/app_localizations_context.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(AppLocalizationsContext, WithoutScopeTheLocaleLanguageChoosesTheCatalogue) {
    for (const char* name : {"de", "de_DE", "de_CH"}) {
        const auto catalogue = AppLocalizationsContext(QLocale(QString::fromLatin1(name))).l10n();
        EXPECT_FALSE(isEnglish(*catalogue)) << name;
        EXPECT_EQ(catalogue->localeName(), QStringLiteral("de"));
    }
    // "fr_FR" and "C" name no catalogue language, yet the context answers in English instead of
    // raising the error that lookupAppLocalizations gives for "fr_FR".
    for (const char* name : {"en_US", "fr_FR", "C"}) {
        const auto catalogue = AppLocalizationsContext(QLocale(QString::fromLatin1(name))).l10n();
        EXPECT_TRUE(isEnglish(*catalogue)) << name;
        EXPECT_EQ(catalogue->localeName(), QStringLiteral("en"));
    }
}

TEST(AppLocalizationsContext, TheScopesCatalogueWinsOverTheLocale) {
    const std::shared_ptr<const AppLocalizations> english = std::make_shared<AppLocalizationsEn>();
    const AppLocalizationsContext context(english, QLocale(QLocale::German));
    // Compares the pointers, so the scope's own object must come back and not a second English
    // catalogue.
    EXPECT_EQ(context.l10n(), english);
    EXPECT_EQ(context.technicalText(QStringLiteral("Cut back")), QStringLiteral("Cut back"));
    // A scope without a catalogue falls back to the locale.
    EXPECT_FALSE(isEnglish(*AppLocalizationsContext(nullptr, QLocale(QLocale::German)).l10n()));
}

TEST(AppLocalizationsContext, TechnicalTextUsesTheContextsCatalogue) {
    const AppLocalizationsContext german(QLocale(QLocale::German));
    EXPECT_EQ(german.technicalText(QStringLiteral("Cut back")), QString::fromUtf8("Zurückgeschnitten"));
    const AppLocalizationsContext english(QLocale(QLocale::English));
    EXPECT_EQ(english.technicalText(QStringLiteral("Cut back")), QStringLiteral("Cut back"));
}

TEST(AppLocalizationsContext, ApplicationContextHoldsTheInstalledCatalogue) {
    // A default-constructed QLocale takes the current default, so this copy has to be made before
    // setDefault.
    const QLocale previousDefault;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_FALSE(isEnglish(*AppLocalizationsContext::application().l10n()));

    const std::shared_ptr<const AppLocalizations> installed = AppLocalizationsDelegate().load(QLocale(u"en_US"));
    AppLocalizationsContext::setApplicationLocalizations(installed);
    EXPECT_EQ(AppLocalizationsContext::application().l10n(), installed);
    EXPECT_EQ(AppLocalizationsContext::application().technicalText(QStringLiteral("Cut back")),
              QStringLiteral("Cut back"));

    // The default locale is still German here, so a German answer shows that the installed English
    // catalogue is gone.
    AppLocalizationsContext::setApplicationLocalizations(nullptr);
    EXPECT_FALSE(isEnglish(*AppLocalizationsContext::application().l10n()));
    QLocale::setDefault(previousDefault);
}

}  // namespace
}  // namespace veltrion
