/*
 * Turns element IDs into location values and derives a text key and a hash from them. Each factory
 * starts from a kind, checks its required IDs and fills just the fields that this kind uses,
 * leaving the others absent. stableKey() then writes those fields in a fixed order through the
 * appendPart helpers, which keep an ID's own characters apart from the separators.
 */
#include "drc/design_rule_location.h"

#include "utils/errors.h"
#include "utils/hashing.h"

namespace veltrion {
namespace {

// An absent ID passes through as absent, but one that is given must not be blank: absence is a
// valid state, an empty name is not.
std::optional<QString> optionalId(const std::optional<QString>& value, const QString& name) {
    if (value) requireNotBlank(*value, name);
    return value;
}

// A key part with the separator and the escape character escaped.
void appendPart(QString& key, const QString& part) {
    // An ID "a|b" becomes "a\|b". The backslash is escaped too; otherwise an ID ending in one
    // would seem to escape the separator that follows it.
    for (const QChar c : part) {
        if (c == u'\\' || c == u'|') key += u'\\';
        key += c;
    }
}

// An absent part adds nothing here; stableKey() writes the separators itself, so the part still
// keeps its place.
void appendPart(QString& key, const std::optional<QString>& part) {
    if (part) appendPart(key, *part);
}

}  // namespace

DesignRuleLocation DesignRuleLocation::cableRun(const QString& cableRunId) {
    DesignRuleLocation location(DesignRuleLocationKind::cableRun);
    location.cableRunId_ = requireNotBlank(cableRunId, QStringLiteral("cableRunId"));
    return location;
}

// The wire's ID goes into objectId_ and the run stays absent, while cableRun() does the reverse
// and leaves objectId_ absent.
DesignRuleLocation DesignRuleLocation::singleWire(const QString& singleWireId) {
    DesignRuleLocation location(DesignRuleLocationKind::singleWire);
    location.objectId_ = requireNotBlank(singleWireId, QStringLiteral("singleWireId"));
    return location;
}

DesignRuleLocation DesignRuleLocation::connector(const DesignRuleConnectorLocation& arguments) {
    DesignRuleLocation location(DesignRuleLocationKind::connector);
    location.cableRunId_ = optionalId(arguments.cableRunId, QStringLiteral("cableRunId"));
    location.objectId_ = requireNotBlank(arguments.connectorId, QStringLiteral("connectorId"));
    location.side_ = arguments.side;
    return location;
}

// The cavity is the object and its connector the parent, so equal cavity IDs on two connectors
// remain different locations.
DesignRuleLocation DesignRuleLocation::connectorCavity(
    const DesignRuleConnectorCavityLocation& arguments) {
    DesignRuleLocation location(DesignRuleLocationKind::connectorCavity);
    location.cableRunId_ = optionalId(arguments.cableRunId, QStringLiteral("cableRunId"));
    location.objectId_ = requireNotBlank(arguments.cavityId, QStringLiteral("cavityId"));
    location.parentObjectId_ = requireNotBlank(arguments.connectorId, QStringLiteral("connectorId"));
    location.side_ = arguments.side;
    return location;
}

// Both IDs are checked before anything is stored. The conductor's ID is kept only inside
// endpoint_, so two conductors of one member on the same side differ by that field alone.
DesignRuleLocation DesignRuleLocation::conductorEndpoint(const ConductorEndpointReference& endpoint) {
    requireNotBlank(endpoint.memberId, QStringLiteral("endpoint.memberId"));
    requireNotBlank(endpoint.conductorId, QStringLiteral("endpoint.conductorId"));
    DesignRuleLocation location(DesignRuleLocationKind::conductorEndpoint);
    if (endpoint.memberKind == ProjectMemberKind::cableRun) location.cableRunId_ = endpoint.memberId;
    location.objectId_ = endpoint.memberId;
    location.side_ = endpoint.side;
    location.endpoint_ = endpoint;
    return location;
}

// objectName is the argument name reported when objectId is blank, so that the error names the
// caller's own parameter.
DesignRuleLocation DesignRuleLocation::ofRun(DesignRuleLocationKind kind, const QString& cableRunId,
                                             const QString& objectId, const QString& objectName) {
    DesignRuleLocation location(kind);
    location.cableRunId_ = requireNotBlank(cableRunId, QStringLiteral("cableRunId"));
    location.objectId_ = requireNotBlank(objectId, objectName);
    return location;
}

DesignRuleLocation DesignRuleLocation::shieldTermination(const QString& cableRunId,
                                                         const QString& terminationId,
                                                         CableSide side) {
    DesignRuleLocation location = ofRun(DesignRuleLocationKind::shieldTermination, cableRunId,
                                        terminationId, QStringLiteral("terminationId"));
    location.side_ = side;
    return location;
}

DesignRuleLocation DesignRuleLocation::wireGroup(const QString& cableRunId, const QString& groupId) {
    return ofRun(DesignRuleLocationKind::wireGroup, cableRunId, groupId, QStringLiteral("groupId"));
}

DesignRuleLocation DesignRuleLocation::jacketMarking(const QString& cableRunId,
                                                     const QString& markingId) {
    return ofRun(DesignRuleLocationKind::jacketMarking, cableRunId, markingId, QStringLiteral("markingId"));
}

DesignRuleLocation DesignRuleLocation::electricalSplice(const QString& cableRunId,
                                                        const QString& spliceId) {
    return ofRun(DesignRuleLocationKind::electricalSplice, cableRunId, spliceId, QStringLiteral("spliceId"));
}

// The side is taken from the arguments and not derived from the endpoint, so a review can carry
// either one without the other.
DesignRuleLocation DesignRuleLocation::engineeringReview(
    const DesignRuleEngineeringReviewLocation& arguments) {
    DesignRuleLocation location(DesignRuleLocationKind::engineeringReview);
    location.cableRunId_ = optionalId(arguments.cableRunId, QStringLiteral("cableRunId"));
    location.objectId_ = requireNotBlank(arguments.reviewId, QStringLiteral("reviewId"));
    location.parentObjectId_ =
        requireNotBlank(arguments.sourceObjectId, QStringLiteral("sourceObjectId"));
    location.side_ = arguments.side;
    location.endpoint_ = arguments.endpoint;
    return location;
}

QString DesignRuleLocation::stableKey() const {
    QString key;
    key.reserve(64);
    key += enumName(kind_);
    key += u'|';
    appendPart(key, cableRunId_);
    key += u'|';
    appendPart(key, parentObjectId_);
    key += u'|';
    appendPart(key, objectId_);
    key += u'|';
    // An absent side leaves its part empty, between two separators.
    if (side_) key += enumName(*side_);
    key += u'|';
    if (endpoint_) {
        key += enumName(endpoint_->memberKind);
        key += u'|';
        appendPart(key, endpoint_->memberId);
        key += u'|';
        appendPart(key, endpoint_->conductorId);
        key += u'|';
        key += enumName(endpoint_->side);
    } else {
        // Three separators stand for the four empty endpoint parts. With the five written above
        // they make eight, the same number as with an endpoint, so every key has nine parts.
        key += QStringLiteral("|||");
    }
    return key;
}

// Takes the same six fields that the defaulted equality compares, so equal locations hash alike.
std::size_t hashValue(const DesignRuleLocation& location) {
    return hashFields(static_cast<int>(location.kind()), location.cableRunId(), location.objectId(),
                      location.parentObjectId(), location.side(), location.endpoint());
}

}  // namespace veltrion
