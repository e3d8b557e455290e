#pragma once

#include "models/connector_cavity.h"
#include "models/connector_type.h"
#include "utils/field_update.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

class ErrorValue;
class StableIdAllocator;

struct ConnectorBackshellOptions {
    std::optional<QString> id{};
};

// The backshell of a connector; its length is finite and greater than 0.
class ConnectorBackshell {
public:
    explicit ConnectorBackshell(double lengthMm, ConnectorBackshellOptions options = {});

    static StableIdAllocator& ids();

    const QString& id() const { return id_; }
    double lengthMm() const { return lengthMm_; }

    ConnectorBackshell copyWith(double lengthMm) const;

    friend bool operator==(const ConnectorBackshell&, const ConnectorBackshell&) = default;

private:
    double lengthMm_;
    QString id_;
};

struct ConnectorBootOptions {
    std::optional<QString> id{};
};

// The boot of a connector; its length is finite and greater than 0.
class ConnectorBoot {
public:
    explicit ConnectorBoot(double lengthMm, ConnectorBootOptions options = {});

    static StableIdAllocator& ids();

    const QString& id() const { return id_; }
    double lengthMm() const { return lengthMm_; }

    ConnectorBoot copyWith(double lengthMm) const;

    friend bool operator==(const ConnectorBoot&, const ConnectorBoot&) = default;

private:
    double lengthMm_;
    QString id_;
};

struct ConnectorOptions {
    std::optional<QString> id{};
    // Absent: the catalogue's "Generic rectangular".
    std::optional<ConnectorType> type{};
    std::vector<ConnectorCavity> cavities{};
    std::optional<ConnectorBackshell> backshell{};
    std::optional<ConnectorBoot> boot{};
};

struct ConnectorCopyOptions {
    std::optional<QString> reference{};
    std::optional<ConnectorType> type{};
    std::optional<std::vector<ConnectorCavity>> cavities{};
    // Not given keeps the current one; std::nullopt removes it.
    FieldUpdate<ConnectorBackshell> backshell{};
    FieldUpdate<ConnectorBoot> boot{};
};

// A project connector. Immutable: every change is a copy that keeps the ID
// and goes through the constructor's checks again (cavity IDs, contact IDs
// and endpoints each unique within the connector). The cavities, a thousand
// and more on a large connector, are shared by the copies that keep them:
// a copy costs no more than a small connector's, and the cavities it keeps
// are not checked again.
class Connector {
public:
    explicit Connector(QString reference, ConnectorOptions options = {});
    // Copied where moved: a connector moved from still holds a list of
    // cavities, which is never null.
    Connector(const Connector&) = default;
    Connector& operator=(const Connector&) = default;
    ~Connector() = default;

    static StableIdAllocator& ids();

    const QString& id() const { return id_; }
    const QString& reference() const { return reference_; }
    const ConnectorType& type() const { return type_; }
    const std::vector<ConnectorCavity>& cavities() const { return *cavities_; }
    // The same cavities, shared with the copies that keep them; never
    // null. What is made from the cavities alone may be kept for the list.
    const std::shared_ptr<const std::vector<ConnectorCavity>>& sharedCavities() const { return cavities_; }
    const std::optional<ConnectorBackshell>& backshell() const { return backshell_; }
    const std::optional<ConnectorBoot>& boot() const { return boot_; }

    Connector copyWith(const ConnectorCopyOptions& changes = {}) const;

    // Removes every endpoint for which the predicate answers yes.
    Connector clearEndpointsWhere(
        const std::function<bool(const ConductorEndpointReference&)>& predicate) const;

    // Sets the endpoint of one cavity (std::nullopt clears it); other
    // cavities are left as they are.
    Connector assignEndpointToCavity(
        const QString& cavityId, const std::optional<ConductorEndpointReference>& endpoint) const;

    // Seats a wire (legacy endpoint form) in one cavity and takes it out of
    // every other cavity; std::nullopt clears only the named cavity.
    Connector assignWireToCavity(const QString& cavityId,
                                 const std::optional<QString>& wireId) const;

    friend bool operator==(const Connector& a, const Connector& b) {
        return a.reference_ == b.reference_ && a.type_ == b.type_ && a.backshell_ == b.backshell_ &&
               a.boot_ == b.boot_ && a.id_ == b.id_ &&
               (a.cavities_ == b.cavities_ || *a.cavities_ == *b.cavities_);
    }

private:
    using Cavities = std::shared_ptr<const std::vector<ConnectorCavity>>;

    // With `checked` (cavities another connector holds) the options'
    // cavities are not read.
    Connector(QString reference, ConnectorOptions&& options, Cavities checked);
    static Cavities checkedCavities(std::vector<ConnectorCavity> cavities);
    Connector withCavities(std::vector<ConnectorCavity> cavities) const;
    void requireCavity(const QString& cavityId) const;

    QString reference_;
    ConnectorType type_;
    std::optional<ConnectorBackshell> backshell_;
    std::optional<ConnectorBoot> boot_;
    QString id_;
    // Never null; nothing writes the list once made.
    Cavities cavities_;
};

std::size_t hashValue(const ConnectorBackshell& backshell);
std::size_t hashValue(const ConnectorBoot& boot);
std::size_t hashValue(const Connector& connector);

// The cavities as an error message shows them: "[1, 2, ...]".
ErrorValue cavityListValue(const std::vector<ConnectorCavity>& cavities);

}  // namespace veltrion

template <>
struct std::hash<veltrion::ConnectorBackshell> {
    std::size_t operator()(const veltrion::ConnectorBackshell& b) const {
        return veltrion::hashValue(b);
    }
};

template <>
struct std::hash<veltrion::ConnectorBoot> {
    std::size_t operator()(const veltrion::ConnectorBoot& b) const {
        return veltrion::hashValue(b);
    }
};

template <>
struct std::hash<veltrion::Connector> {
    std::size_t operator()(const veltrion::Connector& c) const { return veltrion::hashValue(c); }
};
