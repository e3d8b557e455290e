/*
 * Decides how the stripped and tinned parts of a wire end are drawn, and how much room they take.
 * Entered lengths are first checked, then the strip is clamped to a readable length and the
 * tinning scaled along with it. The bounds are computed from that prepared value alone, so they
 * follow the same decisions.
 */
#include "painters/prepared_conductor_preparation.h"

#include "models/cable_end.h"
#include "painters/wire_termination_geometry.h"
#include "utils/hashing.h"

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

constexpr double shortestDrawnStrip = 10;
constexpr double longestDrawnStrip = 28;
constexpr double drawnConductorHalfHeight = 2.5;

// Zero passes as a valid length; a missing, negative, infinite or NaN one does not.
bool isValidLength(const std::optional<double>& length) {
    return length && std::isfinite(*length) && *length >= 0;
}

}  // namespace

// Covers the same five fields as the defaulted equality.
std::size_t hashValue(const PreparedConductorPreparation& p) {
    return hashFields(p.validStripLengthMm, p.validTinningLengthMm, p.drawnStripLength, p.drawnTinningLength,
                      p.stripLengthUnknown);
}

PreparedConductorPreparation prepareConductorPreparation(const WireEnd& wireEnd) {
    const std::optional<double>& strip = wireEnd.stripLengthMm;
    const std::optional<double>& tinning = wireEnd.tinningLengthMm;
    const TerminationType type = wireEnd.termination ? wireEnd.termination->type() : TerminationType::none;

    PreparedConductorPreparation prepared;
    const bool stripValid = isValidLength(strip);
    if (stripValid) {
        prepared.validStripLengthMm = strip;
        if (*strip > 0) prepared.drawnStripLength = std::clamp(*strip, shortestDrawnStrip, longestDrawnStrip);
    }
    // With 40 stripped and 10 tinned, the strip is drawn 28 long and the tinning 10 * 28 / 40 = 7.
    if (stripValid && isValidLength(tinning) && *tinning <= *strip) {
        prepared.validTinningLengthMm = tinning;
        // The tinned part keeps its share of the stripped part.
        if (*tinning > 0 && *strip > 0) prepared.drawnTinningLength = *tinning * prepared.drawnStripLength / *strip;
    }
    // Tests for a missing entry, not an invalid one: a negative strip length draws neither a strip
    // nor the placeholder.
    prepared.stripLengthUnknown = !strip.has_value() && isFreeExposedCore(type);
    return prepared;
}

QRectF conductorPreparationVisualBounds(const PreparedConductorPreparation& preparation, double direction) {
    double length = 0;
    if (preparation.drawnStripLength > 0) {
        length = preparation.drawnStripLength;
    } else if (preparation.stripLengthUnknown) {
        length = unknownStripPlaceholderLength;
    }
    if (length == 0) return QRectF(0, 0, 0, 0);
    const double h = drawnConductorHalfHeight;
    return direction >= 0 ? QRectF(QPointF(0, -h), QPointF(length, h)) : QRectF(QPointF(-length, -h), QPointF(0, h));
}

}  // namespace veltrion
