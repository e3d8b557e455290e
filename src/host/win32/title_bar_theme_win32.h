#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace veltrion::host::win32 {

// The attribute that asks for a dark title bar (DWMWA_USE_IMMERSIVE_DARK_MODE).
constexpr DWORD immersiveDarkModeAttribute = 20;

// Reads whether apps use the light theme and sets the window's title bar
// dark exactly when they do not. A value that cannot be read changes
// nothing.
void applyTitleBarTheme(HWND window);

}  // namespace veltrion::host::win32
