/*
 * Builds checked coverings, copies them and hashes them. The constructor holds all the range
 * checks, and copyWith goes back through it, so a change to one value can fail with the same
 * ArgumentError as a new object.
 */
#include "models/harness_covering.h"

#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

#include <cmath>

namespace veltrion {

StableIdAllocator& HarnessCovering::ids() {
    // Created on the first call and shared by every covering after that.
    static StableIdAllocator allocator(QStringLiteral("harness_covering"));
    return allocator;
}

HarnessCovering::HarnessCovering(HarnessCoveringType type, double lengthMm, double startOffsetMm,
                                 HarnessCoveringOptions options)
    : id_(ids().resolve(options.id)), type_(type), startOffsetMm_(startOffsetMm), lengthMm_(lengthMm) {
    if (isBlank(id_))
        throw ArgumentError(QStringLiteral("id"), QStringLiteral("Must not be empty."), id_);
    if (!std::isfinite(startOffsetMm_) || startOffsetMm_ < 0)
        throw ArgumentError(QStringLiteral("startOffsetMm"),
                            QStringLiteral("Must be finite and not negative."), startOffsetMm_);
    if (!std::isfinite(lengthMm_) || !(lengthMm_ > 0))
        throw ArgumentError(QStringLiteral("lengthMm"),
                            QStringLiteral("Must be finite and greater than 0."), lengthMm_);
}

HarnessCovering HarnessCovering::copyWith(const HarnessCoveringCopyOptions& options) const {
    // The constructor takes the length before the start offset, the reverse of the member order.
    // Both are doubles, so swapping them would still compile.
    return HarnessCovering(options.type.value_or(type_), options.lengthMm.value_or(lengthMm_),
                           options.startOffsetMm.value_or(startOffsetMm_),
                           HarnessCoveringOptions{.id = id_});
}

std::size_t hashValue(const HarnessCovering& covering) {
    return hashFields(covering.id(), covering.type(), covering.startOffsetMm(), covering.lengthMm());
}

}  // namespace veltrion
