/*
 * Builds the values that say where a cable shield ends up, and checks the record that ties such a
 * value to one end of a cable run. The factories start from a constructor that sets just the kind
 * and then fill the optional fields belonging to it, so a field left empty tells a reader it does
 * not apply. The connection takes its data as one struct and checks it once, throwing
 * ArgumentError before an object with missing IDs can exist. The hash functions read the same
 * fields that the defaulted comparisons in the header look at.
 */
#include "wiring_table/wiring_shield_connection.h"

#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

namespace veltrion {

// Built on the first call and then shared, which is why this factory returns a reference while the
// others return new values.
const WiringShieldDestination& WiringShieldDestination::free() {
    static const WiringShieldDestination destination(WiringShieldDestinationKind::free);
    return destination;
}

// The ID is stored as given and is not compared with the conductor, so the caller must pass the ID
// that belongs to it.
WiringShieldDestination WiringShieldDestination::conductor(const WiringConductorReference& conductor,
                                                           const QString& referencedId) {
    WiringShieldDestination destination(WiringShieldDestinationKind::conductor);
    destination.conductor_ = conductor;
    destination.referencedId_ = referencedId;
    return destination;
}

WiringShieldDestination WiringShieldDestination::connectorShell(const QString& connectorId,
                                                                const QString& connectorReference,
                                                                const ConnectorType& connectorType) {
    WiringShieldDestination destination(WiringShieldDestinationKind::connectorShell);
    // The connector ID fills two fields, so a reader that wants just the referenced object can use
    // referencedId() without looking at the kind.
    destination.referencedId_ = connectorId;
    destination.connectorId_ = connectorId;
    destination.connectorReference_ = connectorReference;
    destination.connectorType_ = connectorType;
    return destination;
}

WiringShieldDestination WiringShieldDestination::backshell(const QString& backshellId,
                                                           const QString& connectorId,
                                                           const QString& connectorReference,
                                                           const ConnectorType& connectorType) {
    WiringShieldDestination destination(WiringShieldDestinationKind::backshell);
    // The referenced object is the backshell here; the connector that carries it is found through
    // connectorId_.
    destination.referencedId_ = backshellId;
    destination.backshellId_ = backshellId;
    destination.connectorId_ = connectorId;
    destination.connectorReference_ = connectorReference;
    destination.connectorType_ = connectorType;
    return destination;
}

WiringShieldDestination WiringShieldDestination::unresolved(const QString& label,
                                                            const QString& referencedId) {
    WiringShieldDestination destination(WiringShieldDestinationKind::unresolved);
    // An empty label or ID is still stored as a present value, not as an absent one.
    destination.label_ = label;
    destination.referencedId_ = referencedId;
    return destination;
}

std::size_t hashValue(const WiringShieldDestination& d) {
    return hashFields(static_cast<int>(d.kind()), d.referencedId(), d.conductor(), d.connectorId(),
                      d.connectorReference(), d.connectorType(), d.backshellId(), d.label());
}

WiringShieldConnection::WiringShieldConnection(WiringShieldConnectionValues values)
    : values_(std::move(values)) {
    // The argument has been moved from by now, so the checks must read values_.
    if (isBlank(values_.cableRunId) || isBlank(values_.terminationId))
        throw ArgumentError(std::nullopt, QStringLiteral("Run and termination IDs must not be blank."));
    // An overall target passes without a group ID.
    if (values_.targetKind == ShieldTargetKind::group && !values_.groupId)
        throw ArgumentError(std::nullopt, QStringLiteral("A group shield target requires a group ID."));
}

std::size_t hashValue(const WiringShieldConnection& c) {
    return hashFields(c.cableRunId(), static_cast<int>(c.side()), c.terminationId(),
                      static_cast<int>(c.targetKind()), c.groupId(), c.groupDisplayName(),
                      c.targetShieldPresent(), static_cast<int>(c.contactMethod()), c.destination());
}

}  // namespace veltrion
