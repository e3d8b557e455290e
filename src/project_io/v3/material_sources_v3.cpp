/*
 * Converts the sources of purchased-part associations between their stored form and the model, and
 * checks that the connector parts and terminals they name exist in a project. Reading turns the
 * side text into a side, then picks the constructor by kind; existence is checked separately,
 * because the lookups need the assembled project. Writing goes the other way and first moves a
 * connector part known only by cable run and side to the project connector found there. The
 * functions share no state, and isConnectorPart decides for both writing and checking which kinds
 * follow the connector rules.
 */
#include "project_io/v3/material_sources_v3.h"

#include "models/material_fingerprint.h"
#include "models/purchased_part_assignment.h"
#include "models/purchased_part_association.h"
#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v1/purchased_part_association_mapping_v1.h"
#include "utils/enum_info.h"
#include "utils/errors.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace veltrion {

using nlohmann::ordered_json;
using Kind = MaterialRequirementSourceKind;

// A kind added here also needs its own case in ownedByProjectConnector, whose default builds a
// contact, and in validateConnectorPartSource, whose default leaves the object not found.
bool isConnectorPart(Kind kind) {
    return kind == Kind::connector || kind == Kind::contact || kind == Kind::backshell || kind == Kind::boot;
}

namespace {

// An absent text and an unknown one differ: the first gives an empty side and leaves it to the
// kind whether a side is needed, the second fails at once.
std::optional<CableSide> sideFromText(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const std::optional<CableSide> side = enumFromName<CableSide>(*text);
    if (!side) invalidValue(QStringLiteral("Invalid cable side."), std::nullopt, {.value = text->toStdString()});
    return side;
}

// Returns a reference into the optional it is given, so that optional must outlive the use of the
// result. An empty text counts as present; only a missing member throws.
template <typename T>
const T& required(const std::optional<T>& member, const char* name) {
    if (!member) throw ArgumentError(QString::fromLatin1(name), QStringLiteral("Must not be null"));
    return *member;
}

// The source of a connector part re-qualified by its project connector only.
MaterialRequirementSource ownedByProjectConnector(Kind kind, const QString& objectId, const QString& connectorId) {
    const ConnectorMaterialSourceOptions owner{.cableRunId = std::nullopt, .projectConnectorId = connectorId,
                                               .side = std::nullopt};
    switch (kind) {
        case Kind::connector:
            return MaterialRequirementSource::connector(objectId, owner);
        case Kind::backshell:
            return MaterialRequirementSource::backshell(objectId, owner);
        case Kind::boot:
            return MaterialRequirementSource::boot(objectId, owner);
        // Stands for contact, the one kind of isConnectorPart left over; callers must not pass a
        // kind outside that set, or it would turn into a contact.
        default:
            return MaterialRequirementSource::contact(objectId, connectorId);
    }
}

std::optional<Connector> owningProjectConnector(const CableProject& project, const MaterialRequirementSource& source) {
    for (const Connector& connector : project.connectors()) {
        const std::optional<ConnectorCableEndAssociation> end = project.cableEndAssociationForConnector(connector.id());
        // An empty optional never equals a value, so a source that lacks its cable run or its side
        // matches no connector here.
        if (end && end->cableRun && source.cableRunId() == end->cableRun->id() && source.side() == end->side)
            return connector;
    }
    return std::nullopt;
}

[[noreturn]] void sourceCheckFailed(const char* message) {
    invalidValue(QString::fromUtf8(message), std::nullopt);
}

void validateConnectorPartSource(const CableProject& project, const MaterialRequirementSource& source) {
    if (!source.projectConnectorId())
        sourceCheckFailed("V3 connector material source must be project-Connector-qualified.");
    const std::optional<Connector> connector = project.connectorById(*source.projectConnectorId());
    if (!connector) sourceCheckFailed("Connector material source owner does not exist.");
    const QString& objectId = source.objectId();
    bool exists = false;
    switch (source.kind()) {
        // A connector is its own owner, so both IDs must agree: owner "c1" with object "c2" fails
        // even if the project has both connectors.
        case Kind::connector:
            exists = connector->id() == objectId;
            break;
        case Kind::contact:
            exists = !source.cableRunId() && !source.side() && project.contactById(connector->id(), objectId);
            break;
        case Kind::backshell:
            exists = connector->backshell() && connector->backshell()->id() == objectId;
            break;
        case Kind::boot:
            exists = connector->boot() && connector->boot()->id() == objectId;
            break;
        default:
            break;
    }
    if (!exists) sourceCheckFailed("Connector material source object does not exist.");
}

void validateTerminalSource(const CableProject& project, const MaterialRequirementSource& source) {
    bool exists = false;
    if (source.side() && !source.projectConnectorId()) {
        const QString& wireId = source.objectId();
        // The run ID decides where to look, with no fallback: object "w1" with run "r1" must be a
        // wire of that run's cable, and a single wire "w1" of the project does not count.
        if (!source.cableRunId()) {
            exists = project.findSingleWire(wireId) != nullptr;
        } else if (const std::shared_ptr<CableRun> run = project.findCableRun(*source.cableRunId())) {
            const auto& wires = run->cable()->wires;
            exists = std::any_of(wires.begin(), wires.end(),
                                 [&](const std::shared_ptr<Wire>& wire) { return wire->id() == wireId; });
        }
    }
    if (!exists) sourceCheckFailed("Terminal material source endpoint does not exist.");
}

}  // namespace

MaterialRequirementSource materialSourceFromV3(const MaterialSourceV3& stored) {
    // Converted before the kind is looked at, so that a bad side text fails
    // even for kinds that have no side.
    const std::optional<CableSide> side = sideFromText(stored.side());
    const QString& objectId = stored.objectId();
    const ConnectorMaterialSourceOptions owner{.cableRunId = stored.cableRunId(),
                                               .projectConnectorId = stored.projectConnectorId(),
                                               .side = side};
    switch (stored.kind()) {
        case Kind::cableRun:
            return MaterialRequirementSource::cableRun(objectId);
        case Kind::singleWire:
            return MaterialRequirementSource::singleWire(objectId);
        case Kind::connector:
            return MaterialRequirementSource::connector(objectId, owner);
        case Kind::contact:
            return MaterialRequirementSource::contact(objectId, required(stored.projectConnectorId(), "projectConnectorId"));
        case Kind::backshell:
            return MaterialRequirementSource::backshell(objectId, owner);
        case Kind::boot:
            return MaterialRequirementSource::boot(objectId, owner);
        case Kind::heatShrink: {
            // Fetched in a statement of its own, ahead of the side: a heat shrink that lacks both
            // is refused for cableRunId, whereas the arguments of one call have no fixed order of
            // evaluation.
            const QString& runId = required(stored.cableRunId(), "cableRunId");
            return MaterialRequirementSource::heatShrink(runId, objectId, required(side, "side"));
        }
        case Kind::harnessCovering:
            return MaterialRequirementSource::harnessCovering(required(stored.cableRunId(), "cableRunId"), objectId);
        case Kind::terminal:
            if (stored.cableRunId())
                return MaterialRequirementSource::cableWireTerminal(*stored.cableRunId(), objectId, required(side, "side"));
            return MaterialRequirementSource::singleWireTerminal(objectId, required(side, "side"));
    }
    throw StateError(QStringLiteral("Unknown material source kind."));
}

std::shared_ptr<PurchasedPartAssociation> purchasedPartAssociationFromV3(const PurchasedPartAssociationV3& stored) {
    return purchasedPartAssociationFromFile(materialSourceFromV3(stored.source()), stored.assignedFingerprint(),
                                            stored.assignment());
}

MaterialSourceV3 materialSourceToV3(const CableProject& project, const MaterialRequirementSource& modelSource) {
    MaterialRequirementSource source = modelSource;
    // Only a source without a project connector is converted. One that has it is written as it
    // stands, including any cable run and side beside it. Example: backshell "b1" at run "r1",
    // side a, where connector "c1" sits, is stored as backshell "b1" of "c1" with neither run nor
    // side.
    if (isConnectorPart(source.kind()) && !source.projectConnectorId()) {
        const std::optional<Connector> owner = owningProjectConnector(project, source);
        if (!owner)
            invalidValue(QStringLiteral("Legacy connector material source has no owning project connector."),
                         std::nullopt);
        source = ownedByProjectConnector(source.kind(), source.objectId(), owner->id());
    }
    std::optional<QString> side;
    if (source.side()) side = enumName(*source.side());
    return MaterialSourceV3(source.kind(), source.objectId(),
                            {.cableRunId = source.cableRunId(),
                             .projectConnectorId = source.projectConnectorId(),
                             .side = std::move(side)});
}

PurchasedPartAssociationV3 purchasedPartAssociationToV3(const CableProject& project,
                                                        const PurchasedPartAssociation& association) {
    // Converted before the fingerprint is looked at, so an association with both faults is refused
    // for its source; ProjectFileMapperV3::toProject checks in the opposite order.
    MaterialSourceV3 storedSource = materialSourceToV3(project, association.source());
    return PurchasedPartAssociationV3(std::move(storedSource), materialFingerprintToFile(association.assignedFingerprint()),
                                      purchasedPartAssignmentToFile(association.assignment()));
}

// Looks at the sources as the model holds them and converts nothing: a connector part still
// qualified by cable run and side fails here, although materialSourceToV3 could write it.
void validateMaterialSourcesV3(const CableProject& project) {
    for (const std::shared_ptr<PurchasedPartAssociation>& association : project.purchasedPartAssociations()) {
        const MaterialRequirementSource& source = association->source();
        if (isConnectorPart(source.kind()))
            validateConnectorPartSource(project, source);
        else if (source.kind() == Kind::terminal)
            validateTerminalSource(project, source);
    }
}

}  // namespace veltrion
