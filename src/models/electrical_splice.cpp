/*
 * Builds splices from wire ends and refuses invalid ones with an ArgumentError. Each connection
 * checks its own wire ID, and the splice then checks its ID, the number of connections and their
 * uniqueness. Copies go through the same constructor, so they meet the same rules.
 */
#include "models/electrical_splice.h"

#include "models/stable_id_allocator.h"
#include "utils/errors.h"
#include "utils/hashing.h"

#include <QStringList>

namespace veltrion {

SpliceConnection::SpliceConnection(CableSide side, QString wireId)
    : wireId_(std::move(wireId)), side_(side) {
    if (wireId_.isEmpty())
        throw ArgumentError(QStringLiteral("wireId"), QStringLiteral("Must not be empty"), wireId_);
}

QString SpliceConnection::toString() const {
    return QStringLiteral("SpliceConnection(") + wireId_ + QStringLiteral(", ") + enumText(side_) +
           u')';
}

std::size_t hashValue(const SpliceConnection& connection) {
    return hashFields(connection.wireId(), static_cast<int>(connection.side()));
}

namespace {

// Joins the readable forms into one bracketed text for the error; an empty list gives "[]".
ErrorValue connectionsValue(const std::vector<SpliceConnection>& connections) {
    QStringList texts;
    for (const SpliceConnection& connection : connections) texts.append(connection.toString());
    return ErrorValue::raw(u'[' + texts.join(QStringLiteral(", ")) + u']');
}

}  // namespace

ElectricalSplice::ElectricalSplice(std::vector<SpliceConnection> connections, QString reference,
                                   ElectricalSpliceOptions options)
    : reference_(std::move(reference)) {
    id_ = ids().resolve(options.id);
    // From here on the checks must read the member, as the parameter has been moved from.
    connections_ = std::move(connections);
    if (id_.isEmpty())
        throw ArgumentError(QStringLiteral("id"), QStringLiteral("Must not be empty"), id_);
    if (connections_.size() < 2)
        throw ArgumentError(QStringLiteral("connections"),
                            QStringLiteral("An electrical splice requires at least two connections."),
                            connectionsValue(connections_));
    // Compares each pair once: with three connections 0-1, 0-2 and 1-2. Wire ID and side both
    // count, so the two ends of one wire may be joined.
    for (std::size_t i = 0; i < connections_.size(); ++i)
        for (std::size_t j = i + 1; j < connections_.size(); ++j)
            if (connections_[i] == connections_[j])
                throw ArgumentError(QStringLiteral("connections"),
                                    QStringLiteral("Electrical splice endpoints must be unique."),
                                    connectionsValue(connections_));
}

StableIdAllocator& ElectricalSplice::ids() {
    static StableIdAllocator allocator(QStringLiteral("electrical_splice"));
    return allocator;
}

ElectricalSplice ElectricalSplice::copyWith(const ElectricalSpliceCopyOptions& changes) const {
    // Throws if the changed connections break a rule, for example when only one is left; this
    // splice stays as it was.
    return ElectricalSplice(changes.connections.value_or(connections_),
                            changes.reference.value_or(reference_), {.id = id_});
}

std::size_t hashValue(const ElectricalSplice& splice) {
    // Equality compares the connections in order, so the same ends listed in another order make an
    // unequal splice.
    return hashFields(splice.id(), splice.reference(), hashList(splice.connections()));
}

}  // namespace veltrion
