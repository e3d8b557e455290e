/*
 * Supplies the fixed schematic notice and copies a model colour, its name and ARGB values, into a
 * section colour.
 */
#include "cross_section/cable_cross_section_projection.h"

namespace veltrion {

QString cableCrossSectionNotice() { return QStringLiteral("Schematic \u2013 not to scale"); }

CableCrossSectionColor crossSectionColor(const WireColor& color) {
    return CableCrossSectionColor{.name = color.name(), .argbValues = color.colors()};
}

}  // namespace veltrion
