// The Windows form of the preferences start-up's own file operations.
#include "preferences/native_preference_files.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace veltrion::native_preference_files {

namespace {

// UTF-8 to the wide text the Windows API takes; empty for invalid UTF-8.
std::wstring widen(const std::string& text) {
    // An empty input length makes MultiByteToWideChar fail, so empty text returns before the call.
    // Callers see the same empty result as for invalid UTF-8.
    if (text.empty()) return {};
    // The first call has no buffer and only returns the number of wide units. The byte length is
    // passed explicitly, so no terminator is counted: the 6 bytes of "é.txt" give 5 units.
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(static_cast<size_t>(size), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                            wide.data(), size) != size)
        return {};
    return wide;
}

HANDLE handleOf(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

SystemErrorCode lastError() { return static_cast<SystemErrorCode>(GetLastError()); }

}  // namespace

SystemErrorCode moveWithoutReplacing(const std::string& from, const std::string& to) {
    const std::wstring wideFrom = widen(from);
    const std::wstring wideTo = widen(to);
    // An empty path and one that is not valid UTF-8 both end here, before the file system is
    // touched.
    if (wideFrom.empty() || wideTo.empty()) return ERROR_INVALID_NAME;
    // Write-through without replace-existing: an existing target fails.
    if (!MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_WRITE_THROUGH)) return lastError();
    return 0;
}

LockFile::~LockFile() {
    if (isOpen()) CloseHandle(handleOf(handle_));
}

// handle_ is set only after CreateFileW succeeds, so a failed open leaves the object closed, even
// if it held another file before.
SystemErrorCode LockFile::open(const std::string& path) {
    if (isOpen()) close();
    const std::wstring widePath = widen(path);
    if (widePath.empty()) return ERROR_INVALID_NAME;
    // OPEN_ALWAYS creates a missing file and keeps the contents of an existing one. Sharing read
    // and write lets other processes open the file too, so contention shows at the lock rather
    // than here.
    const HANDLE file = CreateFileW(widePath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lastError();
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return 0;
}

SystemErrorCode LockFile::tryLockExclusive() {
    if (!isOpen()) return ERROR_INVALID_HANDLE;
    // The zeroed OVERLAPPED sets the start at offset 0, and the two MAXDWORD halves make the
    // longest possible range, so even an empty file can be locked. unlock() must pass the same
    // range, since Windows releases only an exact match.
    OVERLAPPED whole{};
    if (!LockFileEx(handleOf(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &whole))
        return lastError();
    return 0;
}

SystemErrorCode LockFile::unlock() {
    if (!isOpen()) return ERROR_INVALID_HANDLE;
    OVERLAPPED whole{};
    if (!UnlockFileEx(handleOf(handle_), 0, MAXDWORD, MAXDWORD, &whole)) return lastError();
    return 0;
}

SystemErrorCode LockFile::close() {
    if (!isOpen()) return ERROR_INVALID_HANDLE;
    const HANDLE file = handleOf(handle_);
    // Cleared before CloseHandle, so that even after a failed close neither a second close() nor
    // the destructor passes the old handle again.
    handle_ = invalidHandle;
    return CloseHandle(file) ? 0 : lastError();
}

}  // namespace veltrion::native_preference_files
