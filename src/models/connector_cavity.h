#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/connector_contact.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

class StableIdAllocator;

struct ConnectorCavityOptions {
    std::optional<QString> id{};
    std::optional<ConductorEndpointReference> endpoint{};
    std::optional<ConnectorContact> contact{};
    // Old files know only the wire seated in a cavity: without an endpoint,
    // a wire ID becomes the legacy endpoint form for that wire.
    std::optional<QString> wireId{};
};

// One cavity of a connector with the conductor end assigned to it and the
// contact installed in it. Checks nothing; the connector and the project do.
class ConnectorCavity {
public:
    explicit ConnectorCavity(QString designation, ConnectorCavityOptions options = {});

    static StableIdAllocator& ids();

    const QString& id() const { return id_; }
    const QString& designation() const { return designation_; }
    const std::optional<ConductorEndpointReference>& endpoint() const { return endpoint_; }
    const std::optional<ConnectorContact>& contact() const { return contact_; }

    // Readable form for error values.
    QString toString() const;

    friend bool operator==(const ConnectorCavity&, const ConnectorCavity&) = default;

private:
    QString designation_;
    std::optional<ConnectorContact> contact_;
    std::optional<ConductorEndpointReference> endpoint_;
    QString id_;
};

std::size_t hashValue(const ConnectorCavity& cavity);

}  // namespace veltrion

template <>
struct std::hash<veltrion::ConnectorCavity> {
    std::size_t operator()(const veltrion::ConnectorCavity& c) const {
        return veltrion::hashValue(c);
    }
};
