/*
 * Checks the translation of colour names and of termination descriptions against both catalogues.
 * Wire colours go from a palette or a stored name through their single colour words to catalogue
 * entries, and the translated parts are joined again. Names unknown to the palettes are kept as
 * they are. Heat-shrink colours and termination types are taken through their whole enums, so a
 * new value without a text is noticed.
 */
#include "l10n/color_name_localization.h"

#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"
#include "l10n/catalogue_data.h"
#include "models/heat_shrink.h"
#include "models/wire_color.h"
#include "models/wire_termination.h"
#include "support/error_matchers.h"
#include "support/utf8.h"
#include "utils/text.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

const AppLocalizationsDe germanTexts;
const AppLocalizationsEn englishTexts;

// Finds a palette colour by its exact name, upper and lower case included, and returns a reference
// into the palette. An unknown name throws, so a typing error in a test ends it with that name
// instead of comparing some other colour.
const WireColor& dinColor(const char* name) {
    for (const WireColor& color : din47100WireColors())
        if (color.name() == QLatin1String(name)) return color;
    throw std::logic_error(name);
}

TEST(LocalizedWireColorName, PaletteColoursAreTranslatedPartByPart) {
    // The name is split at the slash, each part is translated, and the parts are joined with " /
    // ". The English result changes too: "White/Green" becomes "White / Green".
    EXPECT_EQ(localizedWireColorName(germanTexts, dinColor("White/Green")), u8("Weiß / Grün"));
    EXPECT_EQ(localizedWireColorName(englishTexts, dinColor("White/Green")), u8("White / Green"));
    EXPECT_EQ(localizedWireColorName(germanTexts, dinColor("Grey/Pink")), u8("Grau / Rosa"));
    // The basic palette writes the pair with blanks around the slash. The parts are trimmed, so
    // the result does not get double blanks.
    EXPECT_EQ(localizedWireColorName(germanTexts, basicWireColor(u"Green / Yellow")), u8("Grün / Gelb"));
    EXPECT_EQ(localizedWireColorName(englishTexts, basicWireColor(u"Green / Yellow")), u8("Green / Yellow"));
    EXPECT_EQ(localizedWireColorName(germanTexts, basicWireColor(u"Violet")), u8("Violett"));
    EXPECT_EQ(localizedWireColorName(germanTexts, dinColor("Brown")), u8("Braun"));
}

TEST(LocalizedWireColorName, EveryPaletteColourWordHasAnEntry) {
    std::vector<WireColor> palette = din47100WireColors();
    // Appends the second palette to a copy of the first, so one loop covers both.
    palette.insert(palette.end(), basicWireColors().begin(), basicWireColors().end());
    for (const WireColor& color : palette)
        for (QStringView part : QStringView(color.name()).split(u'/'))
            EXPECT_NE(findCatalogueEntry(TextCatalogue::generatedTechnicalEnum, toLowerCase(trimmedView(part))), nullptr)
                << color.name().toStdString();
}

// A name the palettes know is translated whatever values a file stored with
// it (format-1 files hold their own greens); any other name is kept.
TEST(LocalizedWireColorName, NamesThePalettesKnowAreTranslatedOthersKept) {
    // The value is there to show that it does not matter; "Green/Yellow" is translated with a
    // single plain colour value. Upper and lower case and blanks around the slash do not matter
    // either. What counts is whether a palette knows the whole name: "Green/Turquoise" stays as it
    // is and does not become half German, and "Signal orange" is kept although "orange" is a known
    // word.
    const struct {
        const char* name;
        ArgbColor value;
        QString german;
    } cases[] = {
        {"White", 0xFFFEFEFE, u8("Weiß")},
        {"Green", 0xFF4CAF51, u8("Grün")},
        {"Green/Yellow", 0xFF00FF00, u8("Grün / Gelb")},
        {"green / YELLOW", 0xFF00FF00, u8("Grün / Gelb")},
        {"Red/Blue", 0xFFF44336, u8("Rot / Blau")},
        {"Signal orange", 0xFFFF8000, u8("Signal orange")},
        {"Green/Turquoise", 0xFF00FF00, u8("Green/Turquoise")},
        {"", 0xFF000000, QString()},
    };
    for (const auto& c : cases) {
        const WireColor color(QString::fromUtf8(c.name), {c.value});
        EXPECT_EQ(localizedWireColorName(germanTexts, color), c.german) << c.name;
    }
}

TEST(LocalizedColorPart, LooksUpTheLowerCaseWordWithTheWordAsFallback) {
    // The lower-case form serves just for the lookup. A known word comes back in the catalogue's
    // spelling, so "WHITE" gives "White" in English, while an unknown one keeps the caller's
    // spelling.
    EXPECT_EQ(localizedColorPart(germanTexts, u"WHITE"), u8("Weiß"));
    EXPECT_EQ(localizedColorPart(englishTexts, u"WHITE"), u8("White"));
    EXPECT_EQ(localizedColorPart(germanTexts, u"Turquoise"), u8("Turquoise"));
    // In lower case this is the key "other", which is answered with the fallback, here the word
    // itself.
    EXPECT_EQ(localizedColorPart(germanTexts, u"Other"), u8("Other"));
}

TEST(LocalizedHeatShrinkColorName, EveryColourInBothLanguages) {
    const std::pair<HeatShrinkColor, std::pair<const char*, const char*>> rows[] = {
        {HeatShrinkColor::blue, {"Blue", "Blau"}},
        {HeatShrinkColor::black, {"Black", "Schwarz"}},
        {HeatShrinkColor::brown, {"Brown", "Braun"}},
        {HeatShrinkColor::yellow, {"Yellow", "Gelb"}},
        {HeatShrinkColor::grey, {"Grey", "Grau"}},
        {HeatShrinkColor::red, {"Red", "Rot"}},
        {HeatShrinkColor::green, {"Green", "Grün"}},
        {HeatShrinkColor::greenYellow, {"Green / Yellow", "Grün / Gelb"}},
        {HeatShrinkColor::orange, {"Orange", "Orange"}},
        {HeatShrinkColor::transparent, {"Transparent", "Transparent"}},
        {HeatShrinkColor::violet, {"Violet", "Violett"}},
        {HeatShrinkColor::white, {"White", "Weiß"}},
        {HeatShrinkColor::pink, {"Pink", "Rosa"}},
    };
    // Ties the table to the enum: a colour added there without a row here stops the test.
    ASSERT_EQ(std::size(rows), enumCount<HeatShrinkColor>());
    for (const auto& [color, names] : rows) {
        EXPECT_EQ(localizedHeatShrinkColorName(englishTexts, color), u8(names.first));
        EXPECT_EQ(localizedHeatShrinkColorName(germanTexts, color), u8(names.second));
    }
}

TEST(UiTerminationDescription, EveryTypeAndInsulatedVariantHasItsText) {
    const QString fallback = QStringLiteral("Caller's description.");
    for (TerminationType type : enumValues<TerminationType>()) {
        // The enum name is itself the key, so renaming a value would also cut it off from its
        // text.
        const QString key = enumName(type);
        // Getting anything but the fallback back shows that the catalogue has a text of its own,
        // without repeating each text here.
        EXPECT_NE(germanTexts.uiTerminationDescription(key, fallback), fallback) << key.toStdString();
        EXPECT_NE(englishTexts.uiTerminationDescription(key, fallback), fallback) << key.toStdString();
        // Insulated variants exist for the terminals and the splice, not for
        // the ferrule or the plain ends.
        const bool insulatedEntry = type != TerminationType::none && type != TerminationType::stripped &&
                                    type != TerminationType::tinned && type != TerminationType::ferrule;
        const QString insulated = key + QStringLiteral("Insulated");
        // Compares two truth values, so it fails both when an expected insulated text is missing
        // and when one exists for a type that should have none.
        EXPECT_EQ(germanTexts.uiTerminationDescription(insulated, fallback) != fallback, insulatedEntry)
            << insulated.toStdString();
    }
    EXPECT_EQ(germanTexts.uiTerminationDescription(u"ringTerminalInsulated", fallback),
              u8("Allgemeiner schematischer isolierter Ringkabelschuh."));
    EXPECT_EQ(englishTexts.uiTerminationDescription(u"bulletMale", fallback), u8("Generic male bullet terminal."));
    // Both languages have to leave this key out together, so that the caller's description is
    // shown whichever catalogue is in use.
    EXPECT_EQ(germanTexts.uiTerminationDescription(u"ferruleInsulated", fallback), fallback);
    EXPECT_EQ(englishTexts.uiTerminationDescription(u"ferruleInsulated", fallback), fallback);
}

}  // namespace
}  // namespace veltrion
