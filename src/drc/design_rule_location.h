#pragma once

#include "models/conductor_endpoint_reference.h"
#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

// What a design rule location names.
enum class DesignRuleLocationKind {
    project,
    cableRun,
    singleWire,
    connector,
    connectorCavity,
    conductorEndpoint,
    shieldTermination,
    wireGroup,
    jacketMarking,
    electricalSplice,
    engineeringReview,
};

template <>
struct EnumInfo<DesignRuleLocationKind> {
    static constexpr std::string_view typeName = "DesignRuleLocationKind";
    static constexpr std::array<std::string_view, 11> names{
        "project",           "cableRun",          "singleWire",    "connector",
        "connectorCavity",   "conductorEndpoint", "shieldTermination", "wireGroup",
        "jacketMarking",     "electricalSplice",  "engineeringReview"};
};

// Arguments of the locations with optional parts, in declaration order:
//   DesignRuleLocation::connector({.cableRunId = runId, .connectorId = id, .side = side})
struct DesignRuleConnectorLocation {
    std::optional<QString> cableRunId{};
    QString connectorId{};
    std::optional<CableSide> side{};
};

struct DesignRuleConnectorCavityLocation {
    std::optional<QString> cableRunId{};
    QString cavityId{};
    QString connectorId{};
    std::optional<CableSide> side{};
};

struct DesignRuleEngineeringReviewLocation {
    std::optional<QString> cableRunId{};
    QString reviewId{};
    QString sourceObjectId{};
    std::optional<CableSide> side{};
    std::optional<ConductorEndpointReference> endpoint{};
};

// One project element that a design rule issue concerns. Made only through
// the named constructors, which refuse IDs that are blank after trimming
// ("Must not be blank.", with the argument's name and value); an optional
// ID that is not given stays absent.
class DesignRuleLocation {
public:
    static DesignRuleLocation cableRun(const QString& cableRunId);
    static DesignRuleLocation singleWire(const QString& singleWireId);
    static DesignRuleLocation connector(const DesignRuleConnectorLocation& arguments);
    static DesignRuleLocation connectorCavity(const DesignRuleConnectorCavityLocation& arguments);
    // The run is the endpoint's member for a cable core, absent for a single
    // wire; the object is the endpoint's member and the side its side.
    static DesignRuleLocation conductorEndpoint(const ConductorEndpointReference& endpoint);
    static DesignRuleLocation shieldTermination(const QString& cableRunId,
                                                const QString& terminationId, CableSide side);
    static DesignRuleLocation wireGroup(const QString& cableRunId, const QString& groupId);
    static DesignRuleLocation jacketMarking(const QString& cableRunId, const QString& markingId);
    static DesignRuleLocation electricalSplice(const QString& cableRunId, const QString& spliceId);
    static DesignRuleLocation engineeringReview(const DesignRuleEngineeringReviewLocation& arguments);

    DesignRuleLocationKind kind() const { return kind_; }
    const std::optional<QString>& cableRunId() const { return cableRunId_; }
    const std::optional<QString>& objectId() const { return objectId_; }
    // The owner or source of the element: a cavity's connector, a review's
    // source object.
    const std::optional<QString>& parentObjectId() const { return parentObjectId_; }
    const std::optional<CableSide>& side() const { return side_; }
    const std::optional<ConductorEndpointReference>& endpoint() const { return endpoint_; }

    // Nine parts joined with "|", an absent part empty: kind, run, parent,
    // object, side, then the endpoint's member kind, member ID, conductor
    // ID and side. Inside a part "\" is written "\\" and "|" is written
    // "\|", so IDs holding the separator never make two locations share a
    // key ("connectorCavity|cable_run_1|connector_1|connector_cavity_3|a||||").
    QString stableKey() const;

    friend bool operator==(const DesignRuleLocation&, const DesignRuleLocation&) = default;

private:
    explicit DesignRuleLocation(DesignRuleLocationKind kind) : kind_(kind) {}
    // An element of a cable run named by its own ID.
    static DesignRuleLocation ofRun(DesignRuleLocationKind kind, const QString& cableRunId,
                                    const QString& objectId, const QString& objectName);

    DesignRuleLocationKind kind_;
    std::optional<QString> cableRunId_;
    std::optional<QString> objectId_;
    std::optional<QString> parentObjectId_;
    std::optional<CableSide> side_;
    std::optional<ConductorEndpointReference> endpoint_;
};

std::size_t hashValue(const DesignRuleLocation& location);

}  // namespace veltrion

template <>
struct std::hash<veltrion::DesignRuleLocation> {
    std::size_t operator()(const veltrion::DesignRuleLocation& location) const {
        return veltrion::hashValue(location);
    }
};
