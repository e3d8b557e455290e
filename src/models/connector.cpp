/*
 * Builds connectors and makes changed copies of them. A new cavity list passes one check of its
 * IDs, contacts and endpoints and is then frozen behind a shared pointer; a copy that leaves the
 * cavities alone takes over that pointer and skips the check. The editing methods build a whole
 * new list and send it through the check again, so an edit that breaks uniqueness throws and
 * leaves the connector it was called on as it was.
 */
#include "models/connector.h"

#include "models/stable_id_allocator.h"
#include "utils/errors.h"
#include "utils/hashing.h"

#include <QSet>

#include <cmath>
#include <unordered_set>

namespace veltrion {

namespace {

// Infinity is greater than 0, so the comparison alone would let it through.
void checkAccessoryLength(double lengthMm) {
    if (!std::isfinite(lengthMm) || !(lengthMm > 0))
        throw ArgumentError(QStringLiteral("lengthMm"),
                            QStringLiteral("Must be finite and greater than 0"), lengthMm);
}

// Rebuilds the cavity with only its endpoint replaced. No wire ID is passed, so std::nullopt
// really leaves the cavity without an endpoint.
ConnectorCavity withEndpoint(const ConnectorCavity& cavity,
                             const std::optional<ConductorEndpointReference>& endpoint) {
    return ConnectorCavity(cavity.designation(),
                           {.id = cavity.id(), .endpoint = endpoint, .contact = cavity.contact()});
}

}  // namespace

ErrorValue cavityListValue(const std::vector<ConnectorCavity>& cavities) {
    QString text(u'[');
    for (std::size_t i = 0; i < cavities.size(); ++i) {
        if (i > 0) text += QStringLiteral(", ");
        text += cavities[i].toString();
    }
    return ErrorValue::raw(text + u']');
}

// The ID is resolved in the initialiser list, so a bad length throws only after that;
// ConnectorBoot works the same way.
ConnectorBackshell::ConnectorBackshell(double lengthMm, ConnectorBackshellOptions options)
    : lengthMm_(lengthMm), id_(ids().resolve(options.id)) {
    checkAccessoryLength(lengthMm_);
}

StableIdAllocator& ConnectorBackshell::ids() {
    static StableIdAllocator allocator(QStringLiteral("connector_backshell"));
    return allocator;
}

// Goes through the public constructor, so the new length is checked like a first one.
ConnectorBackshell ConnectorBackshell::copyWith(double lengthMm) const {
    return ConnectorBackshell(lengthMm, {.id = id_});
}

ConnectorBoot::ConnectorBoot(double lengthMm, ConnectorBootOptions options)
    : lengthMm_(lengthMm), id_(ids().resolve(options.id)) {
    checkAccessoryLength(lengthMm_);
}

StableIdAllocator& ConnectorBoot::ids() {
    static StableIdAllocator allocator(QStringLiteral("connector_boot"));
    return allocator;
}

ConnectorBoot ConnectorBoot::copyWith(double lengthMm) const {
    return ConnectorBoot(lengthMm, {.id = id_});
}

// The null third argument makes the private constructor check options.cavities.
Connector::Connector(QString reference, ConnectorOptions options)
    : Connector(std::move(reference), std::move(options), nullptr) {}

// A non-null list is taken over unchecked, so pass only one that a connector already holds.
// Otherwise a list that breaks the uniqueness rules would get in unnoticed.
Connector::Connector(QString reference, ConnectorOptions&& options, Cavities checked)
    : reference_(std::move(reference)),
      type_(options.type.value_or(defaultConnectorType())),
      backshell_(std::move(options.backshell)),
      boot_(std::move(options.boot)),
      id_(ids().resolve(options.id)),
      cavities_(checked ? std::move(checked) : checkedCavities(std::move(options.cavities))) {}

// Each pass compares the size of a set with the number of items put into it: cavity IDs A, B, A
// give a set of 2 against 3 cavities and throw. When several rules are broken, the order of the
// passes decides which error is reported.
Connector::Cavities Connector::checkedCavities(std::vector<ConnectorCavity> cavities) {
    QSet<QString> cavityIds;
    cavityIds.reserve(static_cast<qsizetype>(cavities.size()));
    for (const ConnectorCavity& cavity : cavities) cavityIds.insert(cavity.id());
    if (static_cast<std::size_t>(cavityIds.size()) != cavities.size())
        throw ArgumentError(QStringLiteral("cavities"),
                            QStringLiteral("Connector cavity IDs must be unique."),
                            cavityListValue(cavities));

    QSet<QString> contactIds;
    contactIds.reserve(static_cast<qsizetype>(cavities.size()));
    std::size_t contactCount = 0;
    for (const ConnectorCavity& cavity : cavities) {
        // Cavities without a contact are not counted, so several of them do not look like
        // duplicates; the endpoint pass skips empty cavities likewise.
        if (!cavity.contact()) continue;
        ++contactCount;
        contactIds.insert(cavity.contact()->id());
    }
    if (static_cast<std::size_t>(contactIds.size()) != contactCount)
        throw ArgumentError(
            QStringLiteral("cavities"),
            QStringLiteral("Connector Contact IDs must be unique within a connector."),
            cavityListValue(cavities));

    // Endpoints are compared by all four fields, so the two sides of one core count as different,
    // and so do a legacy and a qualified reference with the same wire ID.
    QSet<ConductorEndpointReference> endpoints;
    endpoints.reserve(static_cast<qsizetype>(cavities.size()));
    std::size_t endpointCount = 0;
    for (const ConnectorCavity& cavity : cavities) {
        if (!cavity.endpoint()) continue;
        ++endpointCount;
        endpoints.insert(*cavity.endpoint());
    }
    if (static_cast<std::size_t>(endpoints.size()) != endpointCount)
        throw ArgumentError(
            QStringLiteral("cavities"),
            QStringLiteral("An endpoint may be assigned to at most one cavity per connector."),
            cavityListValue(cavities));
    // The list is moved only after the last check, because the error messages above print it.
    return std::make_shared<const std::vector<ConnectorCavity>>(std::move(cavities));
}

StableIdAllocator& Connector::ids() {
    static StableIdAllocator allocator(QStringLiteral("connector"));
    return allocator;
}

Connector Connector::copyWith(const ConnectorCopyOptions& changes) const {
    // The type is filled in even when unchanged, since an absent one would fall back to the
    // default type.
    ConnectorOptions options{
        .id = id_,
        .type = changes.type.value_or(type_),
        .cavities = {},
        .backshell = changes.backshell.applyTo(backshell_),
        .boot = changes.boot.applyTo(boot_),
    };
    QString reference = changes.reference.value_or(reference_);
    // Without new cavities the current list is shared and the empty options.cavities is not read.
    // A given list is checked in full, even if it equals the current one.
    if (!changes.cavities) return Connector(std::move(reference), std::move(options), cavities_);
    options.cavities = *changes.cavities;
    return Connector(std::move(reference), std::move(options));
}

Connector Connector::withCavities(std::vector<ConnectorCavity> cavities) const {
    return Connector(reference_, {.id = id_, .type = type_, .cavities = std::move(cavities), .backshell = backshell_,
                                  .boot = boot_});
}

// The assign methods call this first. Without it an unknown ID would match no cavity, and the
// caller would get back a copy in which nothing was seated.
void Connector::requireCavity(const QString& cavityId) const {
    for (const ConnectorCavity& cavity : *cavities_)
        if (cavity.id() == cavityId) return;
    throw ArgumentError(QStringLiteral("cavityId"), QStringLiteral("Unknown cavity ID."), cavityId);
}

// The predicate is asked once for each cavity that has an endpoint, in list order. An empty
// std::function throws std::bad_function_call at the first such cavity.
Connector Connector::clearEndpointsWhere(
    const std::function<bool(const ConductorEndpointReference&)>& predicate) const {
    std::vector<ConnectorCavity> cavities;
    cavities.reserve(cavities_->size());
    for (const ConnectorCavity& cavity : *cavities_) {
        if (cavity.endpoint() && predicate(*cavity.endpoint()))
            cavities.push_back(withEndpoint(cavity, std::nullopt));
        else
            cavities.push_back(cavity);
    }
    return withCavities(std::move(cavities));
}

// Does not move an endpoint: if cavity 1 holds E, assigning E to cavity 2 puts it in the new list
// twice and the uniqueness check throws. Clear cavity 1 first.
Connector Connector::assignEndpointToCavity(
    const QString& cavityId, const std::optional<ConductorEndpointReference>& endpoint) const {
    requireCavity(cavityId);
    std::vector<ConnectorCavity> cavities;
    cavities.reserve(cavities_->size());
    for (const ConnectorCavity& cavity : *cavities_)
        cavities.push_back(cavity.id() == cavityId ? withEndpoint(cavity, endpoint) : cavity);
    return withCavities(std::move(cavities));
}

Connector Connector::assignWireToCavity(const QString& cavityId,
                                        const std::optional<QString>& wireId) const {
    requireCavity(cavityId);
    std::optional<ConductorEndpointReference> endpoint;
    if (wireId) endpoint = ConductorEndpointReference::legacy(*wireId);
    std::vector<ConnectorCavity> cavities;
    cavities.reserve(cavities_->size());
    for (const ConnectorCavity& cavity : *cavities_) {
        // The named cavity is tested first, so it takes the wire even if it already held it. The
        // others are matched by conductorId alone, whatever the run or side: seating W1 in cavity
        // 1 also empties a cavity 2 that holds (cableRun, R1, W1, b).
        if (cavity.id() == cavityId)
            cavities.push_back(withEndpoint(cavity, endpoint));
        else if (wireId && cavity.endpoint() && cavity.endpoint()->conductorId == *wireId)
            cavities.push_back(withEndpoint(cavity, std::nullopt));
        else
            cavities.push_back(cavity);
    }
    return withCavities(std::move(cavities));
}

std::size_t hashValue(const ConnectorBackshell& b) { return hashFields(b.id(), b.lengthMm()); }

std::size_t hashValue(const ConnectorBoot& b) { return hashFields(b.id(), b.lengthMm()); }

// Hashes the cavities by content and not by pointer, because two equal connectors may hold
// separate lists.
std::size_t hashValue(const Connector& c) {
    std::size_t seed = hashFields(c.id(), c.reference(), c.type());
    hashCombine(seed, hashList(c.cavities()));
    hashCombine(seed, hashFields(c.backshell(), c.boot()));
    return seed;
}

}  // namespace veltrion
