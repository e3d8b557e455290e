/*
 * Checks both directions between millimetres and the text a user sees or types. Formatting rounds
 * to the decimals of the display system, falls back to finer forms when a small value would
 * vanish, and then trims zeros. Parsing takes plain decimals only and answers in millimetres, with
 * nullopt for anything else. Doubles are compared exactly, so a change in the arithmetic shows
 * even in the last digit.
 */
#include "utils/length_display_formatter.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

TEST(LengthDisplayFormatter, FormatsLengthNumbers) {
    struct Case {
        LengthDisplaySystem system;
        double mm;
        const char* expected;
    };
    const auto metric = LengthDisplaySystem::metric;
    const auto imperial = LengthDisplaySystem::imperial;
    // Each small value shows where a fallback starts. In inches 10 mm is 0.3937 and fits two
    // decimals as 0.39; 0.1 mm would read 0.00, so six decimals give 0.003937; 0.000001 mm would
    // be zero even there and takes the exponent form. Negative zero loses its sign.
    const std::vector<Case> cases{
        {metric, 0, "0"},
        {metric, -0.0, "0"},
        {metric, 12.5, "12.5"},
        {metric, 1000, "1000"},
        {metric, -3.25, "-3.25"},
        {metric, 1e-7, "1e-7"},
        {metric, 1.5e-7, "1.5e-7"},
        {metric, -1.5e-7, "-1.5e-7"},
        {metric, 0.0000005, "5e-7"},  // the exact double lies just below the tie
        {metric, 0.1234567, "0.123457"},
        {metric, 1e21, "1e+21"},
        {metric, 2.5e30, "2.5e+30"},
        {imperial, 25.4, "1"},
        {imperial, 10, "0.39"},
        {imperial, 0.1, "0.003937"},
        {imperial, -0.1, "-0.003937"},
        {imperial, 0.000001, "3.937008e-8"},
        {imperial, 50.8, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << enumName(c.system).toStdString() << " " << c.mm);
        EXPECT_EQ(formatLengthNumber(c.system, c.mm), QString::fromLatin1(c.expected));
    }
    for (double bad : {nan, inf, -inf}) {
        EXPECT_EQ(formatLengthNumber(metric, bad), std::nullopt);
        EXPECT_EQ(formatLengthDisplay(imperial, bad), QStringLiteral("Length unavailable"));
    }
}

TEST(LengthDisplayFormatter, FormatsLengthsWithUnit) {
    EXPECT_EQ(formatLengthDisplay(LengthDisplaySystem::imperial, 50.8), QStringLiteral("2 in"));
    EXPECT_EQ(formatLengthDisplay(LengthDisplaySystem::metric, 1000), QStringLiteral("1000 mm"));
}

TEST(LengthDisplayFormatter, FormatFiniteNumberFallsBackToMoreDecimalsThenExponent) {
    EXPECT_EQ(formatFiniteNumber(2, 0.004), QStringLiteral("0.004"));
    EXPECT_EQ(formatFiniteNumber(2, -0.001), QStringLiteral("-0.001"));
    EXPECT_EQ(formatFiniteNumber(6, 0.0000004), QStringLiteral("4e-7"));
    // 0.125 is stored exactly, so this is a true tie and goes away from zero.
    EXPECT_EQ(formatFiniteNumber(2, 0.125), QStringLiteral("0.13"));
    EXPECT_EQ(formatFiniteNumber(2, 2.675), QStringLiteral("2.67"));  // 2.675 is stored below the tie
}

TEST(LengthDisplayFormatter, TrimsZeros) {
    EXPECT_EQ(trimDecimalZeros(u"12.500"), QStringLiteral("12.5"));
    EXPECT_EQ(trimDecimalZeros(u"10.00"), QStringLiteral("10"));
    EXPECT_EQ(trimDecimalZeros(u"1000"), QStringLiteral("1000"));
    // Trimming works on the text alone and leaves the sign of a zero standing.
    EXPECT_EQ(trimDecimalZeros(u"-0.00"), QStringLiteral("-0"));
    EXPECT_EQ(trimScientificZeros(u"1.500000e-7"), QStringLiteral("1.5e-7"));
    // Zeros go from the mantissa only; the exponent's own zero must stay, or 2e+20 would become
    // 2e+2.
    EXPECT_EQ(trimScientificZeros(u"2.000000e+20"), QStringLiteral("2e+20"));
    EXPECT_EQ(trimScientificZeros(u"3.10"), QStringLiteral("3.1"));
}

TEST(LengthDisplayFormatter, ParsesPlainDecimalInput) {
    const auto metric = LengthDisplaySystem::metric;
    const auto imperial = LengthDisplaySystem::imperial;
    EXPECT_EQ(parseLengthInputToMillimetres(u" 12,5 ", metric), 12.5);
    EXPECT_EQ(parseLengthInputToMillimetres(u"\u00A012.5\t", metric), 12.5);
    // 1.5 * 25.4 in doubles falls just short of 38.1, and the result is not rounded afterwards.
    EXPECT_EQ(parseLengthInputToMillimetres(u"1.5", imperial), 38.099999999999994);
    EXPECT_EQ(parseLengthInputToMillimetres(u"+3", metric), 3);
    EXPECT_EQ(parseLengthInputToMillimetres(u"-2", metric), -2);
    EXPECT_EQ(parseLengthInputToMillimetres(u"0", imperial), 0);
    // Stricter than parseDouble, which takes "1.", ".5", "1e3", "Infinity" and "NaN". The escaped
    // characters are Arabic-Indic digits: being a Unicode digit is not enough.
    for (const char16_t* text : {u"1.", u".5", u"1e3", u"1,5,0", u"", u"  ", u"12 mm", u"+-1", u"1.5.0",
                                 u"Infinity", u"NaN", u"\u0661\u0662", u"0x10"}) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_EQ(parseLengthInputToMillimetres(text, metric), std::nullopt);
    }
    const QString huge = QStringLiteral("1") + QString(400, u'0');
    EXPECT_EQ(parseLengthInputToMillimetres(huge, metric), std::nullopt);
    // Finite as typed but beyond the double range once converted to millimetres.
    const QString nearLimit = QStringLiteral("1") + QString(307, u'0');
    // 1e307 fits a double, but 1e307 * 25.4 is 2.54e308, above the limit of about 1.8e308.
    EXPECT_TRUE(parseLengthInputToMillimetres(nearLimit, metric).has_value());
    EXPECT_EQ(parseLengthInputToMillimetres(nearLimit, imperial), std::nullopt);
}

}  // namespace
}  // namespace veltrion
