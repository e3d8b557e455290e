#pragma once

#include "models/conductor_endpoint_reference.h"
#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

// The kind of project object a manufacturing step or unresolved item comes from.
enum class ManufacturingSourceKind {
    jacketExposure,
    conductorEndpoint,
    wireGroup,
    harnessCovering,
    heatShrink,
    connector,
    backshell,
    boot,
    connectorCavity,
    electricalSplice,
    shieldTermination,
    jacketMarking,
    endMarker,
};

template <>
struct EnumInfo<ManufacturingSourceKind> {
    static constexpr std::string_view typeName = "ManufacturingSourceKind";
    static constexpr std::array<std::string_view, 13> names{
        "jacketExposure", "conductorEndpoint", "wireGroup",        "harnessCovering",
        "heatShrink",     "connector",         "backshell",        "boot",
        "connectorCavity", "electricalSplice", "shieldTermination", "jacketMarking",
        "endMarker"};
};

struct ManufacturingSourceOptions {
    std::optional<CableSide> side{};
    // The owner of the object: the connector of a backshell, boot or cavity.
    std::optional<QString> parentId{};
    std::optional<ConductorEndpointReference> conductorEndpoint{};
};

// The project object behind a manufacturing step or an unresolved item.
class ManufacturingSourceReference {
public:
    // Refuses a blank object ID, and a run or parent ID that is given but
    // blank ("Manufacturing source IDs must not be blank.").
    ManufacturingSourceReference(ManufacturingSourceKind kind, QString objectId,
                                 std::optional<QString> cableRunId = std::nullopt,
                                 ManufacturingSourceOptions options = {});

    // One conductor end: the conductor's ID, its run for a cable core, its side.
    static ManufacturingSourceReference conductor(const ConductorEndpointReference& endpoint);

    // The backshell or boot (kind backshell or boot) of the connector at one
    // cable end, with the connector as parent. Its own ID is kept as the
    // connector holds it, blank too, as the parts list keeps it (the
    // connector model and older files allow a blank one); the run and
    // connector IDs must not be blank.
    static ManufacturingSourceReference connectorAccessory(ManufacturingSourceKind kind, QString accessoryId,
                                                           QString cableRunId, CableSide side, QString connectorId);

    ManufacturingSourceKind kind() const { return kind_; }
    // For a conductor end, the conductor ID.
    const QString& objectId() const { return objectId_; }
    const std::optional<QString>& cableRunId() const { return cableRunId_; }
    const std::optional<CableSide>& side() const { return side_; }
    const std::optional<QString>& parentId() const { return parentId_; }
    const std::optional<ConductorEndpointReference>& conductorEndpoint() const {
        return conductorEndpoint_;
    }

    // Kind, run ID, side, parent ID, object ID and the endpoint's member
    // kind, member ID and conductor ID, joined with "|" (absent parts
    // empty); the endpoint's side is carried by the side part.
    QString stableKey() const;

    friend bool operator==(const ManufacturingSourceReference&,
                           const ManufacturingSourceReference&) = default;

private:
    struct BlankObjectIdAllowed {};
    ManufacturingSourceReference(BlankObjectIdAllowed, ManufacturingSourceKind kind, QString objectId,
                                 std::optional<QString> cableRunId, ManufacturingSourceOptions options);

    ManufacturingSourceKind kind_;
    QString objectId_;
    std::optional<QString> cableRunId_;
    std::optional<CableSide> side_;
    std::optional<QString> parentId_;
    std::optional<ConductorEndpointReference> conductorEndpoint_;
};

std::size_t hashValue(const ManufacturingSourceReference& source);

}  // namespace veltrion

template <>
struct std::hash<veltrion::ManufacturingSourceReference> {
    std::size_t operator()(const veltrion::ManufacturingSourceReference& source) const {
        return veltrion::hashValue(source);
    }
};
