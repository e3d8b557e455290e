/*
 * Checks the way between AWG numbers and areas in mm² in both directions, and the separate lookup
 * that picks a gauge for display. The first two tests cover the choice between a gauge and a
 * stored area, the third the rounding back to a gauge with its limits, and the last shows that the
 * display lookup prefers its table and falls back on the formula.
 */
#include "utils/metric_awg_display_equivalent.h"
#include "utils/wire_gauge_conversion.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

TEST(WireGaugeConversion, EffectiveCrossSectionFromGauge) {
    // With the flag set the area comes from the gauge, and the last argument plays no part. The
    // results are dereferenced directly, so these gauges must lie in 0 to 40.
    EXPECT_NEAR(*effectiveCrossSectionMm2(36, true, 1), 0.0126677, 1e-7);
    EXPECT_NEAR(*effectiveCrossSectionMm2(18, true, 1), 0.823047, 1e-6);
    EXPECT_NEAR(*effectiveCrossSectionMm2(0, true, 1), 53.4751, 1e-4);
    EXPECT_NEAR(*effectiveCrossSectionMm2(40, true, 1), 0.00501036, 1e-8);
    EXPECT_EQ(effectiveCrossSectionMm2(41, true, 1), std::nullopt);
    EXPECT_EQ(effectiveCrossSectionMm2(-1, true, 1), std::nullopt);
}

TEST(WireGaugeConversion, EffectiveCrossSectionFromStoredArea) {
    // With the flag clear the gauge is ignored, even an impossible 45, and the stored area comes
    // back unchanged.
    EXPECT_EQ(effectiveCrossSectionMm2(45, false, 0.75), 0.75);
    EXPECT_EQ(effectiveCrossSectionMm2(18, false, 0), std::nullopt);
    EXPECT_EQ(effectiveCrossSectionMm2(18, false, -1), std::nullopt);
    EXPECT_EQ(effectiveCrossSectionMm2(18, false, std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(effectiveCrossSectionMm2(18, false, std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

TEST(WireGaugeConversion, NearestGaugeOfAnArea) {
    EXPECT_EQ(mm2ToAwg(0.5), 20);
    // 1.0 mm² works out at about gauge 17.2, which rounds to 17.
    EXPECT_EQ(mm2ToAwg(1.0), 17);
    EXPECT_EQ(mm2ToAwg(50), 0);
    // 0.001 mm² would be about gauge 47, so the result is held at 40; huge areas are held at 0 in
    // the same way.
    EXPECT_EQ(mm2ToAwg(0.001), 40);
    // Zero and negative areas have no logarithm and get the fixed answer 36.
    EXPECT_EQ(mm2ToAwg(0), 36);
    EXPECT_EQ(mm2ToAwg(-1), 36);
    EXPECT_EQ(mm2ToAwg(1e300), 0);
    EXPECT_EQ(mm2ToAwg(std::numeric_limits<double>::infinity()), 0);
    // Not a number is no area; it must never reach the integer conversion.
    EXPECT_EQ(mm2ToAwg(std::numeric_limits<double>::quiet_NaN()), 36);
    // The formula and its inverse agree on every gauge.
    for (int awg = 0; awg <= 40; ++awg) EXPECT_EQ(mm2ToAwg(*effectiveCrossSectionMm2(awg, true, 0)), awg);
}

TEST(MetricAwgDisplayEquivalent, TableBeforeFormula) {
    // The formula gives 20 for 0.5 mm², so 21 shows that the table answered.
    EXPECT_EQ(metricAwgDisplayEquivalent(0.5).awg, 21);
    EXPECT_EQ(metricAwgDisplayEquivalent(1.0).awg, 18);
    EXPECT_EQ(metricAwgDisplayEquivalent(50).awg, 1);
    EXPECT_EQ(metricAwgDisplayEquivalent(0.09).awg, 28);
    // A tiny rounding error still hits the table entry, while 0.51 below is too far off and takes
    // the formula.
    EXPECT_EQ(metricAwgDisplayEquivalent(0.5000000001).awg, 21);
    EXPECT_EQ(metricAwgDisplayEquivalent(0.2).awg, 24);
    EXPECT_EQ(metricAwgDisplayEquivalent(0.51).awg, mm2ToAwg(0.51));
    EXPECT_EQ(metricAwgDisplayEquivalent(1.5), MetricAwgDisplayEquivalent{16});
}

}  // namespace
}  // namespace veltrion
