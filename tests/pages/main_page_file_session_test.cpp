/*
 * Runs the page's file commands through its file session, which writes and decodes on a worker
 * thread and applies the outcome on the UI thread. A command can therefore return before its
 * outcome exists: a test starts it, calls finishFileActions and then looks at project, dirty state
 * and messages. Scripted callbacks take the place of file dialogs and disk, and a save tells its
 * status through a callback. Later tests look at the page while the worker is still busy, to see
 * what it refuses meanwhile. The closing one goes through a temporary folder.
 */
#include "pages/main_page_file_session.h"

#include "pages/cable_edits.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_exports.h"
#include "widgets/panels/editor_section.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/cable.h"
#include "models/cable_run.h"
#include "models/electrical_splice.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "preferences/preference_test_stores.h"
#include "project_io/layered_project_fixtures.h"
#include "project_io/project_file_exception.h"
#include "project_io/project_manifest_fixtures.h"
#include "project_io/project_zip_archive.h"
#include "project_io/safe_project_file_writer.h"
#include "project_io/velt_project_file_format.h"

#include "pages/main_page_commands_fixture.h"
#include "pages/main_page_header.h"
#include "pages/main_page_view.h"
#include "pages/page_edit_binding.h"
#include "support/pictures.h"
#include "support/scoped_app_localizations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <memory>
#include <stdexcept>

namespace veltrion {
namespace {

using testing_support::ScopedAppLocalizations;

using testing_support::deliverPendingEvents;
using testing_support::finishFileActionsOf;
using testing_support::savedAt;
using testing_support::ScriptedStorage;
using testing_support::selectionOf;
using testing_support::projectContainerOf;
using testing_support::projectManifestFixture;

// Takes the shared fixture as it is, under a suite name of its own. Besides page, files, storage
// and messages the tests use its save and finishFileActions, which wait for work on the other
// thread.
class MainPageFileSessionTest : public testing_support::MainPageCommandsTest {};

// New reads and writes no file, so this test needs no waiting. The page is given a location first,
// to show that the new project does not keep it.
TEST_F(MainPageFileSessionTest, NewWhileCleanAsksOnlyForTheTemplate) {
    files->session().setDocumentLocation(QStringLiteral("old.velt"), {QStringLiteral("/p/old.velt")});
    const CableProject* before = &page->project();
    page->fileSession().newProject();
    EXPECT_EQ(shownDialog(QStringLiteral("unsaved-changes-dialog")), nullptr);
    QDialog* dialog = shownDialog(QStringLiteral("new-project-dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"New Project");
    EXPECT_LE(dialog->findChild<QWidget*>(QStringLiteral("new-project-content"))->width(),
              NewProjectDialog::maxContentWidth);
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("new-project-multicore-cable"))->text(),
              u"Multicore Cable");
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("new-project-individual-wire"))->icon().isNull());

    click(QStringLiteral("new-project-dialog"), QStringLiteral("new-project-individual-wire"));
    // Another address means that the project object was replaced and not changed in place.
    EXPECT_NE(&page->project(), before);
    // The individual wire template has no cable run. It brings one single wire, SW1 with a length
    // of 1000 mm, and the selection moves to the section for such wires.
    EXPECT_FALSE(page->hasCableRun());
    ASSERT_EQ(page->project().singleWires().size(), 1u);
    EXPECT_EQ(page->project().singleWires().front()->customLabel(), u"SW1");
    EXPECT_EQ(page->project().singleWires().front()->lengthMm(), 1000);
    EXPECT_EQ(page->selectedSection(), EditorSection::singleWires);
    EXPECT_FALSE(page->isDirty());
    EXPECT_FALSE(page->drawingShown());
    EXPECT_EQ(page->panelGeneration(), 1);
    // A location left over from the old project would send the next plain save into old.velt.
    EXPECT_FALSE(files->session().location().has_value());
    EXPECT_EQ(messages, QStringList{QStringLiteral("New project created.")});
}

// One edit is carried through four rounds that end without a new project and a fifth that makes
// one. Each round depends on the page still being dirty, since a clean page would skip the
// question.
TEST_F(MainPageFileSessionTest, TheUnsavedChangesQuestionGuardsNew) {
    makeDirty();
    const CableProject* before = &page->project();
    page->fileSession().newProject();
    QDialog* question = shownDialog(QStringLiteral("unsaved-changes-dialog"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), u"Save changes?");
    // The buttons in their order, Save the default one.
    const auto buttons = question->findChildren<QPushButton*>();
    QStringList order;
    for (QPushButton* button : buttons) order << button->objectName();
    // Names do not change with the language, so the order of the buttons is compared by them.
    EXPECT_EQ(order, (QStringList{QStringLiteral("unsaved-cancel"), QStringLiteral("unsaved-dont-save"),
                                  QStringLiteral("unsaved-save")}));
    EXPECT_TRUE(question->findChild<QPushButton*>(QStringLiteral("unsaved-save"))->isDefault());
    EXPECT_EQ(question->findChild<QPushButton*>(QStringLiteral("unsaved-dont-save"))->text(), u"Don't Save");

    // Cancel keeps everything.
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-cancel"));
    EXPECT_EQ(shownDialog(QStringLiteral("new-project-dialog")), nullptr);
    EXPECT_EQ(&page->project(), before);
    EXPECT_TRUE(page->isDirty());

    // Escape is no choice either.
    page->fileSession().newProject();
    // The key goes straight to the dialog, which closes without an answer. That has to count as
    // Cancel and not as Don't Save.
    QTest::keyClick(shownDialog(QStringLiteral("unsaved-changes-dialog")), Qt::Key_Escape);
    EXPECT_EQ(shownDialog(QStringLiteral("new-project-dialog")), nullptr);
    EXPECT_EQ(&page->project(), before);

    // Don't Save, then no template (Cancel or Escape): still the old project.
    page->fileSession().newProject();
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-dont-save"));
    // Both dialogs belong to one command. Leaving the second one undoes the effect of Don't Save
    // in the first: the edits are kept and the page stays dirty.
    click(QStringLiteral("new-project-dialog"), QStringLiteral("new-project-cancel"));
    page->fileSession().newProject();
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-dont-save"));
    QTest::keyClick(shownDialog(QStringLiteral("new-project-dialog")), Qt::Key_Escape);
    EXPECT_EQ(shownDialog(QStringLiteral("new-project-dialog")), nullptr);
    EXPECT_EQ(&page->project(), before);
    EXPECT_TRUE(page->isDirty());

    // Don't Save and a template discard the changes.
    page->fileSession().newProject();
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-dont-save"));
    click(QStringLiteral("new-project-dialog"), QStringLiteral("new-project-multicore-cable"));
    EXPECT_NE(&page->project(), before);
    // 80 is the template's own value, where the edited project has 95.
    EXPECT_EQ(firstWire().left, 80);
    EXPECT_EQ(page->selectedSection(), EditorSection::cable);
    EXPECT_FALSE(page->isDirty());
    EXPECT_EQ(storage->saveDialogs, 0);
    // Rounds that were cancelled leave no message, so the list holds just the one of the fifth
    // round.
    EXPECT_EQ(messages, QStringList{QStringLiteral("New project created.")});
}

TEST_F(MainPageFileSessionTest, SaveInTheQuestionAsksWhereAndItsCancelCancelsTheCommand) {
    makeDirty();
    const CableProject* before = &page->project();
    page->fileSession().openProject();
    // Nothing has been read at this point: the page is dirty, so the open is still waiting for the
    // answer to the question.
    finishFileActions();
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-save"));
    // One save dialog and no open dialog: with its save cancelled, the waiting command is dropped
    // instead of going on with unsaved edits.
    EXPECT_EQ(storage->saveDialogs, 1);  // never saved: the save-as way
    EXPECT_EQ(storage->openDialogs, 0);
    EXPECT_EQ(&page->project(), before);
    EXPECT_TRUE(page->isDirty());
    EXPECT_TRUE(messages.isEmpty());

    // A successful save lets the command go on.
    QByteArray written;
    // Copies the bytes out, since the open script below returns them as the chosen file. The
    // project that comes back is then the one just saved.
    storage->saveAs = [&](const QByteArray& bytes) {
        written = bytes;
        return std::optional(savedAt(QStringLiteral("harness.velt")));
    };
    storage->open = [&] { return std::optional(selectionOf(written)); };
    page->fileSession().openProject();
    finishFileActions();
    // The checks follow without another finishFileActions, so this click has to return only when
    // the save and the open it sets off are both through.
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-save"));
    EXPECT_EQ(storage->openDialogs, 1);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Project saved."), QStringLiteral("Project opened.")}));
    // makeDirty's value has made the way through writing and reading. The default would be 80.
    EXPECT_EQ(firstWire().left, 95);
    EXPECT_FALSE(page->isDirty());
}

// The script of a case gives no file, a file that cannot be read as a project, or an exception.
// The page then has to pick the message by the kind of error, and to stay silent when the dialog
// was cancelled.
TEST_F(MainPageFileSessionTest, OpenShowsTheOutcomeByStatusAndErrorKind) {
    const CableProject* before = &page->project();
    const struct {
        const char* name;
        std::function<std::optional<ProjectFileSelection>()> open;
        QStringList messages;
    } cases[] = {
        {"cancelled", [] { return std::optional<ProjectFileSelection>(); }, {}},
        {"newer format",
         [] {
             // A container that can be unpacked, with a manifest that names format 8. It is turned
             // down for its version and not as damaged, so the user learns that a newer program is
             // needed.
             return std::optional(selectionOf(projectContainerOf(
                 QStringLiteral(R"({"format":"veltrion-project","formatVersion":8,"application":"Veltrion"})"))));
         },
         {QStringLiteral("This project was created by an unsupported newer version.")}},
        {"damaged container", [] { return std::optional(selectionOf(QByteArrayLiteral("PK\x03\x04 broken"))); },
         {QStringLiteral("The selected project file is corrupt or invalid.")}},
        {"unreadable file",
         []() -> std::optional<ProjectFileSelection> { throw std::runtime_error("permission denied"); },
         {QStringLiteral("Project could not be opened.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        storage->open = c.open;
        page->fileSession().openProject();
        finishFileActions();
        // Lets events that are still queued arrive, so that a late message would show up in the
        // comparison.
        deliverPendingEvents();
        EXPECT_EQ(messages, c.messages);
        // The old project stays until a new one has been read in full, so a failure at whatever
        // step has nothing to put back.
        EXPECT_EQ(&page->project(), before);
        EXPECT_FALSE(page->fileActionInProgress());
        EXPECT_FALSE(page->isDirty());
    }
}

TEST_F(MainPageFileSessionTest, OlderFormatsAreDirtyAtOnceOnlyWhenReadingAddedReviews) {
    // Format 4 kept no conductor preparation: reading adds reviews.
    const struct {
        const char* name;
        QByteArray bytes;
        bool dirty;
    } cases[] = {
        {"format 4", projectContainerOf(projectManifestFixture(QStringLiteral("format4_project.json")),
                                 testing_support::pngSampleAssets()),
         true},
        {"format 6", projectContainerOf(projectManifestFixture(QStringLiteral("format6_project.json"))), false},
        {"written by this system", VeltProjectFileFormat().writeProject(*testing_support::layeredProject()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // A local copy for the script to refer to. It lasts until the end of the round, past the
        // wait for the open.
        const QByteArray bytes = c.bytes;
        storage->open = [&] { return std::optional(selectionOf(bytes)); };
        page->fileSession().openProject();
        finishFileActions();
        // In the round after format 4 the page is still dirty from that file, so the open stops at
        // the question and goes on with Don't Save. In the format 4 round itself the page is dirty
        // too, but no question is showing, hence the second condition.
        if (page->isDirty() && shownDialog(QStringLiteral("unsaved-changes-dialog")))
            click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-dont-save"));
        EXPECT_EQ(messages, QStringList{QStringLiteral("Project opened.")});
        EXPECT_EQ(page->isDirty(), c.dirty);
        EXPECT_EQ(page->forceDirty(), c.dirty);
        EXPECT_TRUE(page->drawingShown());
        EXPECT_EQ(files->session().fileName(), QStringLiteral("sample.velt"));
    }
}

TEST_F(MainPageFileSessionTest, AMigratedProjectStaysDirtyUntilSaved) {
    const QByteArray bytes =
        projectContainerOf(projectManifestFixture(QStringLiteral("format4_project.json")), testing_support::pngSampleAssets());
    storage->open = [&] { return std::optional(selectionOf(bytes)); };
    page->fileSession().openProject();
    finishFileActions();
    ASSERT_TRUE(page->forceDirty());
    // Changes nothing, yet lets the page compare the project with its saved state again. They are
    // equal, so the page would turn clean here if forceDirty did not hold it dirty.
    page->updateDrawing([](CableProject&) {});
    EXPECT_TRUE(page->isDirty());

    EXPECT_EQ(save(false).status(), ProjectFileActionStatus::succeeded);
    EXPECT_EQ(storage->writes, 1);  // to the opened file
    // The save has brought the file up to date with what the reading added, so the reason for
    // forceDirty is gone.
    EXPECT_FALSE(page->forceDirty());
    EXPECT_FALSE(page->isDirty());
}

TEST_F(MainPageFileSessionTest, CommandsAreRefusedWhileAnExportOrFileActionRuns) {
    makeDirty();
    // A running export blocks file commands just as a file action does. It is set by hand here, so
    // no export has to run.
    page->exports().setInProgress(true);
    EXPECT_EQ(save(true).status(), ProjectFileActionStatus::busy);
    page->fileSession().newProject();
    page->fileSession().openProject();
    finishFileActions();
    // On this dirty page an accepted New or Open would have put up the question, so no dialog
    // means that both were turned down.
    EXPECT_EQ(shownDialog(QStringLiteral("unsaved-changes-dialog")), nullptr);
    page->exports().setInProgress(false);

    // The file dialog's own event loop: the page already counts as busy.
    std::optional<ProjectFileActionStatus> nested;
    bool busyMeanwhile = false;
    storage->saveAs = [&](const QByteArray&) {
        busyMeanwhile = page->fileActionInProgress();
        // The inner save is refused and tells so through its callback. The status is kept in a
        // local and compared after the outer save has returned.
        page->fileSession().saveProject(false, [&](const ProjectFileActionResult& result) { nested = result.status(); });
        page->fileSession().openProject();
        // The outer dialog ends without a result, so the outer save counts as cancelled. The inner
        // commands must not have changed that outcome.
        return std::optional<ProjectFileSaveResult>();
    };
    EXPECT_EQ(save(true).status(), ProjectFileActionStatus::cancelled);
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_EQ(nested, ProjectFileActionStatus::busy);
    EXPECT_EQ(shownDialog(QStringLiteral("unsaved-changes-dialog")), nullptr);
    EXPECT_FALSE(page->fileActionInProgress());
    EXPECT_TRUE(messages.isEmpty());
}

// The bytes belong to the moment of the command, before the dialog came up. After the save the
// project is compared with that moment, so right at 120 counts as an unsaved edit.
TEST_F(MainPageFileSessionTest, AnEditWhileSavingStaysDirty) {
    makeDirty();
    storage->saveAs = [&](const QByteArray&) {
        // Editing goes on while the file dialog is open.
        page->updateDrawing([&](CableProject&) { firstWire().right = 120; });
        return std::optional(savedAt(QStringLiteral("harness.velt")));
    };
    EXPECT_EQ(save(true).status(), ProjectFileActionStatus::succeeded);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Project saved.")});
    EXPECT_TRUE(page->isDirty());

    // Undoing that edit comes back to the saved state.
    page->updateDrawing([&](CableProject&) { firstWire().right = 80; });
    EXPECT_FALSE(page->isDirty());
}

TEST_F(MainPageFileSessionTest, FailedSavesKeepTheBaselineAndSayso) {
    makeDirty();
    // Gives the session a file, so that the saves below reach saveTo, which is where the errors
    // are thrown.
    files->session().setDocumentLocation(QStringLiteral("h.velt"), {QStringLiteral("/p/h.velt")});
    // The message gives the system's reason, or what failed without one.
    storage->saveTo = [](const QByteArray&) {
        // The third argument carries the system's reason. When it is there, the message shows it
        // under the general line and leaves out the first argument.
        throw NativeFileSystemError(QStringLiteral("Could not open file"), QStringLiteral("/p/h.velt"),
                                    QStringLiteral("No space left on device"));
    };
    const ProjectFileActionResult failed = save(false);
    EXPECT_EQ(failed.status(), ProjectFileActionStatus::failed);
    // Nothing reached the file, so the edit still has to count as unsaved.
    EXPECT_TRUE(page->isDirty());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Project could not be saved.\nNo space left on device")});
    messages.clear();
    storage->saveTo = [](const QByteArray&) {
        // Without a reason the first argument takes its place, so the second line of the message
        // is never left empty.
        throw NativeFileSystemError(QStringLiteral("Could not rename file"), QStringLiteral("/p/h.velt"));
    };
    EXPECT_EQ(save(false).status(), ProjectFileActionStatus::failed);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Project could not be saved.\nCould not rename file")});

    // A project that cannot be put into its saved form fails before the
    // file controller is asked, and the reporter hears of it.
    messages.clear();
    // The splice refers on both sides to a wire that is not in the project. An edit can put it
    // there, but building the saved form fails on it.
    page->updateDrawing([](CableProject& project) {
        project.electricalSplices.push_back(ElectricalSplice(
            {SpliceConnection(CableSide::a, QStringLiteral("no_such_wire")),
             SpliceConnection(CableSide::b, QStringLiteral("no_such_wire"))},
            QStringLiteral("S1")));
    });
    reported.clear();
    // The two failed saves above also went to the storage, so the count is taken here and compared
    // with itself after the third.
    const int writes = storage->writes;
    const ProjectFileActionResult unsavable = save(false);
    EXPECT_EQ(unsavable.status(), ProjectFileActionStatus::failed);
    EXPECT_TRUE(unsavable.error());
    EXPECT_FALSE(unsavable.requiresMigrationSave());
    EXPECT_EQ(storage->writes, writes);
    EXPECT_EQ(reported, QStringList{QStringLiteral("while saving the project")});
    ASSERT_EQ(messages.size(), 1);
    // Only the beginning is fixed. The rest comes from the error itself, whose wording this test
    // does not pin down.
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("Project could not be saved.\n"))) << messages.front().toStdString();
    // A failure this early has to free the page as well, or the commands that follow would be
    // refused as busy.
    EXPECT_FALSE(page->fileActionInProgress());
}

TEST_F(MainPageFileSessionTest, APageGoneDuringTheFileDialogIsLeftAlone) {
    storage->open = [&] {
        // The page is destroyed in the middle of its own command. The session must notice this
        // after the dialog and neither apply the file nor send a message.
        page.reset();
        return std::optional(selectionOf(projectContainerOf(projectManifestFixture(QStringLiteral("format6_project.json")))));
    };
    page->fileSession().openProject();
    // Called with no page left. It has to return all the same, and it gives work that might still
    // be queued the chance to run before the checks.
    finishFileActions();
    EXPECT_EQ(page, nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainPageFileSessionTest, GermanTexts) {
    // In force before the first dialog is made, since the texts are taken from the current
    // language.
    const ScopedAppLocalizations german(u"de");
    makeDirty();
    page->fileSession().newProject();
    QDialog* question = shownDialog(QStringLiteral("unsaved-changes-dialog"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), u"Änderungen speichern?");
    EXPECT_EQ(question->findChild<QPushButton*>(QStringLiteral("unsaved-save"))->text(), u"Speichern");
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-dont-save"));
    QDialog* templates = shownDialog(QStringLiteral("new-project-dialog"));
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(templates->findChild<QPushButton*>(QStringLiteral("new-project-individual-wire"))->text(),
              u"Einzelleitung / Kabelbaum");
    // Choosing a template makes the page clean, so the open below meets no question.
    click(QStringLiteral("new-project-dialog"), QStringLiteral("new-project-multicore-cable"));
    // These bytes lack even the zip signature. They end in the same kind of message as a damaged
    // container, here in German.
    storage->open = [] { return std::optional(selectionOf(QByteArrayLiteral("not a zip"))); };
    page->fileSession().openProject();
    finishFileActions();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Neues Projekt erstellt."),
                                     QStringLiteral("Die ausgewählte Projektdatei ist beschädigt oder ungültig.")}));
}

// For looking at: both dialogs.
VELTRION_FIXTURE_PICTURE(MainPageFileSessionTest, file_command_dialogs) {
    makeDirty();
    page->fileSession().newProject();
    QDialog* question = shownDialog(QStringLiteral("unsaved-changes-dialog"));
    ASSERT_NE(question, nullptr);
    // save returns false when the picture cannot be written, and that should fail the run.
    EXPECT_TRUE(question->grab().save(folder.file(QStringLiteral("unsaved_changes_dialog.png"))));
    // The template dialog only comes up after this answer.
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-dont-save"));
    QDialog* templates = shownDialog(QStringLiteral("new-project-dialog"));
    ASSERT_NE(templates, nullptr);
    EXPECT_TRUE(templates->grab().save(folder.file(QStringLiteral("new_project_dialog.png"))));
}

TEST_F(MainPageFileSessionTest, SavingWritesOnAWorkerWhileThePageIsBusy) {
    makeDirty();
    // With the location known no dialog is needed, so the write is all that is left of the
    // command.
    files->session().setDocumentLocation(QStringLiteral("h.velt"), {QStringLiteral("/p/h.velt")});
    QThread* writer = nullptr;
    // Set by the worker and read only after finishFileActions, so the two threads do not use the
    // variable at the same time.
    storage->saveTo = [&](const QByteArray&) { writer = QThread::currentThread(); };
    std::optional<ProjectFileActionStatus> status;
    page->fileSession().saveProject(false, [&](const ProjectFileActionResult& result) { status = result.status(); });

    // Until the written file is applied the header shows the file action
    // running, and other file commands, exports and the exit wait.
    EXPECT_FALSE(status.has_value());
    EXPECT_TRUE(mainPageHeaderFields(*page).fileActionInProgress);
    EXPECT_FALSE(page->exportMayStart());
    std::optional<ProjectFileActionStatus> second;
    page->fileSession().saveProject(true, [&](const ProjectFileActionResult& result) { second = result.status(); });
    // A refusal comes at once, through the same callback and without waiting. The first save goes
    // on undisturbed.
    EXPECT_EQ(second, ProjectFileActionStatus::busy);
    std::optional<ExitAnswer> exit;
    page->handleExitRequested([&](ExitAnswer answer) { exit = answer; });
    // Closing the window now would cut off the write, so the exit is answered with cancel and the
    // message gives the reason.
    EXPECT_EQ(exit, ExitAnswer::cancel);
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "The project is still being saved. Close the window again once saving has finished.")});
    // Removes the message about the exit, so that the check at the end sees only the one of the
    // save.
    messages.clear();
    // Editing goes on meanwhile; the file holds the state of the command.
    page->updateDrawing([&](CableProject&) { firstWire().right = 120; });

    finishFileActions();
    EXPECT_EQ(status, ProjectFileActionStatus::succeeded);
    ASSERT_NE(writer, nullptr);
    // The pointers are only compared, never followed, so it does not matter whether the worker
    // thread still exists.
    EXPECT_NE(writer, QThread::currentThread());
    EXPECT_FALSE(mainPageHeaderFields(*page).fileActionInProgress);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Project saved.")});
    // The edit to 120 came after the bytes were fixed. The save succeeded, but the project is
    // already ahead of the file.
    EXPECT_TRUE(page->isDirty());
    EXPECT_EQ(storage->saveDialogs, 0);
}

// Shows both halves of an open: after the call the file is chosen but the old project still
// stands, and only finishFileActions brings in the new project, its name and the message.
TEST_F(MainPageFileSessionTest, OpeningDecodesOnAWorkerAndAppliesOnlyAtTheEnd) {
    const QByteArray bytes = VeltProjectFileFormat().writeProject(*testing_support::layeredProject());
    storage->open = [&] { return std::optional(selectionOf(bytes)); };
    const CableProject* before = &page->project();
    page->fileSession().openProject();
    EXPECT_TRUE(page->fileActionInProgress());
    EXPECT_EQ(&page->project(), before);
    EXPECT_TRUE(messages.isEmpty());
    page->fileSession().openProject();  // refused while the first runs
    // The second call would have raised this count to 2. It was turned down before its dialog.
    EXPECT_EQ(storage->openDialogs, 1);

    finishFileActions();
    EXPECT_NE(&page->project(), before);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Project opened.")});
    EXPECT_EQ(files->session().fileName(), QStringLiteral("sample.velt"));
    // The session has to be free again at the end, or each later file command would be refused.
    EXPECT_FALSE(files->session().busy());
}

// The project file format with its reading held at a point: the worker
// waits at the start of the read until the test lets it go, and tells when
// the project is decoded.
class HeldReadingFormat final : public ProjectFileFormat {
public:
    LoadedProjectFile readProject(const QByteArray& bytes) const override {
        {
            // The block lets go of the lock before the decoding starts, so the test thread can
            // call the other methods while the worker reads.
            std::unique_lock lock(mutex_);
            held_ = true;
            changed_.notify_all();
            // The condition also covers a release that came before the wait. As released_ is not
            // set back, a second read would pass without stopping.
            changed_.wait(lock, [this] { return released_; });
        }
        LoadedProjectFile loaded = format_.readProject(bytes);
        // Set after the whole read, so a true value means that the project is complete. It is not
        // set when reading throws.
        decoded = true;
        return loaded;
    }
    QByteArray writeProject(const CableProject& project) const override { return format_.writeProject(project); }
    std::shared_ptr<const PreparedProjectFile> prepareProject(const CableProject& project) const override {
        return format_.prepareProject(project);
    }

    // Called on the test thread. Once it returns the worker stands in readProject and cannot go on
    // before release, so what is checked in between does not depend on timing.
    void waitUntilHeld() const {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    // Sets the flag under the mutex the worker waits with, so the wake-up cannot fall between its
    // test of the flag and its sleep.
    void release() const {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    // Atomic because the test polls it without the mutex. It is mutable, like the members below,
    // because readProject is const.
    mutable std::atomic<bool> decoded = false;

private:
    VeltProjectFileFormat format_;
    mutable std::mutex mutex_;
    // Serves both directions, the worker telling that it has arrived and the test letting it go.
    // Each side waits for its own flag.
    mutable std::condition_variable changed_;
    mutable bool held_ = false;
    mutable bool released_ = false;
};

// Edits made while a file is opened would be lost when the opened project
// replaces the current one: the page's panels are disabled meanwhile and an
// edit that still comes (a field left as the dialog took the focus) is
// refused with the reason. The page goes on painting and making projects
// while the worker decodes.
TEST_F(MainPageFileSessionTest, EditsWaitWhileAFileIsOpened) {
    const auto format = std::make_shared<HeldReadingFormat>();
    // Sets up the page with the held format. The view comes after it, as it is built on the page
    // it is given.
    startPage({}, format);
    MainPageView view(*page);
    view.resize(1400, 900);
    view.show();
    // Brings the view up before the panel is looked up, so its enabled state can be compared
    // before, during and after the open.
    deliverPendingEvents();
    QWidget* properties = view.findChild<QWidget*>(QStringLiteral("properties-panel"));
    ASSERT_NE(properties, nullptr);
    EXPECT_TRUE(properties->isEnabled());
    const QByteArray bytes = VeltProjectFileFormat().writeProject(*testing_support::layeredProject());
    storage->open = [&] { return std::optional(selectionOf(bytes)); };
    const double lengthBefore = page->project().cable()->length;
    const CableProject* before = &page->project();

    page->fileSession().openProject();
    format->waitUntilHeld();
    // Handling events cannot finish the open, as the worker is still held. It only lets the view
    // follow the page's new state.
    deliverPendingEvents();
    EXPECT_TRUE(page->projectOpenInProgress());
    EXPECT_FALSE(properties->isEnabled());
    // Calls the edit directly, past the disabled panel, the way an edit arrives that was under way
    // already. The first call binds page and method, the second passes the new length.
    guardedEdit(*page, page->cableEdits(), &CableEdits::setCableLength)(lengthBefore + 250);
    EXPECT_EQ(page->project().cable()->length, lengthBefore);
    EXPECT_FALSE(page->isDirty());
    // Two lines: that the change was not applied, and why. The message is the only trace, as
    // length and dirty state stay as they were.
    const QString refused = MainPageController::changeNotAppliedText() + u'\n' +
                            QStringLiteral("A project is being opened. The project can be changed again once it is "
                                           "open.");
    EXPECT_EQ(messages, QStringList{refused});

    // The worker decodes while this thread makes projects of its own.
    format->release();
    // Keeps this thread making projects until the worker reports its own as decoded, so the two
    // can overlap. The count of 3 wires shows that the default project comes out whole meanwhile.
    while (!format->decoded)
        EXPECT_EQ(MainPageController::createDefaultProject()->cable()->wires.size(), 3u);
    finishFileActions();
    // Decoding alone has not changed the page. The project is replaced when this thread applies
    // the result.
    EXPECT_NE(&page->project(), before);
    EXPECT_FALSE(page->projectOpenInProgress());
    EXPECT_EQ(messages, (QStringList{refused, QStringLiteral("Project opened.")}));
    deliverPendingEvents();
    EXPECT_TRUE(properties->isEnabled());
    // Editing goes on in the opened project.
    const double openedLength = page->project().cable()->length;
    // The same kind of edit as before is now accepted, and it makes the opened project dirty.
    guardedEdit(*page, page->cableEdits(), &CableEdits::setCableLength)(openedLength + 250);
    EXPECT_EQ(page->project().cable()->length, openedLength + 250);
    EXPECT_TRUE(page->isDirty());
}

// Scripted file dialogs over the desktop storage and a real folder.
class FolderDialogs final : public ProjectFileDialogs {
public:
    QString path;
    // The thread that read the chosen file.
    std::atomic<QThread*> reader = nullptr;
    std::optional<ChosenProjectFile> chooseFileToOpen(const std::vector<ProjectFileTypeGroup>&) override {
        ChosenProjectFile chosen = chosenProjectFileAtPath(path);
        // Wraps the reading step. The original function is copied into the lambda first, since the
        // member it comes from is being replaced. The lambda also holds this, so the dialogs have
        // to outlive the read.
        chosen.readBytes = [this, read = chosen.readBytes] {
            reader = QThread::currentThread();
            return read();
        };
        return chosen;
    }
    std::optional<QString> chooseSavePath(const std::vector<ProjectFileTypeGroup>&, const QString&) override {
        return path;
    }
    // Says yes straight away, so that no save waits for an answer.
    bool confirmOverwrite(const QString&) override { return true; }
};

// Page, window and folder are destroyed in that order, the reverse of their declaration, so
// dialogs and files in use still have their owner when the page goes.
TEST(MainPageFileRoundTrip, EditSaveAsNewAndOpenGiveTheSameCleanProject) {
    const ScopedAppLocalizations english(u"en");
    QTemporaryDir folder;
    // Shared with the storage. The test keeps its own pointer to set the path and to ask for the
    // reading thread later.
    auto dialogs = std::make_shared<FolderDialogs>();
    dialogs->path = folder.filePath(QStringLiteral("harness.velt"));
    MainPageServices services;
    services.projectFileController = std::make_unique<ProjectFileController>(
        std::make_shared<NativeProjectFileStorage>(
            dialogs, SafeProjectFileWriter(std::make_shared<IoProjectNativeFileSystem>(), currentProjectFileTimeToken)),
        std::make_shared<VeltProjectFileFormat>());
    QWidget window;
    MainPageController page(std::move(services));
    page.start();
    page.setDialogParent(&window);

    page.updateDrawing([](CableProject& project) {
        project.primaryCableRun()->cable()->wires.front()->left = 123;
        project.primaryCableRun()->cable()->cableId = QStringLiteral("W-17");
    });
    std::optional<ProjectFileActionStatus> saved;
    page.fileSession().saveProject(true, [&](const ProjectFileActionResult& result) { saved = result.status(); });
    // The callback fills saved only once the write has been applied, so the wait has to come
    // before the check.
    finishFileActionsOf(&page);
    ASSERT_EQ(saved, ProjectFileActionStatus::succeeded);
    ASSERT_FALSE(page.isDirty());
    // Taken when the save is through and before New, as the state the file has to give back.
    const ProjectPersistenceSnapshot snapshot = page.captureProjectSnapshot();

    page.fileSession().newProject();
    // The page is clean after the save, so the template dialog is the first to appear. Events are
    // delivered before it is looked up under the window.
    deliverPendingEvents();
    auto* templates = window.findChild<QDialog*>(QStringLiteral("new-project-dialog"));
    ASSERT_NE(templates, nullptr);
    QTest::mouseClick(templates->findChild<QPushButton*>(QStringLiteral("new-project-multicore-cable")),
                      Qt::LeftButton);
    // Makes sure that the page has moved away from the saved project. Otherwise the comparison
    // after the open would prove nothing.
    ASSERT_FALSE(page.captureProjectSnapshot() == snapshot);

    page.fileSession().openProject();
    // The open reads and decodes on the worker, and until this wait is over the page still shows
    // the new project.
    finishFileActionsOf(&page);
    EXPECT_TRUE(page.captureProjectSnapshot() == snapshot);
    EXPECT_FALSE(page.isDirty());
    // 123 is the value set before the save, named here in addition to the snapshot so that a
    // failure shows which value was lost.
    EXPECT_EQ(page.project().cable()->wires.front()->left, 123);
    EXPECT_EQ(page.fileSession().controller().session().location()->path, dialogs->path);
    // The file was read off the UI thread.
    ASSERT_NE(dialogs->reader, nullptr);
    EXPECT_NE(dialogs->reader, QThread::currentThread());
}

}  // namespace
}  // namespace veltrion
