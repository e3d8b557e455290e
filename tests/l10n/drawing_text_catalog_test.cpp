/*
 * Checks the object that supplies drawing texts with or without a catalogue behind it. With one,
 * known keys are answered in its language; without one, the caller's texts are used as they come.
 * Title block labels, dimensions and the note on units build on this lookup. Two wrapped
 * catalogues are shared by the tests.
 */
#include "l10n/drawing_text_catalog.h"

#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"

#include "support/error_matchers.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

const DrawingTextCatalog german =
    DrawingTextCatalog::fromLocalizations(std::make_shared<AppLocalizationsDe>());
const DrawingTextCatalog english =
    DrawingTextCatalog::fromLocalizations(std::make_shared<AppLocalizationsEn>());

TEST(DrawingTextCatalog, WithoutCatalogueEveryTextIsTheFallback) {
    const DrawingTextCatalog& none = DrawingTextCatalog::none();
    EXPECT_EQ(none.localizations(), nullptr);
    EXPECT_EQ(none.text(u"strip", QStringLiteral("Strip")), QStringLiteral("Strip"));
    EXPECT_EQ(none.text(u"wire_group_custom", QStringLiteral("Custom")), QStringLiteral("Custom"));
    // Without a catalogue the label is not put into capitals: "Title" and "TITLE" both come back
    // as given.
    EXPECT_EQ(none.titleBlockLabel(u"title", QStringLiteral("Title")), QStringLiteral("Title"));
    EXPECT_EQ(none.titleBlockLabel(u"title", QStringLiteral("TITLE")), QStringLiteral("TITLE"));
    // A default-constructed object behaves like none(). The value follows the label after one
    // blank.
    EXPECT_EQ(DrawingTextCatalog().dimension(u"shield", QStringLiteral("Shield"), QStringLiteral("25")),
              QStringLiteral("Shield 25"));
}

TEST(DrawingTextCatalog, WrappedCataloguesAnswerInTheirLanguage) {
    // The field name is passed without a prefix; the text is the one that drawingText holds under
    // "title_block_drawnBy".
    EXPECT_EQ(german.titleBlockLabel(u"drawnBy", QStringLiteral("Drawn by")), u8("GEZEICHNET VON"));
    EXPECT_EQ(english.titleBlockLabel(u"drawnBy", QStringLiteral("Drawn by")), u8("DRAWN BY"));
    EXPECT_EQ(german.titleBlockLabel(u"scale", QStringLiteral("Scale")), u8("MASSSTAB"));
    // The drawing text for "strip" is the noun "Abisolierung", not "Abisolieren" as in the
    // manufacturing terms.
    EXPECT_EQ(german.dimension(u"strip", QStringLiteral("Strip"), QStringLiteral("8.5")),
              u8("Abisolierung 8.5"));
    EXPECT_EQ(english.dimension(u"shield", QStringLiteral("Shield"), QStringLiteral("25")), u8("Shield 25"));
    EXPECT_EQ(german.text(u"no_such_key", QStringLiteral("Fallback")), QStringLiteral("Fallback"));
    EXPECT_EQ(german.titleBlockLabel(u"unknownField", QStringLiteral("X")), QStringLiteral("X"));
    // The English catalogue's own text wins over a differing fallback.
    EXPECT_EQ(english.text(u"wire_group_custom", QStringLiteral("Custom")), QStringLiteral("Group"));
}

TEST(DrawingTextCatalog, UnitsNoteSentenceFollowsTheCatalogueKind) {
    // Length and wire gauge are chosen separately, so metric lengths can stand beside AWG:
    // "mm/AWG".
    EXPECT_EQ(drawingUnitsNote(LengthDisplaySystem::metric, english, WireGaugeDisplaySystem::metric),
              u8("All dimensions in mm/mm²"));
    EXPECT_EQ(drawingUnitsNote(LengthDisplaySystem::imperial, german, WireGaugeDisplaySystem::awg),
              u8("Alle Maße in inch/AWG"));
    // With no catalogue there is no caller's sentence to fall back on, so the English one is used.
    EXPECT_EQ(drawingUnitsNote(LengthDisplaySystem::metric, DrawingTextCatalog::none(),
                               WireGaugeDisplaySystem::awg),
              u8("All dimensions in mm/AWG"));
    // A German catalogue under another locale name is still not English.
    const DrawingTextCatalog renamed =
        DrawingTextCatalog::fromLocalizations(std::make_shared<AppLocalizationsDe>(QStringLiteral("en")));
    // unitsNote takes the finished unit names and puts a slash between them.
    EXPECT_EQ(renamed.unitsNote(QStringLiteral("mm"), QStringLiteral("AWG")), u8("Alle Maße in mm/AWG"));
}

}  // namespace
}  // namespace veltrion
