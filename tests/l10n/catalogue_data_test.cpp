/*
 * Checks the tables of keys with English and German texts that the catalogues read from. It pins
 * the number of rows, the uniqueness of keys and the form of the texts, and looks rows up again
 * through the index. For six catalogues it also checks that keys can be derived from the English
 * texts, and which keys occur in more than one of them. The last test covers the placeholder for a
 * minimum value.
 */
#include "l10n/catalogue_data.h"

#include "l10n/technical_text.h"
#include "utils/text.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <QSet>

#include <map>
#include <set>

namespace veltrion {
namespace {

QString q(std::u16string_view text) { return staticText(text); }

// The order matters. A later test records a catalogue by its position here, so 0 stands for
// technicalUiText and 3 for technicalUiEnumText.
constexpr TextCatalogue germanOnly[] = {
    TextCatalogue::technicalUiText,    TextCatalogue::technicalUiSectionText,
    TextCatalogue::technicalUiDetailText, TextCatalogue::technicalUiEnumText,
    TextCatalogue::screenshotUiTerm,   TextCatalogue::screenshotUiTerm2,
};

TEST(CatalogueData, HoldsEveryCatalogueWithUniqueKeysAndCompleteTexts) {
    // Exact row counts, so a row lost or added by accident shows up. An intended change to a table
    // has to be made here as well.
    const std::map<TextCatalogue, std::size_t> sizes{
        {TextCatalogue::technicalUiText, 145},          {TextCatalogue::technicalUiSectionText, 94},
        {TextCatalogue::technicalUiDetailText, 49},     {TextCatalogue::technicalUiEnumText, 13},
        {TextCatalogue::screenshotUiTerm, 52},          {TextCatalogue::screenshotUiTerm2, 19},
        {TextCatalogue::drawingText, 42},               {TextCatalogue::generatedTechnicalEnum, 15},
        {TextCatalogue::uiTerminationDescription, 20},  {TextCatalogue::generatedWiringProblem, 7},
        {TextCatalogue::generatedPreparationTerm, 11},  {TextCatalogue::generatedPreparationProblem, 13},
        {TextCatalogue::generatedManufacturingTerm, 67},
    };
    // A new catalogue without an entry in the map fails here; otherwise the loop below would
    // silently leave it out.
    ASSERT_EQ(sizes.size(), static_cast<std::size_t>(textCatalogueCount));
    for (const auto& [catalogue, size] : sizes) {
        const auto entries = catalogueEntries(catalogue);
        EXPECT_EQ(entries.size(), size) << int(catalogue);
        std::set<std::u16string_view> keys;
        // Taken by reference, because the index check below compares addresses and a copy would
        // have another one.
        for (const CatalogueEntry& entry : entries) {
            // insert reports false in second when the key is already there, which marks a
            // duplicate.
            EXPECT_TRUE(keys.insert(entry.key).second) << q(entry.key).toStdString();
            // Callers get their fallback for "other", so a row under that key would break this
            // rule.
            EXPECT_NE(q(entry.key), QStringLiteral("other"));
            for (std::u16string_view text : {entry.english, entry.german}) {
                EXPECT_FALSE(isBlank(q(text))) << q(entry.key).toStdString();
                EXPECT_EQ(trimmed(q(text)), q(text)) << q(entry.key).toStdString();
            }
            // Every row is found through the built index.
            EXPECT_EQ(findCatalogueEntry(catalogue, q(entry.key)), &entry);
        }
        EXPECT_EQ(findCatalogueEntry(catalogue, u""), nullptr);
        EXPECT_EQ(findCatalogueEntry(catalogue, u"zzz_not_a_key"), nullptr);
    }
}

TEST(CatalogueData, GermanOnlyKeysAreDerivedFromTheirEnglishTexts) {
    for (TextCatalogue catalogue : germanOnly) {
        for (const CatalogueEntry& entry : catalogueEntries(catalogue)) {
            const QString key = q(entry.key);
            // Two keys are asked for directly and never derived.
            if (key == u"color_" || key == u"other_value") continue;
            // These rows are reached by turning an English text into a key. If the English text of
            // a row changes, its key has to change with it, or the derived key no longer finds the
            // row.
            EXPECT_EQ(technicalTextKey(q(entry.english)), key);
        }
    }
    // The derived key has no trailing underscore, so "Color:" does not lead to the row "color_".
    EXPECT_EQ(technicalTextKey(u"Color:"), QStringLiteral("color"));
}

TEST(CatalogueData, KeysSharedByTheGermanOnlyCataloguesAreTheKnownOnes) {
    std::map<QString, int> firstHolder;
    std::map<QString, int> holders;
    for (int i = 0; i < 6; ++i) {
        for (const CatalogueEntry& entry : catalogueEntries(germanOnly[i])) {
            const QString key = q(entry.key);
            // try_emplace keeps the first value, so this holds the lowest position at which a key
            // occurs. Keys are unique within a catalogue, so the counter below counts catalogues.
            firstHolder.try_emplace(key, i);
            ++holders[key];
        }
    }
    std::map<QString, int> shared;
    for (const auto& [key, count] : holders)
        if (count > 1) shared[key] = firstHolder[key];
    // Each number is the position in germanOnly of the first catalogue with that key. "cut_back"
    // has 1, so technicalUiSectionText is the first to hold it.
    const std::map<QString, int> expected{
        {"none", 0}, {"remove_contact", 0}, {"create_numbered_cavities", 0}, {"metric_mm", 0},
        {"wire", 0}, {"connection", 0},
        {"cutting_wire_preparation", 1}, {"cable", 1}, {"heat_shrink", 1}, {"parts_list", 1},
        {"wiring", 1}, {"general_notes", 1}, {"drawing_notes", 1}, {"test_specification", 1},
        {"design_check", 1}, {"start_from_side_a", 1}, {"stripped", 1}, {"tinned", 1},
        {"ferrule", 1}, {"ring_terminal", 1}, {"fork_terminal", 1}, {"pin_terminal", 1},
        {"male_blade", 1}, {"female_receptacle", 1}, {"bullet_male", 1}, {"bullet_female", 1},
        {"splice", 1}, {"cut_back", 1}, {"black", 1}, {"white", 1}, {"connections", 1},
        {"conductor_preparation", 1},
        {"overall_shield", 3}, {"conductor", 3}, {"k_360_bond", 3},
    };
    // Checked apart from the contents, because a map drops a key that is listed twice without a
    // word.
    EXPECT_EQ(shared.size(), 35u);
    EXPECT_EQ(shared, expected);
}

TEST(CatalogueData, InsertsTheMinimumOnlyWherePlaced) {
    EXPECT_EQ(catalogueText(TextCatalogue::generatedPreparationProblem, CatalogueLanguage::german,
                            u"positiveLengthRequired", QStringLiteral("0 in"), QStringLiteral("fallback")),
              QString::fromUtf8("Die Schirmvorbereitungslänge muss größer als 0 in sein."));
    // An inserted text is copied, not read as a placeholder itself.
    EXPECT_EQ(catalogueText(TextCatalogue::generatedPreparationProblem, CatalogueLanguage::english,
                            u"positiveStripLengthRequired", QStringLiteral("{minimum}"), QStringLiteral("x")),
              QStringLiteral("Strip length must be greater than {minimum}."));
    // This text has no place for the minimum, so the "0 mm" passed in does not appear.
    EXPECT_EQ(catalogueText(TextCatalogue::generatedPreparationProblem, CatalogueLanguage::english,
                            u"endpointMissing", QStringLiteral("0 mm"), QStringLiteral("x")),
              QStringLiteral("Conductor endpoint is missing."));
}

}  // namespace
}  // namespace veltrion
