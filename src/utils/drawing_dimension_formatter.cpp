#include "utils/drawing_dimension_formatter.h"

#include "utils/length_display_formatter.h"

#include <cmath>

namespace veltrion {

QString formatDrawingDimensionNumber(LengthDisplaySystem system, double lengthMm) {
    return formatLengthNumber(system, lengthMm).value_or(QStringLiteral("Length unavailable"));
}

QString formatSignedDrawingDimensionNumber(LengthDisplaySystem system, double lengthMm) {
    const QString number = formatDrawingDimensionNumber(system, lengthMm);
    // Only a number gets a sign: an infinite length reads "Length
    // unavailable" like NaN, never "+Length unavailable".
    return std::isfinite(lengthMm) && lengthMm > 0 ? QStringLiteral("+") + number : number;
}

QString formatDrawingDimensionDisplay(LengthDisplaySystem system, double lengthMm) {
    return formatLengthDisplay(system, lengthMm);
}

}  // namespace veltrion
