#include "cut_list/cut_length.h"

#include "utils/errors.h"
#include "utils/hashing.h"

#include <cmath>

namespace veltrion {

CutLength::CutLength(double millimetres) : millimetres_(millimetres) {
    if (!std::isfinite(millimetres) || !(millimetres > 0))
        throw ArgumentError(QStringLiteral("millimetres"),
                            QStringLiteral("Must be finite and greater than zero."), millimetres);
}

std::size_t hashValue(const CutLength& length) {
    // +0.0 only: the value is positive, so equal values hash alike.
    return hashOf(length.millimetres());
}

}  // namespace veltrion
