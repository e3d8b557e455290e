#pragma once

#include "utils/errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace veltrion {

// A failed operation of the local file system: what could not be done, the
// path it was done on and the system's reason (empty when there is none).
class NativeFileSystemError : public ModelError {
public:
    NativeFileSystemError(QString message, QString path, QString reason = {});

    const QString& message() const { return message_; }
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }

    // "FileSystemError: message (reason): path"; the reason part is left out
    // when there is none.
    QString toString() const override;

private:
    QString message_;
    QString path_;
    QString reason_;
};

// A save whose new content is in place under the target's name, but whose
// last step, making that rename survive a crash, failed. The error of that
// step is kept (message, path, reason); the previous content is kept too,
// in the backup file, until a later save of the same file by the same writer
// succeeds (which removes it) or the user removes it.
class ProjectFileNotDurableError : public NativeFileSystemError {
public:
    ProjectFileNotDurableError(const NativeFileSystemError& cause, QString targetPath, QString backupPath);

    // The path the caller saved to, which now names the new content.
    const QString& targetPath() const { return targetPath_; }
    // Where the previous content is kept; empty when there was none.
    const QString& backupPath() const { return backupPath_; }

    // The cause's text, then where the new and the previous content are.
    QString toString() const override;

private:
    QString targetPath_;
    QString backupPath_;
};

// The file operations that a project save needs. The writer reaches the file
// system only through this interface, so that every failure it must survive
// can be produced by a file system of the tests' own.
class ProjectNativeFileSystem {
public:
    virtual ~ProjectNativeFileSystem() = default;

    // Whether a file exists at the path.
    virtual bool exists(const QString& path) = 0;

    // The path of the file that path names in the end: a symbolic link as
    // last segment is followed, a relative one from the link's folder, link
    // after link, up to the first name that is no link. The path itself when
    // it is no link or nothing is there.
    virtual QString resolveLinks(const QString& path) = 0;

    // Whether the user may replace the content of the existing file at the
    // path. A file without any write permission counts as protected even
    // where the system would let this process write it anyway.
    virtual bool isWritable(const QString& path) = 0;

    // Whether the last segment of the path is short enough for a file name
    // in its folder.
    virtual bool fileNameFits(const QString& path) = 0;

    // Moves the file at from to to. A file already at to is replaced in one
    // step, so that to names either its old or its new file at every moment.
    virtual void rename(const QString& from, const QString& to) = 0;

    // Makes the renames and links made so far in the folder that holds path
    // survive a crash or power loss. Fails when they are not known to be
    // durable, a folder that cannot be opened for it included.
    virtual void flushFolder(const QString& path) = 0;

    // Creates or truncates the file, writes all bytes and flushes them to the
    // storage device before returning. With permissionsOf naming a file, the
    // new file has that file's permissions, and its group where this process
    // may set it, before the first byte is written; otherwise it gets the
    // system's defaults for a new file.
    virtual void writeAndFlush(const QString& path, const QByteArray& bytes, const QString& permissionsOf) = 0;

    // Gives the file at from a second name, to, that keeps its present
    // content when from is later replaced: a hard link where the file system
    // has them, otherwise a copy flushed to the device. Fails when a file
    // already exists at to.
    virtual void linkOrCopy(const QString& from, const QString& to) = 0;

    // Deletes the file at the path when there is one; does nothing otherwise.
    virtual void deleteIfExists(const QString& path) = 0;
};

// The local file system. Paths stay UTF-16 text up to the system call (wide
// APIs on Windows, the file-name encoding elsewhere). Holds no state.
class IoProjectNativeFileSystem final : public ProjectNativeFileSystem {
public:
    bool exists(const QString& path) override;
    QString resolveLinks(const QString& path) override;
    bool isWritable(const QString& path) override;
    bool fileNameFits(const QString& path) override;
    void rename(const QString& from, const QString& to) override;
    void flushFolder(const QString& path) override;
    void writeAndFlush(const QString& path, const QByteArray& bytes, const QString& permissionsOf) override;
    void linkOrCopy(const QString& from, const QString& to) override;
    void deleteIfExists(const QString& path) override;
};

// A time in microseconds since the Unix epoch in base 36 with the digits 0-9
// and a-z: short, distinct for every save and ordered by time among tokens
// of equal length.
QString projectFileTimeToken(qint64 microsecondsSinceEpoch);

// projectFileTimeToken of the current time.
QString currentProjectFileTimeToken();

// Writes a project file so that the project's path holds either its previous
// or its new content at every moment, even across a crash or power loss.
//
// A symbolic link at the path is resolved first: the link stays and the file
// it names gets the content. An existing file that its permissions protect
// from writing is refused before anything is written. The new content goes
// to a flushed temporary file beside the target (target + "." + token +
// ".tmp"), created with the target's permissions; an existing target first
// gets a backup name (target + "." + token + ".bak") that keeps its previous
// content; then the temporary file replaces the target in one step and the
// folder is flushed. Where the folder's name limit leaves no room for these
// names, the target's name in them is shortened. The backup is only removed
// once the new content is durable, and is kept whenever it may be the only
// copy of the previous file. A backup kept because the new content was not
// known to be durable, or because its removal failed, is remembered, and
// removed by the next write to the same file whose content is durable.
class SafeProjectFileWriter {
public:
    using TokenFactory = std::function<QString()>;

    SafeProjectFileWriter(std::shared_ptr<ProjectNativeFileSystem> fileSystem,
                          TokenFactory tokenFactory);

    // Returns once path holds the bytes durably. Fails with the error of the
    // first step that failed; clean-up failures after it are logged, never
    // reported in its place. The target then holds its previous content,
    // except when the file system lost it and the backup could not be moved
    // back, in which case the backup is left in place. When only the final
    // flush failed, the target already holds the new content: the write
    // fails with ProjectFileNotDurableError and keeps the backup. Once the
    // new content is durable, a failed removal of the backup leaves it
    // behind but does not fail the write. A durable write also removes the
    // backups that earlier writes to the same file kept after a failed
    // flush or a failed removal; one whose removal fails is tried again on
    // the next.
    void write(const QString& path, const QByteArray& bytes) const;

    ProjectNativeFileSystem& fileSystem() const { return *fileSystem_; }

private:
    // Backups kept after a failed flush or removal, by the resolved target
    // path; copies of a writer share them.
    struct KeptBackups {
        std::mutex mutex;
        std::map<QString, QStringList> byTarget;
    };

    void keepBackup(const QString& target, const QString& backupPath) const;
    void removeKeptBackups(const QString& target) const;

    std::shared_ptr<ProjectNativeFileSystem> fileSystem_;
    TokenFactory tokenFactory_;
    std::shared_ptr<KeptBackups> keptBackups_;
};

}  // namespace veltrion
