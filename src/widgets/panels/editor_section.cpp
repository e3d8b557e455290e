/*
 * Supplies the header texts of the editor sections and decides which sections are offered. Titles
 * and subtitles are looked up in one table by the section's number, while the offered list and the
 * fallback section both rest on the same test for cable sections.
 */
#include "widgets/panels/editor_section.h"

namespace veltrion {

namespace {

struct SectionHeader {
    const char16_t* title;
    const char16_t* subtitle;
};

// Indexed by the enumerator's value, so the rows must stay in the order of EditorSection: sideA is
// 3 and finds "Cable End A". A section added or moved there needs the same change here.
constexpr std::array<SectionHeader, 17> sectionHeaders{{
    {u"Cable", u"Cable properties"},
    {u"Wires", u"Wire configuration and dimensions"},
    {u"Individual Wires", u"Independent conductor configuration"},
    {u"Cable End A", u"Left cable-end configuration"},
    {u"Cable End B", u"Right cable-end configuration"},
    {u"Heat Shrink", u"Sleeves for Side A and Side B"},
    {u"Splices", u"Electrical topology connections"},
    {u"Marking", u"Cable identification and marking"},
    {u"Title Block", u"Drawing identification and document control"},
    {u"Parts List", u"Project materials"},
    {u"Cut List", u"Cutting & wire preparation"},
    {u"Wiring", u"Electrical connections"},
    {u"General Notes", u"Designer-defined project information"},
    {u"Drawing Notes", u"Positioned drawing annotations"},
    {u"Manufacturing", u"Project-derived technical data"},
    {u"Test Specification", u"Designer-defined testing requirements"},
    {u"Design Check", u"Project validation"},
}};

// at() throws std::out_of_range for a value beyond the table instead of reading past it.
const SectionHeader& headerOf(EditorSection section) {
    return sectionHeaders.at(static_cast<std::size_t>(section));
}

}  // namespace

QString editorSectionTitle(EditorSection section) {
    return QString::fromUtf16(headerOf(section).title);
}

QString editorSectionSubtitle(EditorSection section) {
    return QString::fromUtf16(headerOf(section).subtitle);
}

// singleWires is not among them although it is declared between wires and sideA, which is why this
// is a list and not a range.
bool isCableSection(EditorSection section) {
    switch (section) {
    case EditorSection::cable:
    case EditorSection::wires:
    case EditorSection::sideA:
    case EditorSection::sideB:
    case EditorSection::heatShrink:
    case EditorSection::splices:
    case EditorSection::marking:
        return true;
    default:
        return false;
    }
}

std::vector<EditorSection> availableEditorSections(bool hasCableRun) {
    std::vector<EditorSection> sections;
    sections.reserve(enumCount<EditorSection>());
    for (EditorSection section : enumValues<EditorSection>())
        if (hasCableRun || !isCableSection(section)) sections.push_back(section);
    return sections;
}

// Without a cable run, splices becomes singleWires while partsList stays as it is.
EditorSection resolveEditorSection(bool hasCableRun, EditorSection section) {
    if (hasCableRun || !isCableSection(section)) return section;
    return EditorSection::singleWires;
}

}  // namespace veltrion
