/*
 * Builds loose wires and their edited replacements through one constructor, so each edit passes
 * the same checks as a new wire. The ID is resolved and both ends are copied first, then the
 * values are checked.
 */
#include "models/single_wire.h"

#include "models/cable_end.h"
#include "models/stable_id_allocator.h"
#include "utils/errors.h"
#include "utils/text.h"
#include "utils/wire_gauge_conversion.h"

#include <cmath>

namespace veltrion {

SingleWire::SingleWire(WireColor color, QString customLabel,
                       const std::shared_ptr<const WireEnd>& sideA,
                       const std::shared_ptr<const WireEnd>& sideB, double crossSectionMm2,
                       double lengthMm, SingleWireOptions options)
    : customLabel_(std::move(customLabel)),
      color_(std::move(color)),
      lengthMm_(lengthMm),
      crossSectionMm2_(crossSectionMm2),
      useAwg_(options.useAwg),
      awg_(options.awg) {
    id_ = ids().resolve(options.id);
    sideA_ = sideA->copyWith();
    sideB_ = sideB->copyWith();
    if (isBlank(id_))
        throw ArgumentError(QStringLiteral("id"), QStringLiteral("Must not be blank"), id_);
    // The finite test is needed beside the range test: NaN <= 0 is false, so NaN would otherwise
    // pass, as would positive infinity.
    if (!std::isfinite(lengthMm_) || lengthMm_ <= 0)
        throw ArgumentError(QStringLiteral("lengthMm"), QStringLiteral("Must be finite and > 0"),
                            lengthMm_);
    if (!std::isfinite(crossSectionMm2_) || crossSectionMm2_ <= 0)
        throw ArgumentError(QStringLiteral("crossSectionMm2"),
                            QStringLiteral("Must be finite and > 0"), crossSectionMm2_);
    // Applies even when useAwg is false, so the stored gauge stays valid if it is switched on
    // later.
    requireAwgInRange(awg_);
}

StableIdAllocator& SingleWire::ids() {
    static StableIdAllocator allocator(QStringLiteral("single_wire"));
    return allocator;
}

std::shared_ptr<SingleWire> SingleWire::copyWith(const SingleWireCopyOptions& changes) const {
    // A null end means "keep the current one". Gauge and cross-section are independent here:
    // changing awg from 18 to 20 leaves crossSectionMm2 as it was.
    return std::make_shared<SingleWire>(
        changes.color.value_or(color_), changes.customLabel.value_or(customLabel_),
        changes.sideA ? changes.sideA : sideA_, changes.sideB ? changes.sideB : sideB_,
        changes.crossSectionMm2.value_or(crossSectionMm2_), changes.lengthMm.value_or(lengthMm_),
        SingleWireOptions{.id = id_,
                          .useAwg = changes.useAwg.value_or(useAwg_),
                          .awg = changes.awg.value_or(awg_)});
}

}  // namespace veltrion
