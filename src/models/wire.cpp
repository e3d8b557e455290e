/*
 * Builds, copies and compares the conductors of a cable and guards edits of their gauge. The
 * constructor stores the gauge unchecked, while the two setters test it against the AWG flag, so
 * an out-of-range gauge from a file survives until an edit touches it. copyWith sends every field
 * back through the constructor and holdsSameValuesAs compares the same fields, so a new field
 * belongs in both.
 */
#include "models/wire.h"

#include "utils/hashing.h"
#include "utils/number_text.h"
#include "utils/same_bits.h"
#include "utils/wire_gauge_conversion.h"

namespace veltrion {

QString WireShieldLengthData::toString() const {
    return QStringLiteral("WireShieldLengthData(left: ") + doubleToText(left_) +
           QStringLiteral(", right: ") + doubleToText(right_) + u')';
}

std::size_t hashValue(const WireShieldLengthData& data) {
    return hashFields(data.left(), data.right());
}

StableIdAllocator& Wire::ids() {
    static StableIdAllocator allocator(QStringLiteral("wire"));
    return allocator;
}

Wire::Wire(WireColor color, double coreLeft, double coreRight, double left, double right,
           WireOptions options)
    : color(std::move(color)),
      left(left),
      right(right),
      coreLeft(coreLeft),
      coreRight(coreRight),
      crossSectionMm2(options.crossSectionMm2),
      shieldMode(options.shieldMode),
      shieldLeftLength(options.shieldLeftLength),
      shieldRightLength(options.shieldRightLength),
      individualShield(std::move(options.individualShield)),
      customLabel(std::move(options.customLabel)),
      useAwg_(options.useAwg),
      awg_(options.awg),
      id_(ids().resolve(options.id)) {}

// Only switching on is checked, and before the assignment: with gauge 50 stored, false is accepted
// and true raises with the flag still off.
void Wire::setUseAwg(bool useAwg) {
    if (useAwg) requireAwgInRange(awg_);
    useAwg_ = useAwg;
}

// With the flag off any number is stored. To leave a stored 50, set 18 first and then switch the
// flag on; the reverse order raises.
void Wire::setAwg(int awg) {
    if (useAwg_) requireAwgInRange(awg);
    awg_ = awg;
}

// Passing the ID explicitly makes resolve return it unchanged instead of generating a new one. The
// designated initialisers must follow the declaration order of WireOptions.
std::shared_ptr<Wire> Wire::copyWith() const {
    return std::make_shared<Wire>(color, coreLeft, coreRight, left, right,
                                  WireOptions{
                                      .id = id_,
                                      .crossSectionMm2 = crossSectionMm2,
                                      .useAwg = useAwg_,
                                      .awg = awg_,
                                      .shieldMode = shieldMode,
                                      .shieldLeftLength = shieldLeftLength,
                                      .shieldRightLength = shieldRightLength,
                                      .individualShield = individualShield,
                                      .customLabel = customLabel,
                                  });
}

// Bitwise comparison tells 0.0 from -0.0, which == would call equal, and lets a not-a-number match
// its own copy.
bool Wire::holdsSameValuesAs(const Wire& other) const {
    return id_ == other.id_ && sameBits(left, other.left) && sameBits(right, other.right) && sameBits(coreLeft, other.coreLeft) &&
           sameBits(coreRight, other.coreRight) && sameBits(crossSectionMm2, other.crossSectionMm2) &&
           shieldMode == other.shieldMode && sameBits(shieldLeftLength, other.shieldLeftLength) &&
           sameBits(shieldRightLength, other.shieldRightLength) && useAwg_ == other.useAwg_ && awg_ == other.awg_ &&
           color == other.color && individualShield == other.individualShield && customLabel == other.customLabel;
}

QString effectiveWireLabel(int index, const Wire& wire, WireLabelMode mode) {
    return effectiveWireLabelFromValue(index, wire.customLabel, mode);
}

}  // namespace veltrion
