#pragma once

#include "models/conductor_endpoint_reference.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace veltrion {

class StableIdAllocator;

// One wire end of the primary cable run that a splice joins: the wire's ID
// and its side.
class SpliceConnection {
public:
    // Rejects an empty wire ID; white space is kept as given.
    SpliceConnection(CableSide side, QString wireId);

    const QString& wireId() const { return wireId_; }
    CableSide side() const { return side_; }

    // Readable form for messages and error values.
    QString toString() const;

    friend bool operator==(const SpliceConnection&, const SpliceConnection&) = default;

private:
    QString wireId_;
    CableSide side_;
};

std::size_t hashValue(const SpliceConnection& connection);

struct ElectricalSpliceOptions {
    std::optional<QString> id = {};
};

// An absent member keeps the current value.
struct ElectricalSpliceCopyOptions {
    std::optional<std::vector<SpliceConnection>> connections = {};
    std::optional<QString> reference = {};
};

// Joins two or more distinct wire ends of the primary cable run
// electrically. Splices name no cable run: they always concern the primary
// one. The reference is a free designator without rules.
class ElectricalSplice {
public:
    ElectricalSplice(std::vector<SpliceConnection> connections, QString reference,
                     ElectricalSpliceOptions options = {});

    static StableIdAllocator& ids();

    const QString& id() const { return id_; }
    const QString& reference() const { return reference_; }
    const std::vector<SpliceConnection>& connections() const { return connections_; }

    // A new splice with the same ID, checked again.
    ElectricalSplice copyWith(const ElectricalSpliceCopyOptions& changes = {}) const;

    friend bool operator==(const ElectricalSplice&, const ElectricalSplice&) = default;

private:
    QString id_;
    QString reference_;
    std::vector<SpliceConnection> connections_;
};

std::size_t hashValue(const ElectricalSplice& splice);

}  // namespace veltrion

template <>
struct std::hash<veltrion::SpliceConnection> {
    std::size_t operator()(const veltrion::SpliceConnection& connection) const {
        return veltrion::hashValue(connection);
    }
};

template <>
struct std::hash<veltrion::ElectricalSplice> {
    std::size_t operator()(const veltrion::ElectricalSplice& splice) const {
        return veltrion::hashValue(splice);
    }
};
