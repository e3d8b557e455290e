/*
 * Builds conductor references through two checked factories, the only way to make one from IDs
 * since the constructor is private, and derives their text key and hash.
 */
#include "wiring_table/wiring_conductor_reference.h"

#include "utils/errors.h"
#include "utils/hashing.h"

namespace veltrion {

WiringConductorReference WiringConductorReference::cableCore(const QString& cableRunId,
                                                              const QString& wireId) {
    requireNotBlank(cableRunId, QStringLiteral("cableRunId"));
    requireNotBlank(wireId, QStringLiteral("wireId"));
    return WiringConductorReference(WiringConductorKind::cableCore, cableRunId, wireId);
}

WiringConductorReference WiringConductorReference::singleWire(const QString& singleWireId) {
    requireNotBlank(singleWireId, QStringLiteral("singleWireId"));
    // The same ID fills both fields, so wire_7 gets the key "singleWire|wire_7|wire_7".
    return WiringConductorReference(WiringConductorKind::singleWire, singleWireId, singleWireId);
}

QString WiringConductorReference::stableKey() const {
    return enumName(kind_) + u'|' + ownerId_ + u'|' + conductorId_;
}

std::size_t hashValue(const WiringConductorReference& reference) {
    // Hashes the same three fields that equality compares, so equal references get equal hashes.
    return hashFields(static_cast<int>(reference.kind()), reference.ownerId(), reference.conductorId());
}

}  // namespace veltrion
