/*
 * Checks and stores the parts of a wiring table row: the conductor's size, its two ends and the
 * row itself. Unusable size values are dropped silently, while bad destinations or a blank label
 * throw, so a constructed end or row has passed its checks.
 */
#include "wiring_table/wiring_conductor_row.h"

#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/wire_gauge_conversion.h"

#include <algorithm>
#include <cmath>

namespace veltrion {

WiringConductorSize WiringConductorSize::of(bool useAwg, int awg, double crossSectionMm2) {
    WiringConductorSize size;
    size.useAwg = useAwg;
    // The finite test is needed beside the comparison, since infinity is also greater than 0.
    if (std::isfinite(crossSectionMm2) && crossSectionMm2 > 0) size.crossSectionMm2 = crossSectionMm2;
    if (awg >= minimumAwg && awg <= maximumAwg) size.awg = awg;
    // Works from the raw arguments, not the filtered fields. The namespace qualifier is required,
    // because inside the struct the plain name means the field.
    size.effectiveCrossSectionMm2 = veltrion::effectiveCrossSectionMm2(awg, useAwg, crossSectionMm2);
    return size;
}

std::size_t hashValue(const WiringConductorSize& size) {
    return hashFields(size.useAwg, size.crossSectionMm2, size.awg, size.effectiveCrossSectionMm2);
}

WiringEndpoint::WiringEndpoint(ConductorEndpointReference endpoint,
                               std::vector<WiringEndpointDestination> destinations)
    : endpoint_(std::move(endpoint)), destinations_(std::move(destinations)) {
    // Tests the member, as the parameter has already been moved from.
    if (destinations_.empty())
        throw ArgumentError(QStringLiteral("destinations"), QStringLiteral("Must not be empty."),
                            ErrorValue::raw(QStringLiteral("[]")));
    const bool hasFree = std::any_of(destinations_.begin(), destinations_.end(), [](const auto& d) {
        return d.kind() == WiringEndpointDestinationKind::free;
    });
    // The size test also refuses two free destinations together.
    if (hasFree && destinations_.size() > 1)
        throw ArgumentError(std::nullopt,
                            QStringLiteral("A free endpoint cannot also have another destination."));
}

std::size_t hashValue(const WiringEndpoint& endpoint) {
    return hashFields(endpoint.endpoint(), hashList(endpoint.destinations()));
}

WiringConductorRow::WiringConductorRow(WiringConductorRowValues values) : values_(std::move(values)) {
    requireNotBlank(values_.displayLabel, QStringLiteral("displayLabel"));
}

std::size_t hashValue(const WiringConductorRow& row) {
    // Covers every field of WiringConductorRowValues. A new field joins the defaulted equality by
    // itself but has to be added here by hand.
    return hashFields(row.conductor(), row.displayLabel(), row.color(), row.size(), row.sideA(),
                      row.sideB(), row.sideAPreparation(), row.sideBPreparation(),
                      hashList(row.groupIds()), hashList(row.drainForGroupIds()));
}

}  // namespace veltrion
