/*
 * Turns a conductor's area and optional gauge into display text. An unusable area ends in a fixed
 * message before the gauge is looked at; otherwise the chosen system decides between area and
 * gauge. The export form builds on the display form and adds the area only where the gauge was
 * derived from it.
 */
#include "utils/wire_gauge_display_formatter.h"

#include "utils/length_display_formatter.h"
#include "utils/metric_awg_display_equivalent.h"
#include "utils/number_text.h"
#include "utils/wire_gauge_conversion.h"

#include <cmath>

namespace veltrion {
namespace {

bool isUsableArea(const std::optional<double>& areaMm2) {
    return areaMm2 && std::isfinite(*areaMm2) && *areaMm2 > 0;
}

}  // namespace

QString formatMetricCrossSection(double areaMm2) {
    // Chosen before rounding: 9.9996 takes 3 decimals, rounds to 10.000 and is trimmed to "10".
    const int decimals = areaMm2 >= 10 ? 2 : areaMm2 >= 1 ? 3 : 4;
    const QString text = toFixed(areaMm2, decimals);
    // From 1e21 on the text is in exponent notation; only its mantissa is
    // trimmed so that the exponent keeps its zeros.
    return text.contains(u'e') ? trimScientificZeros(text) : trimDecimalZeros(text);
}

QString formatWireGaugeDisplay(WireGaugeDisplaySystem system, std::optional<double> areaMm2,
                               std::optional<int> awg, bool useAwg) {
    if (!isUsableArea(areaMm2)) return QStringLiteral("Size unavailable");
    if (system == WireGaugeDisplaySystem::metric)
        return formatMetricCrossSection(*areaMm2) + QStringLiteral(" mm²");
    // A missing or out-of-range gauge falls through to the approximation from the area.
    if (useAwg && awg && *awg >= minimumAwg && *awg <= maximumAwg)
        return QStringLiteral("AWG ") + QString::number(*awg);
    return QStringLiteral("≈ AWG ") + QString::number(metricAwgDisplayEquivalent(*areaMm2).awg);
}

QString formatWireGaugeExportDisplay(WireGaugeDisplaySystem system, std::optional<double> areaMm2,
                                     std::optional<int> awg, bool useAwg) {
    const QString text = formatWireGaugeDisplay(system, areaMm2, awg, useAwg);
    // The area is tested again so that "Size unavailable" gets no parentheses and the dereference
    // is valid.
    if (system == WireGaugeDisplaySystem::awg && !useAwg && isUsableArea(areaMm2))
        return text + QStringLiteral(" (") + formatMetricCrossSection(*areaMm2) + QStringLiteral(" mm²)");
    return text;
}

}  // namespace veltrion
