#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/connector_type.h"
#include "project_io/project_json_output.h"
#include "project_io/project_value_codecs.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <vector>

namespace veltrion {

// The project connectors of a format-3 project: connectors held by the
// project itself, named from the cable ends by ID, whose cavities name the
// conductor end assigned to them by a fully qualified endpoint. Reading
// checks member presence, JSON kinds and the enumeration names; whether the
// IDs, endpoints and connector types fit together is decided when the
// project is built. Members not named here are ignored when reading.

// The conductor end assigned to a cavity.
struct ConductorEndpointV3 {
    ProjectMemberKind memberKind = ProjectMemberKind::cableRun;
    QString memberId{};
    QString conductorId{};
    CableSide side = CableSide::a;

    // memberKind and side are read as texts first and their names tested
    // afterwards, memberKind before memberId is read and side last.
    static ConductorEndpointV3 fromJson(const nlohmann::ordered_json& json, const QString& path);

    // {memberKind, memberId, conductorId, side}, the enumerations by name.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const ConductorEndpointV3&, const ConductorEndpointV3&) = default;
};

class ConnectorCavityV3 {
public:
    ConnectorCavityV3(QString id, QString designation, std::optional<ConductorEndpointV3> endpoint);

    // id, designation, then endpoint (absent or null: none). A "contact"
    // member, which later formats add, is ignored.
    static ConnectorCavityV3 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const QString& id() const { return id_; }
    const QString& designation() const { return designation_; }
    const std::optional<ConductorEndpointV3>& endpoint() const { return endpoint_; }

    // Members a later format adds at the end of the cavity object.
    using ExtraMembers = std::function<void(ProjectJsonOutput&)>;

    // {id, designation, endpoint}; endpoint is null when there is none.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out, const ExtraMembers& extraMembers = {}) const;

    friend bool operator==(const ConnectorCavityV3&, const ConnectorCavityV3&) = default;

private:
    QString id_;
    QString designation_;
    std::optional<ConductorEndpointV3> endpoint_;
};

// A project connector. Backshell and boot are identified values whose
// values hold the single member "lengthMm"; the file model keeps that
// member as read (or nothing when it is missing), and the mapping checks
// the length.
class ConnectorV3 {
public:
    ConnectorV3(QString id, QString reference, ConnectorFamily family, ConnectorVariant variant,
                std::vector<ConnectorCavityV3> cavities, std::optional<IdentifiedValueV1> backshell,
                std::optional<IdentifiedValueV1> boot);

    // In this order: cavities must be a list, id, reference, family and
    // variant (texts naming a value), each cavity, backshell, boot.
    static ConnectorV3 fromJson(const nlohmann::ordered_json& json, const QString& path);

    // The stored form of a backshell or boot: {"id": id, "values":
    // {"lengthMm": length}} with the length written as a real number.
    static IdentifiedValueV1 connectorPart(const QString& id, double lengthMm);

    const QString& id() const { return id_; }
    const QString& reference() const { return reference_; }
    ConnectorFamily family() const { return family_; }
    ConnectorVariant variant() const { return variant_; }
    const std::vector<ConnectorCavityV3>& cavities() const { return cavities_; }
    const std::optional<IdentifiedValueV1>& backshell() const { return backshell_; }
    const std::optional<IdentifiedValueV1>& boot() const { return boot_; }

    // Members a later format adds at the end of the cavity with this index.
    using ExtraCavityMembers = std::function<void(ProjectJsonOutput&, std::size_t cavityIndex)>;

    // {id, reference, family, variant, cavities, backshell, boot}; family
    // and variant by name, backshell and boot null when absent.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out, const ExtraCavityMembers& extraCavityMembers = {}) const;

private:
    QString id_;
    QString reference_;
    ConnectorFamily family_;
    ConnectorVariant variant_;
    std::vector<ConnectorCavityV3> cavities_;
    std::optional<IdentifiedValueV1> backshell_;
    std::optional<IdentifiedValueV1> boot_;
};

}  // namespace veltrion
