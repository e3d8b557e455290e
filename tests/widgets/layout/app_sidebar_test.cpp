/*
 * Checks the navigation column: which entries it offers, how they are labelled and shaped, and
 * what a click reports. The section list, selection, width and collapsed state go in through
 * setFields, and clicks come back through callbacks that the fixture records. Tests reach the
 * entries through visibleEntries and pick one by its label, because entries have no object name.
 * The form of an entry depends on the collapsed flag first and then on the column width.
 */
#include "widgets/layout/app_sidebar.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"

#include "support/scoped_app_localizations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QTest>
#include <QToolButton>

#include <vector>

namespace veltrion {
namespace {

using testing_support::ScopedAppLocalizations;

QStringList labelsOf(const AppSidebar& sidebar) {
    QStringList labels;
    for (const SidebarDestination* entry : sidebar.visibleEntries()) labels << entry->text();
    return labels;
}

// Labels depend on the language, so the caller must ask in the one in force; null means that no
// entry matches.
SidebarDestination* entryLabelled(const AppSidebar& sidebar, const QString& label) {
    for (SidebarDestination* entry : sidebar.visibleEntries())
        if (entry->text() == label) return entry;
    return nullptr;
}

class AppSidebarTest : public ::testing::Test {
protected:
    AppSidebarTest() {
        // Tall enough for the 17 entries even in the compact form: 17 * 58 plus 16 gaps of 8 is
        // 1114.
        sidebar.resize(200, 1400);
        sidebar.setFields(fields(availableEditorSections(true)));
        sidebar.show();
    }

    AppSidebarFields fields(std::vector<EditorSection> sections) {
        return {.selectedSection = EditorSection::wires,
                .sections = std::move(sections),
                .onSectionSelected = [this](EditorSection section) { selected.push_back(section); },
                .width = 200,
                .collapsed = false,
                .onToggleCollapsed = [this] { ++toggles; }};
    }

    ScopedAppLocalizations english{u"en"};
    AppSidebar sidebar;
    std::vector<EditorSection> selected;
    int toggles = 0;
};

TEST_F(AppSidebarTest, EntriesForTheOfferedSectionsInTheirOrder) {
    EXPECT_EQ(sidebar.objectName(), u"navigation-panel");
    EXPECT_EQ(labelsOf(sidebar).size(), 17);
    EXPECT_EQ(labelsOf(sidebar).mid(0, 4), (QStringList{QStringLiteral("Cable"), QStringLiteral("Wires"),
                                                        QStringLiteral("Individual Wires"),
                                                        QStringLiteral("Cable End A")}));
    // Entries carry no key.
    for (const SidebarDestination* entry : sidebar.visibleEntries()) EXPECT_TRUE(entry->objectName().isEmpty());

    // Seven of the 17 entries go and the other ten keep their order. The selection still names
    // wires, which is no longer offered, and the list must cope with that.
    sidebar.setFields(fields(availableEditorSections(false)));
    EXPECT_EQ(labelsOf(sidebar),
              (QStringList{QStringLiteral("Individual Wires"), QStringLiteral("Title Block"),
                           QStringLiteral("Parts List"), QStringLiteral("Cut List"), QStringLiteral("Wiring"),
                           QStringLiteral("General Notes"), QStringLiteral("Drawing Notes"),
                           QStringLiteral("Manufacturing"), QStringLiteral("Test Specification"),
                           QStringLiteral("Design Check")}));
}

TEST_F(AppSidebarTest, TheSelectedEntryIsHighlightedAndATapSelects) {
    const std::vector<SidebarDestination*> entries = sidebar.visibleEntries();
    // Compares in both directions, so a second highlighted entry fails as well.
    for (const SidebarDestination* entry : entries)
        EXPECT_EQ(entry->selected(), entry->section() == EditorSection::wires) << entry->text().toStdString();
    QTest::mouseClick(entryLabelled(sidebar, QStringLiteral("Cut List")), Qt::LeftButton);
    EXPECT_EQ(selected, std::vector<EditorSection>{EditorSection::cutList});
}

TEST_F(AppSidebarTest, CompactLabelsWrapOntoTwoLinesInALegibleSizeInBothLanguages) {
    for (const char16_t* language : {u"en", u"de"}) {
        ScopedAppLocalizations localizations{language};
        // Built anew for each language, at a width below 140 so that the compact form applies.
        AppSidebar narrow;
        narrow.resize(76, 1400);
        narrow.setFields({.selectedSection = EditorSection::designCheck, .sections = availableEditorSections(true)});
        narrow.setColumnWidth(76);
        narrow.show();
        QApplication::processEvents();
        for (const SidebarDestination* entry : narrow.visibleEntries()) {
            ASSERT_EQ(entry->form(), SidebarEntryForm::compact);
            QFont font = entry->font();
            // The selected entry is measured in bold, which usually runs wider and so is the
            // harder case.
            font.setBold(entry->selected());
            const double width = SidebarDestination::compactLabelWidth(entry->width());
            const SidebarDestination::CompactLabel label = SidebarDestination::compactLabel(entry->text(), font, width);
            const std::string name = entry->text().toStdString();
            EXPECT_GE(label.pixelSize, 9) << name;
            EXPECT_EQ(label.scale, 1) << name;
            ASSERT_GE(label.lines.size(), 1) << name;
            EXPECT_LE(label.lines.size(), 2) << name;
            font.setPixelSize(label.pixelSize);
            for (const QString& line : label.lines) EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), width) << name;
            // Nothing of the label is lost to the break.
            QString joined = label.lines.join(u' ');
            // A break at a space is undone by joining with a space. A break inside a word adds a
            // hyphen, which has to come off instead: "Konstruktions-" and "prüfung" must give the
            // one word again.
            if (label.lines.size() == 2 && label.lines.front().endsWith(u'-'))
                joined = label.lines.front().chopped(1) + label.lines.back();
            EXPECT_EQ(joined, entry->text()) << name;
        }
        // A single long word, selected and therefore bold: it has no space to break at, so it has
        // to be split with a hyphen.
        if (QStringView(language) == u"de") {
            const SidebarDestination* check = entryLabelled(narrow, QStringLiteral("Konstruktionsprüfung"));
            ASSERT_NE(check, nullptr);
            QFont font = check->font();
            font.setBold(true);
            EXPECT_EQ(SidebarDestination::compactLabel(check->text(), font,
                                                       SidebarDestination::compactLabelWidth(check->width()))
                          .lines.size(),
                      2);
        }
    }
}

TEST_F(AppSidebarTest, FormsByWidthAndCollapsedState) {
    // Asks for the first entry again at each call, since an update may replace the entries.
    const auto formAndHeight = [&] {
        const SidebarDestination* entry = sidebar.visibleEntries().front();
        return std::pair(entry->form(), entry->height());
    };
    // 140 is the first width with normal entries; one less gives the compact form.
    sidebar.setColumnWidth(139);
    EXPECT_EQ(formAndHeight(), std::pair(SidebarEntryForm::compact, 58));
    sidebar.setColumnWidth(140);
    EXPECT_EQ(formAndHeight(), std::pair(SidebarEntryForm::normal, 44));
    // The label is readable in this form, so no tooltip repeats it; the collapsed form needs one.
    EXPECT_TRUE(sidebar.visibleEntries().front()->toolTip().isEmpty());

    AppSidebarFields collapsed = fields(availableEditorSections(true));
    collapsed.collapsed = true;
    // Well above 140, which shows that the collapsed flag wins over the width.
    collapsed.width = 260;
    sidebar.setFields(collapsed);
    EXPECT_EQ(formAndHeight(), std::pair(SidebarEntryForm::collapsed, 44));
    EXPECT_EQ(sidebar.visibleEntries().front()->toolTip(), u"Cable");

    // 8 between entries.
    QApplication::processEvents();
    const std::vector<SidebarDestination*> entries = sidebar.visibleEntries();
    // bottom() of a QRect is the last row inside it, hence the extra 1: an entry at 0 with height
    // 44 has bottom 43, and the next at 52 gives 52 - 43 - 1 = 8.
    EXPECT_EQ(entries[1]->y() - entries[0]->geometry().bottom() - 1, AppSidebar::entrySpacing);
}

TEST_F(AppSidebarTest, TheCollapseToggle) {
    QToolButton* toggle = sidebar.findChild<QToolButton*>(QStringLiteral("navigation-collapse-toggle"));
    ASSERT_EQ(toggle, &sidebar.collapseToggle());
    EXPECT_EQ(toggle->toolTip(), u"Collapse navigation");
    EXPECT_EQ(toggle->accessibleName(), u"Collapse navigation");
    // The click is expected to reach the callback once; the test then supplies the collapsed state
    // itself through setFields.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggles, 1);

    AppSidebarFields collapsed = fields(availableEditorSections(true));
    collapsed.collapsed = true;
    sidebar.setFields(collapsed);
    EXPECT_EQ(toggle->toolTip(), u"Expand navigation");

    const ScopedAppLocalizations german(u"de");
    // The same fields again: the tooltip has to follow the language although no value changed.
    sidebar.setFields(collapsed);
    EXPECT_EQ(toggle->toolTip(), u"Navigation einblenden");
}

TEST(EditorSectionLabel, GermanAndEnglishLabels) {
    const auto german = lookupAppLocalizations(u"de");
    const auto english = lookupAppLocalizations(u"en");
    QStringList germanLabels;
    // Relies on the sections being numbered from 0 to 16 without gaps, in the order of the list
    // below.
    for (int i = 0; i < 17; ++i) germanLabels << editorSectionLabel(*german, static_cast<EditorSection>(i));
    EXPECT_EQ(germanLabels,
              (QStringList{QStringLiteral("Kabel"), QStringLiteral("Adern"), QStringLiteral("Einzelleitungen"),
                           QStringLiteral("Kabelende A"), QStringLiteral("Kabelende B"),
                           QStringLiteral("Schrumpfschlauch"), QStringLiteral("Spleiße"),
                           QStringLiteral("Kennzeichnung"), QStringLiteral("Schriftfeld"), QStringLiteral("Stückliste"),
                           QStringLiteral("Zuschnittliste"), QStringLiteral("Verdrahtung"),
                           QStringLiteral("Allgemeine Hinweise"), QStringLiteral("Zeichnungshinweise"),
                           QStringLiteral("Fertigungshinweise"), QStringLiteral("Testspezifikationen"),
                           QStringLiteral("Konstruktionsprüfung")}));
    EXPECT_EQ(editorSectionLabel(*english, EditorSection::document), u"Title Block");
    EXPECT_EQ(editorSectionLabel(*english, EditorSection::designCheck), u"Design Check");
}

}  // namespace
}  // namespace veltrion
