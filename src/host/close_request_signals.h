#pragma once

class QWidget;

namespace veltrion::host {

// Termination requests of the session (SIGTERM, SIGINT and SIGHUP on POSIX
// systems) close the window as its close button does, so the program ends
// through its ordinary path. Nothing on Windows, whose session asks the
// window directly.
void closeWindowOnTerminationRequests(QWidget& window);

}  // namespace veltrion::host
