#pragma once

#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>

namespace veltrion {

enum class WiringConductorKind { cableCore, singleWire };

template <>
struct EnumInfo<WiringConductorKind> {
    static constexpr std::string_view typeName = "WiringConductorKind";
    static constexpr std::array<std::string_view, 2> names{"cableCore", "singleWire"};
};

// One conductor of the project: a core of a cable run (owner: the run,
// conductor: the wire) or a single wire (owner and conductor: the wire).
class WiringConductorReference {
public:
    // Each refuses an ID that is blank after trimming ("Must not be blank.",
    // with the parameter's name).
    static WiringConductorReference cableCore(const QString& cableRunId, const QString& wireId);
    static WiringConductorReference singleWire(const QString& singleWireId);

    WiringConductorKind kind() const { return kind_; }
    const QString& ownerId() const { return ownerId_; }
    const QString& conductorId() const { return conductorId_; }

    // Kind name, owner ID and conductor ID joined with "|"
    // ("cableCore|cable_run_1|wire_3").
    QString stableKey() const;

    friend bool operator==(const WiringConductorReference&, const WiringConductorReference&) = default;

private:
    WiringConductorReference(WiringConductorKind kind, QString ownerId, QString conductorId)
        : kind_(kind), ownerId_(std::move(ownerId)), conductorId_(std::move(conductorId)) {}

    WiringConductorKind kind_;
    QString ownerId_;
    QString conductorId_;
};

std::size_t hashValue(const WiringConductorReference& reference);

}  // namespace veltrion

template <>
struct std::hash<veltrion::WiringConductorReference> {
    std::size_t operator()(const veltrion::WiringConductorReference& reference) const {
        return veltrion::hashValue(reference);
    }
};
