#pragma once

namespace veltrion {

// The AWG gauge shown for a metric conductor size.
struct MetricAwgDisplayEquivalent {
    int awg = 0;

    friend bool operator==(const MetricAwgDisplayEquivalent&, const MetricAwgDisplayEquivalent&) = default;
};

// The customary AWG of a common metric size (50 mm² gives 1, 1.5 mm² gives
// 16, ...); other areas give the nearest gauge by the AWG formula.
MetricAwgDisplayEquivalent metricAwgDisplayEquivalent(double areaMm2);

}  // namespace veltrion
