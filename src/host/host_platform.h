#pragma once

// What the program needs of its operating system beyond Qt: the console,
// the COM apartment, the title-bar theme and the command line. Free of Qt,
// so that the Windows form can be checked with the cross compiler; each
// platform has one implementation (host_platform_portable.cpp elsewhere,
// win32/host_platform_win32.cpp on Windows).

#include <memory>
#include <string>
#include <vector>

namespace veltrion::host {

class HostPlatform {
public:
    virtual ~HostPlatform() = default;

    // Gives the process a console for its output where the platform does
    // not give it one by itself. Without one the program runs silently.
    virtual void prepareConsole() = 0;

    // Enters the thread's single-threaded COM apartment (Windows); released
    // when the platform object goes.
    virtual void initialiseComponentModel() = 0;

    // Makes the title bar of the native window follow the system's light or
    // dark app theme; a theme that cannot be read leaves it as it is.
    virtual void applyTitleBarTheme(void* nativeWindow) = 0;

    // Whether a native message tells that the system's colours changed, so
    // that the title-bar theme is applied again.
    virtual bool isThemeChangeMessage(const void* nativeMessage) const = 0;

    // The command-line arguments in UTF-8 without the program path; an
    // argument that cannot be converted is an empty text.
    virtual std::vector<std::string> commandLineArguments(int argc, const char* const* argv) const = 0;
};

std::unique_ptr<HostPlatform> createHostPlatform();

}  // namespace veltrion::host
