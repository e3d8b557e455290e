/*
 * Drives the header bar through its public fields and reads back its buttons, menus and labels,
 * many of them by object name. A test fills an AppHeaderFields value, passes it to setFields, and
 * then checks texts, enabled states and the callbacks that ran, which the fixture records by name
 * in one list. Texts depend on the localization in force, so English is set for the fixture and
 * German is put over it where needed. Layout tests resize the header itself, and the project title
 * with its unsaved mark is also tested on its own.
 */
#include "widgets/layout/app_header.h"

#include "l10n/app_localizations.h"

#include "support/pictures.h"
#include "support/scoped_app_localizations.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <vector>

namespace veltrion {
namespace {

using testing_support::ScopedAppLocalizations;

// With the run flag set, the cores are named even at 0 and the single wires join them when there
// is at least one. Without it the core count is ignored, so 7 cores and no single wires give "0
// individual wires" and the label is not left empty.
TEST(ProjectMemberCountLabelTest, ZeroFormsAndJoinsInBothLanguages) {
    const auto en = lookupAppLocalizations(u"en");
    const auto de = lookupAppLocalizations(u"de");
    struct Case {
        int wires;
        bool run;
        int singles;
        const char16_t* english;
        const char16_t* german;
    };
    const std::vector<Case> cases{
        {3, true, 2, u"3 cores · 2 individual wires", u"3 Adern · 2 Einzelleitungen"},
        {3, true, 0, u"3 cores", u"3 Adern"},
        {1, true, 1, u"1 core · 1 individual wire", u"1 Ader · 1 Einzelleitung"},
        {0, true, 0, u"0 cores", u"0 Adern"},
        {0, false, 1, u"1 individual wire", u"1 Einzelleitung"},
        {7, false, 0, u"0 individual wires", u"0 Einzelleitungen"},
        {0, false, 12, u"12 individual wires", u"12 Einzelleitungen"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(projectMemberCountLabel(c.wires, c.run, *en, c.singles), QString::fromUtf16(c.english));
        EXPECT_EQ(projectMemberCountLabel(c.wires, c.run, *de, c.singles), QString::fromUtf16(c.german));
    }
}

class AppHeaderTest : public ::testing::Test {
protected:
    AppHeaderTest() {
        // 2200 is the widest case of the layout test, so tests that do not resize see the bar with
        // its logo, count and export labels.
        header.resize(2200, AppHeader::barHeight);
        header.show();
    }

    // Every command present, as a clean page with its drawing shown.
    AppHeaderFields fields() {
        // Makes a callback that appends its name to calls, so a test can compare both which
        // commands ran and in what order.
        const auto count = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        return {.projectTitle = QStringLiteral("harness.vtp"),
                .isDirty = false,
                .drawingShown = true,
                .memberCountLabel = QStringLiteral("3 cores"),
                .onToggleDrawing = count("toggle"),
                .onExportPng = count("png"),
                .onExportPdf = count("pdf"),
                .onExportExcel = count("excel"),
                .onNewProject = count("new"),
                .onOpenProject = count("open"),
                .onSaveProject = count("save"),
                .onSaveProjectAs = count("saveAs"),
                .onOpenPreferences = count("preferences"),
                .onOpenInfo = count("info")};
    }

    QToolButton* button(const char* key) const { return header.findChild<QToolButton*>(QString::fromLatin1(key)); }

    // Declared before the header, so English is in force while the header is built and until it is
    // destroyed.
    ScopedAppLocalizations english{u"en"};
    AppHeader header;
    std::vector<std::string> calls;
};

TEST_F(AppHeaderTest, FileMenuEntriesCarryShortcutTextsAndFollowCallbacksAndTheDirtyFlag) {
    header.setFields(fields());
    QMenu& menu = header.fileMenu();
    EXPECT_GE(menu.minimumWidth(), 320);
    EXPECT_LE(menu.maximumWidth(), 400);
    QStringList texts;
    for (const QAction* action : menu.actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // The shortcut stands after a tab inside the text, which a Qt menu draws as a column of its
    // own.
    EXPECT_EQ(texts, (QStringList{"New Project\tCtrl+N", "Open Project\tCtrl+O", "Save Project\tCtrl+S",
                                  "Save Project As\tCtrl+Shift+S", "-", QStringLiteral("Export PNG…"),
                                  QStringLiteral("Export PDF…"), QStringLiteral("Export Excel…")}));
    // The actions themselves hold no key sequence, so the texts above do not make the menu react
    // to the keys.
    for (const QAction* action : menu.actions()) EXPECT_TRUE(action->shortcut().isEmpty());

    // Clean: Save is off, Save As on; after an edit both are on.
    EXPECT_FALSE(header.fileAction(FileAction::save).isEnabled());
    EXPECT_TRUE(header.fileAction(FileAction::saveAs).isEnabled());
    AppHeaderFields dirty = fields();
    dirty.isDirty = true;
    // The dirty state must still be applied when the entries are triggered below: a disabled
    // action ignores trigger(), and "save" would then be missing from calls.
    header.setFields(dirty);
    EXPECT_TRUE(header.fileAction(FileAction::save).isEnabled());

    // Each entry runs its own callback; a missing one disables its entry.
    for (FileAction action : {FileAction::newProject, FileAction::open, FileAction::save, FileAction::saveAs,
                              FileAction::exportPng, FileAction::exportPdf, FileAction::exportExcel})
        header.fileAction(action).trigger();
    header.settingsAction(SettingsAction::preferences).trigger();
    header.helpAction(HelpAction::info).trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"new", "open", "save", "saveAs", "png", "pdf", "excel", "preferences",
                                               "info"}));
    // An empty callback turns its entry off but leaves the text, as checked for Info.
    dirty.onOpenProject = nullptr;
    dirty.onOpenInfo = nullptr;
    header.setFields(dirty);
    EXPECT_FALSE(header.fileAction(FileAction::open).isEnabled());
    EXPECT_FALSE(header.helpAction(HelpAction::info).isEnabled());
    EXPECT_EQ(header.helpAction(HelpAction::info).text(), u"Info");
}

TEST_F(AppHeaderTest, GermanTexts) {
    // Goes over the fixture's English until the test ends. The header was built in English, so its
    // texts have to change afterwards.
    ScopedAppLocalizations german{u"de"};
    AppHeaderFields shown = fields();
    header.setFields(shown);
    QStringList texts;
    for (const QAction* action : header.fileMenu().actions())
        if (!action->isSeparator()) texts << action->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Neues Projekt\tCtrl+N"), QStringLiteral("Projekt öffnen\tCtrl+O"),
                                  QStringLiteral("Projekt speichern\tCtrl+S"),
                                  QStringLiteral("Projekt speichern unter\tCtrl+Shift+S"),
                                  QStringLiteral("PNG exportieren…"), QStringLiteral("PDF exportieren…"),
                                  QStringLiteral("Excel exportieren…")}));
    EXPECT_EQ(button("project-actions")->text(), u"Datei");
    EXPECT_EQ(button("settings-menu")->text(), u"Einstellungen");
    EXPECT_EQ(header.settingsAction(SettingsAction::preferences).text(), u"Einstellungen");
    EXPECT_EQ(button("help-menu")->toolTip(), u"Hilfe");
    EXPECT_EQ(header.helpAction(HelpAction::info).text(), u"Info");
    EXPECT_EQ(button("export-table")->toolTip(), u"Tabelle exportieren");
    // The button names what a click would do: clear while the drawing is shown, draw while it is
    // not.
    EXPECT_EQ(button("toggle-drawing")->text(), u"Leeren");
    shown.drawingShown = false;
    header.setFields(shown);
    EXPECT_EQ(button("toggle-drawing")->text(), u"Zeichnen");
}

TEST_F(AppHeaderTest, BusyStatesDisableTheirControlsAndShowTheProgressIndicators) {
    AppHeaderFields exporting = fields();
    exporting.exportInProgress = true;
    header.setFields(exporting);
    EXPECT_FALSE(button("project-actions")->isEnabled());
    for (const char* key : {"export-png", "export-table", "export-pdf"}) EXPECT_FALSE(button(key)->isEnabled()) << key;
    // One flag covers the exports, so PNG and PDF show the indicator together, whichever was
    // started.
    EXPECT_TRUE(header.exportBusyIndicatorShown(*button("export-png")));
    EXPECT_TRUE(header.exportBusyIndicatorShown(*button("export-pdf")));
    EXPECT_FALSE(header.fileBusyIndicatorShown());

    AppHeaderFields filing = fields();
    filing.fileActionInProgress = true;
    filing.onToggleDrawing = nullptr;
    header.setFields(filing);
    EXPECT_FALSE(button("project-actions")->isEnabled());
    EXPECT_TRUE(header.fileBusyIndicatorShown());
    // The indicator takes the place of the text, which has to return once the fields are idle
    // again.
    EXPECT_TRUE(button("project-actions")->text().isEmpty());
    EXPECT_FALSE(button("toggle-drawing")->isEnabled());
    EXPECT_FALSE(header.exportBusyIndicatorShown(*button("export-png")));

    // A full set of idle fields is applied, so nothing of the busy states may remain.
    header.setFields(fields());
    EXPECT_TRUE(button("project-actions")->isEnabled());
    EXPECT_EQ(button("project-actions")->text(), u"File");
    EXPECT_FALSE(header.fileBusyIndicatorShown());
    QTest::mouseClick(button("export-table"), Qt::LeftButton);
    QTest::mouseClick(button("toggle-drawing"), Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"excel", "toggle"}));
    EXPECT_EQ(button("toggle-drawing")->text(), u"Clear");
}

TEST_F(AppHeaderTest, LayoutFollowsTheBreakpointsOfItsOwnWidth) {
    header.setFields(fields());
    const auto* logo = header.findChild<QWidget*>(QStringLiteral("app-brand-logo"));
    const auto* chip = header.findChild<QWidget*>(QStringLiteral("member-count"));
    struct Case {
        int width;
        bool logo, arrows, chip, labelledExports;
    };
    // The widths go down and then up again: at 1800 the logo must come back after it was hidden,
    // while the count and the export labels still need more room.
    for (const Case& c : {Case{2200, true, true, true, true}, Case{1600, false, true, false, false},
                          Case{1000, false, false, false, false}, Case{1800, true, true, false, false}}) {
        // No events are processed before the checks, so the layout must follow within the resize.
        header.resize(c.width, AppHeader::barHeight);
        EXPECT_EQ(!logo->isHidden(), c.logo) << c.width;
        EXPECT_EQ(button("settings-menu")->property("menuArrow").toBool(), c.arrows) << c.width;
        EXPECT_EQ(!chip->isHidden(), c.chip) << c.width;
        EXPECT_EQ(button("export-pdf")->toolButtonStyle() == Qt::ToolButtonTextBesideIcon, c.labelledExports)
            << c.width;
        if (!c.labelledExports) {
            EXPECT_EQ(button("export-pdf")->size(), QSize(40, 40)) << c.width;
        }
    }
    header.resize(1600, AppHeader::barHeight);
    const auto* name = header.findChild<QWidget*>(QStringLiteral("product-name"));
    // The name is measured in the font it has at this width, so a font too large for the compact
    // brand fails.
    EXPECT_LE(name->fontMetrics().horizontalAdvance(QStringLiteral("Veltrion")), AppHeader::compactBrandWidth);
    EXPECT_EQ(header.height(), 64);
    EXPECT_EQ(button("toggle-drawing")->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

TEST_F(AppHeaderTest, AnOpenMenuStaysOpenAcrossUpdates) {
    header.setFields(fields());
    // popup returns at once, while exec would wait for the menu to close.
    header.fileMenu().popup(header.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(header.fileMenu().isVisible());
    AppHeaderFields dirty = fields();
    dirty.isDirty = true;
    // The update has to reach the actions of the menu that is open: save becomes enabled and the
    // menu stays.
    header.setFields(dirty);
    EXPECT_TRUE(header.fileMenu().isVisible());
    EXPECT_TRUE(header.fileAction(FileAction::save).isEnabled());
    header.fileMenu().hide();
}

TEST_F(AppHeaderTest, TheBrandShowsTheProgramIconOnceTheProgramSetsIt) {
    header.setFields(fields());
    const auto* logo = header.findChild<QLabel*>(QStringLiteral("app-brand-logo"));
    // Reads the pixmap anew at each call, since the label gets another one when the icon changes.
    const auto colourAtCentre = [&] {
        return logo->pixmap().toImage().pixelColor(logo->pixmap().width() / 2, logo->pixmap().height() / 2);
    };
    // The window icon belongs to the whole application, so it is put back at the end for the tests
    // that follow.
    const QIcon before = QApplication::windowIcon();
    QPixmap mark(34, 34);
    mark.fill(Qt::green);
    QApplication::setWindowIcon(QIcon(mark));
    // No setFields comes between, so the header must notice the new icon by itself.
    EXPECT_EQ(colourAtCentre(), QColor(Qt::green));
    QApplication::setWindowIcon(before);
}

TEST_F(AppHeaderTest, AButtonLeftBehindByItsMenuOrDialogLosesItsHoverLook) {
    header.setFields(fields());
    // Puts the pointer below the bar, so that no button is really hovered and the flag set below
    // counts as a leftover.
    QCursor::setPos(header.mapToGlobal(QPoint(0, AppHeader::barHeight * 3)));
    for (const char* key : {"project-actions", "settings-menu", "help-menu", "export-png", "toggle-drawing"}) {
        SCOPED_TRACE(key);
        QToolButton* pressed = button(key);
        // As a button is left when a popup or dialog takes the pointer.
        pressed->setAttribute(Qt::WA_UnderMouse, true);
        // The buttons lose the pointer in two ways: a menu opens and closes, or a dialog takes the
        // activation, which is imitated by sending the event to the header.
        if (pressed->menu()) {
            pressed->menu()->popup(header.mapToGlobal(QPoint(0, 0)));
            pressed->menu()->hide();
        } else {
            QEvent activation(QEvent::ActivationChange);
            QCoreApplication::sendEvent(&header, &activation);
        }
        // Empties the event queue, as the flag may be cleared by a posted call rather than at
        // once.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(pressed->testAttribute(Qt::WA_UnderMouse));
    }
}

// For looking at: the bar at its breakpoints, idle, exporting and saving.
VELTRION_FIXTURE_PICTURE(AppHeaderTest, app_header) {
    AppHeaderFields exporting = fields();
    exporting.exportInProgress = true;
    AppHeaderFields saving = fields();
    saving.fileActionInProgress = true;
    saving.isDirty = true;
    for (int width : {2200, 1800, 1600, 1000}) {
        header.resize(width, AppHeader::barHeight);
        for (const auto& [name, state] : {std::pair{"idle", fields()}, std::pair{"exporting", exporting},
                                          std::pair{"saving", saving}}) {
            header.setFields(state);
            QCoreApplication::processEvents();
            // Four widths and three states give twelve pictures, named like
            // app_header_1600_saving.png. The test checks that they could be saved, not what they
            // show.
            EXPECT_TRUE(header.grab().save(folder.file(QStringLiteral("app_header_%1_%2.png").arg(width).arg(name))));
        }
    }
}

TEST(ProjectTitleTest, UnsavedMarkTooltipsAndUntitledInBothLanguages) {
    struct Case {
        const char16_t* locale;
        const char16_t* title;
        bool dirty;
        const char16_t* text;
        const char16_t* tooltip;
    };
    for (const Case& c : {Case{u"en", u"a.vtp", true, u"a.vtp *", u"Unsaved changes"},
                          Case{u"en", u"", false, u"Untitled", u"Current project"},
                          Case{u"de", u"", true, u"Unbenannt *", u"Ungespeicherte Änderungen"},
                          Case{u"de", u"a.vtp", false, u"a.vtp", u"Aktuelles Projekt"}}) {
        // In force for one row; the title is made after it and destroyed before it.
        ScopedAppLocalizations scope{c.locale};
        ProjectTitle title;
        title.resize(400, 20);
        title.setTitle(QString::fromUtf16(c.title), c.dirty);
        EXPECT_EQ(title.text(), QString::fromUtf16(c.text));
        EXPECT_EQ(title.toolTip(), QString::fromUtf16(c.tooltip));
        EXPECT_EQ(title.objectName(), u"project-title");
    }
    ProjectTitle narrow;
    narrow.resize(60, 20);
    narrow.setTitle(QStringLiteral("a rather long project file name.vtp"), true);
    // The ellipsis cuts the name ahead of the mark, while fullText keeps the uncut name.
    EXPECT_TRUE(narrow.text().endsWith(QStringLiteral("\u2026 *"))) << narrow.text().toStdString();
    EXPECT_EQ(narrow.fullText(), QStringLiteral("a rather long project file name.vtp *"));
}

// In a window narrower than the wide brand, the header gives the title a
// column of its own; a long name is cut there, never the unsaved mark
// after it, and what is shown fits the width the title is drawn in.
TEST_F(AppHeaderTest, ANarrowHeaderCutsTheNameButKeepsTheUnsavedMark) {
    // A clean project is checked as well, so that a cut name does not gain a mark.
    for (const bool dirty : {true, false}) {
        AppHeaderFields f = fields();
        f.projectTitle = QStringLiteral("format7_full_project_with_a_long_name.vtp");
        f.isDirty = dirty;
        header.setFields(f);
        header.resize(1280, AppHeader::barHeight);
        // The layout must have given the title its width before it is measured.
        QApplication::processEvents();
        const auto* title = header.findChild<ProjectTitle*>(QStringLiteral("project-title"));
        ASSERT_NE(title, nullptr);
        EXPECT_LE(title->width(), AppHeader::compactBrandWidth);
        const QString shown = title->text();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("format7_"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_EQ(shown.endsWith(QStringLiteral(" *")), dirty) << shown.toStdString();
        // contentsRect leaves out the margins, which the text cannot use.
        EXPECT_LE(QFontMetricsF(title->font()).horizontalAdvance(shown), title->contentsRect().width())
            << shown.toStdString();
    }
}

}  // namespace
}  // namespace veltrion
