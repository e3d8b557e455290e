/*
 * Checks the amount of a parts-list line on construction, so that an existing quantity needs no
 * further test, and hashes it.
 */
#include "bom/bom_quantity.h"

#include "utils/errors.h"
#include "utils/hashing.h"

#include <cmath>

namespace veltrion {

BomQuantity::BomQuantity(double value, BomUnit unit) : value_(value), unit_(unit) {
    if (!std::isfinite(value) || !(value > 0))
        throw ArgumentError(QStringLiteral("value"), QStringLiteral("Must be finite and positive."), value);
    // 2.5 pieces is refused, while 2.5 mm passes.
    if (unit == BomUnit::piece && value != std::trunc(value))
        throw ArgumentError(QStringLiteral("value"), QStringLiteral("Pieces must be whole."), value);
}

std::size_t hashValue(const BomQuantity& quantity) {
    return hashFields(quantity.value(), static_cast<int>(quantity.unit()));
}

}  // namespace veltrion
