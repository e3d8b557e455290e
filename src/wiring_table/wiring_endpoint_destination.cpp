/*
 * Creates the three kinds of destination for a conductor end. The factories fill only the fields
 * of their kind and leave the others absent, so equality and hashing can run over all fields
 * without looking at the kind first.
 */
#include "wiring_table/wiring_endpoint_destination.h"

#include "utils/errors.h"
#include "utils/hashing.h"

namespace veltrion {
const WiringEndpointDestination& WiringEndpointDestination::free() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const WiringEndpointDestination destination(WiringEndpointDestinationKind::free);
    return destination;
}

WiringEndpointDestination WiringEndpointDestination::connectorCavity(
    const WiringCavityDestinationValues& values) {
    // An absent run ID is accepted, but one that is given must not be blank.
    if (values.cableRunId) requireNotBlank(*values.cableRunId, QStringLiteral("cableRunId"));
    WiringEndpointDestination destination(WiringEndpointDestinationKind::connectorCavity);
    destination.cableRunId_ = values.cableRunId;
    destination.side_ = values.side;
    // A refused ID throws here, and the half-filled destination is discarded with it.
    destination.connectorId_ = requireNotBlank(values.connectorId, QStringLiteral("connectorId"));
    destination.connectorReference_ = values.connectorReference;
    destination.connectorType_ = values.connectorType;
    destination.cavityId_ = requireNotBlank(values.cavityId, QStringLiteral("cavityId"));
    destination.cavityDesignation_ = values.cavityDesignation;
    return destination;
}

WiringEndpointDestination WiringEndpointDestination::electricalSplice(
    const QString& spliceId, const QString& spliceReference, const QString& spliceDisplayLabel) {
    WiringEndpointDestination destination(WiringEndpointDestinationKind::electricalSplice);
    destination.spliceId_ = requireNotBlank(spliceId, QStringLiteral("spliceId"));
    // Stored unchecked: an empty reference is still present, which differs from the absent one of
    // the other kinds.
    destination.spliceReference_ = spliceReference;
    destination.spliceDisplayLabel_ = requireNotBlank(spliceDisplayLabel, QStringLiteral("spliceDisplayLabel"));
    return destination;
}

std::size_t hashValue(const WiringEndpointDestination& d) {
    // Absent fields are hashed too, as empty optionals, so the list is the same for each kind and
    // matches the fields equality compares.
    return hashFields(static_cast<int>(d.kind()), d.cableRunId(), d.side(), d.connectorId(),
                      d.connectorReference(), d.connectorType(), d.cavityId(), d.cavityDesignation(),
                      d.spliceId(), d.spliceReference(), d.spliceDisplayLabel());
}

}  // namespace veltrion
