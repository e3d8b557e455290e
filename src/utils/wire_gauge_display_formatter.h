#pragma once

#include "utils/wire_gauge_display_preferences.h"

#include <QString>

#include <optional>

namespace veltrion {

// The number text of an area without unit: 2 decimals from 10 mm², 3 from
// 1 mm², 4 below, trailing zeros removed ("10", "1.5", "0.0823").
QString formatMetricCrossSection(double areaMm2);

// The size text of a conductor: "0.5 mm²", "AWG 22", "≈ AWG 16", or "Size
// unavailable" when the area is missing or not finite and positive.
QString formatWireGaugeDisplay(WireGaugeDisplaySystem system, std::optional<double> areaMm2,
                               std::optional<int> awg, bool useAwg);

// formatWireGaugeDisplay, followed in the AWG system for a metric-sized wire
// by the metric area in parentheses: "≈ AWG 19 (0.75 mm²)".
QString formatWireGaugeExportDisplay(WireGaugeDisplaySystem system, std::optional<double> areaMm2,
                                     std::optional<int> awg, bool useAwg);

}  // namespace veltrion
