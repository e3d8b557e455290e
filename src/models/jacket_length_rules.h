#pragma once

#include "models/conductor_endpoint_reference.h"

#include <optional>

namespace veltrion {

class CableRun;

// The lengths along a cable run's jacket hang together: the raw cable holds
// the enabled jacket removals of both ends and, between them, the jacket
// body, which holds every jacket window. A project file refuses a run that
// breaks this (a file would be written that no longer opens), so an edit of
// one of these lengths asks here first whether the others still fit. A
// window whose start or length is no usable number holds no place. The
// checks compute as the file's checks do, so that a length they accept is
// one the file accepts, to the last bit.

// Where the furthest jacket window ends, in mm from the start of the jacket
// body; 0 without windows.
double jacketWindowsEndMm(const CableRun& run);

// The length of the enabled jacket removals, in mm: of both ends, or of the
// end that is not `except`.
double enabledJacketRemovalsMm(const CableRun& run, std::optional<CableSide> except = std::nullopt);

// The shortest raw cable that holds the enabled jacket removals and the
// jacket windows, in mm (to the rounding of a sum); 0 when nothing needs
// room, and the raw length must then only be greater than 0.
double minimumRawCableLengthMm(const CableRun& run);

// The longest enabled jacket removal at the side that the raw cable leaves
// beside the other end's enabled removal and the windows, in mm (to the
// rounding of a difference); below 0 when not even none fits.
double maximumJacketRemovalMm(const CableRun& run, CableSide side);

// Whether the raw length is a number greater than 0 that holds the enabled
// removals and the windows: as the run is, with another raw length, or with
// the removal at a side enabled at another length.
bool jacketLengthsFit(const CableRun& run);
bool rawCableLengthFits(const CableRun& run, double rawLengthMm);
bool jacketRemovalFits(const CableRun& run, CableSide side, double removalMm);

}  // namespace veltrion
