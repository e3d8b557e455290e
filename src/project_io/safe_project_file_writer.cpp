#include "project_io/safe_project_file_writer.h"

#include <QtGlobal>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veltrion {

NativeFileSystemError::NativeFileSystemError(QString message, QString path, QString reason)
    : message_(std::move(message)), path_(std::move(path)), reason_(std::move(reason)) {
    cacheText();
}

QString NativeFileSystemError::toString() const {
    QString text = QStringLiteral("FileSystemError: ") + message_;
    if (!reason_.isEmpty()) text += QStringLiteral(" (") + reason_ + u')';
    return text + QStringLiteral(": ") + path_;
}

ProjectFileNotDurableError::ProjectFileNotDurableError(const NativeFileSystemError& cause, QString targetPath,
                                                       QString backupPath)
    : NativeFileSystemError(cause.message(), cause.path(), cause.reason()),
      targetPath_(std::move(targetPath)),
      backupPath_(std::move(backupPath)) {
    cacheText();
}

QString ProjectFileNotDurableError::toString() const {
    QString text = NativeFileSystemError::toString() + QStringLiteral("; the new content is at ") + targetPath_ +
                   QStringLiteral(" but may not survive a crash");
    if (!backupPath_.isEmpty()) text += QStringLiteral("; the previous content is kept at ") + backupPath_;
    return text;
}

namespace {

// Links that point at links are followed this often before giving up, as
// the system itself does.
constexpr int maxLinkHops = 40;

#ifdef Q_OS_WIN

// Wide, backslash-separated form of a path for the Windows API; the text
// must outlive the call.
QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

const wchar_t* wide(const QString& nativeText) {
    return reinterpret_cast<const wchar_t*>(nativeText.utf16());
}

[[noreturn]] void failWithLastError(const QString& message, const QString& path) {
    const DWORD code = GetLastError();
    throw NativeFileSystemError(message, path, qt_error_string(static_cast<int>(code)));
}

class WinHandle {
public:
    explicit WinHandle(HANDLE handle) : handle_(handle) {}
    ~WinHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    WinHandle(const WinHandle&) = delete;
    WinHandle& operator=(const WinHandle&) = delete;

    HANDLE get() const { return handle_; }
    bool close() {
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

void flushFile(const QString& path) {
    const QString native = nativePath(path);
    WinHandle file(CreateFileW(wide(native), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) failWithLastError(QStringLiteral("Could not open file"), path);
    if (!FlushFileBuffers(file.get())) failWithLastError(QStringLiteral("Could not flush file"), path);
    if (!file.close()) failWithLastError(QStringLiteral("Could not close file"), path);
}

#else

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

[[noreturn]] void failWithErrno(const QString& message, const QString& path) {
    const int code = errno;
    throw NativeFileSystemError(message, path, qt_error_string(code));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool close() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

int syncDescriptor(int fd) {
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result;
}

void writeAll(int fd, const char* data, qint64 size, const QString& path) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) continue;
            failWithErrno(QStringLiteral("Could not write file"), path);
        }
        data += written;
        size -= written;
    }
}

void copyAndFlush(const QString& from, const QString& to) {
    FileDescriptor source(::open(nativePath(from).constData(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) failWithErrno(QStringLiteral("Could not open file"), from);
    struct stat status {};
    if (::fstat(source.get(), &status) != 0) failWithErrno(QStringLiteral("Could not read file"), from);

    FileDescriptor target(::open(nativePath(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                 status.st_mode & 0777));
    if (target.get() < 0) failWithErrno(QStringLiteral("Could not create file"), to);
    try {
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(source.get(), buffer, sizeof buffer);
            if (count < 0) {
                if (errno == EINTR) continue;
                failWithErrno(QStringLiteral("Could not read file"), from);
            }
            if (count == 0) break;
            writeAll(target.get(), buffer, count, to);
        }
        if (syncDescriptor(target.get()) != 0) failWithErrno(QStringLiteral("Could not flush file"), to);
        if (!target.close()) failWithErrno(QStringLiteral("Could not close file"), to);
    } catch (...) {
        // The partial copy is ours alone; nobody else knows its name.
        ::unlink(nativePath(to).constData());
        throw;
    }
}

#endif

}  // namespace

bool IoProjectNativeFileSystem::exists(const QString& path) { return QFileInfo::exists(path); }

#ifdef Q_OS_WIN

QString IoProjectNativeFileSystem::resolveLinks(const QString& path) {
    QString current = path;
    for (int hops = 0; hops < maxLinkHops; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymbolicLink()) return current;
        current = info.symLinkTarget();
    }
    throw NativeFileSystemError(QStringLiteral("Too many symbolic links"), path);
}

bool IoProjectNativeFileSystem::isWritable(const QString& path) {
    const QString native = nativePath(path);
    const DWORD attributes = GetFileAttributesW(wide(native));
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

bool IoProjectNativeFileSystem::fileNameFits(const QString& path) {
    // NTFS, exFAT and the long names of FAT all allow 255 UTF-16 units.
    return QFileInfo(path).fileName().size() <= 255;
}

void IoProjectNativeFileSystem::rename(const QString& from, const QString& to) {
    const QString nativeFrom = nativePath(from);
    const QString nativeTo = nativePath(to);
    // Replacing in place keeps the target's name bound to a complete file;
    // write-through returns only once the move is on the device.
    if (!MoveFileExW(wide(nativeFrom), wide(nativeTo), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failWithLastError(QStringLiteral("Could not move file"), from);
}

// Every move is written through to the device as it is made.
void IoProjectNativeFileSystem::flushFolder(const QString&) {}

// The new file takes the folder's inherited access rules, as every file
// created there does; the read-only attribute is refused before a save.
void IoProjectNativeFileSystem::writeAndFlush(const QString& path, const QByteArray& bytes, const QString&) {
    const QString native = nativePath(path);
    WinHandle file(CreateFileW(wide(native), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) failWithLastError(QStringLiteral("Could not create file"), path);
    const char* data = bytes.constData();
    qint64 remaining = bytes.size();
    while (remaining > 0) {
        const DWORD chunk = static_cast<DWORD>(qMin<qint64>(remaining, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(file.get(), data, chunk, &written, nullptr))
            failWithLastError(QStringLiteral("Could not write file"), path);
        data += written;
        remaining -= written;
    }
    if (!FlushFileBuffers(file.get())) failWithLastError(QStringLiteral("Could not flush file"), path);
    if (!file.close()) failWithLastError(QStringLiteral("Could not close file"), path);
}

void IoProjectNativeFileSystem::linkOrCopy(const QString& from, const QString& to) {
    const QString nativeFrom = nativePath(from);
    const QString nativeTo = nativePath(to);
    if (CreateHardLinkW(wide(nativeTo), wide(nativeFrom), nullptr)) return;
    const DWORD linkError = GetLastError();
    if (linkError == ERROR_ALREADY_EXISTS || linkError == ERROR_FILE_EXISTS)
        throw NativeFileSystemError(QStringLiteral("Could not link file"), to,
                                    qt_error_string(static_cast<int>(linkError)));
    // File systems without hard links (FAT, many network shares) get a copy.
    if (!CopyFileW(wide(nativeFrom), wide(nativeTo), TRUE))
        failWithLastError(QStringLiteral("Could not copy file"), from);
    try {
        flushFile(to);
    } catch (...) {
        DeleteFileW(wide(nativeTo));
        throw;
    }
}

void IoProjectNativeFileSystem::deleteIfExists(const QString& path) {
    const QString native = nativePath(path);
    if (DeleteFileW(wide(native))) return;
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return;
    throw NativeFileSystemError(QStringLiteral("Could not delete file"), path,
                                qt_error_string(static_cast<int>(code)));
}

#else

QString IoProjectNativeFileSystem::resolveLinks(const QString& path) {
    QString current = path;
    for (int hops = 0; hops < maxLinkHops; ++hops) {
        const QByteArray native = nativePath(current);
        struct stat status {};
        // Nothing there, or nothing that can be looked at: the write itself
        // reports what is wrong with the path.
        if (::lstat(native.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlink(native.constData(), target.data(), static_cast<size_t>(target.size()));
        if (size < 0) failWithErrno(QStringLiteral("Could not read link"), current);
        if (size >= target.size()) throw NativeFileSystemError(QStringLiteral("Could not read link"), current,
                                                             qt_error_string(ENAMETOOLONG));
        target.truncate(size);
        const QString decoded = QFile::decodeName(target);
        if (decoded.startsWith(u'/')) {
            current = decoded;
        } else {
            // Relative to the folder that holds the link, not to the working
            // folder; the folder part is kept as written.
            const qsizetype separator = current.lastIndexOf(u'/');
            current = current.left(separator + 1) + decoded;
        }
    }
    throw NativeFileSystemError(QStringLiteral("Too many symbolic links"), path, qt_error_string(ELOOP));
}

bool IoProjectNativeFileSystem::isWritable(const QString& path) {
    const QByteArray native = nativePath(path);
    struct stat status {};
    // The superuser may write anything; a file without any write permission
    // is still meant to stay as it is.
    if (::stat(native.constData(), &status) == 0 && (status.st_mode & 0222) == 0) return false;
    return ::access(native.constData(), W_OK) == 0;
}

bool IoProjectNativeFileSystem::fileNameFits(const QString& path) {
    const QFileInfo info(path);
    long limit = ::pathconf(nativePath(info.absolutePath()).constData(), _PC_NAME_MAX);
    if (limit <= 0) limit = NAME_MAX;
    return nativePath(info.fileName()).size() <= limit;
}

void IoProjectNativeFileSystem::rename(const QString& from, const QString& to) {
    // rename(2) replaces an existing target atomically.
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        failWithErrno(QStringLiteral("Could not move file"), from);
}

// File systems that cannot sync a folder say so with EINVAL; their entries
// are durable anyway.
void IoProjectNativeFileSystem::flushFolder(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    FileDescriptor directory(::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened (one that may be written but not
    // listed, one gone meanwhile, no descriptor left) cannot be flushed
    // either: the entry is not known to be durable, and the caller learns
    // so as of a failed flush.
    if (directory.get() < 0) failWithErrno(QStringLiteral("Could not flush folder"), folder);
    if (syncDescriptor(directory.get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        failWithErrno(QStringLiteral("Could not flush folder"), folder);
}

void IoProjectNativeFileSystem::writeAndFlush(const QString& path, const QByteArray& bytes,
                                              const QString& permissionsOf) {
    struct stat model {};
    if (!permissionsOf.isEmpty() && ::stat(nativePath(permissionsOf).constData(), &model) != 0)
        failWithErrno(QStringLiteral("Could not read file permissions"), permissionsOf);
    // A file that takes over another's permissions starts private, so that
    // its content is never readable by more users than the other's.
    const mode_t creationMode = permissionsOf.isEmpty() ? 0666 : 0600;
    FileDescriptor file(
        ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, creationMode));
    if (file.get() < 0) failWithErrno(QStringLiteral("Could not create file"), path);
    if (!permissionsOf.isEmpty()) {
        // The group first: changing it may clear permission bits. Only a
        // member of the group (or the superuser) may set it; anyone else
        // keeps their own group.
        if (::fchown(file.get(), static_cast<uid_t>(-1), model.st_gid) != 0) {
            // Not a member of that group: the file keeps the user's own.
        }
        if (::fchmod(file.get(), model.st_mode & 0777) != 0)
            failWithErrno(QStringLiteral("Could not set file permissions"), path);
    }
    writeAll(file.get(), bytes.constData(), bytes.size(), path);
    if (syncDescriptor(file.get()) != 0) failWithErrno(QStringLiteral("Could not flush file"), path);
    if (!file.close()) failWithErrno(QStringLiteral("Could not close file"), path);
}

void IoProjectNativeFileSystem::linkOrCopy(const QString& from, const QString& to) {
    if (::link(nativePath(from).constData(), nativePath(to).constData()) == 0) return;
    if (errno == EEXIST) failWithErrno(QStringLiteral("Could not link file"), to);
    // File systems without hard links (FAT, many network shares) get a copy.
    copyAndFlush(from, to);
}

void IoProjectNativeFileSystem::deleteIfExists(const QString& path) {
    if (::unlink(nativePath(path).constData()) == 0 || errno == ENOENT) return;
    failWithErrno(QStringLiteral("Could not delete file"), path);
}

#endif

QString projectFileTimeToken(qint64 microsecondsSinceEpoch) {
    static constexpr char16_t digits[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
    const bool negative = microsecondsSinceEpoch < 0;
    // Unsigned arithmetic keeps the most negative value representable.
    quint64 rest = negative ? 0 - static_cast<quint64>(microsecondsSinceEpoch)
                            : static_cast<quint64>(microsecondsSinceEpoch);
    QString reversed;
    do {
        reversed += QChar(digits[rest % 36]);
        rest /= 36;
    } while (rest != 0);
    if (negative) reversed += u'-';
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

QString currentProjectFileTimeToken() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return projectFileTimeToken(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

SafeProjectFileWriter::SafeProjectFileWriter(std::shared_ptr<ProjectNativeFileSystem> fileSystem,
                                             TokenFactory tokenFactory)
    : fileSystem_(std::move(fileSystem)),
      tokenFactory_(std::move(tokenFactory)),
      keptBackups_(std::make_shared<KeptBackups>()) {}

namespace {

// Where the file name of a path begins: after its last separator, which on
// Windows may also be a backslash.
qsizetype fileNameStart(const QString& path) {
    return QDir::fromNativeSeparators(path).lastIndexOf(u'/') + 1;
}

// target + "." + token + suffix when the folder accepts a name that long;
// otherwise the same with the target's file name cut short (by whole
// characters) until it fits, so that every target the folder can hold can
// also be saved. The token keeps the shortened names apart.
QString sideFilePath(ProjectNativeFileSystem& files, const QString& target, const QString& token,
                     QStringView suffix) {
    const QString ending = u'.' + token + suffix.toString();
    const QString full = target + ending;
    if (files.fileNameFits(full)) return full;
    const qsizetype nameStart = fileNameStart(target);
    for (qsizetype end = target.size() - 1; end >= nameStart; --end) {
        if (end > nameStart && target[end].isLowSurrogate() && target[end - 1].isHighSurrogate()) continue;
        const QString candidate = target.left(end) + ending;
        if (files.fileNameFits(candidate)) return candidate;
    }
    // Not even the token fits: the system names the problem.
    return full;
}

// Logs the error being handled. A failed clean-up must not hide the failure
// that made it necessary, or turn a finished save into a failed one.
void logCleanUpFailure() {
    try {
        throw;
    } catch (const std::exception& error) {
        qWarning("Project file clean-up failed: %s", error.what());
    } catch (...) {
        qWarning("Project file clean-up failed");
    }
}

template <typename Step>
void cleanUp(Step&& step) {
    try {
        step();
    } catch (...) {
        logCleanUpFailure();
    }
}

}  // namespace

void SafeProjectFileWriter::write(const QString& path, const QByteArray& bytes) const {
    ProjectNativeFileSystem& files = *fileSystem_;
    // Resolved once: the link stays, and every file of this save lies beside
    // the file it names.
    const QString target = files.resolveLinks(path);
    const QString token = tokenFactory_();
    const bool targetExists = files.exists(target);
    if (targetExists && !files.isWritable(target))
        throw NativeFileSystemError(QStringLiteral("File is read-only"), target);
    const QString temporaryPath = sideFilePath(files, target, token, u".tmp");
    const QString backupPath = sideFilePath(files, target, token, u".bak");
    bool backupMade = false;
    // Set while the backup may be the only copy of the previous file; such a
    // backup is never deleted.
    bool backupIsOnlyCopy = false;

    try {
        files.writeAndFlush(temporaryPath, bytes, targetExists ? target : QString());
        if (targetExists) {
            files.linkOrCopy(target, backupPath);
            backupMade = true;
        }
        try {
            files.rename(temporaryPath, target);
        } catch (...) {
            const std::exception_ptr replaceFailure = std::current_exception();
            // A replace that fails half-way on some platforms has already
            // taken the target's name away; the backup then brings it back.
            if (backupMade) {
                backupIsOnlyCopy = true;
                try {
                    if (!files.exists(target)) files.rename(backupPath, target);
                    backupIsOnlyCopy = false;
                } catch (...) {
                    // The replace's failure is the one reported; the backup
                    // stays.
                    logCleanUpFailure();
                }
            }
            std::rethrow_exception(replaceFailure);
        }
    } catch (...) {
        cleanUp([&] { files.deleteIfExists(temporaryPath); });
        if (!backupIsOnlyCopy) cleanUp([&] { files.deleteIfExists(backupPath); });
        throw;
    }

    // The new content is under the target's name. Until that is durable, a
    // crash may still bring back the previous entry, so the backup stays
    // when the flush fails, and the caller learns that the name already
    // holds the new content.
    try {
        files.flushFolder(target);
    } catch (const NativeFileSystemError& error) {
        if (backupMade) keepBackup(target, backupPath);
        throw ProjectFileNotDurableError(error, path, backupMade ? backupPath : QString());
    }

    // Left-over files beside a durable save are harmless; the save stands.
    cleanUp([&] { files.deleteIfExists(temporaryPath); });
    // The new content is durable, so no crash can bring back an entry older
    // than it: backups kept after earlier failed flushes are stale now.
    removeKeptBackups(target);
    // A backup whose removal fails is tried again by the next durable save.
    if (backupMade) {
        try {
            files.deleteIfExists(backupPath);
        } catch (...) {
            logCleanUpFailure();
            keepBackup(target, backupPath);
        }
    }
}

void SafeProjectFileWriter::keepBackup(const QString& target, const QString& backupPath) const {
    const std::lock_guard lock(keptBackups_->mutex);
    keptBackups_->byTarget[target].append(backupPath);
}

void SafeProjectFileWriter::removeKeptBackups(const QString& target) const {
    const std::lock_guard lock(keptBackups_->mutex);
    const auto found = keptBackups_->byTarget.find(target);
    if (found == keptBackups_->byTarget.end()) return;
    QStringList left;
    for (const QString& backup : std::as_const(found->second)) {
        try {
            fileSystem_->deleteIfExists(backup);
        } catch (...) {
            logCleanUpFailure();
            left.append(backup);
        }
    }
    if (left.isEmpty())
        keptBackups_->byTarget.erase(found);
    else
        found->second = std::move(left);
}

}  // namespace veltrion
