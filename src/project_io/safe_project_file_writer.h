#pragma once

#include "utils/errors.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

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

// The file operations that a project save needs. The writer reaches the file
// system only through this interface, so that every failure it must survive
// can be produced by a file system of the tests' own.
class ProjectNativeFileSystem {
public:
    virtual ~ProjectNativeFileSystem() = default;

    // Whether a file exists at the path.
    virtual bool exists(const QString& path) = 0;

    // Moves the file at from to to. A file already at to is replaced in one
    // step, so that to names either its old or its new file at every moment,
    // and the move is flushed to the device before this returns.
    virtual void rename(const QString& from, const QString& to) = 0;

    // Creates or truncates the file, writes all bytes and flushes them to the
    // storage device before returning.
    virtual void writeAndFlush(const QString& path, const QByteArray& bytes) = 0;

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
    void rename(const QString& from, const QString& to) override;
    void writeAndFlush(const QString& path, const QByteArray& bytes) override;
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
// The new content goes to a flushed temporary file beside the target
// (path + "." + token + ".tmp"); an existing target first gets a backup name
// (path + "." + token + ".bak") that keeps its previous content; then the
// temporary file replaces the target in one step. The backup is only removed
// once the new content is in place, and is kept whenever it may be the only
// copy of the previous file.
class SafeProjectFileWriter {
public:
    using TokenFactory = std::function<QString()>;

    SafeProjectFileWriter(std::shared_ptr<ProjectNativeFileSystem> fileSystem,
                          TokenFactory tokenFactory);

    // Returns once path holds the bytes. Fails with the error of the first
    // step that failed, or with that of a clean-up step that failed after it;
    // the target then holds its previous content, except when the file
    // system lost it and the backup could not be moved back, in which case
    // the backup is left in place. Once the new content is in place, a
    // failed removal of the backup leaves it behind but does not fail the
    // write.
    void write(const QString& path, const QByteArray& bytes) const;

    ProjectNativeFileSystem& fileSystem() const { return *fileSystem_; }

private:
    std::shared_ptr<ProjectNativeFileSystem> fileSystem_;
    TokenFactory tokenFactory_;
};

}  // namespace veltrion
