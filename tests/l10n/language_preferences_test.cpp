/*
 * Pins how the language setting is stored and how it becomes the language code the app runs in.
 * One test checks the round trip between mode and stored string, the other the choice of "de" or
 * "en" from the mode and the system's language list. An unknown stored string gives no mode at
 * all, so the fallback stays with the caller.
 */
#include "l10n/language_preferences.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(LanguageMode, ValuesAndStoredValues) {
    EXPECT_EQ(enumValues<LanguageMode>(),
              (std::array{LanguageMode::automatic, LanguageMode::german, LanguageMode::english}));
    EXPECT_EQ(enumText(LanguageMode::german), QStringLiteral("LanguageMode.german"));
    const std::pair<LanguageMode, const char*> stored[] = {
        {LanguageMode::automatic, "auto"}, {LanguageMode::german, "de"}, {LanguageMode::english, "en"}};
    for (const auto& [mode, value] : stored) {
        EXPECT_EQ(languageModeStoredValue(mode), QString::fromLatin1(value));
        EXPECT_EQ(languageModeFromStoredValue(QString::fromLatin1(value)), mode);
    }
    // Matching is exact: other case, a leading space and the enumerator names themselves are
    // rejected.
    for (const char* other : {"DE", "Auto", "automatic", "german", "", " de"})
        EXPECT_EQ(languageModeFromStoredValue(QString::fromLatin1(other)), std::nullopt) << other;
}

TEST(LanguageMode, FixedModesIgnoreTheSystemAndAutomaticFollowsItsFirstLanguage) {
    const QStringList germanSystem{QStringLiteral("de-AT"), QStringLiteral("en-US")};
    const QStringList frenchSystem{QStringLiteral("fr-FR"), QStringLiteral("de-DE")};
    EXPECT_EQ(appLanguageCodeFor(LanguageMode::german, frenchSystem), QStringLiteral("de"));
    EXPECT_EQ(appLanguageCodeFor(LanguageMode::english, germanSystem), QStringLiteral("en"));
    EXPECT_EQ(appLanguageCodeFor(LanguageMode::automatic, germanSystem), QStringLiteral("de"));
    // The region may follow an underscore as well as a hyphen, and case does not matter.
    EXPECT_EQ(appLanguageCodeFor(LanguageMode::automatic, {QStringLiteral("DE_ch")}), QStringLiteral("de"));
    EXPECT_EQ(appLanguageCodeFor(LanguageMode::automatic, {QStringLiteral("de")}), QStringLiteral("de"));
    // Only the first language decides; a French system runs in English.
    EXPECT_EQ(appLanguageCodeFor(LanguageMode::automatic, frenchSystem), QStringLiteral("en"));
    // The whole language part must be "de"; a plain prefix test would take "dea" for German.
    EXPECT_EQ(appLanguageCodeFor(LanguageMode::automatic, {QStringLiteral("dea")}), QStringLiteral("en"));
    EXPECT_EQ(appLanguageCodeFor(LanguageMode::automatic, {}), QStringLiteral("en"));
}

}  // namespace
}  // namespace veltrion
