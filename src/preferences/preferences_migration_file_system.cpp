/*
 * Carries out the migration's file operations on the local disk. Operations shared with the
 * project files are passed on to files_, while folder creation, whole-file reads, the
 * non-replacing move and the lock file are built here from Qt and the native layer. Paths for the
 * native layer go through nativeName, and its error codes mostly end in check, which throws for
 * any code but 0. A lock from openLockFile is open but not yet held, so the caller still has to
 * call tryLock.
 */
#include "preferences/preferences_migration_file_system.h"

#include "preferences/native_preference_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

namespace veltrion {

namespace {

using native_preference_files::SystemErrorCode;

std::string nativeName(const QString& path) {
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

void check(SystemErrorCode code, const char* message, const QString& path) {
    if (code != 0)
        throw NativeFileSystemError(QString::fromLatin1(message), path, qt_error_string(static_cast<int>(code)));
}

class NativeLock final : public PreferencesMigrationLock {
public:
    explicit NativeLock(QString path) : path_(std::move(path)) {}
    native_preference_files::LockFile& file() { return file_; }

    // Any error code becomes false, so a lock held elsewhere and a failing lock call look alike to
    // the caller.
    bool tryLock() override { return file_.tryLockExclusive() == 0; }
    void unlock() override { check(file_.unlock(), "Could not unlock file", path_); }
    void close() override { check(file_.close(), "Could not close file", path_); }

private:
    QString path_;
    // Its destructor closes a file still open, so destroying the NativeLock without close also
    // ends the lock, ignoring errors.
    native_preference_files::LockFile file_;
};

}  // namespace

bool IoPreferencesMigrationFileSystem::exists(const QString& path) { return files_.exists(path); }

QString IoPreferencesMigrationFileSystem::resolveLinks(const QString& path) { return files_.resolveLinks(path); }

bool IoPreferencesMigrationFileSystem::isWritable(const QString& path) { return files_.isWritable(path); }

bool IoPreferencesMigrationFileSystem::fileNameFits(const QString& path) { return files_.fileNameFits(path); }

void IoPreferencesMigrationFileSystem::rename(const QString& from, const QString& to) { files_.rename(from, to); }

void IoPreferencesMigrationFileSystem::flushFolder(const QString& path) { files_.flushFolder(path); }

void IoPreferencesMigrationFileSystem::writeAndFlush(const QString& path, const QByteArray& bytes,
                                                     const QString& permissionsOf) {
    files_.writeAndFlush(path, bytes, permissionsOf);
}

void IoPreferencesMigrationFileSystem::linkOrCopy(const QString& from, const QString& to) {
    files_.linkOrCopy(from, to);
}

void IoPreferencesMigrationFileSystem::deleteIfExists(const QString& path) { files_.deleteIfExists(path); }

void IoPreferencesMigrationFileSystem::createFolder(const QString& path) {
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
        throw NativeFileSystemError(QStringLiteral("Could not create folder"), path);
}

QByteArray IoPreferencesMigrationFileSystem::readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw NativeFileSystemError(QStringLiteral("Could not open file"), path, file.errorString());
    QByteArray bytes = file.readAll();
    // After an error readAll may return only the bytes read so far, which would otherwise pass as
    // the whole file.
    if (file.error() != QFileDevice::NoError)
        throw NativeFileSystemError(QStringLiteral("Could not read file"), path, file.errorString());
    return bytes;
}

void IoPreferencesMigrationFileSystem::moveWithoutReplacing(const QString& from, const QString& to) {
    check(native_preference_files::moveWithoutReplacing(nativeName(from), nativeName(to)), "Could not move file",
          from);
    // A throw here comes after the move: the file already has its new name, so the caller cannot
    // take the error to mean that nothing changed.
    files_.flushFolder(to);
}

std::unique_ptr<PreferencesMigrationLock> IoPreferencesMigrationFileSystem::openLockFile(const QString& path) {
    auto lock = std::make_unique<NativeLock>(path);
    check(lock->file().open(nativeName(path)), "Could not open file", path);
    return lock;
}

}  // namespace veltrion
