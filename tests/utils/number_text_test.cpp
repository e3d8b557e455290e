/*
 * Pins down the conversions between numbers and text that must come out the same to the last
 * character. The formatting tests cover the shortest text that reads back as the same double, a
 * fixed number of decimals, and the exponent form. The parsing tests cover which texts count as a
 * number at all, with nullopt for the rest. Signed zeros, infinities and NaN have their own
 * expected results throughout.
 */
#include "utils/number_text.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veltrion {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(DoubleToText, ShortestRoundTripForms) {
    // Whole numbers keep a ".0" and negative zero its sign. The plain form holds from 0.000001 up
    // to below 1e21; the values 1e-7 and 1e21 lie just outside and take an exponent.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {15, "15.0"},        {0, "0.0"},
        {-0.0, "-0.0"},      {12.5, "12.5"},
        {-2.25, "-2.25"},    {0.1, "0.1"},
        {1e-6, "0.000001"},  {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},  {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},     {1.25e22, "1.25e+22"},
        {kNaN, "NaN"},       {kInf, "Infinity"},
        {-kInf, "-Infinity"}, {38.099999999999994, "38.099999999999994"},
        {0.30000000000000004, "0.30000000000000004"},
    };
    for (const auto& c : cases) EXPECT_EQ(doubleToText(c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST(ToFixed, RoundsTheExactBinaryValueHalfAwayFromZero) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {2.5, 0, "3"},          {-2.5, 0, "-3"},      {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},   {1.005, 2, "1.00"},   // exact value lies below 1.005
        {0.39370078740157477, 2, "0.39"},             {10.0 / 25.4, 6, "0.393701"},
        {-0.001, 2, "-0.00"},   {-0.0, 2, "-0.00"},   {1e21, 2, "1e+21"},
        {123.456, 0, "123"},    {1e-7, 6, "0.000000"}, {kNaN, 2, "NaN"},
        {-kInf, 3, "-Infinity"}, {1.5, 3, "1.500"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toFixed(c.value, c.decimals), QString::fromUtf8(c.text)) << c.text;
}

TEST(ToExponential, FormatsMantissaAndUnpaddedExponent) {
    EXPECT_EQ(toExponential(1.5e-7, 6), QStringLiteral("1.500000e-7"));
    EXPECT_EQ(toExponential(2e21, 6), QStringLiteral("2.000000e+21"));
    EXPECT_EQ(toExponential(1e-7, 6), QStringLiteral("1.000000e-7"));
    // 0.125 is 1.25e-1, a tie at one decimal, so the mantissa rounds up to 1.3.
    EXPECT_EQ(toExponential(0.125, 1), QStringLiteral("1.3e-1"));
    EXPECT_EQ(toExponential(0, 2), QStringLiteral("0.00e+0"));
}

TEST(ParseDouble, AcceptsStrictDecimalTextsOnly) {
    // A number too large for a double is still a valid text and gives infinity, and one too small
    // gives zero; nullopt is kept for texts of the wrong form.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12.5", 12.5},  {"+3", 3.0},         {"-2", -2.0},        {".5", 0.5},
        {"1.", 1.0},     {"1e3", 1000.0},     {"1E-2", 0.01},      {"-0", -0.0},
        {"1e400", kInf}, {"-1e400", -kInf},   {"1e-400", 0.0},     {"Infinity", kInf},
        {"-Infinity", -kInf},                 {"", std::nullopt},  {" 1", std::nullopt},
        {"1 ", std::nullopt}, {"1,5", std::nullopt}, {"inf", std::nullopt},
        {"0x10", std::nullopt}, {"e5", std::nullopt}, {"1e", std::nullopt},
        {"+-1", std::nullopt}, {".", std::nullopt},  {"12 mm", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = parseDouble(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.has_value(), c.value.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(*parsed, *c.value) << c.text;
            // 0.0 == -0.0 holds, so the comparison above cannot tell whether "-0" kept its sign.
            EXPECT_EQ(std::signbit(*parsed), std::signbit(*c.value)) << c.text;
        }
    }
    // NaN never equals itself, so it cannot stand in the table.
    EXPECT_TRUE(std::isnan(*parseDouble(QStringLiteral("NaN"))));
    EXPECT_FALSE(parseDouble(QString::fromUtf8("１")));  // full-width digit
}

TEST(ParseInteger, AcceptsSignedDecimalDigits) {
    EXPECT_EQ(parseInteger(QStringLiteral("+42")), 42);
    EXPECT_EQ(parseInteger(QStringLiteral("-7")), -7);
    EXPECT_FALSE(parseInteger(QStringLiteral("1.0")));
    EXPECT_FALSE(parseInteger(QStringLiteral("-")));
    // Twenty digits, beyond the 64-bit range: overflow is refused, not wrapped or clamped.
    EXPECT_FALSE(parseInteger(QStringLiteral("99999999999999999999")));
}

}  // namespace
}  // namespace veltrion
