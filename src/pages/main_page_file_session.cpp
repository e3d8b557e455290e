/*
 * Runs the page's new, open and save commands as chains of callbacks: a command first checks that
 * no export or file action is running, then asks its questions in dialogs that answer later, and
 * open and save pass their file work to a worker. The outcome is applied inside a page update, and
 * the message follows it. The page may be gone by the time a dialog or a worker answers, so the
 * continuations hold a QPointer to the session and test it before use. start() has to come before
 * the commands when no controller was passed in, as they use controller_ without a check.
 */
#include "pages/main_page_file_session.h"

#include "pages/default_projects.h"
#include "models/cable_project.h"
#include "widgets/panels/editor_section.h"
#include "project_io/project_file_exception.h"
#include "project_io/safe_project_file_writer.h"
#include "utils/errors.h"
#include "utils/pool_hand_over.h"
#include "widgets/dialogs/project_file_dialogs.h"
#include "widgets/fixed_text.h"
#include "widgets/jacket_length_messages.h"

#include <utility>

namespace veltrion {

namespace {

// Runs one step of a command chain inside a signal handler: nothing may
// escape into the event loop.
void guarded(const QString& context, const std::function<void()>& step) {
    // A throw skips the rest of the step, but the code after the guarded call still runs.
    // saveProject relies on that: its caller is answered even when applying or showing the outcome
    // failed.
    try {
        step();
    } catch (...) {
        logMainPageError(std::current_exception(), context);
    }
}

// Serves both as the whole message and as the first line above a reason, see
// projectSaveFailureMessage.
QString saveFailedText() {
    return fixedText(QStringLiteral("Project could not be saved."),
                     QStringLiteral("Projekt konnte nicht gespeichert werden."));
}

// What the system said about a failed save, in its own words where it gave
// them; empty when it said nothing.
QString saveFailureReason(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined, so the empty case has to leave first.
    if (!error) return {};
    try {
        // The pointer does not reveal the type it holds, so the error is thrown again and sorted
        // by the handlers, of which the first match wins.
        std::rethrow_exception(error);
    } catch (const NativeFileSystemError& fileSystemError) {
        return fileSystemError.reason().isEmpty() ? fileSystemError.message() : fileSystemError.reason();
    } catch (const ProjectFileException& fileError) {
        return fileError.message();
    } catch (...) {
        return userErrorMessage(std::current_exception());
    }
}

// What to change in a project that the file format refused, in the
// window's language and without the file layers' own words: the rule the
// project breaks where it is known; none for a failure of another kind.
std::optional<QString> refusedProjectReason(const std::exception_ptr& error, const CableProject& project,
                                            LengthDisplaySystem system) {
    // No error means no refusal: the caller then goes on to the system's reason, which is empty
    // too, and only the fixed text is shown.
    if (!error) return std::nullopt;
    bool unreadable = false;
    // Both project file errors fall out of this block and go on to the texts below; the flag is
    // all that tells them apart. Any other type leaves through the last handler.
    try {
        std::rethrow_exception(error);
    } catch (const UnreadableProjectFileError&) {
        unreadable = true;
    } catch (const ProjectFileException&) {
    } catch (...) {
        return std::nullopt;
    }
    // Comes before the general texts for both kinds of refusal, because it can name the rule that
    // is broken while they can only point at the values changed last.
    if (std::optional<QString> jacket = jacketLengthsMismatchText(project, system)) return jacket;
    const QString unchanged = fixedText(
        QStringLiteral("Nothing was written, and the file saved before is unchanged. Check the values changed last "
                       "and save again."),
        QStringLiteral("Es wurde nichts geschrieben, die zuvor gespeicherte Datei ist unverändert. Prüfen Sie die "
                       "zuletzt geänderten Werte und speichern Sie erneut."));
    if (unreadable)
        return fixedText(QStringLiteral("The file would not open again."),
                         QStringLiteral("Die Datei ließe sich nicht wieder öffnen.")) +
               u' ' + unchanged;
    return fixedText(QStringLiteral("The project holds a value that a project file does not take."),
                     QStringLiteral("Das Projekt enthält einen Wert, den eine Projektdatei nicht aufnimmt.")) +
           u' ' + unchanged;
}

}  // namespace

// The page is held by reference and has to outlive this object. A null controller is allowed here;
// start() fills it in.
MainPageFileSession::MainPageFileSession(MainPageFileSessionHost& page, std::unique_ptr<ProjectFileController> controller)
    : page_(page), controller_(std::move(controller)) {}

MainPageFileSession::~MainPageFileSession() = default;

void MainPageFileSession::start() {
    // A controller that was passed in, or made by an earlier call, stays, and with it the session
    // that knows the project's file.
    if (controller_) return;
    // The dialogs open over the page's window, which the view sets after
    // the page has started.
    // The page owns this part: while it lives, so does the page.
    const QPointer<MainPageFileSession> self(this);
    // The parent is looked up each time the function is called, not now, and is null once this
    // object is gone.
    controller_ =
        createProjectFileController([self]() -> QWidget* { return self ? self->page_.dialogParent() : nullptr; });
}

void MainPageFileSession::setActionInProgress(bool running) {
    page_.update([&] { actionInProgress_ = running; });
}

// `done` receives no argument, so whatever the work yields has to reach it through state that both
// functions share.
void MainPageFileSession::runOnWorker(std::function<void()> work, std::function<void()> done) {
    onPoolWorkFinished(this, startOnPool(std::move(work)), [done = std::move(done)](const QFuture<void>&) { done(); });
}

// The runner may be kept through a dialog, so it tests for the session when it is called, not when
// it is made. If the session is gone, neither `work` nor `done` is called.
ProjectFileWorkRunner MainPageFileSession::workRunner() {
    const QPointer<MainPageFileSession> self(this);
    return [self](std::function<void()> work, std::function<void()> done) {
        // The page went while a dialog was open: nothing is read or written.
        if (!self) return;
        self->runOnWorker(std::move(work), std::move(done));
    };
}

void MainPageFileSession::allowDestructiveProjectAction(std::function<void(bool)> answer) {
    // A clean project is answered before this method returns, a dirty one only after the dialog,
    // so callers must not count on either order.
    if (!page_.isDirty()) {
        answer(true);
        return;
    }
    auto* dialog = new UnsavedChangesDialog(page_.dialogParent());
    const QPointer<MainPageFileSession> self(this);
    // The dialog, not the session, is the context of the connection: the answer still arrives, as
    // false, when the session has gone in the meantime.
    connect(dialog, &QDialog::finished, dialog, [self, dialog, answer = std::move(answer)] {
        // The dialog is still emitting its signal and its choice is read below, so it can only be
        // deleted later.
        dialog->deleteLater();
        guarded(QStringLiteral("while answering the unsaved-changes question"), [&] {
            const std::optional<UnsavedChoice> choice = dialog->choice();
            // Escape leaves the choice empty and counts like Cancel: the project stays.
            if (!self || !choice || *choice == UnsavedChoice::cancel) return answer(false);
            if (*choice == UnsavedChoice::discard) return answer(true);
            // Only a written file lets the command go on. With any other status, busy included,
            // the answer is false and the unsaved project is kept.
            self->saveProject(false, [answer](const ProjectFileActionResult& result) {
                answer(result.status() == ProjectFileActionStatus::succeeded);
            });
        });
    });
    // open() returns at once, without a nested event loop; all that follows happens in the handler
    // above.
    dialog->open();
}

void MainPageFileSession::chooseNewProjectTemplate(std::function<void(std::optional<NewProjectTemplate>)> answer) {
    auto* dialog = new NewProjectDialog(page_.dialogParent());
    const QPointer<MainPageFileSession> self(this);
    connect(dialog, &QDialog::finished, dialog, [self, dialog, answer = std::move(answer)] {
        dialog->deleteLater();
        guarded(QStringLiteral("while choosing a new project"), [&] {
            // Escape, Cancel and a session that is gone all arrive as no template, which
            // newProject takes as the end of the command.
            answer(self ? dialog->chosenTemplate() : std::nullopt);
        });
    });
    dialog->open();
}

void MainPageFileSession::newProject() {
    // The busy flag is only read here and not set by this command, as creating a project reads and
    // writes no file.
    if (page_.exportInProgress() || actionInProgress_) return;
    const QPointer<MainPageFileSession> self(this);
    allowDestructiveProjectAction([self](bool allowed) {
        if (!allowed || !self) return;
        self->chooseNewProjectTemplate([self](std::optional<NewProjectTemplate> chosen) {
            if (!self || !chosen) return;
            MainPageFileSessionHost& page = self->page_;
            const bool individualWire = *chosen == NewProjectTemplate::individualWireHarness;
            try {
                page.update(
                    [&] {
                        // Forgetting the file along with the old project keeps the next plain save
                        // from writing the new project over the old one's file.
                        self->controller_->session().clearDocumentLocation();
                        page.replaceProject(individualWire ? defaultIndividualWireProject() : defaultCableProject(),
                                            false, true,
                                            individualWire ? EditorSection::singleWires : EditorSection::cable);
                        // Has to follow replaceProject, as the baseline is to describe the new
                        // project.
                        page.establishCleanBaseline();
                    },
                    MainPageChange::project | MainPageChange::viewState);
            } catch (...) {
                page.reportError(std::current_exception(), QStringLiteral("while creating a new project"));
                // The throw may have come before or after the project was replaced, and the
                // finished steps are not taken back, so the dirty state is worked out again for
                // whatever the page now holds.
                page.update([&] { page.refreshDirtyState(); });
                return;
            }
            page.showProjectMessage(
                fixedText(QStringLiteral("New project created."), QStringLiteral("Neues Projekt erstellt.")));
        });
    });
}

void MainPageFileSession::openProject() {
    if (page_.exportInProgress() || actionInProgress_) return;
    const QPointer<MainPageFileSession> self(this);
    allowDestructiveProjectAction([self](bool allowed) {
        if (!allowed || !self) return;
        // Edits made from now on would be lost to the opened project: the
        // page refuses them until the open has ended.
        self->page_.update([&] {
            // Set only after the unsaved-changes question is settled: its Save answer goes through
            // saveProject, which would reply busy if the flag were already up.
            self->actionInProgress_ = true;
            self->openInProgress_ = true;
        });
        // The open dialog answers later; the controller stays alive until
        // it has, even if the page does not.
        const std::shared_ptr<ProjectFileController> files = self->controller_;
        files->open(self->workRunner(),
                    [self, files](const ProjectFileActionResult& result, std::unique_ptr<CableProject> project) {
                        // Without the session the decoded project is simply released with its
                        // unique_ptr.
                        if (!self) return;
                        guarded(QStringLiteral("while opening a project"),
                                [&] { self->applyOpened(result, std::move(project)); });
                    });
    });
}

void MainPageFileSession::applyOpened(const ProjectFileActionResult& result, std::unique_ptr<CableProject> project) {
    const bool opened = result.status() == ProjectFileActionStatus::succeeded;
    page_.update(
        [&] {
            // Cleared first and for every status, so that a throw from replaceProject below cannot
            // leave the commands locked.
            actionInProgress_ = false;
            openInProgress_ = false;
            if (!opened || !project) return;
            page_.replaceProject(std::move(project), true, false);
            try {
                page_.establishCleanBaseline(result.requiresMigrationSave());
            } catch (...) {
                // The old baseline stays; the opened project counts as
                // unsaved.
                page_.reportError(std::current_exception(), QStringLiteral("while opening a project"));
                page_.refreshDirtyState();
            }
        },
        MainPageChange::project | MainPageChange::viewState);

    // A status that is neither succeeded nor failed shows no message.
    if (opened)
        page_.showProjectMessage(fixedText(QStringLiteral("Project opened."), QStringLiteral("Projekt geöffnet.")));
    else if (result.status() == ProjectFileActionStatus::failed)
        page_.showProjectMessage(projectOpenFailureMessage(result.error()));
    // Comes last, so listeners find the flags cleared and the opened project in place.
    if (result.status() != ProjectFileActionStatus::busy) Q_EMIT actionFinished();
}

void MainPageFileSession::saveProject(bool saveAs, std::function<void(const ProjectFileActionResult&)> answer) {
    // Makes the optional answer callable everywhere below, even when the caller passed none.
    const auto reply = [answer = std::move(answer)](const ProjectFileActionResult& result) {
        if (answer) answer(result);
    };
    // Answered before the method returns, without a message or a change of state.
    if (page_.exportInProgress() || actionInProgress_) return reply(ProjectFileActionResult::busyResult());
    // The state being saved: what becomes clean once the write succeeded,
    // whatever is edited while the file is written. A project whose state
    // cannot be taken cannot be written either: the save still runs, so
    // that Save As shows its dialog, and fails with the writer's reason.
    std::shared_ptr<const ProjectPersistenceSnapshot> saved;
    // On a throw `saved` stays null, and a write that succeeds all the same refreshes the dirty
    // state instead of adopting a baseline.
    try {
        saved = std::make_shared<const ProjectPersistenceSnapshot>(page_.captureProjectSnapshot());
    } catch (...) {
        page_.reportError(std::current_exception(), QStringLiteral("while saving the project"));
    }

    setActionInProgress(true);
    const QPointer<MainPageFileSession> self(this);
    // The save dialog answers later; the controller stays alive until it
    // has, even if the page does not.
    const std::shared_ptr<ProjectFileController> files = controller_;
    files->save(page_.project(), saveAs, workRunner(),
                [self, files, saved, reply](const ProjectFileActionResult& result) {
                    // The caller is answered even without the session, because a command waiting
                    // in allowDestructiveProjectAction would otherwise never hear back.
                    if (!self) return reply(result);
                    MainPageFileSession& session = *self;
                    guarded(QStringLiteral("while saving the project"), [&] {
                        const bool succeeded = result.status() == ProjectFileActionStatus::succeeded;
                        // The flag and the baseline change in one update, so the page does not
                        // pass through a state that is idle but still compared with the old
                        // baseline.
                        session.page_.update([&] {
                            session.actionInProgress_ = false;
                            if (succeeded && saved)
                                session.page_.adoptSavedBaseline(*saved);
                            else if (succeeded)
                                session.page_.refreshDirtyState();
                        });
                        if (succeeded)
                            session.page_.showProjectMessage(
                                fixedText(QStringLiteral("Project saved."), QStringLiteral("Projekt gespeichert.")));
                        else if (result.status() == ProjectFileActionStatus::failed)
                            session.page_.showProjectMessage(projectSaveFailureMessage(
                                result.error(), session.page_.project(), session.page_.lengthDisplaySystem()));
                    });
                    // Runs after the flag is cleared, so that a command waiting for this save,
                    // such as openProject, can start its own file action from the answer.
                    reply(result);
                    // Tested again, as the answer just given may have run code that ended the
                    // session.
                    if (self && result.status() != ProjectFileActionStatus::busy) Q_EMIT self->actionFinished();
                });
}

QString MainPageFileSession::projectOpenFailureMessage(const std::exception_ptr& error) {
    // The fallback for a null error and for errors that are no ProjectFileException.
    const QString unreadable = fixedText(QStringLiteral("Project could not be opened."),
                                         QStringLiteral("Projekt konnte nicht geöffnet werden."));
    if (!error) return unreadable;
    try {
        std::rethrow_exception(error);
    } catch (const ProjectFileException& fileError) {
        // Only this kind has a text of its own, as the file itself may be fine; the other kinds
        // share the corrupt-or-invalid text.
        if (fileError.kind() == ProjectFileErrorKind::unsupportedFormatVersion)
            return fixedText(
                QStringLiteral("This project was created by an unsupported newer version."),
                QStringLiteral("Dieses Projekt wurde mit einer nicht unterstützten neueren Version erstellt."));
        return fixedText(QStringLiteral("The selected project file is corrupt or invalid."),
                         QStringLiteral("Die ausgewählte Projektdatei ist beschädigt oder ungültig."));
    } catch (...) {
        return unreadable;
    }
}

QString MainPageFileSession::projectSaveFailureMessage(const std::exception_ptr& error, const CableProject& project,
                                                      LengthDisplaySystem system) {
    // A refusal text wins over the system's reason. value_or evaluates its argument in either
    // case, so saveFailureReason runs even when its result is not used. A reason of blanks only is
    // trimmed to empty and leaves just the fixed text.
    const QString reason = refusedProjectReason(error, project, system)
                               .value_or(saveFailureReason(error).trimmed());
    return reason.isEmpty() ? saveFailedText() : saveFailedText() + u'\n' + reason;
}

}  // namespace veltrion
