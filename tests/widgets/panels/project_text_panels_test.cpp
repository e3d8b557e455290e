/*
 * Runs the same checks over three panels that each edit one text of the project. A table of cases
 * supplies a factory, a pointer to the project member and the expected keys and wording, so a test
 * can loop over the panels without knowing their classes. Text travels both ways: typing stores it
 * in the project at once, and setConfig() brings project text back into the field unless the field
 * has focus. Growth of the field with its content is checked on the general notes panel.
 */
#include "widgets/panels/project_text_panels.h"

#include "models/cable_project.h"
#include "pages/document_edits.h"
#include "pages/main_page_controller.h"
#include "pages/project_text_callbacks.h"
#include "widgets/editor_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace veltrion {
namespace {

using testing_support::ScopedCatalogue;

// One of the three panels with its keys and the project text it edits.
struct PanelCase {
    const char* name;
    // Builds the panel with its full config from the page; the result is held as the common base
    // class, through which the tests reach field() and setConfig().
    std::function<std::unique_ptr<ProjectTextPanel>(MainPageController&)> make;
    // Pointer to a member: page.project().*text reads or writes the very string this panel edits,
    // past the panel and the page's edit handlers.
    QString CableProject::*text;
    QString panelKey;
    QString fieldKey;
    QString helperKey;
    QString hint;
    QString germanHelper;
};

// Built afresh on each call, so a test can loop over it directly without sharing state between
// tests.
std::vector<PanelCase> panelCases() {
    return {
        {"general notes",
         [](MainPageController& page) { return std::make_unique<GeneralNotesPanel>(generalNotesPanelConfig(page)); },
         &CableProject::generalNotes, u"general-notes-panel"_qs, u"general-notes-field"_qs, u"general-notes-helper"_qs,
         u"Enter general notes..."_qs,
         u"Zusätzliche allgemeine Informationen oder Zeichnungshinweise des Konstrukteurs."_qs},
        {"manufacturing notes",
         [](MainPageController& page) {
             return std::make_unique<ManufacturingInstructionsPanel>(manufacturingNotesPanelConfig(page));
         },
         &CableProject::manufacturingNotes, u"manufacturing-panel"_qs, u"manufacturing-notes-field"_qs,
         u"manufacturing-notes-helper"_qs, u"Enter manufacturing notes..."_qs,
         u"Zusätzliche Fertigungsinformationen oder Fertigungsanweisungen des Konstrukteurs."_qs},
        {"test specification",
         [](MainPageController& page) {
             return std::make_unique<TestSpecificationPanel>(testSpecificationPanelConfig(page));
         },
         &CableProject::testSpecification, u"test-specification-panel"_qs, u"test-specification-field"_qs,
         u"test-specification-helper"_qs, u"Enter test specification..."_qs,
         u"Die Prüfanforderungen werden vom Konstrukteur festgelegt und nicht automatisch erzeugt."_qs},
    };
}

class ProjectTextPanelsTest : public ::testing::Test {
protected:
    // Runs after the members exist, so the page starts with the English catalogue already in
    // place.
    ProjectTextPanelsTest() { page.start(); }

    ScopedCatalogue catalogue{"en"};
    MainPageController page;
};

TEST_F(ProjectTextPanelsTest, EveryKeystrokeStoresTheWholeTextAsTyped) {
    for (const PanelCase& panelCase : panelCases()) {
        SCOPED_TRACE(panelCase.name);
        const auto panel = panelCase.make(page);
        EXPECT_EQ(panel->objectName(), panelCase.panelKey);
        QTextEdit* field = panel->findChild<QTextEdit*>(panelCase.fieldKey);
        // The field found by its key and the one the accessor returns must be the same widget.
        ASSERT_EQ(field, panel->field());
        EXPECT_EQ(field->placeholderText(), panelCase.hint);
        // The project is checked after each single key, so storing the text late, such as on loss
        // of focus, would fail here.
        QTest::keyClick(field, Qt::Key_A);
        EXPECT_EQ(page.project().*panelCase.text, u"a"_qs);
        QTest::keyClick(field, Qt::Key_B);
        EXPECT_EQ(page.project().*panelCase.text, u"ab"_qs);
        // Blank lines and trailing blanks stay.
        QTest::keyClick(field, Qt::Key_Return);
        // Two returns after "ab" make one blank line, hence "ab\n\nc  " in the project with its
        // two trailing blanks.
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, u"c  "_qs);
        EXPECT_EQ(page.project().*panelCase.text, u"ab\n\nc  "_qs);
    }
}

TEST_F(ProjectTextPanelsTest, FieldIsTenLinesHighAndGrowsWithItsText) {
    const auto panel = std::make_unique<GeneralNotesPanel>(generalNotesPanelConfig(page));
    panel->resize(ProjectTextPanel::panelWidth, 400);
    panel->show();
    // Lets the layout run, since the heights read below are settled by events that follow show().
    QApplication::processEvents();
    GrowingTextEdit* field = panel->field();
    const int lineHeight = field->fontMetrics().lineSpacing();
    EXPECT_GE(field->height(), GrowingTextEdit::minimumLines * lineHeight);
    // The field is somewhat taller than its bare lines because of margins and frame; less than
    // three extra lines are allowed for that.
    EXPECT_LT(field->height(), (GrowingTextEdit::minimumLines + 3) * lineHeight);

    QStringList lines;
    for (int line = 1; line <= 30; ++line) lines << u"Line "_qs + QString::number(line);
    // Stored through the page and not typed, so the field learns of the thirty lines when the
    // config is set again.
    page.documentEdits().setGeneralNotes(lines.join(u'\n'));
    panel->setConfig(generalNotesPanelConfig(page));
    QApplication::processEvents();
    EXPECT_GE(field->height(), 30 * lineHeight);
    // A scroll range of zero proves that the whole text fits, which the height alone would not
    // show.
    EXPECT_EQ(field->verticalScrollBar()->maximum(), 0);
}

TEST_F(ProjectTextPanelsTest, RefreshNeverOverwritesTheFocusedField) {
    for (const PanelCase& panelCase : panelCases()) {
        SCOPED_TRACE(panelCase.name);
        const auto panel = panelCase.make(page);
        panel->show();
        // A field can hold keyboard focus just in the active window, so without this the
        // hasFocus() check further down would fail.
        QApplication::setActiveWindow(panel.get());
        QTextEdit* field = panel->field();

        page.project().*panelCase.text = u"from elsewhere"_qs;
        // A config with the project alone is enough to refresh, since this test writes to the
        // project itself and types nothing.
        panel->setConfig({.project = &page.project()});
        EXPECT_EQ(field->toPlainText(), u"from elsewhere"_qs);
        // The cursor lands behind the last character: "from" is 4, the blank 1 and "elsewhere" 9,
        // together 14.
        EXPECT_EQ(field->textCursor().position(), 14);

        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        page.project().*panelCase.text = u"other"_qs;
        panel->setConfig({.project = &page.project()});
        // The project now says "other", but the field keeps its text, so a refresh cannot take
        // away what a user is typing.
        EXPECT_EQ(field->toPlainText(), u"from elsewhere"_qs);
        panel->hide();
    }
}

TEST_F(ProjectTextPanelsTest, NewPanelStartsFromTheProjectTextWithGermanHelpers) {
    // Laid over the fixture's English catalogue for this test; the panels must be made after it so
    // that their helper labels come out in German.
    ScopedCatalogue german("de");
    for (const PanelCase& panelCase : panelCases()) {
        SCOPED_TRACE(panelCase.name);
        page.project().*panelCase.text = u"stored"_qs;
        const auto panel = panelCase.make(page);
        EXPECT_EQ(panel->field()->toPlainText(), u"stored"_qs);
        EXPECT_EQ(panel->findChild<QLabel*>(panelCase.helperKey)->text(), panelCase.germanHelper);
    }
}

}  // namespace
}  // namespace veltrion
