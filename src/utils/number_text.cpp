/*
 * Converts doubles to text and text to numbers without depending on the user's locale. Writing
 * goes through std::to_chars, and the results are then rearranged into this program's own
 * notation. Fixed and exponent output first look for values exactly halfway between two texts and
 * nudge those by one double, so that ties round away from zero. Reading checks the characters
 * itself before it calls std::from_chars, and reports a text it does not accept as an empty
 * optional.
 */
#include "utils/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

namespace veltrion {
namespace {

// True when value * 10^decimalShift lies exactly halfway between two
// integers. The double is M * 2^E with M odd after removing trailing zero
// bits; 2 * value * 10^s = M * 5^s * 2^(E + 1 + s) is an odd integer exactly
// when the power of two vanishes (and, for negative s, 5^-s divides M).
bool isExactTie(double value, int decimalShift) {
    // Zero has no set bit to shift down to, and the steps below need a finite value.
    if (value == 0 || !std::isfinite(value)) return false;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    // frexp gives a fraction from 0.5 up to 1, and a double has at most 53 significant bits, so
    // this product is a whole number and nothing is lost.
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int binaryExponent = exponent - 53;
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    binaryExponent += zeros;
    if (decimalShift < 0) {
        const int fives = -decimalShift;
        // The mantissa is below 2^53, which is less than 5^23, so no higher power can divide it.
        // The limit also keeps the power within 64 bits.
        if (fives > 22) return false;
        std::uint64_t power = 1;
        for (int i = 0; i < fives; ++i) power *= 5;
        if (mantissa % power != 0) return false;
    }
    // For 0.125 at two decimals, M is 1 and E is -3: -3 + 1 + 2 = 0, a tie (12.5). For 25 at shift
    // -1, M is 25 and E is 0: 5 divides 25 and 0 + 1 - 1 = 0, a tie too (2.5).
    return binaryExponent + 1 + decimalShift == 0;
}

// The neighbouring double lies just past the halfway point, so rounding to nearest then goes away
// from zero.
double awayFromZero(double value) {
    return std::nextafter(value, std::copysign(std::numeric_limits<double>::infinity(), value));
}

QString nonFiniteText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
}

std::string fixedChars(double value, int decimals) {
    // toFixed passes magnitudes below 1e21 only, so with up to 20 decimals the text needs 43
    // characters at most.
    std::array<char, 400> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

// Scientific text split into its mantissa and decimal exponent.
struct Scientific {
    std::string mantissa;
    int exponent = 0;
};

// Without a precision, to_chars picks the fewest digits that read back to the same double. The
// value must be finite, as the text of an infinity has no exponent to split at.
Scientific scientificChars(double value, std::optional<int> precision) {
    std::array<char, 64> buffer{};
    auto result = precision
                      ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific, *precision)
                      : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
    const std::string text(buffer.data(), result.ptr);
    const auto e = text.find('e');
    // atoi takes the sign and drops the padding zero: "e-07" gives -7.
    return {text.substr(0, e), std::atoi(text.c_str() + e + 1)};
}

QString exponentSuffix(int exponent) {
    return (exponent < 0 ? QStringLiteral("e-") : QStringLiteral("e+")) +
           QString::number(std::abs(exponent));
}

}  // namespace

QString doubleToText(double value) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    const Scientific shortest = scientificChars(value, std::nullopt);
    const bool negative = shortest.mantissa.front() == '-';
    std::string digits;
    for (char c : shortest.mantissa)
        if (c >= '0' && c <= '9') digits.push_back(c);
    // The value is 0.DIGITS times 10^n, with k digits: 1500 has digits "15", k = 2 and n = 4.
    const int k = static_cast<int>(digits.size());
    const int n = shortest.exponent + 1;  // position of the decimal point

    std::string text;
    // 1500 gets n - k = 2 zeros and ".0", giving "1500.0"; 12.5 (n = 2) is split after two digits;
    // 0.00015 (n = -3) gets three zeros after "0.". 1e-7 (n = -6) and 1e21 (n = 22) fall outside
    // these ranges and take exponent form.
    if (k <= n && n <= 21) {
        text = digits + std::string(n - k, '0') + ".0";
    } else if (0 < n && n <= 21) {
        text = digits.substr(0, n) + '.' + digits.substr(n);
    } else if (-6 < n && n <= 0) {
        text = "0." + std::string(-n, '0') + digits;
    } else {
        text = digits.substr(0, 1);
        if (k > 1) text += '.' + digits.substr(1);
        text += exponentSuffix(n - 1).toStdString();
    }
    if (negative) text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString toFixed(double value, int decimals) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e21) return doubleToText(value);
    // to_chars settles a tie towards the even digit: 2.5 at no decimals would give "2", while the
    // nudged value gives "3".
    const double rounded = isExactTie(value, decimals) ? awayFromZero(value) : value;
    std::string text = fixedChars(rounded, decimals);
    // A value that rounds to zero keeps its sign.
    if (std::signbit(value) && text.front() != '-') text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString toExponential(double value, int fractionDigits) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    Scientific sci = scientificChars(value, fractionDigits);
    // The exponent comes from text that is already rounded. 25 with no fraction digits reads 2e+1,
    // is found to be a tie and becomes 3e+1. 9.5 has already carried over to 1e+1, so no tie is
    // found and none needs correcting.
    if (isExactTie(value, fractionDigits - sci.exponent))
        sci = scientificChars(awayFromZero(value), fractionDigits);
    return QString::fromLatin1(sci.mantissa.data(), static_cast<qsizetype>(sci.mantissa.size())) +
           exponentSuffix(sci.exponent);
}

std::optional<double> parseDouble(QStringView text) {
    std::string chars;
    chars.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        // Narrowing a wider character could turn it into a digit: U+0131 would become "1".
        if (c.unicode() > 0x7F) return std::nullopt;
        chars.push_back(static_cast<char>(c.unicode()));
    }
    std::size_t pos = 0;
    bool negative = false;
    if (pos < chars.size() && (chars[pos] == '+' || chars[pos] == '-')) {
        negative = chars[pos] == '-';
        ++pos;
    }
    // from_chars accepts no "+", so the sign is taken off here and applied to the result at the
    // end, which also makes "-0" read as -0.0. A second sign fails the digit check below.
    const std::string body = chars.substr(pos);
    if (body == "Infinity")
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    if (body == "NaN") return std::numeric_limits<double>::quiet_NaN();

    // Validate the grammar ourselves: from_chars also takes "inf", "nan"
    // and hexadecimal forms that are not numbers here.
    std::size_t i = 0;
    std::size_t intDigits = 0;
    std::size_t fracDigits = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++intDigits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++fracDigits;
    }
    // Digits on one side of the point are enough; a lone "." or an empty body is not a number.
    if (intDigits + fracDigits == 0) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++expDigits;
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (expDigits == 0) return std::nullopt;
    }
    if (i != body.size()) return std::nullopt;

    double result = 0;
    auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), result,
                                        std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; the C library reports the
        // saturated value (infinity or zero) in the C locale.
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        // The body carries no sign, so "-1e400" gives positive infinity here and is negated on
        // return.
        result = strtod_l(body.c_str(), nullptr, cLocale);
    } else if (error != std::errc() || end != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -result : result;
}

std::optional<qint64> parseInteger(QStringView text) {
    if (text.isEmpty()) return std::nullopt;
    std::string chars;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool sign = i == 0 && (c == '+' || c == '-');
        // Refusing everything but ASCII digits here also keeps the narrowing to char below
        // lossless.
        if (!sign && (c < '0' || c > '9')) return std::nullopt;
        chars.push_back(static_cast<char>(c));
    }
    const char* begin = chars.data();
    // from_chars reads a leading "-" itself but not a "+".
    if (*begin == '+') ++begin;
    if (begin == chars.data() + chars.size() || (*begin == '-' && chars.size() == 1))
        return std::nullopt;
    qint64 value = 0;
    auto [end, error] = std::from_chars(begin, chars.data() + chars.size(), value);
    // Overflow gives nothing, unlike parseDouble, which answers infinity: "9223372036854775807" is
    // accepted, one more is not.
    if (error != std::errc() || end != chars.data() + chars.size()) return std::nullopt;
    return value;
}

}  // namespace veltrion
