#pragma once

#include <QString>

#include <functional>

namespace veltrion::host {

// Whether the environment names a display the windowing system can open:
// on X11 and Wayland systems one of DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM (or a "-platform" argument); always on Windows and macOS.
bool displayIsConfigured(const std::function<QByteArray(const char*)>& environment, int argc,
                         const char* const* argv);

// The line shown when there is no display.
QString noDisplayMessage();

// From here on a fatal message ends the program with a one-line message and
// exit code 1 instead of an abort; it names the display when the
// application object does not exist yet.
void installFatalMessageHandler();
// Tells the handler that the application object exists.
void markApplicationCreated();

}  // namespace veltrion::host
