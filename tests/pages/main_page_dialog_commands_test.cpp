/*
 * Drives the commands of the main page that talk to the user: the exit request, the file
 * shortcuts, the preferences and the information dialog. A command shows its dialog and returns,
 * and the test then finds that dialog by its key under the fixture's window, clicks a button and
 * looks at what arrived. Exit answers, language changes, messages and reported contexts are
 * gathered in lists, so their number is checked along with their content. The storage is scripted
 * and counts dialogs and writes, and it cancels each dialog for which a test gives no script.
 */
#include "pages/main_page_commands_fixture.h"

#include "l10n/app_localizations.h"
#include "preferences/key_value_preference_stores.h"
#include "widgets/dialogs/info_dialog.h"
#include "widgets/dialogs/preferences_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <optional>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::savedAt;

// A store whose writes of one key can be made to fail; reads always work.
class FlakyPreferenceStore final : public MemoryPreferenceKeyValueStore {
public:
    // Looks through all the keys before it stores anything, so a batch that contains the failing
    // key leaves the store as it was.
    void setValues(const std::vector<std::pair<QString, PreferenceValue>>& values) override {
        for (const auto& [key, value] : values)
            if (key == failingKey) throw StateError(QStringLiteral("disk full"));
        MemoryPreferenceKeyValueStore::setValues(values);
    }
    // Empty means that no write fails, because an optional without a value is equal to no key.
    std::optional<QString> failingKey;
};

// Adds to the base fixture what the dialogs ask of the program around the page: a store that can
// fail, a language setting, a link opener and version information.
class MainPageDialogCommandsTest : public testing_support::MainPageCommandsTest {
protected:
    // The base constructor has already started a page with empty services. Only here, with the
    // members below constructed, can the callbacks and the store be handed over, so startPage runs
    // again and replaces that page.
    MainPageDialogCommandsTest() {
        // The names must stay in the order in which MainPageServices declares them, as designated
        // initializers require. The file controller and the error reporter are not given here
        // because startPage supplies them.
        startPage(MainPageServices{
            .preferences = preferences,
            .languageMode = [this] { return languageMode; },
            .onLanguageModeChanged =
                [this](LanguageMode mode) {
                    // The mode is set and recorded before the possible throw, so a failed language
                    // save still leaves a trace that it was tried.
                    languageMode = mode;
                    languageChanges << mode;
                    if (failLanguageSave) throw StateError(QStringLiteral("language not stored"));
                },
            .urlOpener = [](const QUrl&, std::function<void(bool)> answer) { answer(true); },
            .versionInfo = [](std::function<void(AppVersionInfo)> answer) {
                // The blanks around the 7 are deliberate: the information dialog has to show the
                // number without them.
                answer({QStringLiteral("2.0.1"), QStringLiteral(" 7 ")});
            }});
    }

    // Asks to exit; the answers arrive in the list.
    void requestExit() {
        // Each request adds its own receiver, so the length of the list tells how many requests
        // were answered, and a question still open leaves it unchanged.
        page->handleExitRequested([this](ExitAnswer answer) { exitAnswers << answer; });
    }

    std::shared_ptr<FlakyPreferenceStore> preferences = std::make_shared<FlakyPreferenceStore>();
    LanguageMode languageMode = LanguageMode::automatic;
    QList<LanguageMode> languageChanges;
    bool failLanguageSave = false;
    QList<ExitAnswer> exitAnswers;
};

// --- Exit request.

TEST_F(MainPageDialogCommandsTest, ACleanProjectExitsWithoutAQuestion) {
    // With nothing to save the answer comes during the call itself, and no request is left
    // pending.
    requestExit();
    EXPECT_EQ(exitAnswers, QList<ExitAnswer>{ExitAnswer::exit});
    EXPECT_EQ(shownDialog(QStringLiteral("unsaved-changes-dialog")), nullptr);
    EXPECT_FALSE(page->exitRequestPending());
}

TEST_F(MainPageDialogCommandsTest, WhileAnExportOrFileActionRunsExitIsCancelledSilently) {
    // Both flags are set by hand through member pointers, so no export or file action really runs
    // and the two cases share the same steps.
    for (const auto set : {&MainPageController::setExportInProgress, &MainPageController::setFileActionInProgress}) {
        // The project must be dirty, or the exit would go through without a question and the
        // missing dialog would prove nothing.
        makeDirty();
        exitAnswers.clear();
        (page.get()->*set)(true);
        requestExit();
        EXPECT_EQ(exitAnswers, QList<ExitAnswer>{ExitAnswer::cancel});
        EXPECT_EQ(shownDialog(QStringLiteral("unsaved-changes-dialog")), nullptr);
        // Afterwards the request proceeds normally.
        (page.get()->*set)(false);
        // The flag is lowered before this point also because click waits for a running file action
        // to end. The second cancel in the list then comes from the button and not from the block.
        requestExit();
        click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-cancel"));
        EXPECT_EQ(exitAnswers, (QList<ExitAnswer>{ExitAnswer::cancel, ExitAnswer::cancel}));
    }
    EXPECT_TRUE(messages.isEmpty());
}

// Only a save that succeeds may lead to an exit by way of the save button. When the save dialog is
// cancelled the exit is cancelled too, so the changes are not lost.
TEST_F(MainPageDialogCommandsTest, ADirtyProjectAsksAndEachChoiceAnswers) {
    struct Case {
        const char* name;
        const char* button;
        bool saveSucceeds;
        ExitAnswer expected;
    };
    for (const Case& c : {Case{"don't save", "unsaved-dont-save", false, ExitAnswer::exit},
                          Case{"cancel", "unsaved-cancel", false, ExitAnswer::cancel},
                          Case{"save, dialog cancelled", "unsaved-save", false, ExitAnswer::cancel},
                          Case{"save", "unsaved-save", true, ExitAnswer::exit}}) {
        SCOPED_TRACE(c.name);
        // A new page for each case, so that a save or a decision from one case cannot reach the
        // next. The storage object is shared by all of them, which is why its script is set anew
        // below.
        startPage(MainPageServices{});
        makeDirty();
        // The new project has no location yet, so saving goes through the save dialog, and nullopt
        // stands for the user cancelling it. The script refers to the loop's case, which is fine
        // because click lets the save end within the same round.
        storage->saveAs = [&](const QByteArray&) {
            return c.saveSucceeds ? std::optional(savedAt(QStringLiteral("exit.velt"))) : std::nullopt;
        };
        exitAnswers.clear();
        requestExit();
        EXPECT_TRUE(exitAnswers.isEmpty()) << "the question decides";
        EXPECT_TRUE(page->exitRequestPending());
        click(QStringLiteral("unsaved-changes-dialog"), QString::fromUtf8(c.button));
        EXPECT_EQ(exitAnswers, QList<ExitAnswer>{c.expected});
        EXPECT_FALSE(page->exitRequestPending());
        // Leaving without saving does not make the project clean, so of the four cases only the
        // successful save ends with isDirty false.
        EXPECT_EQ(page->isDirty(), !c.saveSucceeds);
    }
}

// Three requests lead to one question, and its single answer goes to all three receivers, so the
// list holds exit three times.
TEST_F(MainPageDialogCommandsTest, RequestsDuringADecisionShareItsAnswer) {
    makeDirty();
    requestExit();
    requestExit();
    requestExit();
    int questions = 0;
    // Counts visible dialogs only, as one that was closed may remain a child of the window until
    // it is deleted.
    for (QDialog* dialog : window.findChildren<QDialog*>(QStringLiteral("unsaved-changes-dialog")))
        questions += dialog->isVisible() ? 1 : 0;
    EXPECT_EQ(questions, 1);
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-dont-save"));
    EXPECT_EQ(exitAnswers, (QList<ExitAnswer>{ExitAnswer::exit, ExitAnswer::exit, ExitAnswer::exit}));
    // A new request starts a new decision.
    exitAnswers.clear();
    // The earlier answer was not to save, so the project is still dirty and the new request has to
    // ask again instead of reusing that answer.
    requestExit();
    EXPECT_TRUE(page->exitRequestPending());
}

TEST_F(MainPageDialogCommandsTest, AQuestionClosedWithoutChoiceOrAFailingReceiverStillAnswers) {
    makeDirty();
    requestExit();
    // Escape closes the dialog with no button pressed, and that has to count as cancel, or the
    // caller would wait for an answer that never comes.
    QTest::keyClick(shownDialog(QStringLiteral("unsaved-changes-dialog")), Qt::Key_Escape);
    EXPECT_EQ(exitAnswers, QList<ExitAnswer>{ExitAnswer::cancel});

    // A receiver that throws is reported; the others get their answer.
    exitAnswers.clear();
    // The failing receiver is registered first, so its exception is thrown before the recording
    // one has had its turn. The recorded cancel then shows that the exception did not stop the
    // round.
    page->handleExitRequested([](ExitAnswer) { throw StateError(QStringLiteral("host gone")); });
    requestExit();
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-cancel"));
    EXPECT_EQ(exitAnswers, QList<ExitAnswer>{ExitAnswer::cancel});
    EXPECT_EQ(reported, QStringList{QStringLiteral("while handling an application exit")});
    EXPECT_FALSE(page->exitRequestPending());
}

// --- Shortcuts.

TEST_F(MainPageDialogCommandsTest, ShortcutsMatchExactlyTheirKeys) {
    // One key press and all it may set off. The counts include the effects that must not happen,
    // so a key that runs the wrong command fails as well as one that runs none.
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        bool handled;
        // What the command did: save writes, save dialogs, open dialogs, the
        // new-project dialog.
        int writes, saveDialogs, openDialogs;
        bool newDialog;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Control must be held, and Shift is accepted only with S. Alt or Meta makes the press a
    // different key, while the keypad flag is ignored. A clean project is written again on Ctrl+S,
    // and auto-repeat counts as a press.
    const Case cases[] = {
        {"Ctrl+S on a clean project saves again", Qt::Key_S, ctrl, false, true, 1, 0, 0, false},
        {"Ctrl+S repeated", Qt::Key_S, ctrl, true, true, 1, 0, 0, false},
        {"Ctrl+S with the keypad flag", Qt::Key_S, ctrl | Qt::KeypadModifier, false, true, 1, 0, 0, false},
        {"Ctrl+Shift+S saves as", Qt::Key_S, ctrl | Qt::ShiftModifier, false, true, 0, 1, 0, false},
        {"Ctrl+O opens", Qt::Key_O, ctrl, false, true, 0, 0, 1, false},
        {"Ctrl+N asks for a template", Qt::Key_N, ctrl, false, true, 0, 0, 0, true},
        {"Ctrl+Alt+S", Qt::Key_S, ctrl | Qt::AltModifier, false, false, 0, 0, 0, false},
        {"Ctrl+Meta+S", Qt::Key_S, ctrl | Qt::MetaModifier, false, false, 0, 0, 0, false},
        {"Ctrl+Shift+N", Qt::Key_N, ctrl | Qt::ShiftModifier, false, false, 0, 0, 0, false},
        {"Ctrl+Shift+O", Qt::Key_O, ctrl | Qt::ShiftModifier, false, false, 0, 0, 0, false},
        {"S alone", Qt::Key_S, Qt::NoModifier, false, false, 0, 0, 0, false},
        {"Shift+S", Qt::Key_S, Qt::ShiftModifier, false, false, 0, 0, 0, false},
        {"Ctrl+X", Qt::Key_X, ctrl, false, false, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *storage = {};
        // With a location set, Ctrl+S writes there and opens no dialog, which keeps it apart from
        // Ctrl+Shift+S. The storage was just reset, so the counts begin at zero and its dialogs
        // are cancelled.
        files->session().setDocumentLocation(QStringLiteral("a.velt"), {QStringLiteral("/p/a.velt")});
        // The event goes straight to the handler, without a focused widget or the application in
        // between; the next test covers that path.
        const QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(), c.autoRepeat);
        EXPECT_EQ(page->handleProjectFileShortcut(press) == KeyEventResult::handled, c.handled);
        EXPECT_EQ(storage->writes, c.writes);
        EXPECT_EQ(storage->saveDialogs, c.saveDialogs);
        EXPECT_EQ(storage->openDialogs, c.openDialogs);
        QDialog* newDialog = shownDialog(QStringLiteral("new-project-dialog"));
        EXPECT_EQ(newDialog != nullptr, c.newDialog);
        // The dialog has to be closed before the next row, because shortcuts are ignored while a
        // dialog of the page is shown.
        if (newDialog) newDialog->reject();
        deliverPendingEvents();
    }
    // A release is no shortcut.
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_S, ctrl);
    EXPECT_EQ(page->handleProjectFileShortcut(release), KeyEventResult::ignored);
}

// Counts the S keys that reach it.
class CountingField final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Grows only when the key press is delivered to the field, so a shortcut taken ahead of it
    // leaves the count alone.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_S) ++keys;
        QLineEdit::keyPressEvent(event);
    }
};

// Shows that the page sees keys before the focused widget does, takes only its own and lets the
// others through. The counts of the field and of the storage together tell who got each key.
TEST_F(MainPageDialogCommandsTest, ShortcutsRunAheadOfTheFocusedFieldOnceAndNotUnderADialog) {
    files->session().setDocumentLocation(QStringLiteral("a.velt"), {QStringLiteral("/p/a.velt")});
    // The window is its parent and therefore deletes it.
    auto* field = new CountingField(&window);
    window.show();
    field->setFocus();

    // Delivered through the application as the system delivers keys.
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(storage->writes, 1) << "one save, never two";
    EXPECT_EQ(field->keys, 0);
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(storage->saveDialogs, 1);
    EXPECT_EQ(field->keys, 0);
    // Ctrl+Alt+S is no shortcut, so the field receives its first S, and the count rises from 0 to
    // 1.
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(field->keys, 1) << "passed on to the field";

    // Under the preferences dialog the keys belong to the dialog.
    page->openPreferences();
    QDialog* dialog = shownDialog(QStringLiteral("preferences-dialog"));
    ASSERT_NE(dialog, nullptr);
    const QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    // Ignored means that the key is left to the dialog. The write count stays at the 1 from
    // before, so the save did not run in the background either.
    EXPECT_EQ(page->handleProjectFileShortcut(press), KeyEventResult::ignored);
    EXPECT_EQ(storage->writes, 1);
    dialog->reject();
    deliverPendingEvents();

    // The filter goes with the page.
    page.reset();
    // The same key that saved at the start now arrives at the field, which brings its count from 1
    // to 2. A filter that stayed behind would still be acting for a destroyed page.
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(field->keys, 2);
}

// --- Preferences.

TEST_F(MainPageDialogCommandsTest, PreferencesOpenOnceAndCancelChangesNothing) {
    page->openPreferences();
    page->openPreferences();
    EXPECT_TRUE(page->preferencesDialogOpen());
    // Counts hidden dialogs too, so the second call did not even create another one.
    EXPECT_EQ(window.findChildren<PreferencesDialog*>().size(), 1);
    click(QStringLiteral("preferences-dialog"), QStringLiteral("preferences-cancel"));
    EXPECT_FALSE(page->preferencesDialogOpen());
    // The store is looked at directly: cancel must write nothing, not even the values that were
    // already in effect.
    EXPECT_TRUE(preferences->values().isEmpty());
    EXPECT_TRUE(languageChanges.isEmpty());

    // Dismissing it is no answer either.
    page->openPreferences();
    QTest::keyClick(shownDialog(QStringLiteral("preferences-dialog")), Qt::Key_Escape);
    EXPECT_FALSE(page->preferencesDialogOpen());
    EXPECT_TRUE(preferences->values().isEmpty());
}

TEST_F(MainPageDialogCommandsTest, SaveAppliesAndStoresTheThreeValues) {
    // Set before the dialog opens, because the dialog takes the language to preselect from the
    // languageMode callback.
    languageMode = LanguageMode::german;
    page->openPreferences();
    QDialog* dialog = shownDialog(QStringLiteral("preferences-dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("language-german"))->isChecked());
    dialog->findChild<QRadioButton*>(QStringLiteral("wire-gauge-awg"))->click();
    dialog->findChild<QRadioButton*>(QStringLiteral("length-display-imperial"))->click();
    dialog->findChild<QRadioButton*>(QStringLiteral("language-english"))->click();
    click(QStringLiteral("preferences-dialog"), QStringLiteral("preferences-save"));

    EXPECT_EQ(page->wireGaugeDisplaySystem(), WireGaugeDisplaySystem::awg);
    EXPECT_EQ(page->lengthDisplaySystem(), LengthDisplaySystem::imperial);
    EXPECT_EQ(languageChanges, QList<LanguageMode>{LanguageMode::english});
    // The page's own value and the stored one are checked separately, since a value can be applied
    // without having been stored.
    EXPECT_EQ(page->wireGaugeDisplayPreferenceStore().readNow(), WireGaugeDisplaySystem::awg);
    EXPECT_EQ(page->lengthDisplayPreferenceStore().readNow(), LengthDisplaySystem::imperial);
    EXPECT_FALSE(page->preferencesDialogOpen());
    EXPECT_TRUE(messages.isEmpty());

    // Save without changes hands on the current values.
    page->openPreferences();
    click(QStringLiteral("preferences-dialog"), QStringLiteral("preferences-save"));
    // The first save also changed languageMode to english through the callback, so the reopened
    // dialog starts from it and hands it on again. Saving does not skip a value because it is
    // unchanged.
    EXPECT_EQ(languageChanges, (QList<LanguageMode>{LanguageMode::english, LanguageMode::english}));
    EXPECT_EQ(page->wireGaugeDisplaySystem(), WireGaugeDisplaySystem::awg);
}

// The three saves are independent: one that throws must neither undo what is already in effect nor
// keep the others from being tried.
TEST_F(MainPageDialogCommandsTest, PreferencesThatCannotBeStoredStayAppliedAndTheUserIsTold) {
    // One save fails at a time; the other two are still made.
    const struct {
        const char* name;
        std::optional<QString> failingKey;
        bool languageFails;
    } cases[] = {{"the wire gauge store fails", preference_keys::wireGaugeDisplaySystem, false},
                 {"the length store fails", preference_keys::lengthDisplaySystem, false},
                 {"the language fails", std::nullopt, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the dialog is used and overwritten in each round, so a failure from one case
        // does not carry over to the next.
        preferences->failingKey = c.failingKey;
        failLanguageSave = c.languageFails;
        messages.clear();
        reported.clear();
        languageChanges.clear();
        page->openPreferences();
        QDialog* dialog = shownDialog(QStringLiteral("preferences-dialog"));
        ASSERT_NE(dialog, nullptr);
        // Picks the opposite of what is in effect, so each round makes a real change. From metric,
        // the wire gauge goes to awg, back to metric and to awg again over the three rounds, and
        // the length alternates in the same way.
        const bool awg = page->wireGaugeDisplaySystem() == WireGaugeDisplaySystem::metric;
        const bool imperial = page->lengthDisplaySystem() == LengthDisplaySystem::metric;
        const WireGaugeDisplaySystem gauge = awg ? WireGaugeDisplaySystem::awg : WireGaugeDisplaySystem::metric;
        const LengthDisplaySystem length = imperial ? LengthDisplaySystem::imperial : LengthDisplaySystem::metric;
        dialog->findChild<QRadioButton*>(awg ? QStringLiteral("wire-gauge-awg") : QStringLiteral("wire-gauge-metric"))
            ->click();
        dialog
            ->findChild<QRadioButton*>(imperial ? QStringLiteral("length-display-imperial")
                                                : QStringLiteral("length-display-metric"))
            ->click();
        dialog->findChild<QRadioButton*>(QStringLiteral("language-german"))->click();
        click(QStringLiteral("preferences-dialog"), QStringLiteral("preferences-save"));

        EXPECT_EQ(page->wireGaugeDisplaySystem(), gauge);
        EXPECT_EQ(page->lengthDisplaySystem(), length);
        // The store that was made to fail is left out of the check. In the language case
        // failingKey is empty and differs from both keys, so both stores are checked.
        if (c.failingKey != preference_keys::wireGaugeDisplaySystem) {
            EXPECT_EQ(page->wireGaugeDisplayPreferenceStore().readNow(), gauge) << "stored despite the failure";
        }
        if (c.failingKey != preference_keys::lengthDisplaySystem) {
            EXPECT_EQ(page->lengthDisplayPreferenceStore().readNow(), length) << "stored despite the failure";
        }
        // The callback records the mode before it throws, so the list holds it in the third round
        // as well.
        EXPECT_EQ(languageChanges, QList<LanguageMode>{LanguageMode::german}) << "tried even after a failure";
        EXPECT_FALSE(page->preferencesDialogOpen());
        // One message and one report for the whole save, whichever part failed, and the dialog
        // closes all the same.
        EXPECT_EQ(messages, QStringList{QStringLiteral("Preferences could not be saved.")});
        EXPECT_EQ(reported, QStringList{QStringLiteral("while saving preferences")});
        // The dialog opens again.
        page->openPreferences();
        // The failure must also clear the state that prevents a second dialog, or the preferences
        // could not be opened again.
        EXPECT_NE(shownDialog(QStringLiteral("preferences-dialog")), nullptr);
        click(QStringLiteral("preferences-dialog"), QStringLiteral("preferences-cancel"));
    }
    // Created last, as the messages compared above are in the English of the fixture.
    testing_support::ScopedAppLocalizations german{u"de"};
    EXPECT_EQ(MainPageController::preferencesNotSavedText(), u"Einstellungen konnten nicht gespeichert werden.");
}

// --- Information.

TEST_F(MainPageDialogCommandsTest, VersionTextAddsATrimmedBuildNumber) {
    // The build number is trimmed first and added only if something remains: \" 12 \" gives (Build
    // 12), while three blanks count as empty and leave just 2.0.1.
    const struct {
        const char* build;
        const char* expected;
    } cases[] = {{"7", "2.0.1 (Build 7)"}, {" 12 ", "2.0.1 (Build 12)"}, {"   ", "2.0.1"}, {"", "2.0.1"}};
    for (const auto& c : cases)
        EXPECT_EQ(MainPageController::versionText({QStringLiteral("2.0.1"), QString::fromUtf8(c.build)}),
                  QString::fromUtf8(c.expected))
            << c.build;
}

TEST_F(MainPageDialogCommandsTest, InfoShowsTheVersionOfTheProgram) {
    page->openInfo();
    QDialog* dialog = shownDialog(QStringLiteral("info-dialog"));
    ASSERT_NE(dialog, nullptr);
    // The fixture supplies 2.0.1 and a 7 with blanks around it, so this text has passed from the
    // versionInfo callback through the same trimming to the label.
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("info-version"))->text(), u"Version 2.0.1 (Build 7)");
    click(QStringLiteral("info-dialog"), QStringLiteral("close-info-dialog"));
    EXPECT_EQ(shownDialog(QStringLiteral("info-dialog")), nullptr);
}

}  // namespace
}  // namespace veltrion
