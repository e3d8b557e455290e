/*
 * Builds shield terminations from two checked parts, a target and a destination, whose factories
 * tie the kind to the presence of an ID. The termination constructor then settles its own ID and
 * refuses a method that does not fit the destination kind. Whether the referenced wire, connector
 * or backshell exists is not checked here. The hashes at the end follow the members that equality
 * compares.
 */
#include "models/shield_termination.h"

#include "models/stable_id_allocator.h"
#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

namespace veltrion {

namespace {

// Hands back the same reference it was given, so a factory can check and pass on an ID in one
// expression. The ID is not trimmed: "  " throws, but " g1 " is returned with its spaces.
const QString& requireId(const QString& id, const char* name) {
    if (isBlank(id))
        throw ArgumentError(QString::fromLatin1(name), QStringLiteral("Must not be empty."), id);
    return id;
}

QString optionalText(const std::optional<QString>& text) {
    return text ? *text : QStringLiteral("null");
}

// Conductor with wire passes, conductor with backshell does not. A new method needs its own case
// here, or the final return refuses it with every destination.
bool isAllowed(ShieldContactMethod method, ShieldTerminationDestinationKind kind) {
    switch (method) {
        case ShieldContactMethod::cutBack:
            return kind == ShieldTerminationDestinationKind::free;
        case ShieldContactMethod::conductor:
            return kind == ShieldTerminationDestinationKind::wire;
        case ShieldContactMethod::circumferential:
            return kind == ShieldTerminationDestinationKind::connectorShell ||
                   kind == ShieldTerminationDestinationKind::backshell;
    }
    return false;
}

}  // namespace

ShieldTarget ShieldTarget::overall() {
    return ShieldTarget(ShieldTargetKind::overall, std::nullopt);
}

ShieldTarget ShieldTarget::group(const QString& groupId) {
    return ShieldTarget(ShieldTargetKind::group, requireId(groupId, "groupId"));
}

QString ShieldTarget::toString() const {
    return QStringLiteral("ShieldTarget(") + enumText(targetKind_) + QStringLiteral(", ") +
           optionalText(groupId_) + u')';
}

ShieldTerminationDestination ShieldTerminationDestination::free() {
    return ShieldTerminationDestination(ShieldTerminationDestinationKind::free, std::nullopt);
}

ShieldTerminationDestination ShieldTerminationDestination::wire(const QString& wireId) {
    return ShieldTerminationDestination(ShieldTerminationDestinationKind::wire,
                                        requireId(wireId, "wireId"));
}

ShieldTerminationDestination ShieldTerminationDestination::connectorShell(
    const QString& connectorId) {
    return ShieldTerminationDestination(ShieldTerminationDestinationKind::connectorShell,
                                        requireId(connectorId, "connectorId"));
}

ShieldTerminationDestination ShieldTerminationDestination::backshell(const QString& backshellId) {
    return ShieldTerminationDestination(ShieldTerminationDestinationKind::backshell,
                                        requireId(backshellId, "backshellId"));
}

QString ShieldTerminationDestination::toString() const {
    return QStringLiteral("ShieldTerminationDestination(") + enumText(destinationKind_) +
           QStringLiteral(", ") + optionalText(referencedId_) + u')';
}

ShieldTermination::ShieldTermination(ShieldTarget target, ShieldContactMethod method,
                                     ShieldTerminationDestination destination,
                                     ShieldTerminationOptions options)
    : target_(std::move(target)),
      method_(method),
      destination_(std::move(destination)),
      id_(ids().resolve(options.id)) {
    // An explicit ID comes back from resolve unchanged, so a blank one is caught only here.
    // Generated IDs start with the prefix and cannot be blank.
    requireId(id_, "id");
    // Runs after the ID is resolved, so a refused pair still uses up a generated number.
    if (!isAllowed(method_, destination_.destinationKind()))
        throw ArgumentError(
            QStringLiteral("destination"),
            QStringLiteral("Destination ") + enumName(destination_.destinationKind()) +
                QStringLiteral(" is incompatible with method ") + enumName(method_) + u'.',
            ErrorValue::raw(destination_.toString()));
}

StableIdAllocator& ShieldTermination::ids() {
    // Created on the first call and shared by all terminations, which keeps generated IDs distinct
    // within the process.
    static StableIdAllocator allocator(QStringLiteral("shield_termination"));
    return allocator;
}

ShieldTermination ShieldTermination::copyWith() const {
    // Passing the current ID makes resolve return it; without it the copy would draw a new ID and
    // no longer equal the original.
    return ShieldTermination(target_, method_, destination_, {.id = id_});
}

QString ShieldTermination::toString() const {
    return QStringLiteral("ShieldTermination(") + id_ + QStringLiteral(", ") + target_.toString() +
           QStringLiteral(", ") + enumText(method_) + QStringLiteral(", ") +
           destination_.toString() + u')';
}

std::size_t hashValue(const ShieldTarget& t) {
    // The separate flag keeps an absent ID distinct from an empty one, as both give an empty
    // string in value_or.
    return hashFields(static_cast<int>(t.targetKind()), t.groupId().value_or(QString()),
                      t.groupId().has_value());
}

std::size_t hashValue(const ShieldTerminationDestination& d) {
    return hashFields(static_cast<int>(d.destinationKind()), d.referencedId().value_or(QString()),
                      d.referencedId().has_value());
}

std::size_t hashValue(const ShieldTermination& t) {
    // The ID takes part, as in equality: two terminations alike in all but their ID are different
    // keys.
    return hashFields(t.id(), t.target(), static_cast<int>(t.method()), t.destination());
}

}  // namespace veltrion
