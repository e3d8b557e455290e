#pragma once

#include "utils/length_display_preferences.h"

#include <QString>

namespace veltrion {

// The number texts of drawing dimensions. Dimension labels carry the number
// without unit; the sheet's units note names the units once.

// formatLengthNumber of the length, or "Length unavailable" when it is not finite.
QString formatDrawingDimensionNumber(LengthDisplaySystem system, double lengthMm);

// formatDrawingDimensionNumber with "+" in front of a finite length greater
// than 0.
QString formatSignedDrawingDimensionNumber(LengthDisplaySystem system, double lengthMm);

// The number with its unit (formatLengthDisplay), for texts that stand alone.
QString formatDrawingDimensionDisplay(LengthDisplaySystem system, double lengthMm);

}  // namespace veltrion
