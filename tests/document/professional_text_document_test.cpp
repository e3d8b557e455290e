/*
 * Builds the titled text sections of an export and compares them with hand-written ones. A
 * snapshot supplies the three texts, the settings select among them, and a catalog supplies the
 * titles in one language. A section appears only when its text is both selected and not blank, and
 * its text is then passed on unchanged.
 */
#include "document/professional_text_document.h"

#include "l10n/app_localizations_de.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using Section = ProfessionalDocumentSection;

// Fills only the three text fields and leaves all others at their defaults, so the sections depend
// on nothing else in the snapshot.
EngineeringExportSnapshot snapshot(const QString& general, const QString& manufacturing, const QString& test) {
    EngineeringExportSnapshotValues values;
    values.generalNotes = general;
    values.manufacturingNotes = manufacturing;
    values.testSpecification = test;
    return EngineeringExportSnapshot(std::move(values));
}

ProfessionalDocumentExportSettings allTexts() {
    return {.includeGeneralNotes = true, .includeManufacturingNotes = true, .includeTestSpecification = true};
}

TEST(ProfessionalTextDocumentTest, SelectedNonBlankTextsInTheirFixedOrderUntrimmed) {
    const auto german = ExportTextCatalog::fromLocalizations(std::make_shared<const AppLocalizationsDe>());
    const auto sections = ProfessionalTextDocumentBuilder::build(
        allTexts(), snapshot(u"\n  General\n"_s, u"Crimp"_s, u"Test"_s), german);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0], (TextDocumentSection{Section::generalNotes, u"Allgemeine Hinweise"_s, u"\n  General\n"_s}));
    EXPECT_EQ(sections[1], (TextDocumentSection{Section::manufacturingNotes, u"Fertigungshinweise"_s, u"Crimp"_s}));
    EXPECT_EQ(sections[2], (TextDocumentSection{Section::testSpecification, u"Testspezifikation"_s, u"Test"_s}));
    // The index 2 is the test specification only because all three texts are filled; a blank one
    // would move it forward.
    EXPECT_EQ(ProfessionalTextDocumentBuilder::build(allTexts(), snapshot(u"a"_s, u"b"_s, u"c"_s),
                                                     ExportTextCatalog::english())[2]
                  .title,
              u"Test Specification"_s);
}

TEST(ProfessionalTextDocumentTest, BlankOrUnselectedTextsGiveNoSection) {
    const auto english = ExportTextCatalog::english();
    // Three kinds of blank are covered: spaces with line breaks, a null string and a lone tab.
    EXPECT_TRUE(ProfessionalTextDocumentBuilder::build(allTexts(), snapshot(u" \n\r\n "_s, QString(), u"\t"_s), english)
                    .empty());
    ProfessionalDocumentExportSettings some = allTexts();
    some.includeGeneralNotes = false;
    some.includeTestSpecification = false;
    // All three texts are filled here, so it is the settings alone that drop two of them.
    const auto sections = ProfessionalTextDocumentBuilder::build(some, snapshot(u"a"_s, u"b"_s, u"c"_s), english);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].section, Section::manufacturingNotes);
    EXPECT_EQ(sections[0].title, u"Manufacturing Notes"_s);
}

}  // namespace
}  // namespace veltrion
