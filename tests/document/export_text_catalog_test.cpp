/*
 * Pins the texts that an export prints in English and German. The English catalogue hands English
 * source texts back as they are, while the German one looks them up by exact key and returns
 * unknown texts unchanged. The tests build both catalogues and compare plain labels, section
 * names, composed page and heading texts, and the sentences of the wiring table. The language is
 * decided by the locale name of the localizations object, not by its class.
 */
#include "document/export_text_catalog.h"

#include "document/professional_document_plan.h"
#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;

// Always uses the German localizations class but lets the caller choose the locale name, so a test
// can set the two against each other.
ExportTextCatalog germanForLocale(const QString& localeName = u"de"_s) {
    return ExportTextCatalog::fromLocalizations(std::make_shared<const AppLocalizationsDe>(localeName));
}

TEST(ExportTextCatalogTest, LanguageFollowsTheLocaleName) {
    // The region part and the letter case of the locale name make no difference: "de_AT" and "DE"
    // both count as German.
    EXPECT_TRUE(germanForLocale(u"de_AT"_s).isGerman());
    EXPECT_TRUE(germanForLocale(u"DE"_s).isGerman());
    // Only the language part counts. "en_DE" contains DE as its region and still is not German.
    EXPECT_FALSE(ExportTextCatalog::fromLocalizations(std::make_shared<const AppLocalizationsEn>(u"en_DE"_s))
                     .isGerman());
    // The locale decides, not the kind of catalogue.
    EXPECT_FALSE(germanForLocale(u"en_DE"_s).isGerman());
    // The German class under an English locale name gives English labels, so "Item" stays "Item"
    // instead of becoming "Pos.".
    EXPECT_EQ(germanForLocale(u"en_DE"_s).label(u"Item"_s), u"Item"_s);
    EXPECT_FALSE(ExportTextCatalog::english().isGerman());
    EXPECT_EQ(ExportTextCatalog::english().localizations()->localeName(), u"en"_s);
}

TEST(ExportTextCatalogTest, LabelsInBothLanguages) {
    // Keys are case-sensitive, and different spellings can be separate entries: "Design Check" and
    // "DESIGN CHECK" each have a German text, while "design check" has none. Two keys may also
    // share one translation, as "Needs review" and "Review required" do, so a German label can't
    // be mapped back to its key.
    const struct {
        QString english;
        QString german;
    } cases[] = {
        {u"Design Check"_s, u"Konstruktionsprüfung"_s},
        {u"DESIGN CHECK"_s, u"KONSTRUKTIONSPRÜFUNG"_s},
        {u"General notes"_s, u"Allgemeine Hinweise"_s},
        {u"Continued"_s, u"Fortsetzung"_s},
        {u"No design-rule issues detected."_s, u"Keine Konstruktionsregelprobleme erkannt."_s},
        {u"Info"_s, u"Info"_s},
        {u"Transparent"_s, u"Transparent"_s},
        {u"SPLICE NODES"_s, u"SPLEISSKNOTEN"_s},
        {u"UNRESOLVED REFERENCES"_s, u"NICHT AUFGELÖSTE REFERENZEN"_s},
        {u"Item"_s, u"Pos."_s},
        {u"Internal / ERP No."_s, u"Interne / ERP-Nr."_s},
        {u"Needs review"_s, u"Prüfung erforderlich"_s},
        {u"Review required"_s, u"Prüfung erforderlich"_s},
        {u"Destination"_s, u"Zielverbindung"_s},
        {u"unresolved"_s, u"nicht aufgelöst"_s},
        {u"Unresolved"_s, u"Nicht aufgelöst"_s},
        {u"None"_s, u"Kein"_s},
        {u"Ring Terminal"_s, u"Ringkabelschuh"_s},
        {u"Circumferential"_s, u"360°-Kontaktierung"_s},
        {u"Green Yellow"_s, u"Grün / Gelb"_s},
        {u"Single Wire"_s, u"Einzelleitung"_s},
        {u"Individual Wire"_s, u"Einzelleitung"_s},
        {u"pcs"_s, u"Stk."_s},
        {u"Piece"_s, u"Stück"_s},
        // Not in the table, or not the exact key: unchanged.
        {u"shell"_s, u"shell"_s},
        {u"design check"_s, u"design check"_s},
        {u""_s, u""_s},
    };
    const ExportTextCatalog english = ExportTextCatalog::english();
    const ExportTextCatalog deutsch = germanForLocale();
    for (const auto& entry : cases) {
        // English is the identity for the whole table, including the texts that have no entry.
        EXPECT_EQ(english.label(entry.english), entry.english);
        EXPECT_EQ(deutsch.label(entry.english), entry.german) << entry.english.toStdString();
    }
    // The exact size of the label table. Adding or removing a label needs this number changed as
    // well, which makes an accidental loss visible even for labels that the cases above don't
    // list.
    EXPECT_EQ(exportLabelCount(), 157u);
}

TEST(ExportTextCatalogTest, SectionsPagesAndHeadings) {
    const ExportTextCatalog english = ExportTextCatalog::english();
    const ExportTextCatalog deutsch = germanForLocale();
    EXPECT_EQ(english.section(ProfessionalDocumentSection::cableCrossSection), u"Cable Cross-Section"_s);
    EXPECT_EQ(deutsch.section(ProfessionalDocumentSection::testSpecification), u"Testspezifikation"_s);
    EXPECT_EQ(deutsch.section(ProfessionalDocumentSection::designCheck), u"Konstruktionsprüfung"_s);
    // The arguments are the current page and then the page total, in both languages.
    EXPECT_EQ(english.page(3, 7), u"Page 3 / 7"_s);
    EXPECT_EQ(deutsch.page(3, 7), u"Seite 3 / 7"_s);
    EXPECT_EQ(english.documentNumber(u"D-1"_s), u"Document No. D-1"_s);
    EXPECT_EQ(deutsch.documentNumber(u"D-1"_s), u"Dokument-Nr. D-1"_s);
    EXPECT_EQ(english.revision(u"B"_s), u"Revision B"_s);
    EXPECT_EQ(deutsch.revision(u"B"_s), u"Revision B"_s);
    // This heading carries the continuation mark without being asked for it, so it suits follow-on
    // pages rather than the first one.
    EXPECT_EQ(english.crossSection(u"W-1"_s), u"Cable Cross-Section - W-1 (Continued)"_s);
    EXPECT_EQ(deutsch.crossSection(u"W-1"_s), u"Kabelquerschnitt - W-1 (Fortsetzung)"_s);
    EXPECT_EQ(deutsch.unresolved(u"x"_s), u"Nicht aufgelöst: x"_s);
    // The drawing catalogue reached through the export catalogue speaks the same language: "Ader"
    // comes back, not the English text passed along with the key.
    EXPECT_EQ(deutsch.drawing().text(u"core", u"Core"_s), u"Ader"_s);
}

TEST(ExportTextCatalogTest, WiringDescriptions) {
    const ExportTextCatalog english = ExportTextCatalog::english();
    const ExportTextCatalog deutsch = germanForLocale();
    // A sentence with a variable part can't be looked up whole. The German version keeps "Cavity
    // XA-1" as it stands and translates only the words after it.
    const QString core = u"Cavity XA-1 references an unavailable cable core."_s;
    EXPECT_EQ(english.wiringDescription(core), core);
    EXPECT_EQ(deutsch.wiringDescription(core),
              u"Cavity XA-1 verweist auf einen nicht verfügbaren Kabelkern."_s);
    // Fixed sentences match as a whole, so "Unavailable conductor" is translated, but the same
    // words with a full stop are not.
    const struct {
        QString english;
        QString german;
    } cases[] = {
        {u"Shield termination target is unavailable."_s,
         u"Das Ziel des Schirmabschlusses ist nicht verfügbar."_s},
        {u"Shield termination references an unavailable conductor."_s,
         u"Der Schirmabschluss verweist auf einen nicht verfügbaren Leiter."_s},
        {u"Shield termination references an unavailable connector."_s,
         u"Der Schirmabschluss verweist auf einen nicht verfügbaren Steckverbinder."_s},
        {u"Shield termination references an unavailable backshell."_s,
         u"Der Schirmabschluss verweist auf eine nicht verfügbare Knickschutztülle."_s},
        {u"Unavailable conductor"_s, u"Nicht verfügbarer Leiter"_s},
        {u"Unavailable connector"_s, u"Nicht verfügbarer Steckverbinder"_s},
        {u"Unavailable backshell"_s, u"Nicht verfügbare Knickschutztülle"_s},
        // Shorter than the suffix, or unknown: unchanged.
        {u"cable core."_s, u"cable core."_s},
        {u"Unavailable conductor."_s, u"Unavailable conductor."_s},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(english.wiringDescription(entry.english), entry.english);
        EXPECT_EQ(deutsch.wiringDescription(entry.english), entry.german) << entry.english.toStdString();
    }
}

}  // namespace
}  // namespace veltrion
