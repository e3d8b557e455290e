#pragma once

#include "project_io/project_file_exception.h"
#include "project_io/project_file_storage.h"
#include "utils/enum_info.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace veltrion {

class CableProject;

// How a file action ended. The shell reports succeeded and failed and stays
// silent on cancelled and busy.
enum class ProjectFileActionStatus { succeeded, cancelled, failed, busy };

template <>
struct EnumInfo<ProjectFileActionStatus> {
    static constexpr std::string_view typeName = "ProjectFileActionStatus";
    static constexpr std::array<std::string_view, 4> names{"succeeded", "cancelled", "failed", "busy"};
};

// The outcome of open, save or save as. A failed result keeps the error
// object exactly as it was thrown, so the shell can tell an unsupported
// format version, another project-file problem and any other error apart.
class ProjectFileActionResult {
public:
    // The shared results without error or migration flag.
    static const ProjectFileActionResult& succeededResult();
    static const ProjectFileActionResult& cancelledResult();
    static const ProjectFileActionResult& busyResult();

    // A successful open; requiresMigrationSave tells the shell to treat the
    // opened project as unsaved.
    static ProjectFileActionResult opened(bool requiresMigrationSave);
    // A failure with the caught error.
    static ProjectFileActionResult failed(std::exception_ptr error);

    ProjectFileActionStatus status() const { return status_; }
    // Null unless the status is failed.
    const std::exception_ptr& error() const { return error_; }
    bool requiresMigrationSave() const { return requiresMigrationSave_; }

    // A copy of the error when it is a ProjectFileException.
    const std::optional<ProjectFileException>& projectFileError() const { return projectFileError_; }
    // Whether the error is a ProjectFileException of kind
    // unsupportedFormatVersion.
    bool isUnsupportedFormatVersion() const;
    // The error's text form (errorText of a std::exception, "Unknown error"
    // for anything else), or nothing without an error.
    const std::optional<QString>& errorText() const { return errorText_; }

    // Same status, flag and the very same error object.
    friend bool operator==(const ProjectFileActionResult& a, const ProjectFileActionResult& b) {
        return a.status_ == b.status_ && a.error_ == b.error_ &&
               a.requiresMigrationSave_ == b.requiresMigrationSave_;
    }

private:
    ProjectFileActionResult(ProjectFileActionStatus status, bool requiresMigrationSave);

    ProjectFileActionStatus status_;
    std::exception_ptr error_;
    bool requiresMigrationSave_;
    std::optional<ProjectFileException> projectFileError_;
    std::optional<QString> errorText_;
};

// A save refused because the reader that opens projects refused the bytes
// the save would have written: the file would not have opened again.
// Nothing was written. Holds the reader's error.
class UnreadableProjectFileError : public ModelError {
public:
    explicit UnreadableProjectFileError(std::exception_ptr readerError);
    const std::exception_ptr& readerError() const { return readerError_; }
    // "Written project could not be read back: " and the reader's error.
    QString toString() const override;

private:
    std::exception_ptr readerError_;
};

// Which file the current project belongs to and whether a file action is
// running. Lives as long as its controller; the controller alone marks it
// busy.
class ProjectFileSession {
public:
    ProjectFileSession() = default;
    ProjectFileSession(const ProjectFileSession&) = delete;
    ProjectFileSession& operator=(const ProjectFileSession&) = delete;

    // Set together and cleared together.
    const std::optional<QString>& fileName() const { return fileName_; }
    const std::optional<ProjectNativeLocation>& location() const { return location_; }
    void setDocumentLocation(QString fileName, ProjectNativeLocation location);
    // Forgets the file (the shell's new-project command), so that the next
    // save asks where to save; leaves busy alone.
    void clearDocumentLocation();

    // True exactly while open, save or save as runs.
    bool busy() const { return busy_; }

private:
    friend class ProjectFileController;

    std::optional<QString> fileName_;
    std::optional<ProjectNativeLocation> location_;
    bool busy_ = false;
};

// A project read from a file, with the number of engineering reviews that
// the file itself stored (0 for formats without stored reviews). Reading
// may add reviews for legacy data; more reviews in the project than stored
// means the file should be saved again in the current format.
struct LoadedProjectFile {
    std::unique_ptr<CableProject> project;  // never null
    std::size_t storedEngineeringReviewCount = 0;
};

// What one save writes, taken from the project when the save starts: it no
// longer depends on the project, so the container can be made on another
// thread while the project is edited.
class PreparedProjectFile {
public:
    virtual ~PreparedProjectFile() = default;
    // The container bytes; raises what encoding raises. Any thread.
    virtual QByteArray encode() const = 0;
};

// The file format behind the controller: the container with the mapper or
// migration of every format version on reading, the current format's
// mapper and the container on writing. Both raise on failure, a
// ProjectFileException for everything that the file layers detect.
// readProject and a prepared file's encode may run on any thread.
class ProjectFileFormat {
public:
    virtual ~ProjectFileFormat() = default;

    virtual LoadedProjectFile readProject(const QByteArray& bytes) const = 0;
    // The container bytes of a new file of the current format.
    virtual QByteArray writeProject(const CableProject& project) const = 0;
    // The part of writeProject that needs the project. The default encodes
    // the whole container at once.
    virtual std::shared_ptr<const PreparedProjectFile> prepareProject(const CableProject& project) const;
};

// Runs the file work of an action (reading and decoding, or encoding and
// writing), which touches nothing but what it was given, then `done` on
// the thread that called the action. The work never throws.
using ProjectFileWorkRunner = std::function<void(std::function<void()> work, std::function<void()> done)>;

// Runs the work and then `done` at once, on the calling thread.
void runProjectFileWorkInPlace(std::function<void()> work, std::function<void()> done);

// The one entry point of the shell's open, save and save-as commands. Runs
// one action at a time: the session is marked busy before the first dialog
// or file operation, whose modal event loop may start another command, and
// such a command returns busy at once. No action throws; every failure
// becomes a failed result and leaves the session's file as it was.
class ProjectFileController {
public:
    using ProjectLoadedCallback = std::function<void(std::unique_ptr<CableProject>)>;

    ProjectFileController(std::shared_ptr<ProjectFileStorage> storage, std::shared_ptr<const ProjectFileFormat> format);
    ProjectFileController(const ProjectFileController&) = delete;
    ProjectFileController& operator=(const ProjectFileController&) = delete;

    ProjectFileSession& session() { return session_; }
    const ProjectFileSession& session() const { return session_; }
    const std::shared_ptr<ProjectFileStorage>& storage() const { return storage_; }

    // Lets the user choose a file, reads it and hands the new project to
    // onProjectLoaded (at most once, only when reading succeeded, before the
    // result is returned); then the session names the file.
    ProjectFileActionResult open(const ProjectLoadedCallback& onProjectLoaded);
    // Writes to the session's file, or asks where to save when there is none.
    ProjectFileActionResult save(const CableProject& project);
    // Always asks where to save; the session then names the new file, also
    // when the write failed after the new file had taken the chosen name.
    ProjectFileActionResult saveAs(const CableProject& project);

    // The same actions with their file work handed to `run`: the dialogs
    // open on the calling thread (answering at once or later, through the
    // storage's answering forms), reading and decoding or encoding
    // and writing through the runner, and `done` gets the outcome on the
    // calling thread (an opened project with a succeeded result). The
    // session stays busy and names a new file only when `done` runs; the
    // runner must call `done` while the controller lives. A save writes
    // what the project held at the call, and only bytes that the reader
    // of projects takes back: what it refuses fails with an
    // UnreadableProjectFileError and leaves the file as it was. Save as
    // (and a save to no file yet) always shows its dialog first, with a
    // storage that asks for the place apart; a project that cannot be
    // written then fails once a place is chosen.
    using OpenDone = std::function<void(const ProjectFileActionResult&, std::unique_ptr<CableProject>)>;
    using SaveDone = std::function<void(const ProjectFileActionResult&)>;
    void open(const ProjectFileWorkRunner& run, OpenDone done);
    void save(const CableProject& project, bool saveAs, const ProjectFileWorkRunner& run, SaveDone done);

    // The session's file name, else the trimmed document number, else the
    // trimmed cable ID of the first cable run, else "veltrion-project";
    // always a clean name ending in ".velt".
    QString suggestedFileName(const CableProject& project) const;

private:
    // Encodes the prepared file and reads the bytes back through the
    // runner, then hands them to `next`; `done` gets a failure.
    void encodeThen(std::shared_ptr<const PreparedProjectFile> prepared, const ProjectFileWorkRunner& run,
                    SaveDone done, std::function<void(std::shared_ptr<const QByteArray>)> next);
    // Asks for a location, then encodes the prepared file (or fails with
    // the error that preparing it raised) and writes there.
    void askThenSave(std::shared_ptr<const PreparedProjectFile> prepared, std::exception_ptr refused,
                     const QString& suggestedFileName, const ProjectFileWorkRunner& run, SaveDone done,
                     bool waitForDialogs);
    // Hands the encoded bytes to a storage whose dialog writes them itself.
    void saveBytesAs(std::shared_ptr<const QByteArray> bytes, const QString& suggestedFileName, SaveDone done);
    // The actions with their dialogs either waited for (the waiting forms
    // above, which return the outcome) or answered later.
    void saveWith(const CableProject& project, bool saveAs, const ProjectFileWorkRunner& run, SaveDone done,
                  bool waitForDialogs);
    void askFileToOpen(bool wait, ProjectFileStorage::OpenAnswer answer);
    void askSaveLocation(bool wait, const QString& suggestedFileName, ProjectFileStorage::SaveLocationAnswer answer);
    // The open with its receiver, which may throw: the open then fails and
    // the session keeps its file.
    void openWith(const ProjectFileWorkRunner& run, ProjectLoadedCallback receive, SaveDone done, bool waitForDialogs);
    // Reads and decodes the chosen file through the runner, then hands the
    // project over.
    void read(const ProjectFileWorkRunner& run, std::shared_ptr<ProjectFileToOpen> file, ProjectLoadedCallback receive,
              SaveDone done);
    // Writes the bytes to the chosen location through the runner.
    void writeTo(std::shared_ptr<const QByteArray> bytes, std::shared_ptr<ProjectFileSaveLocation> target,
                 const ProjectFileWorkRunner& run, SaveDone done);
    // Ends the action: the session is no longer busy, then `done`.
    void finish(const SaveDone& done, const ProjectFileActionResult& result);

    std::shared_ptr<ProjectFileStorage> storage_;
    std::shared_ptr<const ProjectFileFormat> format_;
    ProjectFileSession session_;
};

}  // namespace veltrion
