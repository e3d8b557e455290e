/*
 * Turns the base document of an older file into a project whose connectors stand on their own.
 * `migrate` checks the whole document, maps a copy stripped of connectors and associations to an
 * interim project, and then converts the stripped parts itself. `LegacyConnectorMigration` carries
 * the state between those steps: migrating the cable ends fills its occurrence map, and migrating
 * the associations reads it. All ends must therefore be migrated before the first association.
 * `assembleProject` joins the interim project with the new connectors and associations, and the
 * material sources are checked on the result.
 */
#include "project_io/v3/project_file_migration_v3.h"

#include "models/purchased_part_association.h"
#include "models/cable_project.h"
#include "models/connector_type.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v1/project_file_mapper_v1.h"
#include "project_io/v3/material_sources_v3.h"
#include "project_io/v3/project_file_mapper_v3.h"
#include "utils/enum_info.h"
#include "utils/errors.h"
#include "utils/text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace veltrion {

using nlohmann::ordered_json;
using Kind = MaterialRequirementSourceKind;

namespace {

// A missing key, a JSON null and an `object` that is no object at all give the same null, so
// callers can look up members without testing first. The result refers into `object` or to the
// shared static null, so it must not outlive `object`.
const ordered_json& memberOf(const ordered_json& object, const char* key) {
    static const ordered_json null;
    if (!object.is_object()) return null;
    const auto found = object.find(key);
    return found == object.end() ? null : *found;
}

// Old files hold these as plain JSON inside the connector's authored
// values; the base document's check does not look at every one of them.
QString textMember(const ordered_json& object, const char* key) {
    const ordered_json& value = memberOf(object, key);
    // A missing member arrives here as null and fails like a wrong type. The error carries the
    // value in JSON form, so a stored 12 is reported as 12 and a missing text as null.
    if (!value.is_string())
        throw ArgumentError(QString::fromLatin1(key), QStringLiteral("Must be a text."),
                            ErrorValue::raw(QString::fromStdString(value.dump())));
    return QString::fromStdString(value.get_ref<const std::string&>());
}

// Every way to fail, be it a missing member, a non-text, an unknown name or an unlisted pair, ends
// in `nullopt`, which `projectConnectorFrom` turns into one error.
std::optional<ConnectorType> legacyConnectorType(const ordered_json& values) {
    const ordered_json& family = memberOf(values, "family");
    const ordered_json& variant = memberOf(values, "variant");
    if (!family.is_string() || !variant.is_string()) return std::nullopt;
    const auto familyValue = enumFromName<ConnectorFamily>(QString::fromStdString(family.get<std::string>()));
    const auto variantValue = enumFromName<ConnectorVariant>(QString::fromStdString(variant.get<std::string>()));
    if (!familyValue || !variantValue) return std::nullopt;
    const auto& catalogue = connectorTypeCatalogue();
    // Two known names are not enough: the family and the variant must also occur together in one
    // catalogue entry.
    const auto found = std::find_if(catalogue.begin(), catalogue.end(), [&](const ConnectorType& type) {
        return type.family() == *familyValue && type.variant() == *variantValue;
    });
    if (found == catalogue.end()) return std::nullopt;
    return *found;
}

// The ID and length of a stored backshell or boot, when the member is an
// object; `name` prefixes the length message.
struct LegacyConnectorPart {
    QString id;
    double lengthMm = 0;
};

// Anything but an object counts as no part, so a backshell stored as null or as a text is dropped
// without an error. Once there is an object, both its members are required, and a bad ID is
// reported before a bad length.
std::optional<LegacyConnectorPart> legacyConnectorPart(const ordered_json& values, const char* name) {
    const ordered_json& part = memberOf(values, name);
    if (!part.is_object()) return std::nullopt;
    QString id = textMember(part, "id");
    const ordered_json& length = memberOf(part, "lengthMm");
    // The type test must come first, because `get<double>` throws the JSON library's own error on
    // a value that is not a number.
    if (!length.is_number() || !std::isfinite(length.get<double>()))
        invalidValue(QString::fromLatin1(name) + QStringLiteral(".lengthMm must be finite."), std::nullopt);
    return LegacyConnectorPart{std::move(id), length.get<double>()};
}

// Builds the model connector from the stored values. `connectorId` is passed in because it may
// differ from the ID in `stored`. The steps run in a fixed order (type, cavity list, backshell,
// boot, reference, single cavities), which decides the error shown when several values are bad.
Connector projectConnectorFrom(const ConnectorV1& stored, const QString& connectorId, const QString& cableRunId,
                               CableSide side) {
    const ordered_json& values = stored.values().json();
    const std::optional<ConnectorType> type = legacyConnectorType(values);
    // The code below dereferences `type` without another test, so it relies on `invalidValue` not
    // returning.
    if (!type) invalidValue(QStringLiteral("Unsupported legacy connector type."), std::nullopt);

    const ordered_json& storedCavities = memberOf(values, "cavities");
    if (!storedCavities.is_array()) invalidValue(QStringLiteral("Legacy connector cavities are invalid."), std::nullopt);

    std::optional<ConnectorBackshell> backshell;
    if (const auto part = legacyConnectorPart(values, "backshell"))
        backshell.emplace(part->lengthMm, ConnectorBackshellOptions{.id = part->id});
    std::optional<ConnectorBoot> boot;
    if (const auto part = legacyConnectorPart(values, "boot"))
        boot.emplace(part->lengthMm, ConnectorBootOptions{.id = part->id});

    QString reference = textMember(values, "reference");

    std::vector<ConnectorCavity> cavities;
    cavities.reserve(storedCavities.size());
    for (const ordered_json& cavity : storedCavities) {
        QString cavityId = textMember(cavity, "id");
        QString designation = textMember(cavity, "designation");
        std::optional<ConductorEndpointReference> endpoint;
        // Without a wire the cavity stays free. A wire ID alone is unique only within its cable,
        // so the run and side are added: wire "w2" at side b of "cable_run_1" becomes core "w2" of
        // "cable_run_1" at side b. A `wireId` that is neither null nor a text is an error.
        if (!memberOf(cavity, "wireId").is_null())
            endpoint = ConductorEndpointReference::cableCore(cableRunId, textMember(cavity, "wireId"), side);
        // The wire is already held by the endpoint, so `wireId` stays empty.
        cavities.emplace_back(std::move(designation), ConnectorCavityOptions{.id = std::move(cavityId),
                                                                             .endpoint = std::move(endpoint),
                                                                             .contact = std::nullopt,
                                                                             .wireId = std::nullopt});
    }

    return Connector(std::move(reference), ConnectorOptions{.id = connectorId,
                                                            .type = *type,
                                                            .cavities = std::move(cavities),
                                                            .backshell = std::move(backshell),
                                                            .boot = std::move(boot)});
}

// The base document of the file without what this migration moves out of
// it: the cable ends' connectors and the purchased-part associations.
ProjectV1 strippedDocument(const ProjectV1& document) {
    // Only the connector is dropped; the other entries of the end stay and are mapped by the base
    // mapper.
    const auto bareEnd = [](const CableEndV1& end) {
        return CableEndV1(std::nullopt, end.entries());
    };
    std::vector<CableRunV1> runs;
    runs.reserve(document.cableRuns().size());
    // Runs keep their IDs and their order, which `migrate` relies on when it lists connector IDs
    // by run position.
    for (const CableRunV1& run : document.cableRuns())
        runs.emplace_back(run.id(), run.cable(), bareEnd(run.sideA()), bareEnd(run.sideB()));
    return ProjectV1(std::move(runs), document.singleWires(), document.electricalSplices(), {},
                     document.generalNotes(), document.manufacturingNotes(), document.testSpecification(),
                     document.document(), document.drawingPresentation());
}

}  // namespace

QString LegacyConnectorMigration::occurrenceKey(const QString& cableRunId, CableSide side) {
    // Storing and looking up both build their key here, so they cannot drift apart. The side comes
    // last and its name holds no bar, so a run ID containing one still gives a distinct key.
    return cableRunId + u'|' + enumName(side);
}

QString LegacyConnectorMigration::chooseConnectorId(const QString& storedId) {
    QString chosen = storedId;
    while (takenIds_.contains(chosen)) chosen = QStringLiteral("connector_migrated_%1").arg(nextReplacement_++);
    // Replacements are recorded as well, so a later end that stores "connector_migrated_1" itself
    // gets a new ID instead of clashing.
    takenIds_.insert(chosen);
    return chosen;
}

std::optional<QString> LegacyConnectorMigration::migrateCableEnd(const QString& cableRunId, CableSide side,
                                                                 const std::optional<ConnectorV1>& connector) {
    if (!connector) return std::nullopt;
    if (isBlank(connector->id())) invalidValue(QStringLiteral("Connector ID must not be blank."), std::nullopt);
    QString connectorId = chooseConnectorId(connector->id());
    connectors_.push_back(projectConnectorFrom(*connector, connectorId, cableRunId, side));
    // Recorded only after the connector was built, so each ID in the map has its connector in
    // `connectors_`.
    occurrences_.insert(occurrenceKey(cableRunId, side), connectorId);
    return connectorId;
}

std::shared_ptr<PurchasedPartAssociation> LegacyConnectorMigration::migrateAssociation(
    const PurchasedPartAssociationV1& stored) const {
    const MaterialSourceV1& source = stored.source();
    std::optional<MaterialSourceV3> migrated;
    if (isConnectorPart(source.kind())) {
        const std::optional<CableSide> side =
            source.side() ? enumFromName<CableSide>(*source.side()) : std::optional<CableSide>();
        // A missing side and an unknown text fail alike; the error value is null for the first and
        // the text for the second.
        if (!side) {
            const ordered_json sideValue = source.side() ? ordered_json(source.side()->toStdString()) : ordered_json();
            invalidValue(QStringLiteral("Invalid cable side."), std::nullopt, {.value = sideValue});
        }
        // A source without a run ID cannot name an end and fails below like one whose end had no
        // connector.
        const QString* connectorId =
            source.cableRunId() ? occurrences_.find(occurrenceKey(*source.cableRunId(), *side)) : nullptr;
        if (!connectorId)
            invalidValue(QStringLiteral("Legacy connector material source has no owning connector."), std::nullopt);
        // The connector itself is named by its possibly replaced ID.
        const QString& objectId = source.kind() == Kind::connector ? *connectorId : source.objectId();
        // The connector ID takes the place of run and side, which are left empty. A contact "k1"
        // at an end whose connector became "connector_migrated_1" keeps "k1" as its object ID and
        // gets "connector_migrated_1" as its project connector.
        migrated.emplace(source.kind(), objectId,
                         MaterialSourceV3Options{.cableRunId = std::nullopt, .projectConnectorId = *connectorId,
                                                 .side = std::nullopt});
    } else {
        migrated.emplace(source.kind(), source.objectId(),
                         MaterialSourceV3Options{.cableRunId = source.cableRunId(), .projectConnectorId = std::nullopt,
                                                 .side = source.side()});
    }
    // Going through the format-3 form lets old associations share the conversion to the model with
    // format-3 files.
    return purchasedPartAssociationFromV3(
        PurchasedPartAssociationV3(std::move(*migrated), stored.assignedFingerprint(), stored.assignment()));
}

std::unique_ptr<CableProject> ProjectFileMapperV3::migrateV1(const ProjectFileBundleV1& bundle) {
    // The two older formats differ here only in this flag, which `migrate` hands on to the base
    // mapper.
    return migrate(bundle.file().project(), bundle.assets(), true);
}

std::unique_ptr<CableProject> ProjectFileMapperV3::migrateV2(const ProjectFileBundleV2& bundle) {
    return migrate(bundle.file().project(), bundle.assets(), false);
}

std::unique_ptr<CableProject> ProjectFileMapperV3::migrate(const ProjectV1& document, const ProjectAssetMap& assets,
                                                           bool lengthsExcludeJacketExposures) {
    // The whole document first, embedded connectors and material sources
    // included: the base mapping below sees it without them.
    ProjectFileMapperV1::validateProjectData(document, assets);
    std::unique_ptr<CableProject> interim =
        ProjectFileMapperV1::fromProjectData(strippedDocument(document), assets, lengthsExcludeJacketExposures);

    LegacyConnectorMigration migration;
    // One entry per run, also for runs without connectors. The entries hold no run ID, so their
    // position is the only link to the run.
    std::vector<EndConnectorIds> endConnectorIds;
    endConnectorIds.reserve(document.cableRuns().size());
    for (const CableRunV1& run : document.cableRuns()) {
        // Side a goes before side b, in run order, so the same file yields the same replacement
        // IDs each time. Two statements keep that order; as arguments of one call the two could be
        // evaluated either way round.
        std::optional<QString> sideA = migration.migrateCableEnd(run.id(), CableSide::a, run.sideA().connector());
        std::optional<QString> sideB = migration.migrateCableEnd(run.id(), CableSide::b, run.sideB().connector());
        endConnectorIds.emplace_back(std::move(sideA), std::move(sideB));
    }

    std::vector<std::shared_ptr<PurchasedPartAssociation>> associations;
    associations.reserve(document.purchasedPartAssociations().size());
    for (const PurchasedPartAssociationV1& association : document.purchasedPartAssociations())
        associations.push_back(migration.migrateAssociation(association));

    std::unique_ptr<CableProject> project =
        assembleProject(std::move(interim), endConnectorIds, migration.connectors(), std::move(associations));
    // Sources can be checked against the project's connectors only now, when both are in place.
    validateMaterialSourcesV3(*project);
    return project;
}

}  // namespace veltrion
