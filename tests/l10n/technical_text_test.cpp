/*
 * Checks the lookup that turns English interface texts into the text of the current language.
 * technicalText derives a key from the English text, asks several catalogues in a fixed order and
 * takes the first entry that differs from the text; if none does, the text is shown as it is.
 * Because the key drops case and punctuation, different texts can share one, and the later tests
 * pin the exact spellings that must keep their own form.
 */
#include "l10n/technical_text.h"

#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"

#include "support/error_matchers.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

// The text is lower-cased, each run of characters outside a-z and 0-9 becomes one underscore, one
// underscore is cut at each end, and a leading digit gets the prefix k_. So "90° clockwise"
// becomes 90_clockwise and then k_90_clockwise, while "Größe" loses both non-ASCII letters to one
// underscore and gives gr_e. Texts without usable characters give an empty key.
TEST(TechnicalTextKey, DerivesKeysFromEnglishTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"90° clockwise", "k_90_clockwise"},
        {"360° bond", "k_360_bond"},
        {"Overall Shield Type:", "overall_shield_type"},
        {"Color:", "color"},
        {"Fillers / Central Elements", "fillers_central_elements"},
        {"Inner Jacket / Bedding", "inner_jacket_bedding"},
        {"100 %", "k_100"},
        {"Größe", "gr_e"},
        {"--", ""},
        {"", ""},
        {"_", ""},
        {"Metric (mm)", "metric_mm"},
        {"Metric (mm²)", "metric_mm"},
        {"Create numbered cavities…", "create_numbered_cavities"},
        {"+ Add field", "add_field"},
        {"  Side  A  ", "side_a"},
        {"Cutting & wire preparation", "cutting_wire_preparation"},
        {"Assign to current primary CableRun", "assign_to_current_primary_cablerun"},
        // Only one underscore goes at each end; digits inside stay.
        {"a__b", "a_b"},
        {"M8 connector", "m8_connector"},
        {"3", "k_3"},
        // Lower-casing is Unicode-wide and ignores the user's locale: the
        // Kelvin sign lowers to an ASCII k, the dotted capital I to i and a
        // combining dot.
        {"\u212A", "k"},
        {"\u0130D", "i_d"},
    };
    for (const auto& [text, key] : cases) EXPECT_EQ(technicalTextKey(u8(text)), u8(key)) << text;
}

// Both helpers run the same lookup and differ just in the catalogue object, so a text can be
// compared across the languages.
class TechnicalTextTest : public testing::Test {
protected:
    QString german(const char* text) const { return technicalText(de_, u8(text)); }
    QString english(const char* text) const { return technicalText(en_, u8(text)); }

    AppLocalizationsDe de_;
    AppLocalizationsEn en_;
};

// The order of the catalogues decides when several know a key: "Pin terminal" gives "Stiftkontakt"
// here, although screenshotUiTerm has "Stiftkabelschuh" for it. Punctuation lost in the key is not
// put back, so "Color:" comes out as "Farbe" unless the entry itself carries it.
TEST_F(TechnicalTextTest, GermanTakesTheFirstCatalogueThatChangesTheText) {
    const std::pair<const char*, const char*> cases[] = {
        // technicalUiSectionText comes before screenshotUiTerm2.
        {"Start from side A", "Beginn ab Seite A"},
        {"Cut back", "Zurückgeschnitten"},
        // technicalUiSectionText comes before screenshotUiTerm.
        {"Pin terminal", "Stiftkontakt"},
        {"None", "Kein"},
        {"Remove connector?", "Steckverbinder entfernen?"},
        {"Remove Contact?", "Kontakt entfernen?"},
        {"Create numbered cavities…", "Nummerierte Kavitäten erstellen…"},
        {"Remove cable?", "Kabel entfernen"},
        {"CONNECTIONS", "VERBINDUNGEN"},
        {"CONDUCTOR PREPARATION", "LEITERVORBEREITUNG"},
        {"Overall Shield Type:", "Gesamtschirmtyp:"},
        {"90° clockwise", "90° im Uhrzeigersinn"},
        {"Repeat every", "Wiederholen alle"},
        {"Enter manufacturing notes...", "Fertigungshinweise eingeben…"},
        {"Color:", "Farbe"},
        {"Wire", "Ader"},
        {"Design Check", "Design-Check"},
        {"Ring Terminal", "Ringkabelschuh"},
        {"Legacy termination visual extent", "Historischer Darstellungsbereich des Abschlusses"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(german(text), u8(expected)) << text;
}

// An entry equal to the input counts as no translation and the search goes on. Here no later
// catalogue differs either, so the result is the input.
TEST_F(TechnicalTextTest, EntriesEqualToTheTextDoNotEndTheSearch) {
    EXPECT_EQ(german("Imperial (in)"), QStringLiteral("Imperial (in)"));
    EXPECT_EQ(german("Normal"), QStringLiteral("Normal"));
    EXPECT_EQ(german("Horizontal"), QStringLiteral("Horizontal"));
    // "Position" equals its entry in the first catalogue; nothing later differs.
    EXPECT_EQ(german("Position"), QStringLiteral("Position"));
}

// "" and "--" derive an empty key, which must not match an entry.
TEST_F(TechnicalTextTest, TextsWithoutEntryAreShownUnchanged) {
    for (const char* text : {"Internal element 3", "", "--", "other", "Other"}) {
        EXPECT_EQ(german(text), u8(text)) << text;
        EXPECT_EQ(english(text), u8(text)) << text;
    }
}

// The list includes texts that share a key, such as the two "Metric" options. English must not
// swap one form for the other or drop the colon of "Color:".
TEST_F(TechnicalTextTest, EnglishShowsEveryTextUnchanged) {
    for (const char* text : {"Start from side A", "Pin terminal", "Metric (mm)", "Metric (mm²)", "Remove Contact",
                             "Connections", "Cut back", "90° clockwise", "Color:", "none"})
        EXPECT_EQ(english(text), u8(text)) << text;
}

TEST_F(TechnicalTextTest, LengthAndAreaUnitOptionsKeepTheirOwnUnits) {
    // Both derive metric_mm; the length option must not show the area unit.
    EXPECT_EQ(german("Metric (mm)"), u8("Metrisch (mm)"));
    EXPECT_EQ(german("Metric (mm²)"), u8("Metrisch (mm²)"));
    // The derivation itself is unchanged.
    EXPECT_EQ(technicalTextKey(u8("Metric (mm)")), technicalTextKey(u8("Metric (mm²)")));
}

// Each pair here derives one key, since "?", "…" and case are lost: "Connections" and
// "CONNECTIONS" both give connections. The key alone cannot tell them apart, so the lookup has to
// look at the original text too.
TEST_F(TechnicalTextTest, TextsSharingAKeyWithAnotherFormKeepTheirForm) {
    EXPECT_EQ(german("Remove Contact"), u8("Kontakt entfernen"));
    EXPECT_EQ(german("Remove Contact?"), u8("Kontakt entfernen?"));
    EXPECT_EQ(german("Create numbered cavities"), u8("Nummerierte Kavitäten erstellen"));
    EXPECT_EQ(german("Create numbered cavities…"), u8("Nummerierte Kavitäten erstellen…"));
    EXPECT_EQ(german("Connections"), u8("Verbindungen"));
    EXPECT_EQ(german("CONNECTIONS"), u8("VERBINDUNGEN"));
    EXPECT_EQ(german("Conductor preparation"), u8("Leitervorbereitung"));
    EXPECT_EQ(german("CONDUCTOR PREPARATION"), u8("LEITERVORBEREITUNG"));
    // The exception is exact: another spelling takes the ordinary order.
    EXPECT_EQ(german("metric (mm)"), u8("Metrisch (mm²)"));
}

// A direct call bypasses the search order and returns the entry of that one catalogue.
TEST_F(TechnicalTextTest, DirectCataloguesKeepTheirOwnTexts) {
    EXPECT_EQ(de_.screenshotUiTerm(u"pin_terminal", QStringLiteral("Pin terminal")), u8("Stiftkabelschuh"));
    // This key is not derived from the text: technicalTextKey would make individual_shield of
    // "Individual shield".
    EXPECT_EQ(de_.technicalUiText(u"individual_shield_present", QStringLiteral("Individual shield")),
              u8("Einzelschirm vorhanden"));
    EXPECT_EQ(en_.technicalUiText(u"individual_shield_present", QStringLiteral("Individual shield")),
              u8("Individual shield"));
}

}  // namespace
}  // namespace veltrion
