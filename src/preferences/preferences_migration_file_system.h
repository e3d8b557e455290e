#pragma once

#include "project_io/safe_project_file_writer.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace veltrion {

// An exclusive lock on an open lock file.
class PreferencesMigrationLock {
public:
    virtual ~PreferencesMigrationLock() = default;
    // Takes the lock without waiting; false when another holds it or the
    // lock cannot be taken.
    virtual bool tryLock() = 0;
    // Each throws NativeFileSystemError when the system reports a failure.
    virtual void unlock() = 0;
    virtual void close() = 0;
};

// The file operations of the preferences start-up: the project files'
// durable operations (rename replaces in one step) and a few of its own.
// The migration reaches the file system only through this interface, so
// that tests can produce the failures a root user cannot stage on a real
// disk. Every operation but exists throws NativeFileSystemError on failure.
class PreferencesMigrationFileSystem : public ProjectNativeFileSystem {
public:
    // Creates the folder with all missing parents.
    virtual void createFolder(const QString& path) = 0;
    virtual QByteArray readAll(const QString& path) = 0;
    // Moves from to to, failing when to exists; durable when it returns.
    virtual void moveWithoutReplacing(const QString& from, const QString& to) = 0;
    // Opens the lock file for appending, creating it when missing.
    virtual std::unique_ptr<PreferencesMigrationLock> openLockFile(const QString& path) = 0;
};

// The local file system.
class IoPreferencesMigrationFileSystem : public PreferencesMigrationFileSystem {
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

    void createFolder(const QString& path) override;
    QByteArray readAll(const QString& path) override;
    void moveWithoutReplacing(const QString& from, const QString& to) override;
    std::unique_ptr<PreferencesMigrationLock> openLockFile(const QString& path) override;

private:
    IoProjectNativeFileSystem files_;
};

}  // namespace veltrion
