#pragma once

namespace veltrion::host::win32 {

// Attaches to the console of the parent process; when there is none and a
// debugger is attached, opens a console of its own (createConsole).
void attachOrCreateConsole();

// Opens a new console and points standard output and error at it; does
// nothing when no console can be opened.
void createConsole();

}  // namespace veltrion::host::win32
