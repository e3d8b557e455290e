#include "host/host_platform.h"

namespace veltrion::host {

namespace {

// Elsewhere the console is the terminal the program was started from, and
// window decorations follow the desktop's theme without our help.
class PortableHostPlatform final : public HostPlatform {
public:
    void prepareConsole() override {}
    void initialiseComponentModel() override {}
    void applyTitleBarTheme(void*) override {}
    bool isThemeChangeMessage(const void*) const override { return false; }

    // The arguments arrive in the local encoding, UTF-8 on any current
    // system.
    std::vector<std::string> commandLineArguments(int argc, const char* const* argv) const override {
        std::vector<std::string> arguments;
        for (int index = 1; index < argc; ++index) arguments.emplace_back(argv[index] ? argv[index] : "");
        return arguments;
    }
};

}  // namespace

std::unique_ptr<HostPlatform> createHostPlatform() { return std::make_unique<PortableHostPlatform>(); }

}  // namespace veltrion::host
