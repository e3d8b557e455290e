/*
 * Turns termination signals into an ordinary window close through a pipe: the handler writes one
 * byte, and a notifier in the event loop reads it and closes the window.
 */
#include "host/close_request_signals.h"

#include <QWidget>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace veltrion::host {

#ifdef Q_OS_UNIX

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // Nothing else is safe in a signal handler; a full pipe already holds
    // a request.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

void closeWindowOnTerminationRequests(QWidget& window) {
    // A descriptor of zero or more means an earlier call has already set this up.
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char bytes[16];
        // Emptied completely, so signals in quick succession share one close and old bytes do not
        // wake the notifier again.
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        window.close();
    });
    // Installed last, when the pipe that the handler writes to exists.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signalNumber, &action, nullptr);
}

#else

void closeWindowOnTerminationRequests(QWidget&) {}

#endif

}  // namespace veltrion::host
