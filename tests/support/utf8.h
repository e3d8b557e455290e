#pragma once

#include <QString>

namespace veltrion {

// A text written in the test's source as UTF-8 (umlauts, sharp s).
inline QString u8(const char* text) { return QString::fromUtf8(text); }

}  // namespace veltrion
