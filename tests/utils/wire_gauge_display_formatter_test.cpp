/*
 * Fixes the exact texts shown and exported for a wire size. An area is first turned into a short
 * number; the display text then adds the unit, or names a gauge and marks it with ≈ when it was
 * derived from the area. The export text builds on the same choice and adds the area to a derived
 * gauge. An unusable area gives one fixed text in both systems.
 */
#include "utils/wire_gauge_display_formatter.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

const auto metric = WireGaugeDisplaySystem::metric;
const auto awg = WireGaugeDisplaySystem::awg;

TEST(WireGaugeDisplayFormatter, MetricCrossSectionText) {
    EXPECT_EQ(formatMetricCrossSection(10), QStringLiteral("10"));
    EXPECT_EQ(formatMetricCrossSection(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(formatMetricCrossSection(0.0823), QStringLiteral("0.0823"));
    EXPECT_EQ(formatMetricCrossSection(2.5), QStringLiteral("2.5"));
    // The expected texts fit two decimals here and four for areas below 1, with trailing zeros
    // dropped: 0.82304748 rounds to 0.8230 and shows as 0.823, and 0.00001 rounds away to 0.
    EXPECT_EQ(formatMetricCrossSection(12.345), QStringLiteral("12.35"));
    EXPECT_EQ(formatMetricCrossSection(0.82304748), QStringLiteral("0.823"));
    EXPECT_EQ(formatMetricCrossSection(0.00001), QStringLiteral("0"));
    // A huge value goes to exponent form instead of a long row of digits.
    EXPECT_EQ(formatMetricCrossSection(2.5e30), QStringLiteral("2.5e+30"));
}

TEST(WireGaugeDisplayFormatter, DisplayTexts) {
    EXPECT_EQ(formatWireGaugeDisplay(metric, 0.5, 18, false), QStringLiteral("0.5 mm²"));
    EXPECT_EQ(formatWireGaugeDisplay(metric, 16, 18, false), QStringLiteral("16 mm²"));
    EXPECT_EQ(formatWireGaugeDisplay(metric, 0.3255, 22, true), QStringLiteral("0.3255 mm²"));
    // The flag says the size was given as a gauge, so the gauge is shown as it stands, without ≈.
    EXPECT_EQ(formatWireGaugeDisplay(awg, 0.3255, 22, true), QStringLiteral("AWG 22"));
    EXPECT_EQ(formatWireGaugeDisplay(awg, 1.5, 18, false), QStringLiteral("≈ AWG 16"));
    // Gauge 45 is out of range, and the next case has none. Both fall back on the area, whose
    // equivalent is 21, and the ≈ returns because that number is derived.
    EXPECT_EQ(formatWireGaugeDisplay(awg, 0.5, 45, true), QStringLiteral("≈ AWG 21"));
    EXPECT_EQ(formatWireGaugeDisplay(awg, 0.5, std::nullopt, true), QStringLiteral("≈ AWG 21"));
    // A valid gauge does not rescue an unusable area: the flagged call below passes gauge 18 and
    // still gets the fixed text.
    for (std::optional<double> area : {std::optional<double>(), std::optional<double>(0.0),
                                       std::optional<double>(-1.0),
                                       std::optional<double>(std::numeric_limits<double>::infinity()),
                                       std::optional<double>(std::numeric_limits<double>::quiet_NaN())}) {
        EXPECT_EQ(formatWireGaugeDisplay(metric, area, 18, false), QStringLiteral("Size unavailable"));
        EXPECT_EQ(formatWireGaugeDisplay(awg, area, 18, true), QStringLiteral("Size unavailable"));
        EXPECT_EQ(formatWireGaugeExportDisplay(awg, area, 18, false), QStringLiteral("Size unavailable"));
    }
}

TEST(WireGaugeDisplayFormatter, ExportTexts) {
    // A derived gauge loses precision, so the export keeps the area beside it. The 19 differs from
    // the formula, which would round about 18.4 to 18.
    EXPECT_EQ(formatWireGaugeExportDisplay(awg, 0.75, 18, false), QStringLiteral("≈ AWG 19 (0.75 mm²)"));
    // A gauge given as such is exact and needs no area beside it.
    EXPECT_EQ(formatWireGaugeExportDisplay(awg, 0.3255, 22, true), QStringLiteral("AWG 22"));
    EXPECT_EQ(formatWireGaugeExportDisplay(metric, 0.75, 18, false), QStringLiteral("0.75 mm²"));
    EXPECT_EQ(formatWireGaugeExportDisplay(metric, 0.3255, 22, true), QStringLiteral("0.3255 mm²"));
}

}  // namespace
}  // namespace veltrion
