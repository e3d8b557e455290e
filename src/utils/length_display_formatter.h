#pragma once

#include "utils/length_display_preferences.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace veltrion {

// The number text of a length in the chosen system (millimetres with up to
// 6 decimals, inches with up to 2), or nothing when it is not finite.
std::optional<QString> formatLengthNumber(LengthDisplaySystem system, double lengthMm);

// The number text, a blank and "mm" or "in"; "Length unavailable" when the
// length is not finite.
QString formatLengthDisplay(LengthDisplaySystem system, double lengthMm);

// The millimetres of a typed length: an optional sign, digits and an
// optional "." or "," with more digits, surrounded by white space at most.
// Nothing for any other text or one that reads as infinite. Zero and
// negative values are accepted; range rules belong to the callers.
std::optional<double> parseLengthInputToMillimetres(QStringView text, LengthDisplaySystem system);

// A finite value as a short text: "0" for zero, else fixed notation with
// the given decimals, then 6 decimals when that rounds to zero, then
// exponent notation, with trailing zeros removed.
QString formatFiniteNumber(int decimals, double value);

// Removes trailing "0"s and then a trailing "." from a text that has a ".".
QString trimDecimalZeros(QStringView text);

// trimDecimalZeros of the mantissa of an exponent-notation text; the
// exponent part is kept as it is.
QString trimScientificZeros(QStringView text);

}  // namespace veltrion
