/*
 * Turns an options struct into a checked heat-shrink value, and copies, hashes and names the
 * colours of such values. The constructor first moves the options into the members and then checks
 * the members, throwing ArgumentError at the first rule broken. copyWith fills a full options
 * struct from the changes and the current values and constructs again, so a copy meets the same
 * rules.
 */
#include "models/heat_shrink.h"

#include "models/stable_id_allocator.h"
#include "utils/errors.h"
#include "utils/hashing.h"

#include <QSet>

#include <array>
#include <cmath>

namespace veltrion {

namespace {

// Lists in error values read "[w1, w2]".
QString listText(const std::vector<QString>& values) {
    QString text(u'[');
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += QStringLiteral(", ");
        text += values[i];
    }
    return text + u']';
}

}  // namespace

// The enum value is the index into the table, so the names must keep the order of HeatShrinkColor:
// greenYellow has the value 7 and gives "Green / Yellow". A value outside the enum makes at()
// throw instead of reading past the table.
QString heatShrinkColorEnglishName(HeatShrinkColor color) {
    static constexpr std::array<const char16_t*, 13> names{
        u"Blue",           u"Black",  u"Brown",       u"Yellow", u"Grey",  u"Red", u"Green",
        u"Green / Yellow", u"Orange", u"Transparent", u"Violet", u"White", u"Pink"};
    return QString::fromUtf16(names.at(static_cast<std::size_t>(color)));
}

HeatShrink::HeatShrink(HeatShrinkOptions options)
    : id_(ids().resolve(options.id)),
      targetType_(options.targetType),
      wireIds_(std::move(options.wireIds)),
      lengthMm_(options.lengthMm),
      color_(options.color),
      label_(std::move(options.label)),
      offsetFromCableBodyMm_(options.offsetFromCableBodyMm) {
    if (!std::isfinite(lengthMm_) || !(lengthMm_ > 0))
        throw ArgumentError(QStringLiteral("lengthMm"), QStringLiteral("Must be greater than 0"),
                            lengthMm_);
    const bool onCable = targetType_ == HeatShrinkTargetType::cable;
    // An offset of -10 is accepted for a cable sleeve and refused for a wire or group; NaN and
    // infinity are refused for every target.
    if (!std::isfinite(offsetFromCableBodyMm_) || (!onCable && offsetFromCableBodyMm_ < 0))
        throw ArgumentError(
            QStringLiteral("offsetFromCableBodyMm"),
            onCable ? QStringLiteral("Must be finite") : QStringLiteral("Must not be negative"),
            offsetFromCableBodyMm_);
    // Runs before the count check, so a group of "w1" and "w1" is refused as a duplicate instead
    // of passing as two wires.
    const QSet<QString> distinct(wireIds_.begin(), wireIds_.end());
    if (static_cast<std::size_t>(distinct.size()) != wireIds_.size())
        throw ArgumentError(QStringLiteral("wireIds"), QStringLiteral("Must be unique"),
                            ErrorValue::raw(listText(wireIds_)));
    const std::size_t count = wireIds_.size();
    const bool countFits = targetType_ == HeatShrinkTargetType::cable  ? count == 0
                           : targetType_ == HeatShrinkTargetType::wire ? count == 1
                                                                       : count >= 2;
    if (!countFits)
        throw ArgumentError(QStringLiteral("wireIds"),
                            QStringLiteral("Must match the selected target type"),
                            ErrorValue::raw(listText(wireIds_)));
}

StableIdAllocator& HeatShrink::ids() {
    static StableIdAllocator allocator(QStringLiteral("heat_shrink"));
    return allocator;
}

// The target type and the wire IDs have to change together: turning a one-wire sleeve into a cable
// sleeve also needs an empty wireIds, or the kept ID fails the count check.
HeatShrink HeatShrink::copyWith(const HeatShrinkCopyOptions& changes) const {
    return HeatShrink({
        .id = id_,
        .targetType = changes.targetType.value_or(targetType_),
        .wireIds = changes.wireIds.value_or(wireIds_),
        .lengthMm = changes.lengthMm.value_or(lengthMm_),
        .color = changes.color.value_or(color_),
        .label = changes.label.value_or(label_),
        .offsetFromCableBodyMm = changes.offsetFromCableBodyMm.value_or(offsetFromCableBodyMm_),
    });
}

// Mixes in the same seven fields that operator== compares; the wire IDs are hashed in list order,
// which equality respects too.
std::size_t hashValue(const HeatShrink& h) {
    std::size_t seed = hashFields(h.id(), static_cast<int>(h.targetType()));
    hashCombine(seed, hashList(h.wireIds()));
    hashCombine(seed, hashFields(h.lengthMm(), static_cast<int>(h.color()), h.label(),
                                 h.offsetFromCableBodyMm()));
    return seed;
}

}  // namespace veltrion
