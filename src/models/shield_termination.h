#pragma once

#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

class StableIdAllocator;

// The cable's overall shield, or the shield of one wire group.
enum class ShieldTargetKind { overall, group };

// Cut back without connection; connected to a conductor (a group shield's
// drain wire); contacted around its whole circumference to a shell.
enum class ShieldContactMethod { cutBack, conductor, circumferential };

enum class ShieldTerminationDestinationKind { free, wire, connectorShell, backshell };

template <>
struct EnumInfo<ShieldTargetKind> {
    static constexpr std::string_view typeName = "ShieldTargetKind";
    static constexpr std::array<std::string_view, 2> names{"overall", "group"};
};

template <>
struct EnumInfo<ShieldContactMethod> {
    static constexpr std::string_view typeName = "ShieldContactMethod";
    static constexpr std::array<std::string_view, 3> names{"cutBack", "conductor",
                                                           "circumferential"};
};

template <>
struct EnumInfo<ShieldTerminationDestinationKind> {
    static constexpr std::string_view typeName = "ShieldTerminationDestinationKind";
    static constexpr std::array<std::string_view, 4> names{"free", "wire", "connectorShell",
                                                           "backshell"};
};

// Which shield a termination is for. The group ID is present exactly for
// group targets.
class ShieldTarget {
public:
    static ShieldTarget overall();
    // Raises "Must not be empty." (groupId) for a blank ID.
    static ShieldTarget group(const QString& groupId);

    ShieldTargetKind targetKind() const { return targetKind_; }
    const std::optional<QString>& groupId() const { return groupId_; }

    QString toString() const;

    friend bool operator==(const ShieldTarget&, const ShieldTarget&) = default;

private:
    ShieldTarget(ShieldTargetKind kind, std::optional<QString> groupId)
        : targetKind_(kind), groupId_(std::move(groupId)) {}

    ShieldTargetKind targetKind_;
    std::optional<QString> groupId_;
};

// Where a shield goes. The referenced ID (wire, project connector or
// backshell) is present exactly for kinds other than free.
class ShieldTerminationDestination {
public:
    static ShieldTerminationDestination free();
    // Each raises "Must not be empty." named after its argument for a blank ID.
    static ShieldTerminationDestination wire(const QString& wireId);
    static ShieldTerminationDestination connectorShell(const QString& connectorId);
    static ShieldTerminationDestination backshell(const QString& backshellId);

    ShieldTerminationDestinationKind destinationKind() const { return destinationKind_; }
    const std::optional<QString>& referencedId() const { return referencedId_; }

    QString toString() const;

    friend bool operator==(const ShieldTerminationDestination&,
                           const ShieldTerminationDestination&) = default;

private:
    ShieldTerminationDestination(ShieldTerminationDestinationKind kind,
                                 std::optional<QString> referencedId)
        : destinationKind_(kind), referencedId_(std::move(referencedId)) {}

    ShieldTerminationDestinationKind destinationKind_;
    std::optional<QString> referencedId_;
};

struct ShieldTerminationOptions {
    std::optional<QString> id{};
};

// How one shield is terminated at one cable end. The method decides which
// destinations are possible: cutBack goes nowhere (free), conductor to a
// wire, circumferential to the connector shell or the backshell.
class ShieldTermination {
public:
    ShieldTermination(ShieldTarget target, ShieldContactMethod method,
                      ShieldTerminationDestination destination,
                      ShieldTerminationOptions options = {});

    static StableIdAllocator& ids();

    const QString& id() const { return id_; }
    const ShieldTarget& target() const { return target_; }
    ShieldContactMethod method() const { return method_; }
    const ShieldTerminationDestination& destination() const { return destination_; }

    ShieldTermination copyWith() const;

    QString toString() const;

    friend bool operator==(const ShieldTermination&, const ShieldTermination&) = default;

private:
    ShieldTarget target_;
    ShieldContactMethod method_;
    ShieldTerminationDestination destination_;
    QString id_;
};

std::size_t hashValue(const ShieldTarget& target);
std::size_t hashValue(const ShieldTerminationDestination& destination);
std::size_t hashValue(const ShieldTermination& termination);

}  // namespace veltrion

template <>
struct std::hash<veltrion::ShieldTarget> {
    std::size_t operator()(const veltrion::ShieldTarget& t) const { return veltrion::hashValue(t); }
};

template <>
struct std::hash<veltrion::ShieldTerminationDestination> {
    std::size_t operator()(const veltrion::ShieldTerminationDestination& d) const {
        return veltrion::hashValue(d);
    }
};

template <>
struct std::hash<veltrion::ShieldTermination> {
    std::size_t operator()(const veltrion::ShieldTermination& t) const {
        return veltrion::hashValue(t);
    }
};
