#pragma once

#include "project_io/safe_project_file_writer.h"
#include "project_io/velt_container_codec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

// The full path of a project file on the local file system.
struct ProjectNativeLocation {
    QString path;

    friend bool operator==(const ProjectNativeLocation&, const ProjectNativeLocation&) = default;
};

// A project file the user chose to open: its whole content, its cleaned
// file name and where it lies.
struct ProjectFileSelection {
    QByteArray bytes;
    QString fileName;
    ProjectNativeLocation location;

    friend bool operator==(const ProjectFileSelection&, const ProjectFileSelection&) = default;
};

// Where a save as wrote the project, and the cleaned name of that file.
struct ProjectFileSaveResult {
    QString fileName;
    ProjectNativeLocation location;
    // Set when the write failed only after the new content had taken the
    // location's name (ProjectFileNotDurableError): the location holds the
    // new file, yet the save is not confirmed.
    std::exception_ptr writeError = nullptr;

    friend bool operator==(const ProjectFileSaveResult&, const ProjectFileSaveResult&) = default;
};

// A project file the user chose to open, not read yet: readBytes reads its
// whole content (throwing when it cannot) and may run on any thread.
struct ProjectFileToOpen {
    QString fileName;
    ProjectNativeLocation location;
    std::function<QByteArray()> readBytes;
};

// Where the user chose to save, not written yet.
struct ProjectFileSaveLocation {
    QString fileName;
    ProjectNativeLocation location;

    friend bool operator==(const ProjectFileSaveLocation&, const ProjectFileSaveLocation&) = default;
};

// The user's project files: choose one and read it, choose where to save and
// write there, or write again to a location chosen earlier. Dialog, read and
// write failures pass to the caller; a cancelled dialog gives nothing.
//
// The dialogs belong to the UI thread. So that reading and writing need
// not, a storage may also offer its dialogs apart from the file work:
// chooseProjectFileToOpen (whose default reads at once through
// chooseProjectToOpen), and chooseSaveLocation when choosesSaveLocationApart
// says so, after which the bytes go through saveProjectToLocation.
class ProjectFileStorage {
public:
    virtual ~ProjectFileStorage() = default;

    virtual std::optional<ProjectFileSelection> chooseProjectToOpen() = 0;
    virtual std::optional<ProjectFileSaveResult> saveProjectAs(const QByteArray& bytes,
                                                               const QString& suggestedFileName) = 0;
    // May run on any thread, one write at a time.
    virtual void saveProjectToLocation(const QByteArray& bytes, const ProjectNativeLocation& location) = 0;

    virtual std::optional<ProjectFileToOpen> chooseProjectFileToOpen();
    virtual bool choosesSaveLocationApart() const { return false; }
    // The save dialog alone; nothing unless choosesSaveLocationApart.
    virtual std::optional<ProjectFileSaveLocation> chooseSaveLocation(const QString& suggestedFileName);

    // chooseProjectFileToOpen and chooseSaveLocation answered through a
    // callback, so that their dialogs need not wait in a loop of their own.
    // The answer may come at once or later, on the calling thread; what the
    // dialogs raise is raised by the call when it comes at once, and given
    // as the error otherwise. The defaults call the waiting forms.
    using OpenAnswer = std::function<void(std::optional<ProjectFileToOpen>, std::exception_ptr error)>;
    using SaveLocationAnswer = std::function<void(std::optional<ProjectFileSaveLocation>, std::exception_ptr error)>;
    virtual void askProjectFileToOpen(OpenAnswer answer);
    virtual void askSaveLocation(const QString& suggestedFileName, SaveLocationAnswer answer);
};

// A group of file types that a file dialog offers under one label.
struct ProjectFileTypeGroup {
    QString label;
    QStringList extensions;  // without the dot
    QStringList mimeTypes;

    friend bool operator==(const ProjectFileTypeGroup&, const ProjectFileTypeGroup&) = default;
};

// The one type group of both dialogs: "Veltrion Project", "velt",
// "application/vnd.veltrion.project".
const ProjectFileTypeGroup& projectFileTypeGroup();

// A file chosen in the open dialog.
struct ChosenProjectFile {
    QString displayName;
    QString path;
    // Reads the whole file; throws when it cannot.
    std::function<QByteArray()> readBytes;
};

// What the storage needs of the platform's file dialogs. Each call shows a
// modal dialog and returns when the user has closed it.
class ProjectFileDialogs {
public:
    virtual ~ProjectFileDialogs() = default;

    // The file chosen to open, or nothing when the user cancels.
    virtual std::optional<ChosenProjectFile> chooseFileToOpen(
        const std::vector<ProjectFileTypeGroup>& typeGroups) = 0;

    // The full path chosen to save to, or nothing when the user cancels. The
    // dialog itself asks before a chosen existing file is replaced.
    virtual std::optional<QString> chooseSavePath(const std::vector<ProjectFileTypeGroup>& typeGroups,
                                                  const QString& suggestedFileName) = 0;

    // Asks whether the existing file at path may be replaced.
    virtual bool confirmOverwrite(const QString& path) = 0;

    // The same questions without waiting for the answer: the dialog opens
    // and the call returns; the answer comes later through the callback,
    // on the calling thread, exactly once (unless the dialog is destroyed
    // unanswered with its window). The defaults ask the waiting forms and
    // answer at once.
    virtual void askFileToOpen(const std::vector<ProjectFileTypeGroup>& typeGroups,
                               std::function<void(std::optional<ChosenProjectFile>)> answer);
    virtual void askSavePath(const std::vector<ProjectFileTypeGroup>& typeGroups, const QString& suggestedFileName,
                             std::function<void(std::optional<QString>)> answer);
    virtual void askOverwrite(const QString& path, std::function<void(bool)> answer);
};

// The largest file that is read as a project at all: the container's size
// limit.
inline constexpr qint64 maxProjectFileBytes = maxProjectContainerBytes;

// Throws the container's own error (corruptContainer, no path) when a file
// of byteCount bytes is larger than any project container may be.
void checkProjectFileSize(qint64 byteCount);

// All bytes of the project file at path. Refuses anything but a regular file
// (a folder, a device or a pipe could hang or never end) and files over the
// container limit before reading from them, and never reads more than the
// limit.
QByteArray readProjectFileBytes(const QString& path);

// All bytes of the regular file at path (a last link followed), at most
// maxBytes of them. The path is opened without waiting and what was opened
// is then checked, so a pipe, device or folder at the path, also one put
// there at any moment, is a NativeFileSystemError at once, like a failed
// open or read. refuseSize is called with the file's size before reading
// and with the count read so far while reading, and must throw when the
// count is over maxBytes; no more than maxBytes + 1 bytes are ever read, so
// a file that grows while it is read cannot exhaust memory.
QByteArray readBoundedRegularFile(const QString& path, qint64 maxBytes,
                                  const std::function<void(qint64 byteCount)>& refuseSize);

// The open dialog's answer for a file on the local file system: its name as
// display name and readProjectFileBytes as reader.
ChosenProjectFile chosenProjectFileAtPath(const QString& path);

// The storage on the desktop: the platform's file dialogs and the crash-safe
// writer. Keeps no memory of earlier choices.
class NativeProjectFileStorage final : public ProjectFileStorage {
public:
    NativeProjectFileStorage(std::shared_ptr<ProjectFileDialogs> dialogs, SafeProjectFileWriter writer);

    std::optional<ProjectFileSelection> chooseProjectToOpen() override;

    // A chosen path without the project extension gets ".velt" appended;
    // when that completed file already exists, the user is asked again
    // before it is replaced, and a "no" counts as cancelling. A write that
    // failed after the new content took the path's name still returns the
    // location, with the error.
    std::optional<ProjectFileSaveResult> saveProjectAs(const QByteArray& bytes,
                                                       const QString& suggestedFileName) override;

    // The open dialog; the chosen file is read by readProjectFileBytes when
    // the answer's reader is called.
    std::optional<ProjectFileToOpen> chooseProjectFileToOpen() override;
    bool choosesSaveLocationApart() const override { return true; }
    // The save dialog with saveProjectAs's completion of the extension and
    // its second question before a completed name replaces a file.
    std::optional<ProjectFileSaveLocation> chooseSaveLocation(const QString& suggestedFileName) override;
    // The same through the dialogs' answering forms.
    void askProjectFileToOpen(OpenAnswer answer) override;
    void askSaveLocation(const QString& suggestedFileName, SaveLocationAnswer answer) override;

    // Writes to the stored path as it is; no extension is added.
    void saveProjectToLocation(const QByteArray& bytes, const ProjectNativeLocation& location) override;

    const SafeProjectFileWriter& writer() const { return writer_; }

private:
    std::shared_ptr<ProjectFileDialogs> dialogs_;
    SafeProjectFileWriter writer_;
};

// A safe file name that ends in ".velt": trimmed, without a ".velt" of any
// case, every run of characters that file systems forbid (< > : " / \ | ? *
// and U+0000 to U+001F) replaced by one "_", without a trailing run of dots
// and spaces or underscores at either end, "veltrion-project" when nothing
// is left, and "project_" in front of a Windows device name (CON, PRN, AUX,
// NUL, COM1-9, LPT1-9 in any case) before the first dot.
QString normalizeProjectFileName(const QString& name);

// Whether Windows refuses the character in a file name: < > : " / \ | ? *
// and the control characters U+0000 to U+001F.
bool isForbiddenInFileName(QChar c);

// Whether Windows takes a file of this name for a device: the part before
// the first dot is CON, PRN, AUX, NUL, COM1-9 or LPT1-9 in any case, whatever
// extension follows.
bool isWindowsDeviceName(const QString& name);

// normalizeProjectFileName of the path's last segment; both "/" and "\"
// separate segments.
QString projectFileNameFromPath(const QString& path);

}  // namespace veltrion
