/*
 * Checks the page's New, Open and Save commands through their dialogs, from the click to the
 * project, dirty state, file session and messages that result. A scripted storage takes the place
 * of file dialogs and disk in the fixture's tests: its callbacks hand over bytes, report a save,
 * throw or act as a cancelled dialog. Open and save calls have done their work when they return,
 * so results are checked straight after the call or after the click that answers a question. A
 * clean page goes straight on, a dirty one asks about unsaved changes first. The closing test
 * takes the same path over a temporary folder.
 */
#include "pages/main_page_controller.h"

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
#include "support/pictures.h"
#include "support/scoped_app_localizations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace veltrion {
namespace {

using testing_support::ScopedAppLocalizations;

using testing_support::deliverPendingEvents;
using testing_support::savedAt;
using testing_support::ScriptedStorage;
using testing_support::selectionOf;
using testing_support::projectContainerOf;
using testing_support::projectManifestFixture;

// Adds nothing to the shared fixture. The name of its own groups these tests in one suite, and
// TEST_F gives them page, files, storage and messages.
class MainPageFileCommandsTest : public testing_support::MainPageCommandsTest {};

// Starts from a clean page that has a file location, so that both the skipped question and the
// dropped location can be seen. The location is put into the session by hand, without opening a
// file.
TEST_F(MainPageFileCommandsTest, NewWhileCleanAsksOnlyForTheTemplate) {
    files->session().setDocumentLocation(QStringLiteral("old.velt"), {QStringLiteral("/p/old.velt")});
    // The address serves as the identity of the project: a command that replaces the project
    // leaves page with another object, a refused or cancelled one keeps this object in place.
    const CableProject* before = &page->project();
    page->newProject();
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
    EXPECT_NE(&page->project(), before);
    EXPECT_FALSE(page->hasCableRun());
    // An assertion rather than an expectation, because the front() calls below need an element.
    ASSERT_EQ(page->project().singleWires().size(), 1u);
    EXPECT_EQ(page->project().singleWires().front()->customLabel(), u"SW1");
    EXPECT_EQ(page->project().singleWires().front()->lengthMm(), 1000);
    EXPECT_EQ(page->selectedSection(), EditorSection::singleWires);
    EXPECT_FALSE(page->isDirty());
    // A project of single wires has no cable run, and no drawing is shown for it.
    EXPECT_FALSE(page->drawingShown());
    EXPECT_EQ(page->panelGeneration(), 1);
    // The old location has to be forgotten, or a plain save of the new project would write over
    // old.velt.
    EXPECT_FALSE(files->session().location().has_value());
    EXPECT_EQ(messages, QStringList{QStringLiteral("New project created.")});
}

// Takes one page through the answers to the question, from those that keep the project to the one
// that drops it. The order matters: the edit made at the start has to survive each refusal, or the
// next New would not ask again.
TEST_F(MainPageFileCommandsTest, TheUnsavedChangesQuestionGuardsNew) {
    makeDirty();
    const CableProject* before = &page->project();
    page->newProject();
    QDialog* question = shownDialog(QStringLiteral("unsaved-changes-dialog"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), u"Save changes?");
    // The buttons in their order, Save the default one.
    const auto buttons = question->findChildren<QPushButton*>();
    // Compares object names rather than captions, since the names stay the same when the language
    // changes.
    QStringList order;
    for (QPushButton* button : buttons) order << button->objectName();
    EXPECT_EQ(order, (QStringList{QStringLiteral("unsaved-cancel"), QStringLiteral("unsaved-dont-save"),
                                  QStringLiteral("unsaved-save")}));
    // Enter presses a dialog's default button, so a hasty Enter saves the work instead of dropping
    // it.
    EXPECT_TRUE(question->findChild<QPushButton*>(QStringLiteral("unsaved-save"))->isDefault());
    EXPECT_EQ(question->findChild<QPushButton*>(QStringLiteral("unsaved-dont-save"))->text(), u"Don't Save");

    // Cancel keeps everything.
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-cancel"));
    EXPECT_EQ(shownDialog(QStringLiteral("new-project-dialog")), nullptr);
    EXPECT_EQ(&page->project(), before);
    EXPECT_TRUE(page->isDirty());

    // Escape is no choice either.
    page->newProject();
    QTest::keyClick(shownDialog(QStringLiteral("unsaved-changes-dialog")), Qt::Key_Escape);
    EXPECT_EQ(shownDialog(QStringLiteral("new-project-dialog")), nullptr);
    EXPECT_EQ(&page->project(), before);

    // Don't Save, then no template (Cancel or Escape): still the old project.
    page->newProject();
    // Don't Save throws nothing away by itself. The changes go only once a template is chosen, so
    // backing out of the second dialog leaves the edited project in place and still dirty.
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-dont-save"));
    click(QStringLiteral("new-project-dialog"), QStringLiteral("new-project-cancel"));
    page->newProject();
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-dont-save"));
    QTest::keyClick(shownDialog(QStringLiteral("new-project-dialog")), Qt::Key_Escape);
    EXPECT_EQ(shownDialog(QStringLiteral("new-project-dialog")), nullptr);
    EXPECT_EQ(&page->project(), before);
    EXPECT_TRUE(page->isDirty());

    // Don't Save and a template discard the changes.
    page->newProject();
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-dont-save"));
    click(QStringLiteral("new-project-dialog"), QStringLiteral("new-project-multicore-cable"));
    EXPECT_NE(&page->project(), before);
    // The template's first wire has left at 80, while the edit of makeDirty comes back as 95 in
    // the save and reopen test below. The 80 shows that the edit is gone.
    EXPECT_EQ(firstWire().left, 80);
    EXPECT_EQ(page->selectedSection(), EditorSection::cable);
    EXPECT_FALSE(page->isDirty());
    EXPECT_EQ(storage->saveDialogs, 0);
    // New ran five times in this test, but only the last run got as far as a new project, hence a
    // single message.
    EXPECT_EQ(messages, QStringList{QStringLiteral("New project created.")});
}

// Save in the question is a save followed by the command that was waiting. In the first round the
// save dialog has no scripted answer, which counts as a cancel, and the open must then not start:
// its dialog count stays at 0.
TEST_F(MainPageFileCommandsTest, SaveInTheQuestionAsksWhereAndItsCancelCancelsTheCommand) {
    makeDirty();
    const CableProject* before = &page->project();
    page->openProject();
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-save"));
    EXPECT_EQ(storage->saveDialogs, 1);  // never saved: the save-as way
    EXPECT_EQ(storage->openDialogs, 0);
    EXPECT_EQ(&page->project(), before);
    EXPECT_TRUE(page->isDirty());
    EXPECT_TRUE(messages.isEmpty());

    // A successful save lets the command go on.
    QByteArray written;
    // Keeps the bytes of the save so that the open below can hand back the very file just written.
    // Both callbacks use the same local, and the save runs first.
    storage->saveAs = [&](const QByteArray& bytes) {
        written = bytes;
        return std::optional(savedAt(QStringLiteral("harness.velt")));
    };
    storage->open = [&] { return std::optional(selectionOf(written)); };
    page->openProject();
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-save"));
    EXPECT_EQ(storage->openDialogs, 1);
    // The order of the messages shows that the save was through before the file was opened.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Project saved."), QStringLiteral("Project opened.")}));
    // The edited value went through the written bytes and back. A project that had not been saved
    // and read would show 80 here.
    EXPECT_EQ(firstWire().left, 95);
    EXPECT_FALSE(page->isDirty());
}

TEST_F(MainPageFileCommandsTest, OpenShowsTheOutcomeByStatusAndErrorKind) {
    const CableProject* before = &page->project();
    // Each case scripts what the open dialog gives and lists the messages due. No selection is a
    // cancel and stays silent. A container whose manifest names format 8 gets a text of its own,
    // and bytes that begin with the zip signature but go on as plain text count as corrupt. The
    // runtime_error ends in the general text, without its own words.
    const struct {
        const char* name;
        std::function<std::optional<ProjectFileSelection>()> open;
        QStringList messages;
    } cases[] = {
        {"cancelled", [] { return std::optional<ProjectFileSelection>(); }, {}},
        {"newer format",
         [] {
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
        page->openProject();
        deliverPendingEvents();
        EXPECT_EQ(messages, c.messages);
        // An open that fails leaves the old project in place and the page ready again. The next
        // case relies on this, as a busy page would refuse its open.
        EXPECT_EQ(&page->project(), before);
        EXPECT_FALSE(page->fileActionInProgress());
        EXPECT_FALSE(page->isDirty());
    }
}

TEST_F(MainPageFileCommandsTest, OlderFormatsAreDirtyAtOnceOnlyWhenReadingAddedReviews) {
    // Format 4 kept no conductor preparation: reading adds reviews.
    const struct {
        const char* name;
        QByteArray bytes;
        // Expected of isDirty and of forceDirty alike once the project is open.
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
        const QByteArray bytes = c.bytes;
        storage->open = [&] { return std::optional(selectionOf(bytes)); };
        page->openProject();
        // After the first case the page is dirty because of the file just opened, with no question
        // on screen, so the dialog has to be looked for as well. In the second case the question
        // is there, and Don't Save lets the waiting open go on.
        if (page->isDirty() && shownDialog(QStringLiteral("unsaved-changes-dialog")))
            click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-dont-save"));
        EXPECT_EQ(messages, QStringList{QStringLiteral("Project opened.")});
        EXPECT_EQ(page->isDirty(), c.dirty);
        EXPECT_EQ(page->forceDirty(), c.dirty);
        EXPECT_TRUE(page->drawingShown());
        EXPECT_EQ(files->session().fileName(), QStringLiteral("sample.velt"));
    }
}

TEST_F(MainPageFileCommandsTest, AMigratedProjectStaysDirtyUntilSaved) {
    const QByteArray bytes =
        projectContainerOf(projectManifestFixture(QStringLiteral("format4_project.json")), testing_support::pngSampleAssets());
    storage->open = [&] { return std::optional(selectionOf(bytes)); };
    page->openProject();
    ASSERT_TRUE(page->forceDirty());
    // The empty edit makes the page work out its dirty state anew. Nothing in the project has
    // changed, so it is forceDirty that keeps the page dirty here, until a save succeeds.
    page->updateDrawing([](CableProject&) {});
    EXPECT_TRUE(page->isDirty());

    EXPECT_EQ(page->saveProject(false).status(), ProjectFileActionStatus::succeeded);
    EXPECT_EQ(storage->writes, 1);  // to the opened file
    EXPECT_FALSE(page->forceDirty());
    EXPECT_FALSE(page->isDirty());
}

TEST_F(MainPageFileCommandsTest, CommandsAreRefusedWhileAnExportOrFileActionRuns) {
    makeDirty();
    page->setExportInProgress(true);
    // True asks for a save under a newly chosen name, false for one to the known file. The first
    // kind is refused here before its dialog comes up.
    EXPECT_EQ(page->saveProject(true).status(), ProjectFileActionStatus::busy);
    page->newProject();
    page->openProject();
    // The page is dirty, so a New or Open that got through would have brought up the question. Its
    // absence shows that both were refused.
    EXPECT_EQ(shownDialog(QStringLiteral("unsaved-changes-dialog")), nullptr);
    page->setExportInProgress(false);

    // The file dialog's own event loop: the page already counts as busy.
    std::optional<ProjectFileActionStatus> nested;
    bool busyMeanwhile = false;
    // Runs inside the outer save, at the point where a real dialog would let further commands come
    // in. What it sees goes into locals and is checked once the outer call has returned.
    storage->saveAs = [&](const QByteArray&) {
        busyMeanwhile = page->fileActionInProgress();
        nested = page->saveProject(false).status();
        page->openProject();
        // No result stands for a cancelled dialog, and that is the status the outer save reports.
        return std::optional<ProjectFileSaveResult>();
    };
    EXPECT_EQ(page->saveProject(true).status(), ProjectFileActionStatus::cancelled);
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_EQ(nested, ProjectFileActionStatus::busy);
    EXPECT_EQ(shownDialog(QStringLiteral("unsaved-changes-dialog")), nullptr);
    EXPECT_FALSE(page->fileActionInProgress());
    EXPECT_TRUE(messages.isEmpty());
}

// The bytes are made before the dialog opens, so the edit of right is not in the file. The state
// to compare with must be the one that was written. Taking the project as it stands at the end of
// the save would let the edit pass as saved.
TEST_F(MainPageFileCommandsTest, AnEditWhileSavingStaysDirty) {
    makeDirty();
    storage->saveAs = [&](const QByteArray&) {
        // Editing goes on while the file dialog is open.
        page->updateDrawing([&](CableProject&) { firstWire().right = 120; });
        return std::optional(savedAt(QStringLiteral("harness.velt")));
    };
    EXPECT_EQ(page->saveProject(true).status(), ProjectFileActionStatus::succeeded);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Project saved.")});
    EXPECT_TRUE(page->isDirty());

    // Undoing that edit comes back to the saved state.
    page->updateDrawing([&](CableProject&) { firstWire().right = 80; });
    EXPECT_FALSE(page->isDirty());
}

TEST_F(MainPageFileCommandsTest, FailedSavesKeepTheBaselineAndSayso) {
    makeDirty();
    // With a location known, a save with false goes to saveTo and asks for no path.
    files->session().setDocumentLocation(QStringLiteral("h.velt"), {QStringLiteral("/p/h.velt")});
    storage->saveTo = [](const QByteArray&) { throw NativeFileSystemError(QStringLiteral("write"), QStringLiteral("/p")); };
    const ProjectFileActionResult failed = page->saveProject(false);
    EXPECT_EQ(failed.status(), ProjectFileActionStatus::failed);
    // A failed write must not move the saved state forward, or the page would count as clean with
    // nothing stored.
    EXPECT_TRUE(page->isDirty());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Project could not be saved.")});

    // A project that cannot be put into its saved form fails before the
    // file controller is asked, and the reporter hears of it.
    messages.clear();
    // Both ends of the splice name a wire the project does not have. Such a project can be held in
    // memory, but its saved form cannot be made.
    page->updateDrawing([](CableProject& project) {
        project.electricalSplices.push_back(ElectricalSplice(
            {SpliceConnection(CableSide::a, QStringLiteral("no_such_wire")),
             SpliceConnection(CableSide::b, QStringLiteral("no_such_wire"))},
            QStringLiteral("S1")));
    });
    reported.clear();
    // The count is compared with its value at this point and not with 0, because there has already
    // been an attempt to write above.
    const int writes = storage->writes;
    const ProjectFileActionResult unsavable = page->saveProject(false);
    EXPECT_EQ(unsavable.status(), ProjectFileActionStatus::failed);
    EXPECT_TRUE(unsavable.error());
    EXPECT_FALSE(unsavable.requiresMigrationSave());
    EXPECT_EQ(storage->writes, writes);
    EXPECT_EQ(reported, QStringList{QStringLiteral("while saving the project")});
    EXPECT_EQ(messages, QStringList{QStringLiteral("Project could not be saved.")});
    EXPECT_FALSE(page->fileActionInProgress());
}

// The dialog callback destroys the controller while its openProject is still running. Once the
// callback returns, that call must not touch the page any more, so the file is neither applied nor
// reported although it can be read. Only members of the fixture are looked at afterwards.
TEST_F(MainPageFileCommandsTest, APageGoneDuringTheFileDialogIsLeftAlone) {
    storage->open = [&] {
        page.reset();
        return std::optional(selectionOf(projectContainerOf(projectManifestFixture(QStringLiteral("format6_project.json")))));
    };
    page->openProject();
    EXPECT_EQ(page, nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainPageFileCommandsTest, GermanTexts) {
    // Set before the first command, because dialogs and messages take their texts from the
    // language in force when they are made.
    const ScopedAppLocalizations german(u"de");
    makeDirty();
    page->newProject();
    QDialog* question = shownDialog(QStringLiteral("unsaved-changes-dialog"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), u"Änderungen speichern?");
    EXPECT_EQ(question->findChild<QPushButton*>(QStringLiteral("unsaved-save"))->text(), u"Speichern");
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-dont-save"));
    QDialog* templates = shownDialog(QStringLiteral("new-project-dialog"));
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(templates->findChild<QPushButton*>(QStringLiteral("new-project-individual-wire"))->text(),
              u"Einzelleitung / Kabelbaum");
    // The template leaves a clean page, so the open that follows asks nothing and goes straight to
    // its script.
    click(QStringLiteral("new-project-dialog"), QStringLiteral("new-project-multicore-cable"));
    storage->open = [] { return std::optional(selectionOf(QByteArrayLiteral("not a zip"))); };
    page->openProject();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Neues Projekt erstellt."),
                                     QStringLiteral("Die ausgewählte Projektdatei ist beschädigt oder ungültig.")}));
}

// For looking at: both dialogs.
VELTRION_FIXTURE_PICTURE(MainPageFileCommandsTest, file_command_dialogs) {
    makeDirty();
    page->newProject();
    QDialog* question = shownDialog(QStringLiteral("unsaved-changes-dialog"));
    ASSERT_NE(question, nullptr);
    // The result of save is checked because a picture that could not be written would otherwise go
    // unnoticed.
    EXPECT_TRUE(question->grab().save(folder.file(QStringLiteral("unsaved_changes_dialog.png"))));
    // Answering the question is what brings up the template dialog for the second picture.
    click(QStringLiteral("unsaved-changes-dialog"), QStringLiteral("unsaved-dont-save"));
    QDialog* templates = shownDialog(QStringLiteral("new-project-dialog"));
    ASSERT_NE(templates, nullptr);
    EXPECT_TRUE(templates->grab().save(folder.file(QStringLiteral("new_project_dialog.png"))));
}

// Scripted file dialogs over the desktop storage and a real folder.
class FolderDialogs final : public ProjectFileDialogs {
public:
    QString path;
    std::optional<ChosenProjectFile> chooseFileToOpen(const std::vector<ProjectFileTypeGroup>&) override {
        return chosenProjectFileAtPath(path);
    }
    std::optional<QString> chooseSavePath(const std::vector<ProjectFileTypeGroup>&, const QString&) override {
        return path;
    }
    // Agreeing at once keeps a save from stopping at a question that nobody answers.
    bool confirmOverwrite(const QString&) override { return true; }
};

// Locals are destroyed in reverse order, so the page goes before the window its dialogs belong to,
// and the temporary folder outlives both.
TEST(MainPageFileRoundTrip, EditSaveAsNewAndOpenGiveTheSameCleanProject) {
    const ScopedAppLocalizations english(u"en");
    QTemporaryDir folder;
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
    ASSERT_EQ(page.saveProject(true).status(), ProjectFileActionStatus::succeeded);
    ASSERT_FALSE(page.isDirty());
    // Taken once the save has left the page clean, so it stands for what is in the file.
    const ProjectPersistenceSnapshot saved = page.captureProjectSnapshot();

    page.newProject();
    deliverPendingEvents();
    // There is no fixture here to look for dialogs. This one is found as a child of the window
    // given to setDialogParent.
    auto* templates = window.findChild<QDialog*>(QStringLiteral("new-project-dialog"));
    ASSERT_NE(templates, nullptr);
    QTest::mouseClick(templates->findChild<QPushButton*>(QStringLiteral("new-project-multicore-cable")),
                      Qt::LeftButton);
    // Without this check the comparison after the open would also pass if New had left the project
    // alone.
    ASSERT_FALSE(page.captureProjectSnapshot() == saved);

    page.openProject();
    EXPECT_TRUE(page.captureProjectSnapshot() == saved);
    EXPECT_FALSE(page.isDirty());
    EXPECT_EQ(page.project().cable()->wires.front()->left, 123);
    // New has dropped the location of the save, so the path seen here was set by the open.
    EXPECT_EQ(page.projectFileController().session().location()->path, dialogs->path);
}

}  // namespace
}  // namespace veltrion
