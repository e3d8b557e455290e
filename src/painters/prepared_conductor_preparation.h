#pragma once

#include <QRectF>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

class WireEnd;

// The length of the placeholder drawn where a strip length is missing.
inline constexpr double unknownStripPlaceholderLength = 10;

// How a conductor end's strip and tinning lengths are drawn: the valid
// entered lengths, the drawn lengths (scaled into 10..28 so that they stay
// readable) and whether a strip length the termination needs is missing.
struct PreparedConductorPreparation {
    // The entered strip length when finite and not negative.
    std::optional<double> validStripLengthMm;
    // The entered tinning length when finite, not negative and not longer
    // than a valid strip length.
    std::optional<double> validTinningLengthMm;
    // 0 when nothing is drawn.
    double drawnStripLength = 0;
    // Measured from the outer end of the stripped part.
    double drawnTinningLength = 0;
    // A stripped or tinned end without a strip length.
    bool stripLengthUnknown = false;

    friend bool operator==(const PreparedConductorPreparation&, const PreparedConductorPreparation&) = default;
};

std::size_t hashValue(const PreparedConductorPreparation& preparation);

PreparedConductorPreparation prepareConductorPreparation(const WireEnd& wireEnd);

// The rectangle the drawn preparation occupies relative to the conductor
// end, 5 high, towards -x for a negative direction (side A); empty at the
// origin when nothing is drawn. An unknown strip length draws a
// placeholder 10 long.
QRectF conductorPreparationVisualBounds(const PreparedConductorPreparation& preparation, double direction);

}  // namespace veltrion

template <>
struct std::hash<veltrion::PreparedConductorPreparation> {
    std::size_t operator()(const veltrion::PreparedConductorPreparation& p) const { return veltrion::hashValue(p); }
};
