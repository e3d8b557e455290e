#pragma once

#include "models/conductor_endpoint_reference.h"
#include "utils/length_display_preferences.h"

#include <QString>

#include <optional>

namespace veltrion {

class CableProject;
class CableRun;

// What the user reads when a length would break the jacket's lengths (see
// models/jacket_length_rules.h), in the window's language: the rule and the
// limit, and where a field is typed in, the limit as a value the field
// takes. A limit is rounded outwards to what a field shows in the display
// system (a hundredth of an inch, a millionth of a millimetre), so that
// typing the limit shown is accepted.

// The shortest raw length a field offers; none when the raw length need
// only be greater than 0.
std::optional<double> shownMinimumRawCableLengthMm(const CableRun& run, LengthDisplaySystem system);
// The longest jacket removal at the side a field offers; none when not even
// none fits.
std::optional<double> shownMaximumJacketRemovalMm(const CableRun& run, CableSide side, LengthDisplaySystem system);

// The raw cable cut length field's refusal of a value greater than 0 that
// leaves no room for the removals and windows; none when it fits.
std::optional<QString> rawCableLengthRuleError(const CableRun& run, LengthDisplaySystem system, double lengthMm);
// The jacket removal field's refusal of a length that does not fit beside
// the raw cable's other removal and windows; none when it fits.
std::optional<QString> jacketRemovalRuleError(const CableRun& run, CableSide side, LengthDisplaySystem system,
                                              double lengthMm);
// Why the jacket removal at the side, at its stored length, cannot be
// switched on.
QString jacketRemovalNotSwitchedOnText(const CableRun& run, CableSide side, LengthDisplaySystem system);

// What to change in a project whose jacket lengths do not fit, for the
// message of a refused save and the drawing area: the first run that does
// not fit (named when the project has several), its raw length and what it
// must hold. None when every run fits.
std::optional<QString> jacketLengthsMismatchText(const CableProject& project, LengthDisplaySystem system);

}  // namespace veltrion
