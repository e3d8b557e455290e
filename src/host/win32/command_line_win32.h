#pragma once

#include <string>
#include <vector>

namespace veltrion::host::win32 {

// The process's command line split as Windows splits it, without the
// first entry (the program path), each entry in UTF-8 (an entry that is
// not valid UTF-16 becomes an empty text). Empty when it cannot be split.
std::vector<std::string> commandLineArguments();

}  // namespace veltrion::host::win32
