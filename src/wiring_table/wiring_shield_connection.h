/*
 * Defines two immutable value types: the place a shield leads to, and the shield termination that
 * leads there. A destination comes from a named factory, which fixes its kind and the fields that
 * go with it. That destination is put into a plain values struct together with the run, side and
 * target, and the connection's constructor checks the struct and keeps it. Both types compare
 * field by field and can serve as keys in hashed containers through the std::hash specializations
 * at the end.
 */
#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/connector_type.h"
#include "models/shield_termination.h"
#include "utils/enum_info.h"
#include "wiring_table/wiring_conductor_reference.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

enum class WiringShieldDestinationKind { free, conductor, connectorShell, backshell, unresolved };

template <>
struct EnumInfo<WiringShieldDestinationKind> {
    static constexpr std::string_view typeName = "WiringShieldDestinationKind";
    // The names follow the order of the enumerators, so a value cast to an index meets its own
    // name: connectorShell is 2, and names[2] is "connectorShell". A new kind needs an entry at
    // the same position and a larger array size.
    static constexpr std::array<std::string_view, 5> names{"free", "conductor", "connectorShell",
                                                           "backshell", "unresolved"};
};

// Where a shield is terminated: nowhere, to a cable core, to a connector's
// shell or backshell, or to something that is not there (with a fixed
// English label). Only the fields of its kind are present.
class WiringShieldDestination {
public:
    // The returned reference stays valid until the program shuts down; copying it gives an
    // ordinary value.
    static const WiringShieldDestination& free();
    static WiringShieldDestination conductor(const WiringConductorReference& conductor,
                                             const QString& referencedId);
    static WiringShieldDestination connectorShell(const QString& connectorId,
                                                  const QString& connectorReference,
                                                  const ConnectorType& connectorType);
    // Three strings in a row are easy to swap without a compiler error: the backshell ID comes
    // first, then the connector's ID, then its reference.
    static WiringShieldDestination backshell(const QString& backshellId, const QString& connectorId,
                                             const QString& connectorReference,
                                             const ConnectorType& connectorType);
    static WiringShieldDestination unresolved(const QString& label, const QString& referencedId);

    WiringShieldDestinationKind kind() const { return kind_; }
    // Set by each factory except free(); for unresolved destinations it holds the ID that could
    // not be found.
    const std::optional<QString>& referencedId() const { return referencedId_; }
    const std::optional<WiringConductorReference>& conductor() const { return conductor_; }
    // Present for both connector shells and backshells, so its presence alone does not tell the
    // two apart; check kind().
    const std::optional<QString>& connectorId() const { return connectorId_; }
    const std::optional<QString>& connectorReference() const { return connectorReference_; }
    const std::optional<ConnectorType>& connectorType() const { return connectorType_; }
    const std::optional<QString>& backshellId() const { return backshellId_; }
    // Present for unresolved destinations only.
    const std::optional<QString>& label() const { return label_; }

    friend bool operator==(const WiringShieldDestination&, const WiringShieldDestination&) = default;

private:
    // Private, so a kind cannot be set from outside without the fields its factory fills in.
    explicit WiringShieldDestination(WiringShieldDestinationKind kind) : kind_(kind) {}

    WiringShieldDestinationKind kind_;
    std::optional<QString> referencedId_;
    std::optional<WiringConductorReference> conductor_;
    std::optional<QString> connectorId_;
    std::optional<QString> connectorReference_;
    std::optional<ConnectorType> connectorType_;
    std::optional<QString> backshellId_;
    std::optional<QString> label_;
};

std::size_t hashValue(const WiringShieldDestination& destination);

// An unchecked aggregate that callers can fill with designated initializers, which must follow the
// order of the fields below. The default IDs are empty, so a default-made struct is refused by the
// connection's constructor until both are set.
struct WiringShieldConnectionValues {
    QString cableRunId{};
    CableSide side = CableSide::a;
    QString terminationId{};
    ShieldTargetKind targetKind = ShieldTargetKind::overall;
    // Present for group targets.
    std::optional<QString> groupId{};
    // May be absent even for a group target; the constructor does not ask for it.
    std::optional<QString> groupDisplayName{};
    // Whether the targeted shield exists.
    bool targetShieldPresent = false;
    ShieldContactMethod contactMethod = ShieldContactMethod::cutBack;
    // Starts as a copy of the shared free destination, since the destination type has no default
    // constructor.
    WiringShieldDestination destination = WiringShieldDestination::free();

    friend bool operator==(const WiringShieldConnectionValues&,
                           const WiringShieldConnectionValues&) = default;
};

// One shield termination of one cable end and where it leads.
class WiringShieldConnection {
public:
    // Refuses a blank run or termination ID and a group target without a
    // group ID.
    explicit WiringShieldConnection(WiringShieldConnectionValues values);

    const QString& cableRunId() const { return values_.cableRunId; }
    CableSide side() const { return values_.side; }
    const QString& terminationId() const { return values_.terminationId; }
    ShieldTargetKind targetKind() const { return values_.targetKind; }
    const std::optional<QString>& groupId() const { return values_.groupId; }
    const std::optional<QString>& groupDisplayName() const { return values_.groupDisplayName; }
    bool targetShieldPresent() const { return values_.targetShieldPresent; }
    ShieldContactMethod contactMethod() const { return values_.contactMethod; }
    const WiringShieldDestination& destination() const { return values_.destination; }

    friend bool operator==(const WiringShieldConnection&, const WiringShieldConnection&) = default;

private:
    // No setter exposes the struct, so what the constructor checked needs no second check in the
    // accessors.
    WiringShieldConnectionValues values_;
};

std::size_t hashValue(const WiringShieldConnection& connection);

}  // namespace veltrion

// Lets the type be used as a key in std::unordered_map and std::unordered_set; it relies on
// operator== and hashValue reading the same fields.
template <>
struct std::hash<veltrion::WiringShieldDestination> {
    std::size_t operator()(const veltrion::WiringShieldDestination& destination) const {
        return veltrion::hashValue(destination);
    }
};

template <>
struct std::hash<veltrion::WiringShieldConnection> {
    std::size_t operator()(const veltrion::WiringShieldConnection& connection) const {
        return veltrion::hashValue(connection);
    }
};
