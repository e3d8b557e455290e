/*
 * Builds a project model from a format-3 file and writes one back. Reading takes two stages: the
 * runs, stripped of connectors, go through the base mapping into an interim project, then
 * assembleProject rebuilds the runs with ends that name their connectors and joins in the
 * converted connectors and associations. Run order ties the stages together, since end connector
 * IDs are matched to runs by position. Writing needs no interim project and uses the base writer's
 * functions piece by piece.
 */
#include "project_io/v3/project_file_mapper_v3.h"

#include "models/purchased_part_association.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/electrical_splice.h"
#include "models/single_wire.h"
#include "models/connector.h"
#include "project_io/project_file_exception.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v1/legacy_field_bundle.h"
#include "project_io/v1/project_file_mapper_v1.h"
#include "project_io/v1/purchased_part_association_mapping_v1.h"
#include "project_io/v3/material_sources_v3.h"
#include "utils/errors.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

namespace {

// The base document of a format-3 project: its runs with ends that carry no
// connector, and no purchased-part associations (format 3 stores those in
// its own form).
ProjectV1 baseDocumentOf(const ProjectV3& project) {
    const auto baseEnd = [](const CableEndV3& end) {
        return CableEndV1(std::nullopt, end.entries());
    };
    std::vector<CableRunV1> runs;
    runs.reserve(project.cableRuns().size());
    for (const CableRunV3& run : project.cableRuns())
        runs.emplace_back(run.id(), run.cable(), baseEnd(run.sideA()), baseEnd(run.sideB()));
    return ProjectV1(std::move(runs), project.singleWires(), project.electricalSplices(), {}, project.generalNotes(),
                     project.manufacturingNotes(), project.testSpecification(), project.document(),
                     project.drawingPresentation());
}

// Family and variant must match in the same catalogue entry: two values that each occur in the
// catalogue but never together are refused. The result refers to the catalogue's own entry, not to
// a copy.
const ConnectorType& catalogueType(ConnectorFamily family, ConnectorVariant variant) {
    const auto& catalogue = connectorTypeCatalogue();
    const auto found = std::find_if(catalogue.begin(), catalogue.end(), [&](const ConnectorType& type) {
        return type.family() == family && type.variant() == variant;
    });
    if (found == catalogue.end())
        invalidValue(QStringLiteral("Unsupported connector family/variant combination."), std::nullopt);
    return *found;
}

// The length of a stored backshell or boot; `name` prefixes the message.
double connectorPartLength(const IdentifiedValueV1& part, const char* name) {
    const ordered_json& values = part.values().json();
    const auto length = values.find("lengthMm");
    // The tests run in this order because get<double>() throws nlohmann's own error on a value
    // that is no number. An integer 12 gives 12.0, the text "12" is refused, and zero or a
    // negative length passes here, since only finiteness is tested.
    if (length == values.end() || !length->is_number() || !std::isfinite(length->get<double>()))
        invalidValue(QString::fromLatin1(name) + QStringLiteral(".lengthMm must be finite."), std::nullopt);
    return length->get<double>();
}

// The catalogue lookup comes first, so an unsupported type is reported before a bad backshell or
// boot length. Stored IDs are carried over unchanged, as cable ends and material sources refer to
// the connector and its parts by them.
Connector connectorFromV3(const ConnectorV3& stored) {
    const ConnectorType& type = catalogueType(stored.family(), stored.variant());

    std::vector<ConnectorCavity> cavities;
    cavities.reserve(stored.cavities().size());
    for (const ConnectorCavityV3& cavity : stored.cavities()) {
        std::optional<ConductorEndpointReference> endpoint;
        if (const std::optional<ConductorEndpointV3>& end = cavity.endpoint())
            endpoint = ConductorEndpointReference{.memberKind = end->memberKind,
                                                  .memberId = end->memberId,
                                                  .conductorId = end->conductorId,
                                                  .side = end->side};
        // Contact and wire ID stay empty: the stored cavity's wire link is its endpoint, and
        // contacts are not part of what is read here.
        cavities.emplace_back(cavity.designation(), ConnectorCavityOptions{.id = cavity.id(),
                                                                           .endpoint = std::move(endpoint),
                                                                           .contact = std::nullopt,
                                                                           .wireId = std::nullopt});
    }

    std::optional<ConnectorBackshell> backshell;
    if (stored.backshell())
        backshell.emplace(connectorPartLength(*stored.backshell(), "backshell"),
                          ConnectorBackshellOptions{.id = stored.backshell()->id()});
    std::optional<ConnectorBoot> boot;
    if (stored.boot())
        boot.emplace(connectorPartLength(*stored.boot(), "boot"), ConnectorBootOptions{.id = stored.boot()->id()});

    return Connector(stored.reference(), ConnectorOptions{.id = stored.id(),
                                                          .type = type,
                                                          .cavities = std::move(cavities),
                                                          .backshell = std::move(backshell),
                                                          .boot = std::move(boot)});
}

// The type is reduced to family and variant, which catalogueType turns back into the full entry on
// reading. A cavity's contact and wire ID have no place in the stored cavity and are not carried
// over.
ConnectorV3 connectorToV3(const Connector& connector) {
    std::vector<ConnectorCavityV3> cavities;
    cavities.reserve(connector.cavities().size());
    for (const ConnectorCavity& cavity : connector.cavities()) {
        std::optional<ConductorEndpointV3> endpoint;
        if (const std::optional<ConductorEndpointReference>& end = cavity.endpoint())
            endpoint = ConductorEndpointV3{.memberKind = end->memberKind,
                                           .memberId = end->memberId,
                                           .conductorId = end->conductorId,
                                           .side = end->side};
        cavities.emplace_back(cavity.id(), cavity.designation(), std::move(endpoint));
    }
    std::optional<IdentifiedValueV1> backshell;
    if (connector.backshell())
        backshell = ConnectorV3::connectorPart(connector.backshell()->id(), connector.backshell()->lengthMm());
    std::optional<IdentifiedValueV1> boot;
    if (connector.boot()) boot = ConnectorV3::connectorPart(connector.boot()->id(), connector.boot()->lengthMm());
    return ConnectorV3(connector.id(), connector.reference(), connector.type().family(), connector.type().variant(),
                       std::move(cavities), std::move(backshell), std::move(boot));
}

// An interim end's copy for the final project, naming its project
// connector by ID and carrying no connector of its own.
std::shared_ptr<CableEnd> endNaming(const CableEnd& interimEnd, const std::optional<QString>& connectorId) {
    std::shared_ptr<CableEnd> end = interimEnd.copy();
    end->setConnector(std::nullopt);
    end->connectorId = connectorId;
    return end;
}

}  // namespace

std::unique_ptr<CableProject> ProjectFileMapperV3::fromFile(const ProjectFileBundleV3& bundle,
                                                            bool validateMaterialSources) {
    const ProjectV3& stored = bundle.file().project();
    // Stays outside the try block: inside it, a base mapping failure that is no
    // ProjectFileException would get the V3 prefix.
    std::unique_ptr<CableProject> interim =
        ProjectFileMapperV1::fromProjectData(baseDocumentOf(stored), bundle.assets(), false);
    try {
        std::vector<Connector> connectors;
        connectors.reserve(stored.connectors().size());
        for (const ConnectorV3& connector : stored.connectors()) connectors.push_back(connectorFromV3(connector));

        // One pair for each run, in file order, also where neither end names a connector: a
        // skipped pair would shift the IDs of the runs after it.
        std::vector<EndConnectorIds> endConnectorIds;
        endConnectorIds.reserve(stored.cableRuns().size());
        for (const CableRunV3& run : stored.cableRuns())
            endConnectorIds.emplace_back(run.sideA().connectorId(), run.sideB().connectorId());

        std::vector<std::shared_ptr<PurchasedPartAssociation>> associations;
        associations.reserve(stored.purchasedPartAssociations().size());
        for (const PurchasedPartAssociationV3& association : stored.purchasedPartAssociations())
            associations.push_back(purchasedPartAssociationFromV3(association));

        std::unique_ptr<CableProject> project =
            assembleProject(std::move(interim), endConnectorIds, std::move(connectors), std::move(associations));
        // Needs the assembled project, since the checks look up connectors, cable runs and wires
        // in it.
        if (validateMaterialSources) validateMaterialSourcesV3(*project);
        return project;
    } catch (const ProjectFileException&) {
        // Caught ahead of the general handler so that a file error keeps its details. Example: an
        // unknown side text arrives as "Invalid cable side." with its value, whereas a heat shrink
        // without a side throws an ArgumentError and becomes "V3 project graph is invalid: " plus
        // that error's text.
        throw;
    } catch (const std::exception& error) {
        throw ProjectFileException(ProjectFileErrorKind::invalidValue,
                                   QStringLiteral("V3 project graph is invalid: ") + errorText(error));
    }
}

ProjectFileBundleV3 ProjectFileMapperV3::toFile(const CableProject& project) {
    ProjectAssetMap assets;
    // A statement of its own, because toProject fills the asset map that the bundle takes; within
    // one call the map could be passed on before it is filled.
    ProjectV3 file = toProject(project, assets);
    return ProjectFileBundleV3(ProjectFileV3(std::move(file)), assets);
}

ProjectV3 ProjectFileMapperV3::toProject(const CableProject& project, ProjectAssetMap& assets) {
    using Base = LegacyFieldBundleWriterV1;
    // The metadata returned here goes into the document part at the end, so a caller must store
    // the project object together with the filled asset map.
    const std::optional<CompanyLogoMetadataV1> logo = Base::addLogoAsset(project, assets);

    // The model hands out copies of its lists: each is taken once.
    const std::vector<std::shared_ptr<CableRun>> projectRuns = project.cableRuns();
    // An end stores only the ID of its connector plus its entries; the connectors themselves are
    // written from the project's own list further down.
    std::vector<CableRunV3> runs;
    runs.reserve(projectRuns.size());
    for (const std::shared_ptr<CableRun>& run : projectRuns)
        runs.emplace_back(run->id(), Base::cable(*run->cable()),
                          CableEndV3(run->sideA()->connectorId, Base::endEntries(*run->sideA())),
                          CableEndV3(run->sideB()->connectorId, Base::endEntries(*run->sideB())));
    const std::vector<std::shared_ptr<SingleWire>> projectWires = project.singleWires();
    std::vector<SingleWireV1> singleWires;
    singleWires.reserve(projectWires.size());
    for (const std::shared_ptr<SingleWire>& wire : projectWires) singleWires.push_back(Base::singleWire(*wire));
    std::vector<ElectricalSpliceV1> splices;
    splices.reserve(project.electricalSplices.size());
    for (const ElectricalSplice& splice : project.electricalSplices) splices.push_back(Base::splice(splice));

    // Every fingerprint is checked before any source is re-qualified: a
    // project with faults of both kinds is refused for its fingerprint.
    const std::vector<std::shared_ptr<PurchasedPartAssociation>> projectAssociations =
        project.purchasedPartAssociations();
    // Holds one entry for each association at the same index, so that the later loop can move
    // fingerprint i out. Example: if association 0 lacks an owning connector and association 1
    // holds an unsupported value, the error raised is that of association 1.
    std::vector<MaterialFingerprintV1> fingerprints;
    fingerprints.reserve(projectAssociations.size());
    for (const std::shared_ptr<PurchasedPartAssociation>& association : projectAssociations)
        fingerprints.push_back(materialFingerprintToFile(association->assignedFingerprint()));

    const std::vector<Connector> projectConnectors = project.connectors();
    std::vector<ConnectorV3> connectors;
    connectors.reserve(projectConnectors.size());
    for (const Connector& connector : projectConnectors) connectors.push_back(connectorToV3(connector));

    std::vector<PurchasedPartAssociationV3> associations;
    associations.reserve(projectAssociations.size());
    // Does not go through purchasedPartAssociationToV3, which would convert each fingerprint a
    // second time and only after its source, against the order kept above.
    for (std::size_t i = 0; i < projectAssociations.size(); ++i) {
        const PurchasedPartAssociation& association = *projectAssociations[i];
        MaterialSourceV3 source = materialSourceToV3(project, association.source());
        associations.emplace_back(std::move(source), std::move(fingerprints[i]),
                                  purchasedPartAssignmentToFile(association.assignment()));
    }

    return ProjectV3(std::move(runs), std::move(singleWires), std::move(connectors), std::move(splices),
                     std::move(associations), Base::notesAndDocument(project, logo));
}

// Called directly, a missing stored member surfaces as a plain ArgumentError; the wrapping into a
// ProjectFileException is done by fromFile.
std::shared_ptr<PurchasedPartAssociation> ProjectFileMapperV3::associationFromV3(
    const PurchasedPartAssociationV3& stored) {
    return purchasedPartAssociationFromV3(stored);
}

MaterialRequirementSource ProjectFileMapperV3::sourceFromV3(const MaterialSourceV3& stored) {
    return materialSourceFromV3(stored);
}

PurchasedPartAssociationV3 ProjectFileMapperV3::associationToV3(const CableProject& project,
                                                                const PurchasedPartAssociation& association) {
    return purchasedPartAssociationToV3(project, association);
}

void ProjectFileMapperV3::validateMaterialSourcesForProject(const CableProject& project) {
    validateMaterialSourcesV3(project);
}

// Builds new runs rather than altering the interim ones, and hands all parts to
// CableProject::fromCableRuns in one step, so that ends, connectors and associations are already
// in their final state when the project is made.
std::unique_ptr<CableProject> ProjectFileMapperV3::assembleProject(
    std::unique_ptr<CableProject> interim, const std::vector<EndConnectorIds>& endConnectorIds,
    std::vector<Connector> connectors, std::vector<std::shared_ptr<PurchasedPartAssociation>> associations) {
    // The interim project was built from the same runs in the same order.
    const std::vector<std::shared_ptr<CableRun>> interimRuns = interim->cableRuns();
    std::vector<std::shared_ptr<CableRun>> runs;
    runs.reserve(interimRuns.size());
    for (std::size_t i = 0; i < interimRuns.size(); ++i) {
        const CableRun& interimRun = *interimRuns[i];
        // at() throws std::out_of_range if there are fewer pairs than runs, which fromFile reports
        // as an invalid project graph; surplus pairs would go unnoticed.
        const EndConnectorIds& ids = endConnectorIds.at(i);
        // The cable is shared with the interim run and the run ID is kept, because material
        // sources name runs by it. Example: the pair ("c1", none) gives side A a copy naming "c1"
        // and side B a copy naming no connector.
        runs.push_back(std::make_shared<CableRun>(interimRun.cable(), endNaming(*interimRun.sideA(), ids.first),
                                                  endNaming(*interimRun.sideB(), ids.second),
                                                  CableRunOptions{.id = interimRun.id()}));
    }
    // A document value has to be listed here to survive: one left out falls back to the option's
    // default and is lost on reading without an error. The associations come from the argument and
    // not from the interim project, whose base document was given none.
    return CableProject::fromCableRuns(std::move(runs),
                                       CableProjectOptions{
                                           .singleWires = interim->singleWires(),
                                           .connectors = std::move(connectors),
                                           .electricalSplices = interim->electricalSplices,
                                           .purchasedPartAssociations = std::move(associations),
                                           .generalNotes = interim->generalNotes,
                                           .manufacturingNotes = interim->manufacturingNotes,
                                           .testSpecification = interim->testSpecification,
                                           .documentMetadata = interim->documentMetadata,
                                           .companyIdentity = interim->companyIdentity,
                                           .professionalSheetFormat = interim->professionalSheetFormat(),
                                           .showTitleBlock = interim->showTitleBlock,
                                           .titleBlockSize = interim->titleBlockSize,
                                           .drawingPresentation = interim->drawingPresentation,
                                       });
}

}  // namespace veltrion
