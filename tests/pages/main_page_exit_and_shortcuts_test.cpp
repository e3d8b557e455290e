/*
 * Drives the page's exit request and its file shortcuts and checks what can be observed from
 * outside: the answers given to the exit callback, the messages, the visible dialogs and the
 * counters of the storage. An exit test makes the project dirty or marks work as running, asks to
 * exit, and then clicks a button of the unsaved-changes dialog or closes it. The shortcut tests
 * hand key events straight to the page to check the matching, and send them through a focused text
 * field to check who gets a key first. Exit answers pile up in one list, so tests with several
 * cases clear it in between.
 */
#include "pages/main_page_commands_fixture.h"

#include "l10n/app_localizations.h"
#include "pages/main_page_exports.h"
#include "pages/main_page_file_session.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::savedAt;

// Keeps the answers of all requests in one list, so a test sees how many answers came and in which
// order. A request that is still undecided shows as a missing entry, one answered twice as an
// extra entry.
class MainPageExitAndShortcutsTest : public testing_support::MainPageCommandsTest {
protected:
    // Asks to exit; the answers arrive in the list.
    void requestExit() {
        // The callback may run before this call returns, as for a clean project, or only after a
        // dialog is answered. It therefore writes to a member and not to a local of this function.
        page->handleExitRequested([this](ExitAnswer answer) { exitAnswers << answer; });
    }

    QList<ExitAnswer> exitAnswers;
};

// --- Exit request.

TEST_F(MainPageExitAndShortcutsTest, ACleanProjectExitsWithoutAQuestion) {
    // No events are delivered between the request and the checks, so a clean project has to be
    // answered within the call itself.
    requestExit();
    EXPECT_EQ(exitAnswers, QList<ExitAnswer>{ExitAnswer::exit});
    EXPECT_EQ(shownDialog(QStringLiteral("unsaved-changes-dialog")), nullptr);
    EXPECT_FALSE(page->exitRequestPending());
}

// The window stays open while work on the project runs, and the page says
// why (the host closes nothing it was not answered exit for).
TEST_F(MainPageExitAndShortcutsTest, WhileAnExportOrFileActionRunsExitIsCancelledWithTheReason) {
    struct Case {
        const char* name;
        std::function<void(bool)> set;
        QString reason;
    };
    // The setters only raise and drop a flag; no real export or save runs. The busy state thus
    // lasts exactly from set(true) to set(false), whatever the timing.
    const Case cases[] = {
        {"export", [this](bool running) { page->exports().setInProgress(running); },
         QStringLiteral("An export is still running. Close the window again once it has finished.")},
        {"save", [this](bool running) { page->fileSession().setActionInProgress(running); },
         QStringLiteral("The project is still being saved. Close the window again once saving has finished.")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Dirty on purpose: the missing question then shows that running work is looked at before
        // the unsaved changes. With a clean project no question would appear in any case.
        makeDirty();
        exitAnswers.clear();
        messages.clear();
        test.set(true);
        requestExit();
        EXPECT_EQ(exitAnswers, QList<ExitAnswer>{ExitAnswer::cancel});
        EXPECT_EQ(messages, QStringList{test.reason});
        EXPECT_EQ(shownDialog(QStringLiteral("unsaved-changes-dialog")), nullptr);
        // Afterwards the request proceeds normally.
        test.set(false);
        requestExit();
        click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-cancel"));
        // Both entries are cancel but have different causes: the first came from the running work,
        // the second from the dialog's button. The message list stays at one entry, which tells
        // them apart.
        EXPECT_EQ(exitAnswers, (QList<ExitAnswer>{ExitAnswer::cancel, ExitAnswer::cancel}));
        EXPECT_EQ(messages, QStringList{test.reason});
    }
}

TEST_F(MainPageExitAndShortcutsTest, TheReasonAnExitWaitsInGerman) {
    const testing_support::ScopedAppLocalizations german(u"de");
    // The flags are raised one after the other, so each message can be tied to its cause: saving
    // first, the export second. The project is clean here, so running work holds back even an exit
    // that would need no question.
    page->fileSession().setActionInProgress(true);
    requestExit();
    page->fileSession().setActionInProgress(false);
    page->exports().setInProgress(true);
    requestExit();
    EXPECT_EQ(exitAnswers, (QList<ExitAnswer>{ExitAnswer::cancel, ExitAnswer::cancel}));
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Das Projekt wird noch gespeichert. Schließen Sie das Fenster "
                                                    "erneut, sobald das Speichern abgeschlossen ist."),
                                     QStringLiteral("Ein Export läuft noch. Schließen Sie das Fenster erneut, sobald "
                                                    "er abgeschlossen ist.")}));
}

TEST_F(MainPageExitAndShortcutsTest, ADirtyProjectAsksAndEachChoiceAnswers) {
    // saveSucceeds matters only in the two rows that press the save button. In the others it still
    // predicts the dirty state checked at the end of the loop.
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
        // Each row begins with a newly started page, so a row does not build on the saved or
        // discarded state of the row before.
        startPage(MainPageServices{});
        makeDirty();
        // An empty optional stands for a save dialog that was cancelled. The lambda holds the row
        // by reference, which works because the click further down triggers it within the same
        // pass.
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
        // Only a completed save leaves the project clean. For "don't save" the answer is exit
        // while saveSucceeds is false, so the project is expected to be dirty still: leaving
        // without saving does not reset it.
        EXPECT_EQ(page->isDirty(), !c.saveSucceeds);
    }
}

TEST_F(MainPageExitAndShortcutsTest, RequestsDuringADecisionShareItsAnswer) {
    makeDirty();
    requestExit();
    requestExit();
    requestExit();
    int questions = 0;
    // The search goes by object name and also returns dialogs that are closed but not yet deleted,
    // so only visible ones count as questions.
    for (QDialog* dialog : window.findChildren<QDialog*>(QStringLiteral("unsaved-changes-dialog")))
        questions += dialog->isVisible() ? 1 : 0;
    EXPECT_EQ(questions, 1);
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-dont-save"));
    // One click settles all three requests. Each receiver is called once, and none is dropped in
    // favour of the latest.
    EXPECT_EQ(exitAnswers, (QList<ExitAnswer>{ExitAnswer::exit, ExitAnswer::exit, ExitAnswer::exit}));
    // A new request starts a new decision.
    exitAnswers.clear();
    requestExit();
    // Pending again, and not answered at once with the earlier exit: a decision is not remembered
    // beyond the requests that shared it.
    EXPECT_TRUE(page->exitRequestPending());
}

// Closing the window while New Project or Open asks about the unsaved
// changes stacks no second question over the first: the window stays open
// and the question in front keeps its own answer.
TEST_F(MainPageExitAndShortcutsTest, AnExitWhileTheQuestionIsUpAsksNoSecondTime) {
    // Counts anew at each call, since the number changes within a case: 1 after the command, still
    // 1 after the two exit requests, 0 after the answer, and 1 again for the new request.
    const auto visibleQuestions = [this] {
        int questions = 0;
        for (QDialog* dialog : window.findChildren<QDialog*>(QStringLiteral("unsaved-changes-dialog")))
            questions += dialog->isVisible() ? 1 : 0;
        return questions;
    };
    struct Case {
        const char* name;
        std::function<void()> ask;
    };
    // Both commands raise a dialog with the same object name as the exit does. The name alone
    // cannot tell who asked; the exit answers and exitRequestPending() can.
    for (const Case& c : {Case{"new project", [this] { page->fileSession().newProject(); }},
                          Case{"open", [this] { page->fileSession().openProject(); }}}) {
        SCOPED_TRACE(c.name);
        startPage(MainPageServices{});
        makeDirty();
        exitAnswers.clear();
        c.ask();
        // Stops the test if the command did not ask, because the exit requests below would then
        // raise a question of their own.
        ASSERT_EQ(visibleQuestions(), 1);
        requestExit();
        requestExit();
        EXPECT_EQ(visibleQuestions(), 1);
        // Requests made during an exit decision wait for its shared answer. These are answered
        // cancel at once, as the open question belongs to another command and no exit decision is
        // started.
        EXPECT_EQ(exitAnswers, (QList<ExitAnswer>{ExitAnswer::cancel, ExitAnswer::cancel}));
        EXPECT_FALSE(page->exitRequestPending());
        click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-cancel"));
        deliverPendingEvents();
        EXPECT_EQ(visibleQuestions(), 0);
        EXPECT_TRUE(page->isDirty());
        // Once answered, closing asks again.
        requestExit();
        EXPECT_EQ(visibleQuestions(), 1);
        click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-dont-save"));
        // The list already holds the two cancels from above, so only the newest answer is
        // compared.
        EXPECT_EQ(exitAnswers.last(), ExitAnswer::exit);
    }
}

TEST_F(MainPageExitAndShortcutsTest, AQuestionClosedWithoutChoiceOrAFailingReceiverStillAnswers) {
    makeDirty();
    requestExit();
    // Escape rejects the dialog without any button being clicked. That has to count as cancel, or
    // the request would stay pending and later ones would join it.
    QTest::keyClick(shownDialog(QStringLiteral("unsaved-changes-dialog")), Qt::Key_Escape);
    EXPECT_EQ(exitAnswers, QList<ExitAnswer>{ExitAnswer::cancel});

    // A receiver that throws is reported; the others get their answer.
    exitAnswers.clear();
    // The throwing receiver is registered first, so the second one gets its answer only if the
    // page carries on past the exception.
    page->handleExitRequested([](ExitAnswer) { throw StateError(QStringLiteral("host gone")); });
    requestExit();
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-cancel"));
    EXPECT_EQ(exitAnswers, QList<ExitAnswer>{ExitAnswer::cancel});
    EXPECT_EQ(reported, QStringList{QStringLiteral("while handling an application exit")});
    // The decision ends despite the exception. If it stayed pending, the next exit would join it
    // without a question to answer.
    EXPECT_FALSE(page->exitRequestPending());
}

// --- Shortcuts.

TEST_F(MainPageExitAndShortcutsTest, ShortcutsMatchExactlyTheirKeys) {
    // A row with handled false has all counters at zero and no dialog, so an ignored key must have
    // no side effect either.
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
    // The keypad flag and auto-repeat make no difference to Ctrl+S, while Shift, Alt and Meta do:
    // Ctrl+Shift+S becomes another command, and Ctrl+Shift+N matches nothing.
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
        // With a location set, Ctrl+S writes without a dialog, hence 1 write and 0 save dialogs.
        // It is set for each row, so no row depends on what an earlier save, open or new did.
        files->session().setDocumentLocation(QStringLiteral("a.velt"), {QStringLiteral("/p/a.velt")});
        // Handed directly to the page, so focus and event delivery play no part here; only the
        // matching of keys is tested.
        const QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(), c.autoRepeat);
        EXPECT_EQ(page->handleProjectFileShortcut(press) == KeyEventResult::handled, c.handled);
        finishFileActions();
        EXPECT_EQ(storage->writes, c.writes);
        EXPECT_EQ(storage->saveDialogs, c.saveDialogs);
        EXPECT_EQ(storage->openDialogs, c.openDialogs);
        QDialog* newDialog = shownDialog(QStringLiteral("new-project-dialog"));
        EXPECT_EQ(newDialog != nullptr, c.newDialog);
        // A dialog left open would be found again in the next row and be taken for that row's
        // result.
        if (newDialog) newDialog->reject();
        deliverPendingEvents();
    }
    // A release is no shortcut.
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_S, ctrl);
    // The same keys as the first row, which is handled, so only the event type can be the reason
    // for ignoring it.
    EXPECT_EQ(page->handleProjectFileShortcut(release), KeyEventResult::ignored);
}

// Counts the S keys that reach it.
class CountingField final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int keys = 0;

protected:
    // Counts before passing the key on and whatever the modifiers are, so a count of zero means
    // the key was taken before it got to the field.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_S) ++keys;
        QLineEdit::keyPressEvent(event);
    }
};

TEST_F(MainPageExitAndShortcutsTest, ShortcutsRunAheadOfTheFocusedFieldOnceAndNotUnderADialog) {
    files->session().setDocumentLocation(QStringLiteral("a.velt"), {QStringLiteral("/p/a.velt")});
    // Owned by the window and not by the page, so the field can still be used after the page is
    // destroyed at the end.
    auto* field = new CountingField(&window);
    window.show();
    field->setFocus();

    // Delivered through the application as the system delivers keys.
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    finishFileActions();
    EXPECT_EQ(storage->writes, 1) << "one save, never two";
    EXPECT_EQ(field->keys, 0);
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    finishFileActions();
    EXPECT_EQ(storage->saveDialogs, 1);
    EXPECT_EQ(field->keys, 0);
    // No shortcut of the page, so it has to arrive. It also shows that the zero counts above are
    // due to the page and not to a field that gets no keys.
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(field->keys, 1) << "passed on to the field";

    // Under the preferences dialog the keys belong to the dialog.
    page->preferences().openPreferences();
    QDialog* dialog = shownDialog(QStringLiteral("preferences-dialog"));
    ASSERT_NE(dialog, nullptr);
    const QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(page->handleProjectFileShortcut(press), KeyEventResult::ignored);
    // Still the one write from the first Ctrl+S.
    EXPECT_EQ(storage->writes, 1);
    dialog->reject();
    deliverPendingEvents();

    // The filter goes with the page.
    page.reset();
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    // One from Ctrl+Alt+S and one from this Ctrl+S, which was kept from the field as long as the
    // page lived.
    EXPECT_EQ(field->keys, 2);
}

}  // namespace
}  // namespace veltrion
