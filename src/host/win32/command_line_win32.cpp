/*
 * Takes the wide command line from Windows, lets the shell split it and converts each entry after
 * the program path to UTF-8. An entry that fails to convert keeps its place as an empty string, so
 * later arguments do not shift.
 */
#include "host/win32/command_line_win32.h"

#include "host/utf8_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string_view>

namespace veltrion::host::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

std::vector<std::string> commandLineArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* entries = CommandLineToArgvW(GetCommandLineW(), &count);
    if (entries == nullptr) return arguments;
    for (int index = 1; index < count; ++index) {
        const std::u16string_view entry(reinterpret_cast<const char16_t*>(entries[index]),
                                        std::wcslen(entries[index]));
        arguments.push_back(utf8FromUtf16(entry));
    }
    // The pointers and their strings share one block, so a single call frees them after the last
    // conversion.
    LocalFree(entries);
    return arguments;
}

}  // namespace veltrion::host::win32
