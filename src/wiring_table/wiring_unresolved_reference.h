#pragma once

#include "models/conductor_endpoint_reference.h"
#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

enum class WiringUnresolvedReferenceKind {
    connectorCavityWire,
    electricalSpliceMember,
    shieldTarget,
    shieldConductor,
    shieldConnector,
    shieldBackshell,
};

template <>
struct EnumInfo<WiringUnresolvedReferenceKind> {
    static constexpr std::string_view typeName = "WiringUnresolvedReferenceKind";
    static constexpr std::array<std::string_view, 6> names{
        "connectorCavityWire", "electricalSpliceMember", "shieldTarget",
        "shieldConductor",     "shieldConnector",        "shieldBackshell"};
};

// A reference of the project that leads nowhere, with an English
// description that the export texts translate.
class WiringUnresolvedReference {
public:
    // Refuses a blank source ID or description.
    WiringUnresolvedReference(WiringUnresolvedReferenceKind kind, QString sourceId,
                              QString description, QString referencedId,
                              std::optional<QString> cableRunId, CableSide side);

    WiringUnresolvedReferenceKind kind() const { return kind_; }
    // The object that holds the reference.
    const QString& sourceId() const { return sourceId_; }
    const QString& description() const { return description_; }
    // The ID that does not resolve.
    const QString& referencedId() const { return referencedId_; }
    const std::optional<QString>& cableRunId() const { return cableRunId_; }
    CableSide side() const { return side_; }

    // Kind name, run ID (empty when none), side name, source ID and
    // referenced ID joined with "|".
    QString stableKey() const;

    friend bool operator==(const WiringUnresolvedReference&, const WiringUnresolvedReference&) = default;

private:
    WiringUnresolvedReferenceKind kind_;
    QString sourceId_;
    QString description_;
    QString referencedId_;
    std::optional<QString> cableRunId_;
    CableSide side_;
};

std::size_t hashValue(const WiringUnresolvedReference& reference);

}  // namespace veltrion

template <>
struct std::hash<veltrion::WiringUnresolvedReference> {
    std::size_t operator()(const veltrion::WiringUnresolvedReference& reference) const {
        return veltrion::hashValue(reference);
    }
};
