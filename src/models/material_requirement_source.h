#pragma once

#include "models/conductor_endpoint_reference.h"
#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

enum class MaterialRequirementSourceKind {
    cableRun,
    singleWire,
    connector,
    contact,
    backshell,
    boot,
    heatShrink,
    harnessCovering,
    terminal,
};

template <>
struct EnumInfo<MaterialRequirementSourceKind> {
    static constexpr std::string_view typeName = "MaterialRequirementSourceKind";
    static constexpr std::array<std::string_view, 9> names{
        "cableRun", "singleWire", "connector",       "contact",  "backshell",
        "boot",     "heatShrink", "harnessCovering", "terminal",
    };
};

// The owner of a connector, backshell or boot source: either a cable run
// with a side (a connector that sat on a cable end in older files) or a
// project connector alone.
struct ConnectorMaterialSourceOptions {
    std::optional<QString> cableRunId{};
    std::optional<QString> projectConnectorId{};
    std::optional<CableSide> side{};
};

// The design object that causes a material requirement. Purchase data is
// attached to it (not to a parts-list line, which is recomputed on every
// change) through its stable key. Built only by the named constructors,
// which reject blank IDs (stored untrimmed) under their argument names; the
// object ID of a backshell or boot is taken as it is, blank or not, since
// the connector model holds such IDs.
class MaterialRequirementSource {
public:
    static MaterialRequirementSource cableRun(const QString& cableRunId);
    static MaterialRequirementSource singleWire(const QString& singleWireId);
    static MaterialRequirementSource cableWireTerminal(const QString& cableRunId, const QString& wireId,
                                                       CableSide side);
    static MaterialRequirementSource singleWireTerminal(const QString& singleWireId, CableSide side);
    static MaterialRequirementSource heatShrink(const QString& cableRunId, const QString& heatShrinkId,
                                                CableSide side);
    static MaterialRequirementSource harnessCovering(const QString& cableRunId,
                                                     const QString& coveringId);
    static MaterialRequirementSource connector(const QString& connectorId,
                                               const ConnectorMaterialSourceOptions& owner = {});
    static MaterialRequirementSource backshell(const QString& backshellId,
                                               const ConnectorMaterialSourceOptions& owner = {});
    static MaterialRequirementSource boot(const QString& bootId,
                                          const ConnectorMaterialSourceOptions& owner = {});
    static MaterialRequirementSource contact(const QString& contactId,
                                             const QString& projectConnectorId);

    MaterialRequirementSourceKind kind() const { return kind_; }
    const QString& objectId() const { return objectId_; }
    const std::optional<QString>& cableRunId() const { return cableRunId_; }
    const std::optional<QString>& projectConnectorId() const { return projectConnectorId_; }
    const std::optional<CableSide>& side() const { return side_; }

    // Four parts joined with "|", unescaped: kind, run ID, side and object ID
    // ("terminal|R|a|W", "singleWire|||S"); with a project connector: kind,
    // "projectConnector", its ID and the object ID. Keys the project's
    // purchased-part associations, so the form must not change.
    QString stableKey() const;

    // The source carries this cable run ID.
    bool isOwnedByCableRun(const QString& runId) const;
    // A single wire or its terminal, with this single wire's ID.
    bool isOwnedBySingleWire(const QString& wireId) const;

    friend bool operator==(const MaterialRequirementSource&,
                           const MaterialRequirementSource&) = default;

private:
    MaterialRequirementSource(MaterialRequirementSourceKind kind, QString objectId,
                              std::optional<QString> cableRunId,
                              std::optional<QString> projectConnectorId,
                              std::optional<CableSide> side);
    static MaterialRequirementSource connectorPart(MaterialRequirementSourceKind kind,
                                                   const QString& objectId, const QString& objectName,
                                                   const ConnectorMaterialSourceOptions& owner);

    MaterialRequirementSourceKind kind_;
    QString objectId_;
    std::optional<QString> cableRunId_;
    std::optional<QString> projectConnectorId_;
    std::optional<CableSide> side_;
};

std::size_t hashValue(const MaterialRequirementSource& source);

}  // namespace veltrion

template <>
struct std::hash<veltrion::MaterialRequirementSource> {
    std::size_t operator()(const veltrion::MaterialRequirementSource& source) const {
        return veltrion::hashValue(source);
    }
};
