/*
 * Reads the current user's app theme from the registry and passes its inverse to the desktop
 * window manager: a stored 0 gives a dark title bar, any other number a light one.
 */
#include "host/win32/title_bar_theme_win32.h"

#include <dwmapi.h>

namespace veltrion::host::win32 {

void applyTitleBarTheme(HWND window) {
    DWORD lightTheme = 1;
    DWORD size = sizeof lightTheme;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightTheme, &size) != ERROR_SUCCESS)
        return;
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(window, immersiveDarkModeAttribute, &dark, sizeof dark);
}

}  // namespace veltrion::host::win32
