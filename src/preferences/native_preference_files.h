#pragma once

// The few file operations of the preferences start-up that the portable
// file layer lacks: a move that never replaces an existing file and an
// exclusive lock file. Free of Qt, so that the Windows form can be checked
// with the cross compiler on any machine.

#include <cstdint>
#include <string>

namespace veltrion::native_preference_files {

// An operating-system error code (errno, or GetLastError on Windows); 0 is
// success.
using SystemErrorCode = long;

// Paths are in the system's file-name encoding: UTF-8 on Windows (widened
// before each call), the local encoding elsewhere.

// Renames from to to and fails when to exists. On Windows the move is on
// the device when this returns; elsewhere the caller flushes the folder.
SystemErrorCode moveWithoutReplacing(const std::string& from, const std::string& to);

// A lock file opened for appending and locked exclusively without waiting.
// The lock belongs to the open file: it ends when the file is closed, also
// when the process ends without closing it.
class LockFile {
public:
    LockFile() = default;
    ~LockFile();  // closes a file still open, ignoring errors
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Opens the file for appending, creating it when missing.
    SystemErrorCode open(const std::string& path);
    // Takes the exclusive lock without waiting; fails when another process
    // (or another open file of this one) holds it.
    SystemErrorCode tryLockExclusive();
    SystemErrorCode unlock();
    SystemErrorCode close();

    bool isOpen() const { return handle_ != invalidHandle; }

private:
    static constexpr std::intptr_t invalidHandle = -1;
    std::intptr_t handle_ = invalidHandle;
};

}  // namespace veltrion::native_preference_files
