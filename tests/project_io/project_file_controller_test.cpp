/*
 * Drives a ProjectFileController through open, save and save as, and checks the returned result,
 * the session and the calls that reached its collaborators. Most tests use a scripted storage and
 * a scripted format, so a case is set up by filling their fields before the action and read from
 * their recorded calls afterwards. The staged tests put the native storage over a fake file system
 * instead, with scripted dialogs, and in one of them a queue that holds file work until the test
 * releases it. Throughout, the session has to keep its old file on cancel or failure, and busy has
 * to end with the action.
 */
#include "project_io/project_file_controller.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/project_fixtures.h"
#include "project_io/fake_project_native_file_system.h"
#include "project_io/velt_project_file_format.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace veltrion {
namespace {

using testing_support::fixtureProject;

// A storage whose dialogs answer from fields and which records every call.
// duringOperation runs inside each operation, where a real dialog or write
// would spin a modal event loop that can start other commands.
class FakeProjectFileStorage final : public ProjectFileStorage {
public:
    // Left empty, this stands for a cancelled open dialog, which is the default for a new fixture.
    std::optional<ProjectFileSelection> selection;
    // Empty means the save dialog was cancelled. A save that put its file in place but still
    // failed is scripted here too, through the result's writeError, and not through saveAsError.
    std::optional<ProjectFileSaveResult> saveAsAnswer;
    // Exception pointers let a test throw any type, even an int, and compare the error that comes
    // back by identity. A null pointer means the operation does not fail.
    std::exception_ptr openError;
    std::exception_ptr saveAsError;
    std::exception_ptr writeError;
    std::function<void()> duringOperation;

    int openDialogs = 0;
    // Pairs the encoded bytes with the name suggested to the dialog. The entry is added before the
    // hook and before any error, so a failed or cancelled attempt is recorded as well.
    std::vector<std::pair<QByteArray, QString>> saveAsCalls;
    std::vector<std::pair<QByteArray, ProjectNativeLocation>> writes;

    std::optional<ProjectFileSelection> chooseProjectToOpen() override {
        // The order matters: the call is counted first, so the hook already sees it in
        // callCount(), and a set error wins over a set selection.
        ++openDialogs;
        runOperation();
        if (openError) std::rethrow_exception(openError);
        return selection;
    }
    std::optional<ProjectFileSaveResult> saveProjectAs(const QByteArray& bytes,
                                                       const QString& suggestedFileName) override {
        saveAsCalls.emplace_back(bytes, suggestedFileName);
        runOperation();
        if (saveAsError) std::rethrow_exception(saveAsError);
        return saveAsAnswer;
    }
    void saveProjectToLocation(const QByteArray& bytes, const ProjectNativeLocation& location) override {
        writes.emplace_back(bytes, location);
        runOperation();
        if (writeError) std::rethrow_exception(writeError);
    }

    // Counts all three kinds of storage call together, so a zero shows that an action ended
    // without any contact with the storage, and an unchanged value shows that nested actions added
    // none.
    int callCount() const { return openDialogs + static_cast<int>(saveAsCalls.size() + writes.size()); }

private:
    void runOperation() {
        // Calling an empty std::function throws bad_function_call, so the hook runs only when a
        // test has set one.
        if (duringOperation) duringOperation();
    }
};

// A format that reads by a configurable function (without one, every read
// gives a fixture project) and writes a fixed text.
class FakeProjectFileFormat final : public ProjectFileFormat {
public:
    std::function<LoadedProjectFile(const QByteArray&)> read;
    std::exception_ptr writeError;
    // What writeProject returns. Tests change it between saves to tell which encoding reached the
    // storage.
    QByteArray written = QByteArrayLiteral("container bytes");

    // The interface's methods are const, so the records have to be mutable to be filled from them.
    mutable std::vector<QByteArray> readInputs;
    // Holds addresses and not copies, which lets a test check that the caller's own project was
    // encoded. They are meant for comparison only, since the tests own the projects.
    mutable std::vector<const CableProject*> writtenProjects;

    LoadedProjectFile readProject(const QByteArray& bytes) const override {
        readInputs.push_back(bytes);
        // Only the project is named here; the stored review count keeps its default.
        if (!read) return LoadedProjectFile{.project = fixtureProject()};
        return read(bytes);
    }
    QByteArray writeProject(const CableProject& project) const override {
        // Recorded before a possible throw, so a refused encoding still shows up as an attempt.
        writtenProjects.push_back(&project);
        if (writeError) std::rethrow_exception(writeError);
        return written;
    }
};

// The folder shows where a session location came from: /work/ for an opened file, /save/ for
// savedAs() and /old/ for placeSessionAt(). With "p.velt" the location is /work/p.velt.
ProjectFileSelection selectionOf(const QString& name) {
    return ProjectFileSelection{.bytes = QByteArrayLiteral("file bytes"),
                                .fileName = name,
                                .location = ProjectNativeLocation{QStringLiteral("/work/") + name}};
}

ProjectFileSaveResult savedAs(const QString& name) {
    return ProjectFileSaveResult{.fileName = name, .location = ProjectNativeLocation{QStringLiteral("/save/") + name}};
}

// Both the code and the wire number follow i, so no review repeats another: a count of 2 gives
// CODE_1 on w1 and CODE_2 on w2. Keep counts within the four wires of the fixture; the tests go up
// to 3.
std::unique_ptr<CableProject> projectWithReviews(std::size_t count) {
    auto project = fixtureProject({.wireCount = 4});
    for (std::size_t i = 1; i <= count; ++i)
        project->registerEngineeringReview(QStringLiteral("CODE_%1").arg(i), QStringLiteral("explanation"),
                                           EngineeringReviewSource::cableCore(QStringLiteral("R1"),
                                                                              QStringLiteral("w%1").arg(i)));
    return project;
}

// Tests compare this kind and message literally, also inside the text of the failed result, so a
// change here has to be made there too.
ProjectFileException corruptContainer() {
    return ProjectFileException(ProjectFileErrorKind::corruptContainer, QStringLiteral("Project container is empty."));
}

// GoogleTest builds a new fixture object for each test, so scripted answers, records and the
// session do not carry over from one test to the next.
class ProjectFileControllerTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeProjectFileStorage> storage = std::make_shared<FakeProjectFileStorage>();
    std::shared_ptr<FakeProjectFileFormat> format = std::make_shared<FakeProjectFileFormat>();
    // Must stay below storage and format, because members are initialised in the order of
    // declaration. The pointers are shared, so a test can still change the scripts after the
    // controller was built.
    ProjectFileController controller{storage, format};
    // The document number is what makes the first suggested name DRW-42.velt in the save tests.
    std::unique_ptr<CableProject> project =
        fixtureProject({.project = {.documentMetadata = {.documentNumber = QStringLiteral("DRW-42")}}});

    // What open handed over, and how often.
    std::vector<std::unique_ptr<CableProject>> loaded;
    // The callback captures the fixture and takes over ownership of the project, so a test can
    // inspect it after open has returned. An empty list shows that nothing was handed over.
    ProjectFileController::ProjectLoadedCallback keepLoaded() {
        return [this](std::unique_ptr<CableProject> opened) { loaded.push_back(std::move(opened)); };
    }

    // Sets the session directly, without an open or a save, so no storage or format call is
    // recorded before the action under test.
    void placeSessionAt(const QString& name) {
        controller.session().setDocumentLocation(name, ProjectNativeLocation{QStringLiteral("/old/") + name});
    }
    // Compares whole optionals, so a session without a file fails the check where reading its
    // empty optional would be undefined.
    void expectSessionAt(const QString& name, const QString& path) const {
        EXPECT_EQ(controller.session().fileName(), std::optional<QString>(name));
        EXPECT_EQ(controller.session().location(), std::optional<ProjectNativeLocation>(ProjectNativeLocation{path}));
    }
    // Holds only when the session still has the location that placeSessionAt() gave it, as /work/
    // and /save/ paths differ from /old/.
    void expectOldSession(const QString& name) const { expectSessionAt(name, QStringLiteral("/old/") + name); }
};

TEST_F(ProjectFileControllerTest, StartsWithAnIdleSessionWithoutFile) {
    EXPECT_FALSE(controller.session().busy());
    EXPECT_EQ(controller.session().fileName(), std::nullopt);
    EXPECT_EQ(controller.session().location(), std::nullopt);
}

TEST_F(ProjectFileControllerTest, SharedResultsCarryNoErrorAndNoMigrationFlag) {
    // The two arrays run in parallel: the result at index i must have the status at index i.
    const ProjectFileActionResult* results[] = {&ProjectFileActionResult::succeededResult(),
                                                &ProjectFileActionResult::cancelledResult(),
                                                &ProjectFileActionResult::busyResult()};
    const ProjectFileActionStatus statuses[] = {ProjectFileActionStatus::succeeded,
                                                ProjectFileActionStatus::cancelled, ProjectFileActionStatus::busy};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(results[i]->status(), statuses[i]);
        EXPECT_FALSE(results[i]->error());
        EXPECT_FALSE(results[i]->requiresMigrationSave());
        EXPECT_EQ(results[i]->errorText(), std::nullopt);
    }
    // Equal addresses show that the accessor returns a reference to one shared object and does not
    // build a result per call.
    EXPECT_EQ(&ProjectFileActionResult::busyResult(), &ProjectFileActionResult::busyResult());
    EXPECT_EQ(enumText(ProjectFileActionStatus::failed), QStringLiteral("ProjectFileActionStatus.failed"));
}

// --- open

TEST_F(ProjectFileControllerTest, OpenHandsOverTheProjectAndNamesTheFile) {
    storage->selection = selectionOf(QStringLiteral("harness.velt"));
    // Remembers the address of the project that the format made, so the test can show that this
    // same object, and no copy, reaches the receiver.
    CableProject* produced = nullptr;
    format->read = [&](const QByteArray&) {
        auto read = projectWithReviews(0);
        produced = read.get();
        return LoadedProjectFile{std::move(read), 0};
    };
    // Both flags start at the opposite of the expected value, so a callback that did not run would
    // fail the checks.
    bool busyInCallback = false;
    bool sessionSetInCallback = true;
    const ProjectFileActionResult result = controller.open([&](std::unique_ptr<CableProject> opened) {
        busyInCallback = controller.session().busy();
        sessionSetInCallback = controller.session().fileName().has_value();
        loaded.push_back(std::move(opened));
    });

    // With 0 reviews in the project and 0 stored there is nothing to migrate, so the result equals
    // the plain shared success.
    EXPECT_EQ(result, ProjectFileActionResult::succeededResult());
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].get(), produced);
    EXPECT_EQ(format->readInputs, std::vector<QByteArray>{QByteArrayLiteral("file bytes")});
    EXPECT_TRUE(busyInCallback);
    EXPECT_FALSE(sessionSetInCallback);  // the file is named only after the hand-over
    expectSessionAt(QStringLiteral("harness.velt"), QStringLiteral("/work/harness.velt"));
    EXPECT_FALSE(controller.session().busy());
}

// The flag is set when the project holds more reviews than its file stored: 3 against 2 sets it, 2
// against 2 does not. The row with 1 against 3 rules out a test for mere inequality, and also an
// unsigned difference, which would wrap to a huge number.
TEST_F(ProjectFileControllerTest, MigrationFlagWhenReadingAddedReviews) {
    struct Case {
        std::size_t projectReviews;
        std::size_t storedReviews;
        bool requiresMigrationSave;
    };
    const Case cases[] = {
        {0, 0, false},  // a file without reviews, none derived
        {2, 2, false},  // a current file: every review was stored
        {2, 0, true},   // an old file from which reading derived reviews
        {3, 2, true},   // stored reviews plus a derived one
        {1, 3, false},  // fewer than stored (repeated stored findings merge)
    };
    storage->selection = selectionOf(QStringLiteral("p.velt"));
    for (const Case& c : cases) {
        // The lambda refers to the current row, so it has to be set again in each round. The
        // selection can stay, because the storage returns a copy of it.
        format->read = [&](const QByteArray&) {
            return LoadedProjectFile{projectWithReviews(c.projectReviews), c.storedReviews};
        };
        const ProjectFileActionResult result = controller.open(keepLoaded());
        EXPECT_EQ(result.status(), ProjectFileActionStatus::succeeded);
        EXPECT_EQ(result.requiresMigrationSave(), c.requiresMigrationSave)
            << c.projectReviews << " reviews, " << c.storedReviews << " stored";
        EXPECT_FALSE(result.error());
    }
}

// The project has 2 reviews against 0 stored when it is read, which requires the flag. The
// receiver passes an empty list on to it and then destroys it, so a count made after the hand-over
// would come too late.
TEST_F(ProjectFileControllerTest, MigrationFlagCountsTheReviewsBeforeTheReceiverChangesThem) {
    storage->selection = selectionOf(QStringLiteral("p.velt"));
    format->read = [](const QByteArray&) { return LoadedProjectFile{projectWithReviews(2), 0}; };
    const ProjectFileActionResult result = controller.open([](std::unique_ptr<CableProject> opened) {
        opened->restoreEngineeringReviews({});
    });
    EXPECT_TRUE(result.requiresMigrationSave());
}

// No selection is scripted, so the dialog counts as cancelled. It was shown once, yet nothing was
// decoded or handed over.
TEST_F(ProjectFileControllerTest, CancelledOpenKeepsTheSession) {
    placeSessionAt(QStringLiteral("current.velt"));
    const ProjectFileActionResult result = controller.open(keepLoaded());

    EXPECT_EQ(result, ProjectFileActionResult::cancelledResult());
    EXPECT_EQ(storage->openDialogs, 1);
    EXPECT_TRUE(format->readInputs.empty());
    EXPECT_TRUE(loaded.empty());
    expectOldSession(QStringLiteral("current.velt"));
    EXPECT_FALSE(controller.session().busy());
}

TEST_F(ProjectFileControllerTest, CorruptFileFailsWithTheFileErrorAndHandsNothingOver) {
    placeSessionAt(QStringLiteral("current.velt"));
    storage->selection = selectionOf(QStringLiteral("broken.velt"));
    // The return type has to be written out: the body only throws, so it would be deduced as void
    // and would not fit the read function.
    format->read = [](const QByteArray&) -> LoadedProjectFile { throw corruptContainer(); };
    const ProjectFileActionResult result = controller.open(keepLoaded());

    EXPECT_EQ(result.status(), ProjectFileActionStatus::failed);
    EXPECT_FALSE(result.requiresMigrationSave());
    ASSERT_TRUE(result.projectFileError());
    EXPECT_EQ(result.projectFileError()->kind(), ProjectFileErrorKind::corruptContainer);
    EXPECT_EQ(result.projectFileError()->message(), QStringLiteral("Project container is empty."));
    EXPECT_FALSE(result.isUnsupportedFormatVersion());
    EXPECT_EQ(result.errorText(),
              std::optional<QString>(QStringLiteral("ProjectFileException(corruptContainer): Project container is empty.")));
    // The error object itself is kept.
    EXPECT_THROW(std::rethrow_exception(result.error()), ProjectFileException);
    EXPECT_TRUE(loaded.empty());
    expectOldSession(QStringLiteral("current.velt"));
    EXPECT_FALSE(controller.session().busy());
}

// Runs four errors through open: a project file error, an error of the model, a standard exception
// and a thrown int. Each ends in a failed result that keeps the error, but only the first is
// offered as a project file error.
TEST_F(ProjectFileControllerTest, FailedResultsTellTheKindsOfErrorApart) {
    storage->selection = selectionOf(QStringLiteral("p.velt"));

    format->read = [](const QByteArray&) -> LoadedProjectFile {
        throw ProjectFileException(ProjectFileErrorKind::unsupportedFormatVersion,
                                   QStringLiteral("Unsupported project format version."),
                                   {.path = QStringLiteral("$.formatVersion"), .value = 8});
    };
    const ProjectFileActionResult unsupported = controller.open(keepLoaded());
    EXPECT_TRUE(unsupported.isUnsupportedFormatVersion());
    ASSERT_TRUE(unsupported.projectFileError());
    EXPECT_EQ(unsupported.projectFileError()->path(), std::optional<QString>(QStringLiteral("$.formatVersion")));
    EXPECT_EQ(unsupported.projectFileError()->value(), nlohmann::ordered_json(8));

    format->read = [](const QByteArray&) -> LoadedProjectFile {
        throw ArgumentError(QStringLiteral("x"), QStringLiteral("Must not be blank."), QString());
    };
    const ProjectFileActionResult modelError = controller.open(keepLoaded());
    EXPECT_EQ(modelError.status(), ProjectFileActionStatus::failed);
    EXPECT_FALSE(modelError.projectFileError());
    EXPECT_EQ(modelError.errorText(),
              std::optional<QString>(QStringLiteral("Invalid argument (x): Must not be blank.: \"\"")));

    // The storage throws before it looks at the selection, so the format's reader, which is still
    // set to throw, is not reached from here on.
    storage->openError = std::make_exception_ptr(std::runtime_error("Permission denied"));
    const ProjectFileActionResult dialogError = controller.open(keepLoaded());
    EXPECT_EQ(dialogError.status(), ProjectFileActionStatus::failed);
    EXPECT_FALSE(dialogError.isUnsupportedFormatVersion());
    EXPECT_EQ(dialogError.errorText(), std::optional<QString>(QStringLiteral("Permission denied")));
    EXPECT_THROW(std::rethrow_exception(dialogError.error()), std::runtime_error);

    // An int carries no message, so the text falls back to a fixed one, while the kept error can
    // still be rethrown with its own type.
    storage->openError = std::make_exception_ptr(42);
    const ProjectFileActionResult foreign = controller.open(keepLoaded());
    EXPECT_EQ(foreign.status(), ProjectFileActionStatus::failed);
    EXPECT_EQ(foreign.errorText(), std::optional<QString>(QStringLiteral("Unknown error")));
    EXPECT_THROW(std::rethrow_exception(foreign.error()), int);

    EXPECT_TRUE(loaded.empty());
    EXPECT_FALSE(controller.session().busy());
}

// The session is named only after the receiver returns, so its exception leaves the old location
// in place. One review against 0 stored would require a migration save on success; a failed result
// does not carry that flag.
TEST_F(ProjectFileControllerTest, ThrowingReceiverFailsAndKeepsTheSession) {
    placeSessionAt(QStringLiteral("current.velt"));
    storage->selection = selectionOf(QStringLiteral("new.velt"));
    format->read = [](const QByteArray&) { return LoadedProjectFile{projectWithReviews(1), 0}; };
    const ProjectFileActionResult result =
        controller.open([](std::unique_ptr<CableProject>) { throw StateError(QStringLiteral("Page closed.")); });

    EXPECT_EQ(result.status(), ProjectFileActionStatus::failed);
    EXPECT_FALSE(result.requiresMigrationSave());
    EXPECT_EQ(result.errorText(), std::optional<QString>(QStringLiteral("Bad state: Page closed.")));
    expectOldSession(QStringLiteral("current.velt"));
    EXPECT_FALSE(controller.session().busy());
}

// --- busy

TEST_F(ProjectFileControllerTest, ActionsStartedWhileOneWaitsReturnBusyWithoutTouchingAnything) {
    // Each waiting point of each action: the open dialog, the save-as dialog
    // and the write to a known location.
    enum class Waiting { openDialog, saveAsDialog, write };
    for (const Waiting waiting : {Waiting::openDialog, Waiting::saveAsDialog, Waiting::write}) {
        SCOPED_TRACE(static_cast<int>(waiting));
        // Each round gets its own storage, format and controller, so the hook and the recorded
        // calls of one waiting point do not reach the next.
        auto waitingStorage = std::make_shared<FakeProjectFileStorage>();
        auto waitingFormat = std::make_shared<FakeProjectFileFormat>();
        ProjectFileController busyController(waitingStorage, waitingFormat);
        // A save writes without a dialog only when the session has a location; without one this
        // round would wait in the save-as dialog a second time.
        if (waiting == Waiting::write)
            busyController.session().setDocumentLocation(QStringLiteral("a.velt"), ProjectNativeLocation{QStringLiteral("/a.velt")});

        std::vector<ProjectFileActionResult> nested;
        bool busyWhileWaiting = false;
        int callsBeforeNested = 0;
        int callsAfterNested = 0;
        bool called = false;
        // Runs in the middle of the outer action. The nested actions must be turned away before
        // they reach the storage, otherwise they would run this hook again and recurse.
        waitingStorage->duringOperation = [&] {
            busyWhileWaiting = busyController.session().busy();
            callsBeforeNested = waitingStorage->callCount();
            // An outer save may already have encoded its project by now, so the count is compared
            // with this value and not with zero.
            const std::size_t encodesBefore = waitingFormat->writtenProjects.size();
            nested.push_back(busyController.open([&](std::unique_ptr<CableProject>) { called = true; }));
            nested.push_back(busyController.save(*project));
            nested.push_back(busyController.saveAs(*project));
            callsAfterNested = waitingStorage->callCount();
            EXPECT_EQ(waitingFormat->writtenProjects.size(), encodesBefore);
        };

        // No dialog answer is scripted, so the two dialog rounds end as cancelled and the write
        // round succeeds. Busy must be cleared in both cases.
        if (waiting == Waiting::openDialog) busyController.open(keepLoaded());
        if (waiting == Waiting::saveAsDialog) busyController.saveAs(*project);
        if (waiting == Waiting::write) busyController.save(*project);

        EXPECT_TRUE(busyWhileWaiting);
        ASSERT_EQ(nested.size(), 3u);
        for (const ProjectFileActionResult& result : nested) EXPECT_EQ(result, ProjectFileActionResult::busyResult());
        EXPECT_EQ(callsAfterNested, callsBeforeNested);
        EXPECT_FALSE(called);
        EXPECT_FALSE(busyController.session().busy());
    }
}

TEST_F(ProjectFileControllerTest, SaveWorksAgainOnceTheOpenDialogIsClosed) {
    std::optional<ProjectFileActionResult> duringOpen;
    storage->duringOperation = [&] {
        storage->duringOperation = nullptr;
        duringOpen = controller.save(*project);
    };
    EXPECT_EQ(controller.open(keepLoaded()), ProjectFileActionResult::cancelledResult());
    ASSERT_TRUE(duringOpen);
    EXPECT_EQ(*duringOpen, ProjectFileActionResult::busyResult());
    EXPECT_TRUE(storage->saveAsCalls.empty());

    // The save made during the open dialog ended as busy without reaching the storage, so this is
    // the first one to show the save dialog, and the count below is 1.
    storage->saveAsAnswer = savedAs(QStringLiteral("DRW-42.velt"));
    EXPECT_EQ(controller.save(*project), ProjectFileActionResult::succeededResult());
    EXPECT_EQ(storage->saveAsCalls.size(), 1u);
}

// Busy and the location are separate parts of the session: dropping the location while a write
// runs must not make the controller look idle. The write still goes to the old path, because its
// location was handed over before the hook cleared the session.
TEST_F(ProjectFileControllerTest, ClearingTheLocationDuringAnActionLeavesBusyAlone) {
    placeSessionAt(QStringLiteral("current.velt"));
    bool busyAfterClearing = false;
    storage->duringOperation = [&] {
        controller.session().clearDocumentLocation();
        busyAfterClearing = controller.session().busy();
    };
    controller.save(*project);
    EXPECT_TRUE(busyAfterClearing);
    ASSERT_EQ(storage->writes.size(), 1u);
    EXPECT_EQ(storage->writes[0].second, ProjectNativeLocation{QStringLiteral("/old/current.velt")});
    EXPECT_FALSE(controller.session().busy());
}

// --- save and save as

TEST_F(ProjectFileControllerTest, FirstSaveAsksWithTheSuggestedNameAndTheSecondWritesWithoutDialog) {
    // The dialog answers with a name other than the suggested DRW-42.velt. The session must take
    // the answer, since the next save goes there without asking.
    storage->saveAsAnswer = savedAs(QStringLiteral("Cable.velt"));
    EXPECT_EQ(controller.save(*project), ProjectFileActionResult::succeededResult());
    ASSERT_EQ(storage->saveAsCalls.size(), 1u);
    EXPECT_EQ(storage->saveAsCalls[0].first, format->written);
    EXPECT_EQ(storage->saveAsCalls[0].second, QStringLiteral("DRW-42.velt"));
    EXPECT_TRUE(storage->writes.empty());
    expectSessionAt(QStringLiteral("Cable.velt"), QStringLiteral("/save/Cable.velt"));

    // Different bytes show that the second save encodes the project again and does not reuse the
    // first encoding.
    format->written = QByteArrayLiteral("second");
    EXPECT_EQ(controller.save(*project), ProjectFileActionResult::succeededResult());
    EXPECT_EQ(storage->saveAsCalls.size(), 1u);
    ASSERT_EQ(storage->writes.size(), 1u);
    EXPECT_EQ(storage->writes[0].first, QByteArrayLiteral("second"));
    EXPECT_EQ(storage->writes[0].second, ProjectNativeLocation{QStringLiteral("/save/Cable.velt")});
    expectSessionAt(QStringLiteral("Cable.velt"), QStringLiteral("/save/Cable.velt"));
    // Two equal addresses: the caller's project was encoded once per save.
    EXPECT_EQ(format->writtenProjects, (std::vector<const CableProject*>{project.get(), project.get()}));
    EXPECT_FALSE(controller.session().busy());
}

TEST_F(ProjectFileControllerTest, SaveAsAlwaysAsksAndNamesTheNewFile) {
    placeSessionAt(QStringLiteral("current.velt"));
    storage->saveAsAnswer = savedAs(QStringLiteral("copy.velt"));
    EXPECT_EQ(controller.saveAs(*project), ProjectFileActionResult::succeededResult());
    ASSERT_EQ(storage->saveAsCalls.size(), 1u);
    // The session's file name comes before the project's document number, so current.velt is
    // suggested and not DRW-42.velt.
    EXPECT_EQ(storage->saveAsCalls[0].second, QStringLiteral("current.velt"));
    EXPECT_TRUE(storage->writes.empty());
    expectSessionAt(QStringLiteral("copy.velt"), QStringLiteral("/save/copy.velt"));
}

// No answer is scripted, so both dialogs count as cancelled. The first part checks that a session
// without a file stays that way, the second that a named one keeps its name.
TEST_F(ProjectFileControllerTest, CancelledSaveDialogKeepsTheSession) {
    EXPECT_EQ(controller.save(*project), ProjectFileActionResult::cancelledResult());
    EXPECT_EQ(controller.session().fileName(), std::nullopt);

    placeSessionAt(QStringLiteral("current.velt"));
    EXPECT_EQ(controller.saveAs(*project), ProjectFileActionResult::cancelledResult());
    expectOldSession(QStringLiteral("current.velt"));
    EXPECT_FALSE(controller.session().busy());
}

// Checks the three ways to a save: without a location, as save as, and to a known location. Over
// this storage the encoding comes before any dialog, so no storage call is made. Over the native
// storage the dialog comes first, as the last test shows.
TEST_F(ProjectFileControllerTest, ProjectThatCannotBeEncodedFailsWithoutDialog) {
    format->writeError = std::make_exception_ptr(ProjectFileException(
        ProjectFileErrorKind::invalidValue, QStringLiteral("Value must be finite."), {.path = QStringLiteral("$")}));
    const ProjectFileActionResult viaSave = controller.save(*project);
    const ProjectFileActionResult viaSaveAs = controller.saveAs(*project);
    // Set only after the first two attempts, so that the first save takes the dialog path and this
    // one the direct write.
    placeSessionAt(QStringLiteral("current.velt"));
    const ProjectFileActionResult toLocation = controller.save(*project);

    for (const ProjectFileActionResult* result : {&viaSave, &viaSaveAs, &toLocation}) {
        EXPECT_EQ(result->status(), ProjectFileActionStatus::failed);
        ASSERT_TRUE(result->projectFileError());
        EXPECT_EQ(result->projectFileError()->message(), QStringLiteral("Value must be finite."));
        // Exception pointers compare equal when they refer to the same exception object, so the
        // error is passed on and not rebuilt.
        EXPECT_EQ(result->error(), format->writeError);
    }
    EXPECT_EQ(storage->callCount(), 0);
    expectOldSession(QStringLiteral("current.velt"));
    EXPECT_FALSE(controller.session().busy());
}

TEST_F(ProjectFileControllerTest, FailedDialogOrWriteKeepsTheSession) {
    placeSessionAt(QStringLiteral("current.velt"));
    storage->writeError = std::make_exception_ptr(std::runtime_error("Disk full"));
    const ProjectFileActionResult write = controller.save(*project);
    EXPECT_EQ(write.status(), ProjectFileActionStatus::failed);
    EXPECT_EQ(write.errorText(), std::optional<QString>(QStringLiteral("Disk full")));

    // The answer is set together with the error. The storage throws first, so the name never.velt
    // must not appear in the session.
    storage->saveAsAnswer = savedAs(QStringLiteral("never.velt"));
    storage->saveAsError = std::make_exception_ptr(std::runtime_error("No dialog"));
    const ProjectFileActionResult dialog = controller.saveAs(*project);
    EXPECT_EQ(dialog.status(), ProjectFileActionStatus::failed);
    EXPECT_EQ(dialog.errorText(), std::optional<QString>(QStringLiteral("No dialog")));

    expectOldSession(QStringLiteral("current.velt"));
    EXPECT_FALSE(controller.session().busy());
}

// This failure comes back inside the save result, together with the new file's name and location,
// where a thrown error would carry neither. That lets the controller report a failure and still
// move the session to the new file.
TEST_F(ProjectFileControllerTest, ASaveAsWhoseNewFileIsInPlaceNamesItEvenWhenTheWriteFailed) {
    placeSessionAt(QStringLiteral("current.velt"));
    const auto notDurable = std::make_exception_ptr(ProjectFileNotDurableError(
        NativeFileSystemError(QStringLiteral("Could not flush folder"), QStringLiteral("/save")),
        QStringLiteral("/save/new.velt"), QStringLiteral("/save/new.velt.t.bak")));
    ProjectFileSaveResult saved = savedAs(QStringLiteral("new.velt"));
    saved.writeError = notDurable;
    storage->saveAsAnswer = saved;

    const ProjectFileActionResult result = controller.saveAs(*project);
    EXPECT_EQ(result.status(), ProjectFileActionStatus::failed);
    EXPECT_EQ(result.error(), notDurable);
    // The next save goes to the file that holds the new content.
    expectSessionAt(QStringLiteral("new.velt"), QStringLiteral("/save/new.velt"));
    EXPECT_FALSE(controller.session().busy());
}

TEST_F(ProjectFileControllerTest, AfterClearingTheLocationSaveAsksAgainWithTheProjectsName) {
    storage->saveAsAnswer = savedAs(QStringLiteral("old name.velt"));
    controller.save(*project);
    // Clearing has to drop the name along with the location, or "old name.velt" would be suggested
    // again instead of the project's own name.
    controller.session().clearDocumentLocation();
    EXPECT_EQ(controller.session().fileName(), std::nullopt);
    EXPECT_EQ(controller.session().location(), std::nullopt);
    EXPECT_FALSE(controller.session().busy());

    storage->saveAsAnswer = savedAs(QStringLiteral("DRW-42.velt"));
    EXPECT_EQ(controller.save(*project), ProjectFileActionResult::succeededResult());
    ASSERT_EQ(storage->saveAsCalls.size(), 2u);
    EXPECT_EQ(storage->saveAsCalls[1].second, QStringLiteral("DRW-42.velt"));
    EXPECT_TRUE(storage->writes.empty());

    // Without a document number the cable ID is suggested.
    controller.session().clearDocumentLocation();
    project->documentMetadata.documentNumber.clear();
    project->cable()->cableId = QStringLiteral("W-100");
    // The storage still has its answer, so this save succeeds too; only the suggested name it
    // recorded is of interest.
    controller.save(*project);
    EXPECT_EQ(storage->saveAsCalls.back().second, QStringLiteral("W-100.velt"));
}

// --- suggested names

TEST_F(ProjectFileControllerTest, SuggestedFileNameTakesTheFirstNameThatIsSet) {
    struct Case {
        std::optional<QString> sessionName;
        QString documentNumber;
        QString cableId;
        QString expected;
    };
    // The order is session name, document number, cable ID, then a fixed name; blank ones are
    // skipped, and a lone no-break space counts as blank. The project's names are trimmed and made
    // fit for a file: in "A/B: rev 2" the slash and the colon each become an underscore, giving
    // "A_B_ rev 2.velt". "con" is a reserved device name on Windows and gets a prefix.
    const Case cases[] = {
        {QStringLiteral("opened.velt"), QStringLiteral("DRW-42"), QStringLiteral("C-7"), QStringLiteral("opened.velt")},
        {QStringLiteral(" \t"), QStringLiteral("DRW-42"), QStringLiteral("C-7"), QStringLiteral("DRW-42.velt")},
        {std::nullopt, QStringLiteral("  DRW-42  "), QStringLiteral("C-7"), QStringLiteral("DRW-42.velt")},
        {std::nullopt, QStringLiteral("   "), QStringLiteral(" C-7 "), QStringLiteral("C-7.velt")},
        {std::nullopt, QString(), QStringLiteral("\u00a0"), QStringLiteral("veltrion-project.velt")},
        {std::nullopt, QString(), QString(), QStringLiteral("veltrion-project.velt")},
        {std::nullopt, QStringLiteral("A/B: rev 2"), QString(), QStringLiteral("A_B_ rev 2.velt")},
        {std::nullopt, QStringLiteral("con"), QString(), QStringLiteral("project_con.velt")},
    };
    for (const Case& c : cases) {
        // Rows without a session name must clear the session, because the name set by an earlier
        // row would otherwise win over the project's names.
        if (c.sessionName)
            placeSessionAt(*c.sessionName);
        else
            controller.session().clearDocumentLocation();
        project->documentMetadata.documentNumber = c.documentNumber;
        project->cable()->cableId = c.cableId;
        EXPECT_EQ(controller.suggestedFileName(*project), c.expected) << c.documentNumber.toStdString();
    }
}

TEST_F(ProjectFileControllerTest, SuggestedFileNameOfAProjectWithoutCableRun) {
    // Without a cable run and without a document number given here, the name has to fall through
    // to the fixed one.
    const auto singleWiresOnly = fixtureProject({.withRun = false, .singleWireCount = 1});
    EXPECT_EQ(controller.suggestedFileName(*singleWiresOnly), QStringLiteral("veltrion-project.velt"));
}

// The file work of the staged actions, held until the test runs it.
struct DeferredWork {
    // First the work, then its continuation, oldest pair at the front.
    std::vector<std::pair<std::function<void()>, std::function<void()>>> queued;
    ProjectFileWorkRunner runner() {
        // The runner captures this object, so the queue has to outlive every action that was given
        // it.
        return [this](std::function<void()> work, std::function<void()> done) {
            queued.emplace_back(std::move(work), std::move(done));
        };
    }
    // Runs the oldest piece of work, then its continuation.
    void runNext() {
        // A failed assertion returns from this function, so front() is not called on an empty
        // queue.
        ASSERT_FALSE(queued.empty());
        // The pair is moved out and removed before it runs, because a continuation may queue the
        // next stage. That would grow the vector while a reference into it was in use, and erasing
        // afterwards would depend on what had been added.
        auto [work, done] = std::move(queued.front());
        queued.erase(queued.begin());
        work();
        done();
    }
};

class ScriptedSaveDialogs final : public ProjectFileDialogs {
public:
    QString path;
    int saveDialogs = 0;
    std::optional<ChosenProjectFile> chooseFileToOpen(const std::vector<ProjectFileTypeGroup>&) override {
        // Choosing a file does not read it: the returned function does, and it takes the bytes as
        // they are at that time. The counter tells the tests when the reading happened.
        return ChosenProjectFile{QStringLiteral("a.velt"), path, [this] {
                                     ++reads;
                                     return bytes;
                                 }};
    }
    std::optional<QString> chooseSavePath(const std::vector<ProjectFileTypeGroup>&, const QString&) override {
        ++saveDialogs;
        return path;
    }
    // Agrees to every overwrite, so a save onto an existing path is not stopped by this question.
    bool confirmOverwrite(const QString&) override { return true; }
    QByteArray bytes;
    int reads = 0;
};

// Over the desktop storage: the dialogs run at once, reading, decoding,
// encoding and writing only as the runner's work, and the session changes
// only in the continuation.
TEST(ProjectFileControllerStaged, FileWorkRunsThroughTheRunnerAndTheSessionChangesAtTheEnd) {
    auto dialogs = std::make_shared<ScriptedSaveDialogs>();
    auto fileSystem = std::make_shared<testing_support::FakeProjectNativeFileSystem>();
    // The writer gets a fixed tag, "t", so its temporary names can be predicted. The failing write
    // further down relies on it: /w/lost.velt becomes /w/lost.velt.t.tmp.
    ProjectFileController controller(
        std::make_shared<NativeProjectFileStorage>(dialogs, SafeProjectFileWriter(fileSystem, [] { return QStringLiteral("t"); })),
        std::make_shared<VeltProjectFileFormat>());
    DeferredWork deferred;
    const std::unique_ptr<CableProject> project = fixtureProject({.wireCount = 2});

    // Save as: the dialog first, then encoding and reading back, then the
    // write.
    dialogs->path = QStringLiteral("/w/new");
    // Stays empty until the continuation reports, which shows after which stage the save has
    // ended.
    std::optional<ProjectFileActionResult> saved;
    controller.save(*project, true, deferred.runner(), [&](const ProjectFileActionResult& result) { saved = result; });
    EXPECT_EQ(dialogs->saveDialogs, 1);
    EXPECT_TRUE(controller.session().busy());
    // The dialog is closed, but file work is still queued, so the controller must count as busy
    // between the stages as well.
    EXPECT_EQ(controller.saveAs(*project).status(), ProjectFileActionStatus::busy);
    deferred.runNext();  // encoded and read back
    EXPECT_TRUE(fileSystem->files.empty());
    EXPECT_FALSE(saved.has_value());
    deferred.runNext();  // written
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->status(), ProjectFileActionStatus::succeeded);
    EXPECT_FALSE(controller.session().busy());
    // The dialog gave /w/new without an extension; the file and the session both get /w/new.velt.
    EXPECT_EQ(controller.session().location(), ProjectNativeLocation{QStringLiteral("/w/new.velt")});
    const QByteArray written = fileSystem->files.at(QStringLiteral("/w/new.velt"));

    // Open: the file is read and decoded only as the runner's work.
    dialogs->path = QStringLiteral("/w/other.velt");
    // Feeds the saved bytes back in, so the check for two wires below covers a full round trip
    // through the real format.
    dialogs->bytes = written;
    std::optional<ProjectFileActionResult> opened;
    std::unique_ptr<CableProject> received;
    controller.open(deferred.runner(), [&](const ProjectFileActionResult& result, std::unique_ptr<CableProject> given) {
        opened = result;
        received = std::move(given);
    });
    // The dialog has already answered, yet the file is unread and the session still names the
    // previous one.
    EXPECT_EQ(dialogs->reads, 0);
    EXPECT_EQ(controller.session().location(), ProjectNativeLocation{QStringLiteral("/w/new.velt")});
    // An open needs a single piece of work, for reading and decoding together, where a save as
    // needs two.
    deferred.runNext();
    EXPECT_EQ(dialogs->reads, 1);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->status(), ProjectFileActionStatus::succeeded);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->cable()->wires.size(), 2u);
    EXPECT_EQ(controller.session().location(), ProjectNativeLocation{QStringLiteral("/w/other.velt")});

    // A save as whose new file is in place before the write failed still
    // names it; any other failed write keeps the session.
    fileSystem->failing.insert(QStringLiteral("flushFolder /w/kept.velt"));
    dialogs->path = QStringLiteral("/w/kept.velt");
    // The second argument makes this a save as: the session already has a location, yet the dialog
    // is asked and its path is used.
    controller.save(*project, true, deferred.runner(), [&](const ProjectFileActionResult& result) { saved = result; });
    deferred.runNext();
    deferred.runNext();
    EXPECT_EQ(saved->status(), ProjectFileActionStatus::failed);
    EXPECT_EQ(controller.session().location(), ProjectNativeLocation{QStringLiteral("/w/kept.velt")});
    // Entries name an operation and its path. This one fails while the temporary file is written,
    // before the target is touched, so the session stays at kept.velt. The folder flush above
    // fails only once the new file is in place.
    fileSystem->failing.insert(QStringLiteral("writeAndFlush /w/lost.velt.t.tmp"));
    dialogs->path = QStringLiteral("/w/lost.velt");
    controller.save(*project, true, deferred.runner(), [&](const ProjectFileActionResult& result) { saved = result; });
    deferred.runNext();
    deferred.runNext();
    EXPECT_EQ(saved->status(), ProjectFileActionStatus::failed);
    EXPECT_EQ(controller.session().location(), ProjectNativeLocation{QStringLiteral("/w/kept.velt")});
    EXPECT_FALSE(controller.session().busy());
    EXPECT_TRUE(deferred.queued.empty());
}

// A save replaces a file only with bytes that the reader of projects takes
// back; what it refuses (or what the writer refuses) fails, after the
// dialog where there is one, and leaves every file as it was.
TEST(ProjectFileControllerStaged, OnlyBytesThatReadBackAreWrittenAndSaveAsAlwaysAsks) {
    auto dialogs = std::make_shared<ScriptedSaveDialogs>();
    auto fileSystem = std::make_shared<testing_support::FakeProjectNativeFileSystem>();
    // A scripted format lets the test make encoding succeed while reading back fails, and the
    // other way round.
    auto format = std::make_shared<FakeProjectFileFormat>();
    ProjectFileController controller(
        std::make_shared<NativeProjectFileStorage>(dialogs, SafeProjectFileWriter(fileSystem, [] { return QStringLiteral("t"); })),
        format);
    const std::unique_ptr<CableProject> project = fixtureProject();
    dialogs->path = QStringLiteral("/w/kept.velt");
    // This first save has to succeed: it puts a file in place to be protected and gives the
    // session the location that a plain save needs.
    ASSERT_EQ(controller.saveAs(*project).status(), ProjectFileActionStatus::succeeded);
    // A copy of all files, so a changed, added or left-over temporary file would show up in the
    // later comparisons.
    const std::map<QString, QByteArray> before = fileSystem->files;

    format->written = QByteArrayLiteral("bytes the reader refuses");
    format->read = [](const QByteArray&) -> LoadedProjectFile { throw corruptContainer(); };
    // The plain save writes to the known location and shows no dialog; the save as shows one more.
    // Both have to read the bytes back before writing.
    for (const bool saveAs : {false, true}) {
        const int shown = dialogs->saveDialogs;
        const ProjectFileActionResult result = saveAs ? controller.saveAs(*project) : controller.save(*project);
        EXPECT_EQ(result.status(), ProjectFileActionStatus::failed) << saveAs;
        EXPECT_EQ(dialogs->saveDialogs, shown + (saveAs ? 1 : 0)) << saveAs;
        // The reader threw a corrupt container error, but the result carries a separate type,
        // which tells a failed read-back from a file that could not be opened.
        EXPECT_THROW(std::rethrow_exception(result.error()), UnreadableProjectFileError) << saveAs;
        // The last bytes given to the reader are the encoded ones, so the check ran on what would
        // have been written.
        EXPECT_EQ(format->readInputs.back(), format->written) << saveAs;
        EXPECT_EQ(fileSystem->files, before) << saveAs;
        EXPECT_EQ(controller.session().location(), ProjectNativeLocation{QStringLiteral("/w/kept.velt")});
    }

    // Reading works again with the default project, so only the encoding can fail from here on.
    format->read = nullptr;
    format->writeError = std::make_exception_ptr(corruptContainer());
    const int shown = dialogs->saveDialogs;
    const ProjectFileActionResult refused = controller.saveAs(*project);
    EXPECT_EQ(refused.status(), ProjectFileActionStatus::failed);
    // Over the native storage the dialog comes before the encoding, so it was shown once more
    // although nothing could be written.
    EXPECT_EQ(dialogs->saveDialogs, shown + 1);
    ASSERT_TRUE(refused.projectFileError().has_value());
    // An error of the encoder itself keeps its own kind and is not turned into the read-back
    // error.
    EXPECT_EQ(refused.projectFileError()->kind(), ProjectFileErrorKind::corruptContainer);
    EXPECT_EQ(fileSystem->files, before);
    EXPECT_FALSE(controller.session().busy());
}

}  // namespace
}  // namespace veltrion
