#include "project_io/safe_project_file_writer.h"

#include <QtGlobal>

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

namespace {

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

// Makes a rename or link in the folder survive a crash. File systems that
// cannot sync a folder say so with EINVAL; their entries are durable anyway.
void flushFolderOf(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    FileDescriptor directory(::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that may be written but not listed cannot be opened; the
    // entry is then as durable as the system makes it on its own.
    if (directory.get() < 0) return;
    if (syncDescriptor(directory.get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        failWithErrno(QStringLiteral("Could not flush folder"), folder);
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

void IoProjectNativeFileSystem::rename(const QString& from, const QString& to) {
    const QString nativeFrom = nativePath(from);
    const QString nativeTo = nativePath(to);
    // Replacing in place keeps the target's name bound to a complete file;
    // write-through returns only once the move is on the device.
    if (!MoveFileExW(wide(nativeFrom), wide(nativeTo), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failWithLastError(QStringLiteral("Could not move file"), from);
}

void IoProjectNativeFileSystem::writeAndFlush(const QString& path, const QByteArray& bytes) {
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

void IoProjectNativeFileSystem::rename(const QString& from, const QString& to) {
    // rename(2) replaces an existing target atomically.
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        failWithErrno(QStringLiteral("Could not move file"), from);
    flushFolderOf(to);
}

void IoProjectNativeFileSystem::writeAndFlush(const QString& path, const QByteArray& bytes) {
    FileDescriptor file(::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.get() < 0) failWithErrno(QStringLiteral("Could not create file"), path);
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
    : fileSystem_(std::move(fileSystem)), tokenFactory_(std::move(tokenFactory)) {}

void SafeProjectFileWriter::write(const QString& path, const QByteArray& bytes) const {
    ProjectNativeFileSystem& files = *fileSystem_;
    const QString token = tokenFactory_();
    const QString temporaryPath = path + u'.' + token + QStringLiteral(".tmp");
    const QString backupPath = path + u'.' + token + QStringLiteral(".bak");
    bool backupMade = false;
    // Set while the backup may be the only copy of the previous file; such a
    // backup is never deleted.
    bool backupIsOnlyCopy = false;

    try {
        files.writeAndFlush(temporaryPath, bytes);
        if (files.exists(path)) {
            files.linkOrCopy(path, backupPath);
            backupMade = true;
        }
        try {
            files.rename(temporaryPath, path);
        } catch (...) {
            const std::exception_ptr replaceFailure = std::current_exception();
            // A replace that fails half-way on some platforms has already
            // taken the target's name away; the backup then brings it back.
            if (backupMade) {
                backupIsOnlyCopy = true;
                try {
                    if (!files.exists(path)) files.rename(backupPath, path);
                    backupIsOnlyCopy = false;
                } catch (...) {
                    // Reported as the replace's failure; the backup stays.
                }
            }
            std::rethrow_exception(replaceFailure);
        }
    } catch (...) {
        std::exception_ptr failure = std::current_exception();
        std::exception_ptr cleanUpFailure;
        try {
            files.deleteIfExists(temporaryPath);
        } catch (...) {
            cleanUpFailure = std::current_exception();
        }
        if (!backupIsOnlyCopy) {
            try {
                files.deleteIfExists(backupPath);
            } catch (...) {
                if (!cleanUpFailure) cleanUpFailure = std::current_exception();
            }
        }
        std::rethrow_exception(cleanUpFailure ? cleanUpFailure : failure);
    }

    // The new content is in place and the save has succeeded. Left-over
    // files beside it are harmless, so their removal must not turn the save
    // into a failure (the caller would otherwise forget the new location).
    try {
        files.deleteIfExists(temporaryPath);
    } catch (...) {
    }
    if (backupMade) {
        try {
            files.deleteIfExists(backupPath);
        } catch (...) {
        }
    }
}

}  // namespace veltrion
