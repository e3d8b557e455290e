#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/connector_type.h"
#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

enum class WiringEndpointDestinationKind { free, connectorCavity, electricalSplice };

template <>
struct EnumInfo<WiringEndpointDestinationKind> {
    static constexpr std::string_view typeName = "WiringEndpointDestinationKind";
    static constexpr std::array<std::string_view, 3> names{"free", "connectorCavity",
                                                           "electricalSplice"};
};

// Arguments of a connector-cavity destination: the cavity's connector and
// the cavity as stored; the run is absent for a single wire.
struct WiringCavityDestinationValues {
    std::optional<QString> cableRunId{};
    CableSide side = CableSide::a;
    QString connectorId{};
    QString connectorReference{};
    ConnectorType connectorType = defaultConnectorType();
    QString cavityId{};
    QString cavityDesignation{};
};

// Where one conductor end goes: nowhere (free), into a connector cavity or
// into an electrical splice. Only the fields of its kind are present.
class WiringEndpointDestination {
public:
    // The one free destination.
    static const WiringEndpointDestination& free();
    // Refuses a blank connector ID, cavity ID or given run ID.
    static WiringEndpointDestination connectorCavity(const WiringCavityDestinationValues& values);
    // Refuses a blank splice ID or display label; the reference may be empty.
    static WiringEndpointDestination electricalSplice(const QString& spliceId,
                                                      const QString& spliceReference,
                                                      const QString& spliceDisplayLabel);

    WiringEndpointDestinationKind kind() const { return kind_; }
    const std::optional<QString>& cableRunId() const { return cableRunId_; }
    const std::optional<CableSide>& side() const { return side_; }
    const std::optional<QString>& connectorId() const { return connectorId_; }
    const std::optional<QString>& connectorReference() const { return connectorReference_; }
    const std::optional<ConnectorType>& connectorType() const { return connectorType_; }
    const std::optional<QString>& cavityId() const { return cavityId_; }
    const std::optional<QString>& cavityDesignation() const { return cavityDesignation_; }
    const std::optional<QString>& spliceId() const { return spliceId_; }
    const std::optional<QString>& spliceReference() const { return spliceReference_; }
    const std::optional<QString>& spliceDisplayLabel() const { return spliceDisplayLabel_; }

    friend bool operator==(const WiringEndpointDestination&, const WiringEndpointDestination&) = default;

private:
    explicit WiringEndpointDestination(WiringEndpointDestinationKind kind) : kind_(kind) {}

    WiringEndpointDestinationKind kind_;
    std::optional<QString> cableRunId_;
    std::optional<CableSide> side_;
    std::optional<QString> connectorId_;
    std::optional<QString> connectorReference_;
    std::optional<ConnectorType> connectorType_;
    std::optional<QString> cavityId_;
    std::optional<QString> cavityDesignation_;
    std::optional<QString> spliceId_;
    std::optional<QString> spliceReference_;
    std::optional<QString> spliceDisplayLabel_;
};

std::size_t hashValue(const WiringEndpointDestination& destination);

}  // namespace veltrion

template <>
struct std::hash<veltrion::WiringEndpointDestination> {
    std::size_t operator()(const veltrion::WiringEndpointDestination& destination) const {
        return veltrion::hashValue(destination);
    }
};
