/*
 * Runs open, save and save-as as chains of callbacks: a dialog on the calling thread, file work
 * through a runner, then a completion step that ends the action. The waiting forms use the same
 * chains with a runner that works in place, so one set of code serves both. The busy flag of the
 * session is set when an action starts and cleared in finish, and a command arriving in between is
 * refused. Work steps catch their errors into shared records, which the completion steps turn into
 * results. Before any write, the encoded bytes are read back through the format's own reader.
 */
#include "project_io/project_file_controller.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "project_io/safe_project_file_writer.h"
#include "utils/errors.h"
#include "utils/text.h"

#include <utility>

namespace veltrion {

namespace {

// Holds the container bytes made at once, for formats that cannot split
// their writing.
class EncodedProjectFile final : public PreparedProjectFile {
public:
    explicit EncodedProjectFile(QByteArray bytes) : bytes_(std::move(bytes)) {}
    // Returns an implicitly shared copy, so the container is not duplicated; bytes_ never changes
    // after construction, which lets any thread call this.
    QByteArray encode() const override { return bytes_; }

private:
    QByteArray bytes_;
};

// What a piece of file work leaves for the step after it.
struct WorkOutcome {
    // Null means that the work succeeded. Errors travel this way because the work may run on
    // another thread and must not throw.
    std::exception_ptr error;
    // Set only by writeTo, and then together with error: the write failed, yet the new content is
    // in place.
    bool notDurable = false;
};

}  // namespace

// Here the whole encoding happens during the call, on the calling thread, so whatever writeProject
// raises comes out of this method and not out of a later encode.
std::shared_ptr<const PreparedProjectFile> ProjectFileFormat::prepareProject(const CableProject& project) const {
    return std::make_shared<EncodedProjectFile>(writeProject(project));
}

// Both calls have returned when this returns. The waiting forms of open, save and saveAs depend on
// that to have their outcome filled in.
void runProjectFileWorkInPlace(std::function<void()> work, std::function<void()> done) {
    work();
    done();
}

// --- ProjectFileActionResult

ProjectFileActionResult::ProjectFileActionResult(ProjectFileActionStatus status, bool requiresMigrationSave)
    : status_(status), requiresMigrationSave_(requiresMigrationSave) {}

const ProjectFileActionResult& ProjectFileActionResult::succeededResult() {
    static const ProjectFileActionResult result(ProjectFileActionStatus::succeeded, false);
    return result;
}

const ProjectFileActionResult& ProjectFileActionResult::cancelledResult() {
    static const ProjectFileActionResult result(ProjectFileActionStatus::cancelled, false);
    return result;
}

const ProjectFileActionResult& ProjectFileActionResult::busyResult() {
    static const ProjectFileActionResult result(ProjectFileActionStatus::busy, false);
    return result;
}

ProjectFileActionResult ProjectFileActionResult::opened(bool requiresMigrationSave) {
    if (!requiresMigrationSave) return succeededResult();
    return ProjectFileActionResult(ProjectFileActionStatus::succeeded, true);
}

// The error is rethrown only to find out its type, while error_ keeps the original pointer that
// operator== compares. Handlers are tried in order, so the project-file case comes first. A null
// error gives a failed result without text.
ProjectFileActionResult ProjectFileActionResult::failed(std::exception_ptr error) {
    ProjectFileActionResult result(ProjectFileActionStatus::failed, false);
    result.error_ = std::move(error);
    if (!result.error_) return result;
    try {
        std::rethrow_exception(result.error_);
    } catch (const ProjectFileException& fileError) {
        result.projectFileError_ = fileError;
        result.errorText_ = fileError.toString();
    } catch (const std::exception& other) {
        // The namespace is needed: inside this class the plain name finds the errorText()
        // accessor, which hides the free function.
        result.errorText_ = veltrion::errorText(other);
    } catch (...) {
        result.errorText_ = QStringLiteral("Unknown error");
    }
    return result;
}

bool ProjectFileActionResult::isUnsupportedFormatVersion() const {
    return projectFileError_ && projectFileError_->kind() == ProjectFileErrorKind::unsupportedFormatVersion;
}

// --- UnreadableProjectFileError

UnreadableProjectFileError::UnreadableProjectFileError(std::exception_ptr readerError)
    : readerError_(std::move(readerError)) {
    // Called from this constructor's body, where readerError_ is already set and a virtual call to
    // toString reaches the override below; from a base constructor it would not.
    cacheText();
}

// readerError_ must not be null, since std::rethrow_exception requires an error; encodeThen passes
// the one it is just handling. An error that is no std::exception keeps the text "Unknown error".
QString UnreadableProjectFileError::toString() const {
    QString reader = QStringLiteral("Unknown error");
    try {
        std::rethrow_exception(readerError_);
    } catch (const std::exception& error) {
        reader = errorText(error);
    } catch (...) {
    }
    return QStringLiteral("Written project could not be read back: ") + reader;
}

// --- ProjectFileSession

void ProjectFileSession::setDocumentLocation(QString fileName, ProjectNativeLocation location) {
    fileName_ = std::move(fileName);
    location_ = std::move(location);
}

void ProjectFileSession::clearDocumentLocation() {
    fileName_.reset();
    location_.reset();
}

// --- ProjectFileController

ProjectFileController::ProjectFileController(std::shared_ptr<ProjectFileStorage> storage,
                                             std::shared_ptr<const ProjectFileFormat> format)
    : storage_(std::move(storage)), format_(std::move(format)) {}

ProjectFileActionResult ProjectFileController::open(const ProjectLoadedCallback& onProjectLoaded) {
    std::optional<ProjectFileActionResult> outcome;
    openWith(
        runProjectFileWorkInPlace, onProjectLoaded,
        [&outcome](const ProjectFileActionResult& result) { outcome = result; }, true);
    // Filled by now, because the dialog was waited for and the runner worked in place. A runner
    // that returned before its done step would leave this empty.
    return *outcome;
}

void ProjectFileController::open(const ProjectFileWorkRunner& run, OpenDone done) {
    // The project passes through a shared slot because std::function needs copyable captures and a
    // unique_ptr is not copyable. If the open is cancelled, refused or fails in reading, the slot
    // stays null and done receives a null project.
    const auto received = std::make_shared<std::unique_ptr<CableProject>>();
    openWith(
        run, [received](std::unique_ptr<CableProject> project) { *received = std::move(project); },
        [received, done = std::move(done)](const ProjectFileActionResult& result) {
            done(result, std::move(*received));
        },
        false);
}

void ProjectFileController::openWith(const ProjectFileWorkRunner& run, ProjectLoadedCallback receive,
                                     SaveDone done, bool waitForDialogs) {
    // Calls done directly and not through finish, which would clear the busy flag of the action
    // still running.
    if (session_.busy_) return done(ProjectFileActionResult::busyResult());
    session_.busy_ = true;
    // The dialog answers once; a failure of the call after its answer must
    // not end the action a second time.
    const auto answered = std::make_shared<bool>(false);
    // The closure takes done by copy, because the outer handler still needs it when the dialog
    // fails before answering.
    try {
        askFileToOpen(waitForDialogs, [this, answered, run, receive = std::move(receive), done](
                                          std::optional<ProjectFileToOpen> chosen, std::exception_ptr error) {
            if (*answered) return;
            *answered = true;
            // Errors are turned into a result here and do not travel back through the storage's
            // call. The outer handler would drop them, as answered is already true.
            try {
                if (error) std::rethrow_exception(error);
                if (!chosen) return finish(done, ProjectFileActionResult::cancelledResult());
                read(run, std::make_shared<ProjectFileToOpen>(std::move(*chosen)), receive, done);
            } catch (...) {
                finish(done, ProjectFileActionResult::failed(std::current_exception()));
            }
        });
    } catch (...) {
        // An answer has already taken over the ending of the action, so an error arriving now is
        // dropped. Without an answer, this is the only place left that clears busy.
        if (*answered) return;
        *answered = true;
        finish(done, ProjectFileActionResult::failed(std::current_exception()));
    }
}

void ProjectFileController::read(const ProjectFileWorkRunner& run, std::shared_ptr<ProjectFileToOpen> file,
                                 ProjectLoadedCallback receive, SaveDone done) {
    struct Reading {
        WorkOutcome outcome;
        LoadedProjectFile loaded;
        bool requiresMigrationSave = false;
    };
    // Shared by both closures: the work fills it and the completion step reads it afterwards. The
    // work captures the format but not this, so it cannot touch the session from another thread.
    const auto reading = std::make_shared<Reading>();
    run(
        [reading, file, format = format_] {
            try {
                // The bytes are also fetched inside the work, so a failing disk read and a failing
                // decode take the same path.
                reading->loaded = format->readProject(file->readBytes());
                // Counted before the hand-over: the receiver owns the
                // project and may change it at once.
                reading->requiresMigrationSave = reading->loaded.project->engineeringReviews().size() >
                                                 reading->loaded.storedEngineeringReviewCount;
            } catch (...) {
                reading->outcome.error = std::current_exception();
            }
        },
        [this, reading, file, receive = std::move(receive), done] {
            if (reading->outcome.error) return finish(done, ProjectFileActionResult::failed(reading->outcome.error));
            try {
                // Comes before the session is changed: if the receiver throws, the session still
                // names the previous file.
                receive(std::move(reading->loaded.project));
            } catch (...) {
                return finish(done, ProjectFileActionResult::failed(std::current_exception()));
            }
            // Set before finish, so that done already sees the new file name and location.
            session_.setDocumentLocation(std::move(file->fileName), std::move(file->location));
            // With 2 reviews stored in the file and 3 in the project the flag is true; with 2 and
            // 2 it is false.
            finish(done, ProjectFileActionResult::opened(reading->requiresMigrationSave));
        });
}

ProjectFileActionResult ProjectFileController::save(const CableProject& project) {
    std::optional<ProjectFileActionResult> outcome;
    saveWith(
        project, false, runProjectFileWorkInPlace,
        [&outcome](const ProjectFileActionResult& result) { outcome = result; }, true);
    return *outcome;
}

ProjectFileActionResult ProjectFileController::saveAs(const CableProject& project) {
    std::optional<ProjectFileActionResult> outcome;
    saveWith(
        project, true, runProjectFileWorkInPlace,
        [&outcome](const ProjectFileActionResult& result) { outcome = result; }, true);
    return *outcome;
}

void ProjectFileController::save(const CableProject& project, bool saveAs, const ProjectFileWorkRunner& run,
                                 SaveDone done) {
    saveWith(project, saveAs, run, std::move(done), false);
}

// Takes one of three routes. A storage that chooses the place apart asks first, then encodes and
// writes; a storage whose own dialog writes gets the finished bytes; a known location is written
// without a dialog.
void ProjectFileController::saveWith(const CableProject& project, bool saveAs, const ProjectFileWorkRunner& run,
                                     SaveDone done, bool waitForDialogs) {
    if (session_.busy_) return done(ProjectFileActionResult::busyResult());
    session_.busy_ = true;
    try {
        // Taken now: the save writes what the project holds at the call,
        // whenever the place is chosen.
        std::shared_ptr<const PreparedProjectFile> prepared;
        std::exception_ptr refused;
        // The error is held back and not thrown at once, because the route that asks first still
        // has to show its dialog.
        try {
            prepared = format_->prepareProject(project);
        } catch (...) {
            refused = std::current_exception();
        }
        const QString suggested = suggestedFileName(project);
        // A plain save of a project without a file counts as asking too: saveAs is false but no
        // location is set, so the result is true.
        const bool asksWhere = saveAs || !session_.location_;
        if (asksWhere && storage_->choosesSaveLocationApart())
            return askThenSave(std::move(prepared), refused, suggested, run, done, waitForDialogs);
        // The remaining routes need the bytes before anything else, so a project that cannot be
        // prepared fails here without a dialog.
        if (refused) std::rethrow_exception(refused);
        if (asksWhere)
            return encodeThen(std::move(prepared), run, done,
                              [this, suggested, done](std::shared_ptr<const QByteArray> bytes) {
                                  saveBytesAs(std::move(bytes), suggested, done);
                              });
        // A copy: the session may be cleared while the write waits.
        const ProjectNativeLocation location = *session_.location_;
        encodeThen(std::move(prepared), run, done,
                   [this, location, run, done](std::shared_ptr<const QByteArray> bytes) {
                       const auto writing = std::make_shared<WorkOutcome>();
                       // A second run, started from the completion step of the encoding, so the
                       // file is touched only after the read-back has succeeded.
                       run(
                           [storage = storage_, bytes, location, writing] {
                               try {
                                   storage->saveProjectToLocation(*bytes, location);
                               } catch (...) {
                                   writing->error = std::current_exception();
                               }
                           },
                           [this, writing, done] {
                               // The session is left alone on success and on failure, since the
                               // file it names is the one written to.
                               finish(done, writing->error ? ProjectFileActionResult::failed(writing->error)
                                                           : ProjectFileActionResult::succeededResult());
                           });
                   });
    } catch (...) {
        finish(done, ProjectFileActionResult::failed(std::current_exception()));
    }
}

void ProjectFileController::encodeThen(std::shared_ptr<const PreparedProjectFile> prepared,
                                       const ProjectFileWorkRunner& run, SaveDone done,
                                       std::function<void(std::shared_ptr<const QByteArray>)> next) {
    // The work fills this buffer; next receives the same buffer as const, so the bytes are not
    // copied between the steps.
    const auto bytes = std::make_shared<QByteArray>();
    const auto encoding = std::make_shared<WorkOutcome>();
    run(
        [prepared, format = format_, bytes, encoding] {
            try {
                *bytes = prepared->encode();
            } catch (...) {
                encoding->error = std::current_exception();
                // Skips the read-back, so an encoding error is reported as it was raised and not
                // wrapped as an unreadable file.
                return;
            }
            // A file is replaced only by one that opens again: the bytes go
            // through the reader that opens projects first.
            try {
                // The loaded project is thrown away; only whether reading raises matters.
                format->readProject(*bytes);
            } catch (...) {
                // The wrapper is not a ProjectFileException, so even when the reader raised one,
                // projectFileError() of the result is empty and isUnsupportedFormatVersion() is
                // false.
                encoding->error = std::make_exception_ptr(UnreadableProjectFileError(std::current_exception()));
            }
        },
        [this, bytes, encoding, done, next = std::move(next)] {
            if (encoding->error) return finish(done, ProjectFileActionResult::failed(encoding->error));
            try {
                // From here next is responsible for reaching finish; otherwise the session would
                // stay busy.
                next(bytes);
            } catch (...) {
                finish(done, ProjectFileActionResult::failed(std::current_exception()));
            }
        });
}

void ProjectFileController::askThenSave(std::shared_ptr<const PreparedProjectFile> prepared,
                                        std::exception_ptr refused, const QString& suggestedFileName,
                                        const ProjectFileWorkRunner& run, SaveDone done, bool waitForDialogs) {
    // The dialog answers once; a failure of the call after its answer must
    // not end the action a second time.
    const auto answered = std::make_shared<bool>(false);
    try {
        askSaveLocation(waitForDialogs, suggestedFileName,
                        [this, answered, prepared = std::move(prepared), refused, run, done](
                            std::optional<ProjectFileSaveLocation> chosen, std::exception_ptr error) {
                            if (*answered) return;
                            *answered = true;
                            try {
                                if (error) std::rethrow_exception(error);
                                if (!chosen) return finish(done, ProjectFileActionResult::cancelledResult());
                                // Checked after the cancel case: closing the dialog for a project
                                // that cannot be written gives cancelled, and choosing a place
                                // gives failed.
                                if (refused) std::rethrow_exception(refused);
                                // Held by pointer because the write, its completion step and the
                                // closures between them all use the same choice.
                                const auto target = std::make_shared<ProjectFileSaveLocation>(std::move(*chosen));
                                encodeThen(prepared, run, done,
                                           [this, target, run, done](std::shared_ptr<const QByteArray> bytes) {
                                               writeTo(std::move(bytes), target, run, done);
                                           });
                            } catch (...) {
                                finish(done, ProjectFileActionResult::failed(std::current_exception()));
                            }
                        });
    } catch (...) {
        if (*answered) return;
        *answered = true;
        finish(done, ProjectFileActionResult::failed(std::current_exception()));
    }
}

void ProjectFileController::saveBytesAs(std::shared_ptr<const QByteArray> bytes, const QString& suggestedFileName,
                                        SaveDone done) {
    // Runs on the calling thread, showing the dialog and writing in one call. An empty result
    // means cancelled and leaves the session as it was.
    std::optional<ProjectFileSaveResult> saved = storage_->saveProjectAs(*bytes, suggestedFileName);
    if (!saved) return finish(done, ProjectFileActionResult::cancelledResult());
    // Recorded even when the write then failed: the chosen file holds the
    // new content, and the next save must go there.
    session_.setDocumentLocation(std::move(saved->fileName), std::move(saved->location));
    finish(done, saved->writeError ? ProjectFileActionResult::failed(saved->writeError)
                                   : ProjectFileActionResult::succeededResult());
}

void ProjectFileController::writeTo(std::shared_ptr<const QByteArray> bytes,
                                    std::shared_ptr<ProjectFileSaveLocation> target, const ProjectFileWorkRunner& run,
                                    SaveDone done) {
    const auto writing = std::make_shared<WorkOutcome>();
    run(
        [storage = storage_, bytes, target, writing] {
            try {
                storage->saveProjectToLocation(*bytes, target->location);
            } catch (const ProjectFileNotDurableError&) {
                // Needs its own handler ahead of the general one, because this failure still moves
                // the session to the new file.
                writing->error = std::current_exception();
                writing->notDurable = true;
            } catch (...) {
                writing->error = std::current_exception();
            }
        },
        [this, target, writing, done] {
            // As above: a write that failed only after the new content took
            // the name leaves the new file there.
            if (!writing->error || writing->notDurable) session_.setDocumentLocation(target->fileName, target->location);
            // A write that was not durable is still reported as failed, although the session now
            // names the chosen file.
            finish(done, writing->error ? ProjectFileActionResult::failed(writing->error)
                                        : ProjectFileActionResult::succeededResult());
        });
}

void ProjectFileController::askFileToOpen(bool wait, ProjectFileStorage::OpenAnswer answer) {
    // The error argument is null because a waiting dialog that fails throws straight to the
    // handler in openWith.
    if (wait) return answer(storage_->chooseProjectFileToOpen(), nullptr);
    storage_->askProjectFileToOpen(std::move(answer));
}

void ProjectFileController::askSaveLocation(bool wait, const QString& suggestedFileName,
                                            ProjectFileStorage::SaveLocationAnswer answer) {
    if (wait) return answer(storage_->chooseSaveLocation(suggestedFileName), nullptr);
    storage_->askSaveLocation(suggestedFileName, std::move(answer));
}

void ProjectFileController::finish(const SaveDone& done, const ProjectFileActionResult& result) {
    // Cleared before done is called, so done may start the next action, such as a save right after
    // an open, without being refused as busy.
    session_.busy_ = false;
    done(result);
}

// Takes the first source that is not blank. With no session file and a document number of "  A-7
// ", the name is "A-7" before normalizing; a number of only spaces falls through to the cable ID.
QString ProjectFileController::suggestedFileName(const CableProject& project) const {
    QString name;
    if (session_.fileName_ && !isBlank(*session_.fileName_)) {
        name = *session_.fileName_;
    } else if (const QString number = trimmed(project.documentMetadata.documentNumber); !number.isEmpty()) {
        name = number;
    } else if (const auto run = project.primaryCableRunOrNull();
               run && !trimmed(run->cable()->cableId).isEmpty()) {
        name = trimmed(run->cable()->cableId);
    } else {
        name = QStringLiteral("veltrion-project");
    }
    return normalizeProjectFileName(name);
}

}  // namespace veltrion
