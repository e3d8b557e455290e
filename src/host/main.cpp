// The program: prepares the process, creates the application object and the
// main window, starts the application library from the "data" folder in
// that window and runs the event loop until the window is closed.

#include "host/app_library.h"
#include "host/close_request_signals.h"
#include "host/display_check.h"
#include "host/engine_window.h"
#include "host/host_platform.h"
#include "utils/heap_thresholds.h"
#include "veltrion_version.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

using namespace veltrion::host;

int main(int argc, char** argv) {
    // Before any thread runs: the application object starts some.
    veltrion::settleHeapThresholds();
    const std::unique_ptr<HostPlatform> platform = createHostPlatform();
    platform->prepareConsole();

    if (!displayIsConfigured([](const char* name) { return qgetenv(name); }, argc, argv)) {
        std::fprintf(stderr, "%s\n", noDisplayMessage().toLocal8Bit().constData());
        return 1;
    }
    installFatalMessageHandler();
    platform->initialiseComponentModel();
    const std::vector<std::string> arguments = platform->commandLineArguments(argc, argv);

    QCoreApplication::setOrganizationName(QStringLiteral(VELTRION_ORGANISATION_NAME));
    QCoreApplication::setApplicationName(QStringLiteral(VELTRION_PRODUCT_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRION_VERSION_TEXT));
    QApplication application(argc, argv);
    markApplicationCreated();
    // The product icon of every window, and the brand mark the header shows.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/veltrion/host/veltrion.png")));

    int exitCode = 0;
    {
        // The library outlives the window, whose end shuts the application
        // down, so that no object of the library remains when it unloads.
        AppLibrary library;
        EngineWindow window(*platform);
        if (const std::optional<QString> failure = library.start(window, arguments)) {
            std::fprintf(stderr, "Veltrion cannot start: %s\n", failure->toLocal8Bit().constData());
            return 1;
        }
        closeWindowOnTerminationRequests(window);
        exitCode = QApplication::exec();
        window.shutDownApplication();
    }
    return exitCode;
}
