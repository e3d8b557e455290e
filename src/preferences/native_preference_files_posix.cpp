/*
 * Provides the non-replacing move and the exclusive lock file through system calls, handing errno
 * back as the result instead of throwing. One LockFile keeps a single descriptor in handle_ from
 * open to close, and its other operations answer EBADF while no file is open.
 */
#include "preferences/native_preference_files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace veltrion::native_preference_files {

SystemErrorCode moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        // File systems without the flag still refuse to link over an
        // existing name, so link and unlink moves without replacing.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
        if (::link(from.c_str(), to.c_str()) != 0) return errno;
        if (::unlink(from.c_str()) != 0) {
            // The unlink below may overwrite errno, so the code of the first failure is saved
            // before it.
            const SystemErrorCode code = errno;
            // The file must keep exactly one of its names.
            ::unlink(to.c_str());
            return code;
        }
    }
    return 0;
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
    // The handle is forgotten before the result is known: Linux releases the descriptor even when
    // close reports an error, and closing the number again could hit a file opened since.
    handle_ = invalidHandle;
    return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace veltrion::native_preference_files
