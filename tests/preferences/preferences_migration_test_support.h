/*
 * Gives the migration tests a file system that works on real files but fails on request, and small
 * helpers to write, read and list those files. A test puts operation names into `failing`; each
 * overridden operation looks there when it is called and either throws or passes on to the real
 * implementation. Locks opened through the class are wrapped so that their release can fail too.
 */
#pragma once

#include "preferences/preferences_migration_file_system.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

namespace veltrion::testing_support {

// The real file system with chosen operations made to fail, for failures
// that a test running as root cannot stage with permissions.
class FailingPreferencesFileSystem : public IoPreferencesMigrationFileSystem {
public:
    // Operation names: "createFolder", "writeAndFlush", "rename",
    // "moveWithoutReplacing", "openLockFile", "unlock", "close"; and
    // "readBack", which makes a temporary file read back as a list.
    QSet<QString> failing;
    QStringList reads;  // every path read, in order

    void createFolder(const QString& path) override {
        failIf(QStringLiteral("createFolder"), path);
        IoPreferencesMigrationFileSystem::createFolder(path);
    }
    QByteArray readAll(const QString& path) override {
        // Recorded before the read, so attempts that fail are listed too.
        reads.append(path);
        // "[]" is valid JSON but not an object, so it stands for a temporary file whose content
        // differs from what was written. Other paths are still read normally.
        if (failing.contains(QStringLiteral("readBack")) && path.endsWith(QStringLiteral(".tmp")))
            return QByteArrayLiteral("[]");
        return IoPreferencesMigrationFileSystem::readAll(path);
    }
    void writeAndFlush(const QString& path, const QByteArray& bytes, const QString& permissionsOf) override {
        if (failing.contains(QStringLiteral("writeAndFlush"))) {
            // A write that fails half-way leaves a partial file behind.
            IoPreferencesMigrationFileSystem::writeAndFlush(path, bytes.left(1), permissionsOf);
            // Throws, since the same name was just found in `failing`; the full write below is not
            // reached.
            failIf(QStringLiteral("writeAndFlush"), path);
        }
        IoPreferencesMigrationFileSystem::writeAndFlush(path, bytes, permissionsOf);
    }
    void rename(const QString& from, const QString& to) override {
        failIf(QStringLiteral("rename"), to);
        IoPreferencesMigrationFileSystem::rename(from, to);
    }
    void moveWithoutReplacing(const QString& from, const QString& to) override {
        failIf(QStringLiteral("moveWithoutReplacing"), from);
        IoPreferencesMigrationFileSystem::moveWithoutReplacing(from, to);
    }
    std::unique_ptr<PreferencesMigrationLock> openLockFile(const QString& path) override {
        failIf(QStringLiteral("openLockFile"), path);
        // The wrapper keeps a reference to this object, so the file system must outlive every lock
        // it hands out.
        return std::make_unique<FailingLock>(IoPreferencesMigrationFileSystem::openLockFile(path), *this);
    }

    // The set is consulted at each call, so changing `failing` also affects a lock that is already
    // open.
    void failIf(const QString& operation, const QString& path) const {
        if (failing.contains(operation))
            throw NativeFileSystemError(QStringLiteral("Injected failure of ") + operation, path,
                                        QStringLiteral("Input/output error"));
    }

private:
    class FailingLock final : public PreferencesMigrationLock {
    public:
        FailingLock(std::unique_ptr<PreferencesMigrationLock> lock, const FailingPreferencesFileSystem& files)
            : lock_(std::move(lock)), files_(files) {}
        bool tryLock() override { return lock_->tryLock(); }
        void unlock() override {
            // Fails before the real unlock, so the lock stays held until close() ends it.
            files_.failIf(QStringLiteral("unlock"), {});
            lock_->unlock();
        }
        void close() override {
            // The real close comes first, so the lock file is closed even when a failure is
            // injected and a later run can take the lock.
            lock_->close();
            files_.failIf(QStringLiteral("close"), {});
        }

    private:
        std::unique_ptr<PreferencesMigrationLock> lock_;
        const FailingPreferencesFileSystem& files_;
    };
};

// Creates the missing parent folders and replaces an existing file. A short write throws, so a
// test does not go on with half a file.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("test file not written");
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // Differs from the empty bytes of an empty file, so a comparison shows which of the two it
    // met.
    if (!file.open(QIODevice::ReadOnly)) return QByteArrayLiteral("<missing>");
    return file.readAll();
}

// The names in a folder, hidden files included, sorted.
inline QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace veltrion::testing_support
