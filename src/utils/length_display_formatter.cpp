/*
 * Turns millimetre lengths into display text and typed text back into millimetres, for metric or
 * imperial display. On the way out a length is converted to the shown unit first and then goes
 * through formatFiniteNumber, which moves on to finer notations until the text no longer reads as
 * zero. On the way in, a strict check of the typed form runs before parseDouble, which would
 * accept more forms than are wanted here. The functions share no state.
 */
#include "utils/length_display_formatter.h"

#include "utils/number_text.h"
#include "utils/text.h"

#include <cmath>

namespace veltrion {
namespace {

constexpr double millimetresPerInch = 25.4;

// Fixed notation switches to exponent notation from 1e21 on; those texts
// are trimmed in their mantissa only, so that "2.5e+30" keeps its exponent.
QString trimNumberText(QStringView text) {
    return text.contains(u'e') ? trimScientificZeros(text) : trimDecimalZeros(text);
}

// Parses the rounded text back, because a small value such as 0.001 turns into "0" at two decimals
// and would look like no length.
bool readsAsNonZero(const QString& text) {
    const std::optional<double> value = parseDouble(text);
    return value && *value != 0;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// "^[+-]?\d+(?:[.,]\d+)?$" with ASCII digits only.
bool isPlainDecimal(QStringView text) {
    // Narrower than parseDouble: ".5", "5.", "1e3" and "Infinity" all fail here. One separator is
    // allowed, so "1,234.5" fails at its second one.
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    const qsizetype integerStart = i;
    while (i < text.size() && isAsciiDigit(text[i])) ++i;
    if (i == integerStart) return false;
    if (i == text.size()) return true;
    if (text[i] != u'.' && text[i] != u',') return false;
    ++i;
    const qsizetype fractionStart = i;
    while (i < text.size() && isAsciiDigit(text[i])) ++i;
    return i > fractionStart && i == text.size();
}

}  // namespace

std::optional<QString> formatLengthNumber(LengthDisplaySystem system, double lengthMm) {
    if (!std::isfinite(lengthMm)) return std::nullopt;
    if (system == LengthDisplaySystem::imperial)
        return formatFiniteNumber(2, lengthMm / millimetresPerInch);
    return formatFiniteNumber(6, lengthMm);
}

QString formatLengthDisplay(LengthDisplaySystem system, double lengthMm) {
    const std::optional<QString> number = formatLengthNumber(system, lengthMm);
    if (!number) return QStringLiteral("Length unavailable");
    return *number + (system == LengthDisplaySystem::imperial ? QStringLiteral(" in") : QStringLiteral(" mm"));
}

std::optional<double> parseLengthInputToMillimetres(QStringView text, LengthDisplaySystem system) {
    QString candidate = trimmed(text);
    if (!isPlainDecimal(candidate)) return std::nullopt;
    const qsizetype comma = candidate.indexOf(u',');
    // The comma is a decimal mark, not a grouping mark: "1,5" reads as 1.5.
    if (comma >= 0) candidate[comma] = u'.';
    const std::optional<double> value = parseDouble(candidate);
    // Plain digits can still exceed the double range, which parseDouble answers with infinity.
    if (!value || std::isinf(*value)) return std::nullopt;
    if (system == LengthDisplaySystem::metric) return *value;
    // A value near the double limit may overflow in the conversion; the
    // caller gets nothing rather than an infinite length.
    const double millimetres = *value * millimetresPerInch;
    if (std::isinf(millimetres)) return std::nullopt;
    return millimetres;
}

QString formatFiniteNumber(int decimals, double value) {
    // Also true for -0.0, so zero shows no sign.
    if (value == 0) return QStringLiteral("0");
    const QString fixed = trimNumberText(toFixed(value, decimals));
    if (readsAsNonZero(fixed)) return fixed;
    // With 2 decimals, 0.001 gives "0" above and "0.001" here; 0.0000001 gives zero both times and
    // ends as "1e-7" below.
    if (decimals < 6) {
        const QString fixed6 = trimNumberText(toFixed(value, 6));
        if (readsAsNonZero(fixed6)) return fixed6;
    }
    return trimScientificZeros(toExponential(value, 6));
}

QString trimDecimalZeros(QStringView text) {
    // Without a point the zeros are part of the number: "100" must not become "1".
    if (!text.contains(u'.')) return text.toString();
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u'0') --end;
    if (end > 0 && text[end - 1] == u'.') --end;
    return text.left(end).toString();
}

QString trimScientificZeros(QStringView text) {
    const qsizetype e = text.indexOf(u'e');
    if (e < 0) return trimDecimalZeros(text);
    return trimDecimalZeros(text.left(e)) + text.mid(e).toString();
}

}  // namespace veltrion
