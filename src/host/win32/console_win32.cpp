#include "host/win32/console_win32.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace veltrion::host::win32 {

void attachOrCreateConsole() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) createConsole();
}

void createConsole() {
    if (!AllocConsole()) return;
    FILE* stream = nullptr;
    if (freopen_s(&stream, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
    if (freopen_s(&stream, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
    // The C++ streams follow the reopened C streams; Qt writes its messages
    // through stderr and needs nothing more.
    std::ios::sync_with_stdio(true);
}

}  // namespace veltrion::host::win32
