/*
 * Builds, prints and hashes references to conductor ends. The factories fill the four fields in
 * the order of their declaration, and the hash reads the same four fields that the defaulted
 * equality compares, so equal references hash alike.
 */
#include "models/conductor_endpoint_reference.h"

#include "utils/hashing.h"

namespace veltrion {

ConductorEndpointReference ConductorEndpointReference::cableCore(const QString& cableRunId,
                                                                 const QString& wireId,
                                                                 CableSide side) {
    return {ProjectMemberKind::cableRun, cableRunId, wireId, side};
}

// The ID goes in twice, so code that matches on conductorId alone, as
// Connector::assignWireToCavity does, finds a single wire too.
ConductorEndpointReference ConductorEndpointReference::singleWire(const QString& singleWireId,
                                                                  CableSide side) {
    return {ProjectMemberKind::singleWire, singleWireId, singleWireId, side};
}

// The empty run ID and side a are fillers: legacy("W1") is unequal to cableCore("R1", "W1",
// CableSide::a).
ConductorEndpointReference ConductorEndpointReference::legacy(const QString& wireId) {
    return {ProjectMemberKind::cableRun, QString(), wireId, CableSide::a};
}

QString ConductorEndpointReference::toString() const {
    return QStringLiteral("ConductorEndpointReference(") + enumText(memberKind) +
           QStringLiteral(", ") + memberId + QStringLiteral(", ") + conductorId +
           QStringLiteral(", ") + enumText(side) + u')';
}

std::size_t hashValue(const ConductorEndpointReference& r) {
    return hashFields(static_cast<int>(r.memberKind), r.memberId, r.conductorId,
                      static_cast<int>(r.side));
}

}  // namespace veltrion
