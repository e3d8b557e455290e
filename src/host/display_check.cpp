/*
 * Decides before the application object exists whether a display is configured, and afterwards
 * turns fatal Qt messages into one line on stderr and exit code 1. The message handler works in
 * two phases, divided by the applicationCreated flag: before it is set, platform messages are held
 * back and the first is kept as the reason for a failed start; after it, messages that are not
 * fatal go on to the previous handler.
 */
#include "host/display_check.h"

#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace veltrion::host {

bool displayIsConfigured(const std::function<QByteArray(const char*)>& environment, int argc,
                         const char* const* argv) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(environment);
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#else
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!environment(name).isEmpty()) return true;
    // Stops one short of the end because the option needs a value: with argc 2, a lone "-platform"
    // at index 1 does not count.
    for (int index = 1; index + 1 < argc; ++index)
        if (std::strcmp(argv[index], "-platform") == 0) return true;
    return false;
#endif
}

QString noDisplayMessage() {
    return QStringLiteral(
        "Veltrion cannot start: no display is available (none of DISPLAY, WAYLAND_DISPLAY and "
        "QT_QPA_PLATFORM is set).");
}

namespace {

std::atomic<bool> applicationCreated{false};
QtMessageHandler previousHandler = nullptr;
// The first warning of the platform layer before the application existed:
// it says why the display could not be opened.
char platformReason[512];

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool starting = !applicationCreated.load();
    // Compares the first six characters only, so subcategories such as "qt.qpa.xcb" match too.
    const bool platformMessage = context.category && std::strncmp(context.category, "qt.qpa", 6) == 0;
    if (type != QtFatalMsg) {
        if (starting && platformMessage) {
            // The first one names the cause; later ones only follow from it.
            if (platformReason[0] == '\0')
                std::snprintf(platformReason, sizeof platformReason, "%s", message.toLocal8Bit().constData());
            return;
        }
        if (previousHandler) {
            previousHandler(type, context, message);
        } else {
            std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
        }
        return;
    }
    QByteArray line;
    if (starting) {
        line = "Veltrion cannot start: the display could not be opened";
        if (platformReason[0] != '\0') line += QByteArray(" (") + platformReason + ')';
        line += '.';
    } else {
        // Only the first line of the message is used, which keeps the output to one line.
        line = "Veltrion stopped after a fatal error: " + message.section(u'\n', 0, 0).toLocal8Bit();
    }
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    // Ends the process without running destructors or exit handlers. It need not flush stdio
    // buffers either, hence the explicit flush before it.
    std::_Exit(1);
}

}  // namespace

// The handler replaced here is kept, since handleMessage passes ordinary messages on to it.
void installFatalMessageHandler() { previousHandler = qInstallMessageHandler(handleMessage); }

void markApplicationCreated() { applicationCreated.store(true); }

}  // namespace veltrion::host
