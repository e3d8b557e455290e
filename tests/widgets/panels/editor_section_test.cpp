/*
 * Checks the editor sections: their order, titles and subtitles, which of them are offered with
 * and without a cable run, and where a selection lands when its section is not on offer. The
 * availability list and the fallback express one rule from two sides, so a section that starts or
 * stops needing a run affects both tests. A last test pins the default lengths.
 */
#include "widgets/panels/editor_section.h"
#include "widgets/panels/global_lengths.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(EditorSectionTest, SeventeenValuesInSidebarOrderWithTheirHeaders) {
    const auto values = enumValues<EditorSection>();
    ASSERT_EQ(values.size(), 17u);
    // With 17 values, index 16 is the last. A section inserted earlier moves the later indices and
    // fails here.
    EXPECT_EQ(enumName(values[0]), u"cable");
    EXPECT_EQ(enumName(values[2]), u"singleWires");
    EXPECT_EQ(enumName(values[16]), u"designCheck");
    EXPECT_EQ(editorSectionTitle(EditorSection::singleWires), u"Individual Wires");
    EXPECT_EQ(editorSectionSubtitle(EditorSection::heatShrink), u"Sleeves for Side A and Side B");
    EXPECT_EQ(editorSectionTitle(EditorSection::document), u"Title Block");
    EXPECT_EQ(editorSectionSubtitle(EditorSection::cutList), u"Cutting & wire preparation");
    EXPECT_EQ(editorSectionTitle(EditorSection::designCheck), u"Design Check");
    EXPECT_EQ(editorSectionSubtitle(EditorSection::designCheck), u"Project validation");
    for (EditorSection section : values) {
        EXPECT_FALSE(editorSectionTitle(section).isEmpty());
        EXPECT_FALSE(editorSectionSubtitle(section).isEmpty());
    }
}

TEST(EditorSectionTest, CableSectionsAreOfferedOnlyWithACableRun) {
    const std::vector<EditorSection> all = availableEditorSections(true);
    EXPECT_EQ(all.size(), 17u);
    // The comparison uses the enumerators' values, so with a run the offered order is the enum's
    // order.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    const std::vector<EditorSection> withoutRun = availableEditorSections(false);
    // Ten of the 17 remain; the other seven need a run. Vector equality also compares the order.
    const std::vector<EditorSection> expected{
        EditorSection::singleWires,   EditorSection::document,     EditorSection::partsList,
        EditorSection::cutList,       EditorSection::wiring,       EditorSection::generalNotes,
        EditorSection::drawingNotes,  EditorSection::manufacturing, EditorSection::testSpecification,
        EditorSection::designCheck};
    EXPECT_EQ(withoutRun, expected);
}

TEST(EditorSectionTest, ResolutionFallsBackToSingleWiresWithoutARun) {
    struct Case {
        bool hasCableRun;
        EditorSection section;
        EditorSection expected;
    };
    // Without a run, wires is not on offer and becomes singleWires, while partsList is on offer
    // and stays as chosen.
    const Case cases[] = {
        {true, EditorSection::wires, EditorSection::wires},
        {true, EditorSection::designCheck, EditorSection::designCheck},
        {false, EditorSection::wires, EditorSection::singleWires},
        {false, EditorSection::cable, EditorSection::singleWires},
        {false, EditorSection::marking, EditorSection::singleWires},
        {false, EditorSection::partsList, EditorSection::partsList},
        {false, EditorSection::singleWires, EditorSection::singleWires},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveEditorSection(c.hasCableRun, c.section), c.expected)
            << enumName(c.section).toStdString() << " hasCableRun=" << c.hasCableRun;
}

TEST(GlobalLengthsTest, DefaultsAreOffWithEightyAndFifteenMillimetres) {
    const GlobalLengths lengths;
    // One flag switched on by default is enough to fail this.
    EXPECT_FALSE(lengths.sameWireLeft || lengths.sameWireRight || lengths.sameCoreLeft || lengths.sameCoreRight);
    EXPECT_EQ(lengths.wireLeft, 80);
    EXPECT_EQ(lengths.wireRight, 80);
    EXPECT_EQ(lengths.coreLeft, 15);
    EXPECT_EQ(lengths.coreRight, 15);
}

}  // namespace
}  // namespace veltrion
