/*
 * Identifies where a material requirement comes from: an object ID with its kind, qualified by a
 * cable run, a project connector or a side where these apply. Each factory method checks its IDs
 * and fills just the qualifiers that suit its kind. The ownership tests and stableKey then read
 * meaning from which qualifiers are present, so a factory that filled one more or one fewer would
 * change their answers.
 */
#include "models/material_requirement_source.h"

#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

#include <QStringList>

namespace veltrion {

namespace {

using Kind = MaterialRequirementSourceKind;

}  // namespace

// Stores everything unchecked. The rules on blank IDs and on owners are kept by the factory
// methods, which check before they build.
MaterialRequirementSource::MaterialRequirementSource(Kind kind, QString objectId,
                                                     std::optional<QString> cableRunId,
                                                     std::optional<QString> projectConnectorId,
                                                     std::optional<CableSide> side)
    : kind_(kind),
      objectId_(std::move(objectId)),
      cableRunId_(std::move(cableRunId)),
      projectConnectorId_(std::move(projectConnectorId)),
      side_(side) {}

// The run is both the object and its own owner, so isOwnedByCableRun also holds for the run's own
// requirement.
MaterialRequirementSource MaterialRequirementSource::cableRun(const QString& cableRunId) {
    requireNotBlank(cableRunId, u"cableRunId");
    return {Kind::cableRun, cableRunId, cableRunId, std::nullopt, std::nullopt};
}

// The cable run stays empty, because isOwnedBySingleWire takes a filled one to mean a cable's
// wire.
MaterialRequirementSource MaterialRequirementSource::singleWire(const QString& singleWireId) {
    requireNotBlank(singleWireId, u"singleWireId");
    return {Kind::singleWire, singleWireId, std::nullopt, std::nullopt, std::nullopt};
}

MaterialRequirementSource MaterialRequirementSource::cableWireTerminal(const QString& cableRunId,
                                                                       const QString& wireId,
                                                                       CableSide side) {
    requireNotBlank(wireId, u"wireId");
    requireNotBlank(cableRunId, u"cableRunId");
    return {Kind::terminal, wireId, cableRunId, std::nullopt, side};
}

// Has the same kind as a terminal on a cable wire. Only the empty cable run tells the two apart.
MaterialRequirementSource MaterialRequirementSource::singleWireTerminal(const QString& singleWireId,
                                                                        CableSide side) {
    requireNotBlank(singleWireId, u"singleWireId");
    return {Kind::terminal, singleWireId, std::nullopt, std::nullopt, side};
}

MaterialRequirementSource MaterialRequirementSource::heatShrink(const QString& cableRunId,
                                                                const QString& heatShrinkId,
                                                                CableSide side) {
    requireNotBlank(heatShrinkId, u"heatShrinkId");
    requireNotBlank(cableRunId, u"cableRunId");
    return {Kind::heatShrink, heatShrinkId, cableRunId, std::nullopt, side};
}

// A covering has no side, so its key has an empty field in that place.
MaterialRequirementSource MaterialRequirementSource::harnessCovering(const QString& cableRunId,
                                                                     const QString& coveringId) {
    requireNotBlank(coveringId, u"coveringId");
    requireNotBlank(cableRunId, u"cableRunId");
    return {Kind::harnessCovering, coveringId, cableRunId, std::nullopt, std::nullopt};
}

// Shared by connector, backshell and boot. It checks the IDs first and then the owner, and
// objectName serves only to name the argument in the error for a blank connector ID.
MaterialRequirementSource MaterialRequirementSource::connectorPart(
    Kind kind, const QString& objectId, const QString& objectName,
    const ConnectorMaterialSourceOptions& owner) {
    // Backshells and boots may carry a blank ID (the connector model and
    // older files allow it); a parts list must still come out of such a
    // project, so only the connector's own ID must be non-blank.
    if (kind == Kind::connector && isBlank(objectId))
        throw ArgumentError(objectName, QStringLiteral("Must not be blank."), objectId);
    // An owner ID may be absent, but one that is given must not be blank.
    if (owner.cableRunId) requireNotBlank(*owner.cableRunId, u"cableRunId");
    if (owner.projectConnectorId) requireNotBlank(*owner.projectConnectorId, u"projectConnectorId");
    // Two forms are allowed: a cable run with a side, or a project connector alone. A run without
    // a side, a project connector with a side, both owners together or none at all are refused.
    const bool onCableEnd = owner.cableRunId && owner.side && !owner.projectConnectorId;
    const bool onProjectConnector = owner.projectConnectorId && !owner.cableRunId && !owner.side;
    if (!onCableEnd && !onProjectConnector)
        throw ArgumentError(
            std::nullopt,
            QStringLiteral("Connector material source must have exactly one owner qualification."));
    return {kind, objectId, owner.cableRunId, owner.projectConnectorId, owner.side};
}

MaterialRequirementSource MaterialRequirementSource::connector(
    const QString& connectorId, const ConnectorMaterialSourceOptions& owner) {
    return connectorPart(Kind::connector, connectorId, QStringLiteral("connectorId"), owner);
}

MaterialRequirementSource MaterialRequirementSource::backshell(
    const QString& backshellId, const ConnectorMaterialSourceOptions& owner) {
    return connectorPart(Kind::backshell, backshellId, QStringLiteral("backshellId"), owner);
}

MaterialRequirementSource MaterialRequirementSource::boot(const QString& bootId,
                                                          const ConnectorMaterialSourceOptions& owner) {
    return connectorPart(Kind::boot, bootId, QStringLiteral("bootId"), owner);
}

// Contacts belong to a project connector only, so unlike the connector parts they take no choice
// of owner.
MaterialRequirementSource MaterialRequirementSource::contact(const QString& contactId,
                                                             const QString& projectConnectorId) {
    requireNotBlank(contactId, u"contactId");
    requireNotBlank(projectConnectorId, u"projectConnectorId");
    return {Kind::contact, contactId, std::nullopt, projectConnectorId, std::nullopt};
}

// Joins four fields with bars, starting with the kind and ending with the object ID. A terminal of
// wire w3 on run r1 has r1 and the side between them.
QString MaterialRequirementSource::stableKey() const {
    // The fixed word stands where other keys have the cable run, and the connector's ID where they
    // have the side.
    if (projectConnectorId_)
        return QStringList{enumName(kind_), QStringLiteral("projectConnector"), *projectConnectorId_,
                           objectId_}
            .join(u'|');
    // Absent parts leave an empty field instead of being dropped, so the fields keep their
    // positions. A single wire has two empty fields in the middle, and its terminal has one.
    return QStringList{enumName(kind_), cableRunId_.value_or(QString()),
                       side_ ? enumName(*side_) : QString(), objectId_}
        .join(u'|');
}

// False for single wires and for parts on a project connector, since they carry no cable run.
bool MaterialRequirementSource::isOwnedByCableRun(const QString& runId) const {
    return cableRunId_ && *cableRunId_ == runId;
}

// Parts on a project connector have no cable run either, so the kind must be tested too. Otherwise
// a contact whose ID happened to equal the wire's would count as the wire's own.
bool MaterialRequirementSource::isOwnedBySingleWire(const QString& wireId) const {
    return objectId_ == wireId && !cableRunId_ &&
           (kind_ == Kind::singleWire || kind_ == Kind::terminal);
}

// Optional parts are hashed as they are, absent or not, so terminals on the two sides of one wire
// feed different values into the hash.
std::size_t hashValue(const MaterialRequirementSource& source) {
    return hashFields(static_cast<int>(source.kind()), source.objectId(), source.cableRunId(),
                      source.projectConnectorId(), source.side());
}

}  // namespace veltrion
