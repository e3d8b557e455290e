/*
 * Constructs and copies jacket markings, whose numbers are stored unchecked, and counts the prints
 * of a repeated one. The count function therefore does its own range checks.
 */
#include "models/cable_jacket_marking.h"

#include <cmath>

namespace veltrion {

StableIdAllocator& CableJacketMarking::ids() {
    static StableIdAllocator allocator(QStringLiteral("cable_jacket_marking"));
    return allocator;
}

CableJacketMarking::CableJacketMarking(CableJacketMarkingOptions options)
    : text(std::move(options.text)),
      position(options.position),
      placementMode(options.placementMode),
      positionMm(options.positionMm),
      repeatStartMm(options.repeatStartMm),
      repeatDistanceMm(options.repeatDistanceMm),
      orientation(options.orientation),
      id_(ids().resolve(options.id)) {}

std::shared_ptr<CableJacketMarking> CableJacketMarking::copyWith(
    const CableJacketMarkingCopyOptions& options) const {
    // Passes the current ID on explicitly; without it the constructor would resolve an absent ID.
    return std::make_shared<CableJacketMarking>(CableJacketMarkingOptions{
        .id = id_,
        .text = options.text.value_or(text),
        .position = options.position.value_or(position),
        .placementMode = options.placementMode.value_or(placementMode),
        .positionMm = options.positionMm.value_or(positionMm),
        .repeatStartMm = options.repeatStartMm.value_or(repeatStartMm),
        .repeatDistanceMm = options.repeatDistanceMm.value_or(repeatDistanceMm),
        .orientation = options.orientation.value_or(orientation),
    });
}

// Counts the first print plus one for each whole distance that still fits. With length 1000, start
// 100 and distance 300 the quotient is 3, so the count is 4: prints at 100, 400, 700 and 1000.
std::optional<int> cableJacketMarkingRepeatCount(double cableLength, double repeatDistance,
                                                 double repeatStart) {
    if (!std::isfinite(cableLength) || !(cableLength > 0)) return std::nullopt;
    // A start exactly on the cable end is accepted: the quotient is 0 and the count 1.
    if (!std::isfinite(repeatStart) || repeatStart < 0 || repeatStart > cableLength) return std::nullopt;
    if (!std::isfinite(repeatDistance) || !(repeatDistance > 0)) return std::nullopt;
    const double quotient = (cableLength - repeatStart) / repeatDistance;
    // Finite inputs can still overflow here, for example a length of 1e300 with a distance of
    // 1e-300.
    if (!std::isfinite(quotient)) return std::nullopt;
    // The tolerance lets a last print that falls on the cable end by
    // rounding still count. Compared as a double so that a huge quotient is
    // never converted to an integer.
    const double count = std::floor(quotient + 1e-10) + 1;
    // A quotient of 499 gives 500 and passes; 500 gives 501 and yields nothing.
    if (!(count <= 500)) return std::nullopt;
    return static_cast<int>(count);
}

}  // namespace veltrion
