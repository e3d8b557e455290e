// The program's operating-system pieces on Windows.
#include "host/host_platform.h"
#include "host/win32/command_line_win32.h"
#include "host/win32/console_win32.h"
#include "host/win32/title_bar_theme_win32.h"

#include <objbase.h>

namespace veltrion::host {

namespace {

class WindowsHostPlatform final : public HostPlatform {
public:
    ~WindowsHostPlatform() override {
        if (comInitialised_) CoUninitialize();
    }

    void prepareConsole() override { win32::attachOrCreateConsole(); }

    void initialiseComponentModel() override {
        // S_FALSE (already initialised) must be balanced as well.
        comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    }

    void applyTitleBarTheme(void* nativeWindow) override {
        win32::applyTitleBarTheme(static_cast<HWND>(nativeWindow));
    }

    bool isThemeChangeMessage(const void* nativeMessage) const override {
        return static_cast<const MSG*>(nativeMessage)->message == WM_DWMCOLORIZATIONCOLORCHANGED;
    }

    // Windows hands the arguments over in the ANSI code page; the wide
    // command line keeps every letter.
    std::vector<std::string> commandLineArguments(int, const char* const*) const override {
        return win32::commandLineArguments();
    }

private:
    bool comInitialised_ = false;
};

}  // namespace

std::unique_ptr<HostPlatform> createHostPlatform() { return std::make_unique<WindowsHostPlatform>(); }

}  // namespace veltrion::host
