#include "preferences/native_preference_files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace veltrion::native_preference_files {

namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int syncDescriptor(int fd) {
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result;
}

// Makes a new directory entry survive a crash. File systems that cannot
// sync a folder say so with EINVAL; their entries are durable anyway.
SystemErrorCode syncFolderOf(const std::string& path) {
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return 0;
    SystemErrorCode code = 0;
    if (syncDescriptor(folder) != 0 && errno != EINVAL && errno != ENOTSUP) code = errno;
    ::close(folder);
    return code;
}

}  // namespace

SystemErrorCode moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        // File systems without the flag still refuse to link over an
        // existing name, so link and unlink moves without replacing.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
        if (::link(from.c_str(), to.c_str()) != 0) return errno;
        if (::unlink(from.c_str()) != 0) {
            const SystemErrorCode code = errno;
            // The file must keep exactly one of its names.
            ::unlink(to.c_str());
            return code;
        }
    }
    return syncFolderOf(to);
}

LockFile::~LockFile() {
    if (isOpen()) ::close(static_cast<int>(handle_));
}

SystemErrorCode LockFile::open(const std::string& path) {
    if (isOpen()) close();
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    handle_ = fd;
    return 0;
}

SystemErrorCode LockFile::tryLockExclusive() {
    if (!isOpen()) return EBADF;
    int result;
    do {
        result = ::flock(static_cast<int>(handle_), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

SystemErrorCode LockFile::unlock() {
    if (!isOpen()) return EBADF;
    return ::flock(static_cast<int>(handle_), LOCK_UN) == 0 ? 0 : errno;
}

SystemErrorCode LockFile::close() {
    if (!isOpen()) return EBADF;
    const int fd = static_cast<int>(handle_);
    handle_ = invalidHandle;
    return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace veltrion::native_preference_files
