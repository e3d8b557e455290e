#include "utils/metric_awg_display_equivalent.h"

#include "utils/wire_gauge_conversion.h"

#include <array>
#include <cmath>

namespace veltrion {
namespace {

struct MetricAwgPair {
    double mm2;
    int awg;
};

// The gauges that catalogues give for common metric sizes; they differ from
// the nearest gauge by formula (1 mm² is sold as AWG 18, not 17).
constexpr std::array<MetricAwgPair, 16> metricAwgTable{{
    {50.0, 1},
    {35.0, 2},
    {25.0, 4},
    {16.0, 6},
    {10.0, 8},
    {6.0, 10},
    {4.0, 12},
    {2.5, 14},
    {1.5, 16},
    {1.0, 18},
    {0.75, 19},
    {0.5, 21},
    {0.34, 22},
    {0.25, 24},
    {0.14, 26},
    {0.09, 28},
}};

}  // namespace

MetricAwgDisplayEquivalent metricAwgDisplayEquivalent(double areaMm2) {
    for (const MetricAwgPair& pair : metricAwgTable)
        if (std::fabs(areaMm2 - pair.mm2) <= std::fabs(pair.mm2) * 1e-9 + 1e-12) return {pair.awg};
    return {mm2ToAwg(areaMm2)};
}

}  // namespace veltrion
