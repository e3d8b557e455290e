/*
 * Builds cavities and gives them a printed form and a hash. A cavity keeps no wire ID of its own:
 * one given in the options is turned into a legacy endpoint during construction, so later code
 * reads the endpoint only.
 */
#include "models/connector_cavity.h"

#include "models/stable_id_allocator.h"
#include "utils/hashing.h"

namespace veltrion {

namespace {

std::optional<ConductorEndpointReference> derivedEndpoint(
    const std::optional<ConductorEndpointReference>& endpoint,
    const std::optional<QString>& wireId) {
    // An explicit endpoint wins, and a wire ID given beside it is ignored.
    if (endpoint) return endpoint;
    if (wireId) return ConductorEndpointReference::legacy(*wireId);
    return std::nullopt;
}

}  // namespace

ConnectorCavity::ConnectorCavity(QString designation, ConnectorCavityOptions options)
    : designation_(std::move(designation)),
      contact_(std::move(options.contact)),
      endpoint_(derivedEndpoint(options.endpoint, options.wireId)),
      id_(ids().resolve(options.id)) {}

StableIdAllocator& ConnectorCavity::ids() {
    static StableIdAllocator allocator(QStringLiteral("connector_cavity"));
    return allocator;
}

// A missing endpoint or contact prints as null, so the four parts keep their places; a contact
// shows only its ID.
QString ConnectorCavity::toString() const {
    return QStringLiteral("ConnectorCavity(") + id_ + QStringLiteral(", ") + designation_ +
           QStringLiteral(", ") + (endpoint_ ? endpoint_->toString() : QStringLiteral("null")) +
           QStringLiteral(", ") + (contact_ ? contact_->id() : QStringLiteral("null")) + u')';
}

std::size_t hashValue(const ConnectorCavity& c) {
    return hashFields(c.id(), c.designation(), c.endpoint(), c.contact());
}

}  // namespace veltrion
