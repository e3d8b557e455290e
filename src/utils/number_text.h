#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace veltrion {

// The shortest text that reads back to the same double, in the form users
// and files see everywhere: "15.0" for whole numbers, "0.000001",
// "1e-7", "1.5e-7", "1e+21", "NaN", "Infinity", "-Infinity", "-0.0".
// Plain decimal form is used for decimal exponents from -6 to 20.
QString doubleToText(double value);

// Fixed notation with the given number of decimals (0 to 20). The exact
// binary value is rounded to the nearest text, ties away from zero; a
// negative value keeps its "-" also when its digits round to zero ("-0.00").
// Magnitudes of 1e21 and above, NaN and the infinities give doubleToText.
QString toFixed(double value, int decimals);

// Exponent notation with the given number of fraction digits (0 to 20):
// mantissa, "e", signed exponent without leading zeros ("1.500000e-7",
// "2.000000e+21"). Ties are rounded away from zero.
QString toExponential(double value, int fractionDigits);

// Strict, locale-independent reading of a decimal text: an optional sign
// ("+" or "-"), digits with an optional fraction (".5" and "5." included),
// an optional exponent, or "Infinity" / "NaN" with an optional sign. No
// white space. Magnitudes beyond the double range give infinity, ones below
// it zero. Anything else gives nothing.
std::optional<double> parseDouble(QStringView text);

// Integer texts: an optional sign and decimal digits, nothing else; values
// outside the 64-bit range give nothing.
std::optional<qint64> parseInteger(QStringView text);

}  // namespace veltrion
