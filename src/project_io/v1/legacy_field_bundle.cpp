/*
 * Converts a project from the program's model into the format 1 file objects.
 * toLegacyFieldBundleForV3 first stores the logo bytes in an asset map and keeps the metadata
 * describing them, then toFileUnchecked encodes the runs, single wires, splices, part associations
 * and notes and joins the resulting document with the assets. The work is done by one small
 * encoder per kind of object, nested as the document is: run, cable, end, entry. The remaining
 * class methods hand out single encoders, so a part fetched alone equals the same part in the
 * whole bundle. The project is only read.
 */
#include "project_io/v1/legacy_field_bundle.h"

#include "models/material_fingerprint.h"
#include "models/purchased_part_association.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_end_marker.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/connector.h"
#include "models/electrical_splice.h"
#include "models/heat_shrink.h"
#include "models/shield_termination.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"
#include "project_io/enum_persistence_keys.h"
#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v1/purchased_part_association_mapping_v1.h"

#include <string>
#include <utility>
#include <vector>

namespace veltrion {

using nlohmann::ordered_json;

namespace {

// An absent text becomes JSON null rather than a missing member, so the object has the same
// members in both cases. A text that is present but empty stays a string.
ordered_json textOrNull(const std::optional<QString>& text) {
    return text ? ordered_json(utf8(*text)) : ordered_json(nullptr);
}

// Lengths are reals in the document even when they hold whole numbers, so
// that a reader tells them from the integer members at a glance.
ordered_json real(double value) { return ordered_json(value); }

// E is deduced from the codec and from the value, so pairing a value with the codec of another
// enum fails to compile. The result is UTF-8 because the JSON library stores std::string.
template <typename E>
std::string key(const ProjectEnumCodecV1<E>& codec, E value) {
    return utf8(codec.encode(value));
}

// Starts from an explicit array: a default-made JSON value is null, so without it an empty list
// would be written as null instead of [].
ordered_json textList(const std::vector<QString>& texts) {
    ordered_json list = ordered_json::array();
    for (const QString& text : texts) list.push_back(utf8(text));
    return list;
}

// Serves the wire ends of a cable as well as both sides of a single wire. The termination is
// dereferenced without a test, so an end must have one. ordered_json keeps insertion order, which
// makes the order of the assignments here the order in the file.
ordered_json encodeWireEnd(const WireEnd& end) {
    ordered_json json = jsonObjectWithRoom(3);
    json["terminationType"] = key(terminationTypeCodecV1(), end.termination->type());
    json["insulated"] = end.termination->insulated();
    json["terminationLengthMm"] = real(end.terminationLengthMm);
    return json;
}

// Hands over the cross-section together with useAwg and the AWG value, whichever of them is in
// use, so the unused one is not lost. Left and right values are told apart by argument position
// alone.
WireV1 encodeWire(const Wire& wire) {
    return WireV1(wire.id(), ProjectColorV1::fromDomain(wire.color), wire.left, wire.right, wire.coreLeft,
                  wire.coreRight, wire.crossSectionMm2, wire.useAwg(), wire.awg(), wire.shieldMode,
                  wire.shieldLeftLength, wire.shieldRightLength, wire.customLabel);
}

// The values for a fixed position and for repetition are both copied whatever the placement mode
// is, so the settings of the mode not in use are kept.
CableJacketMarkingV1 encodeJacketMarking(const CableJacketMarking& marking) {
    return CableJacketMarkingV1(marking.id(), marking.text, marking.position, marking.placementMode,
                                marking.positionMm, marking.repeatStartMm, marking.repeatDistanceMm,
                                marking.orientation);
}

HarnessCoveringV1 encodeHarnessCovering(const HarnessCovering& covering) {
    return HarnessCoveringV1(covering.id(), covering.type(), covering.startOffsetMm(), covering.lengthMm());
}

// wireIds and drainWireId are copied as plain references without looking them up among the cable's
// wires. The group must have a construction, since its mode and lay length are read through it.
WireGroupV1 encodeWireGroup(const WireGroup& group) {
    return WireGroupV1(group.id(), group.name, group.type, group.wireIds, group.shieldType,
                       group.shieldLengthLeft, group.shieldLengthRight, group.drainWireId,
                       group.construction->mode, group.construction->layLengthMm);
}

// The full cable length: a file written by this program never subtracts
// the jacket removed at the ends.
CableV1 encodeCable(const Cable& cable) {
    // The construction, its two jackets and its overall shield are dereferenced untested, so a
    // cable handed in here must have them all.
    const CableConstruction& construction = *cable.construction();
    std::vector<CableInternalElementV1> internalElements;
    for (const auto& element : construction.internalElements)
        internalElements.emplace_back(element->id(), element->type, ProjectColorV1::fromDomain(element->color));
    // The inner jacket's colour is passed along beside its enabled flag and does not depend on it.
    CableConstructionV1 constructionV1(ProjectColorV1::fromDomain(construction.outerJacket->color),
                                       construction.overallShield->type, construction.innerJacket->enabled,
                                       ProjectColorV1::fromDomain(construction.innerJacket->color),
                                       std::move(internalElements));

    // The order of the wires must be kept, because the wire ends carry no wire ID and belong to a
    // wire by position: with wires W1, W2 and W3, the second wire end on either side is that of
    // W2.
    std::vector<WireV1> wires;
    for (const auto& wire : cable.wires) wires.push_back(encodeWire(*wire));
    std::vector<CableJacketMarkingV1> markings;
    for (const auto& marking : cable.jacketMarkings) markings.push_back(encodeJacketMarking(*marking));
    std::vector<HarnessCoveringV1> coverings;
    for (const HarnessCovering& covering : cable.harnessCoverings) coverings.push_back(encodeHarnessCovering(covering));
    std::vector<WireGroupV1> groups;
    for (const auto& group : cable.wireGroups) groups.push_back(encodeWireGroup(*group));

    // A cable of 1000 mm with 30 mm of jacket removed at one end is passed on as 1000, not 970;
    // the exposure is encoded separately with the end.
    return CableV1(cable.length, cable.shieldMode, cable.shieldLeftLength, cable.shieldRightLength,
                   cable.wiresAreShielded, cable.cableId, cable.showCableIdOnDrawing, std::move(constructionV1),
                   std::move(wires), std::move(markings), std::move(coverings), std::move(groups));
}

// A backshell or boot: {id, lengthMm}.
template <typename Part>
ordered_json encodeConnectorPart(const std::optional<Part>& part) {
    // Without a part the member is still written, as null, so backshell and boot are present in
    // each encoded connector.
    if (!part) return nullptr;
    ordered_json json = jsonObjectWithRoom(2);
    json["id"] = utf8(part->id());
    json["lengthMm"] = real(part->lengthMm());
    return json;
}

// The base form knows only the wire seated in a cavity: the endpoint's
// member and side and the cavity's contact are left to later layers.
ConnectorV1 encodeConnector(const Connector& connector) {
    // Begins as an array so that a connector without cavities gives [] and not null.
    ordered_json cavities = ordered_json::array();
    for (const ConnectorCavity& cavity : connector.cavities()) {
        ordered_json json = jsonObjectWithRoom(4);
        json["id"] = utf8(cavity.id());
        json["designation"] = utf8(cavity.designation());
        // An empty cavity stays in the list with a null wireId, which keeps its ID, its
        // designation and its place among the others. The endpoint is tested before it is read, as
        // it may be absent.
        json["wireId"] = cavity.endpoint() ? ordered_json(utf8(cavity.endpoint()->conductorId)) : ordered_json(nullptr);
        cavities.push_back(std::move(json));
    }
    // The connector's ID is not placed among these values; it goes to ConnectorV1 as a separate
    // argument. The encoders for heat shrinks, identifications, markers, shield terminations,
    // single wires and splices split off the ID in the same way.
    ordered_json values = ordered_json::object();
    values["reference"] = utf8(connector.reference());
    values["family"] = key(connectorFamilyCodecV1(), connector.type().family());
    values["variant"] = key(connectorVariantCodecV1(), connector.type().variant());
    values["cavities"] = std::move(cavities);
    values["backshell"] = encodeConnectorPart(connector.backshell());
    values["boot"] = encodeConnectorPart(connector.boot());
    return ConnectorV1(connector.id(), AuthoredFieldsV1(std::move(values)));
}

// The wire IDs and the offset are written for whichever target type is set, without a case for
// each, so the object's members do not vary with the target.
IdentifiedValueV1 encodeHeatShrink(const HeatShrink& heatShrink) {
    ordered_json values = ordered_json::object();
    values["targetType"] = key(heatShrinkTargetTypeCodecV1(), heatShrink.targetType());
    values["wireIds"] = textList(heatShrink.wireIds());
    values["lengthMm"] = real(heatShrink.lengthMm());
    values["color"] = key(heatShrinkColorCodecV1(), heatShrink.color());
    values["label"] = utf8(heatShrink.label());
    values["offsetFromCableBodyMm"] = real(heatShrink.offsetFromCableBodyMm());
    return IdentifiedValueV1(heatShrink.id(), AuthoredFieldsV1(std::move(values)));
}

IdentifiedValueV1 encodeIdentification(const CableEndIdentification& identification) {
    ordered_json values = ordered_json::object();
    values["text"] = utf8(identification.text());
    return IdentifiedValueV1(identification.id(), AuthoredFieldsV1(std::move(values)));
}

IdentifiedValueV1 encodeMarker(const CableEndMarker& marker) {
    ordered_json values = ordered_json::object();
    values["type"] = key(cableEndMarkerTypeCodecV1(), marker.type());
    values["text"] = utf8(marker.text());
    // A marker's colour is a project colour and takes the form ProjectColorV1 writes, unlike the
    // heat shrink's colour, which is an enum stored as a single key.
    values["color"] = ProjectColorV1::fromDomain(marker.color()).toJson();
    return IdentifiedValueV1(marker.id(), AuthoredFieldsV1(std::move(values)));
}

// groupId and referencedId become null when the target or destination names nothing. The two kind
// keys are written beside them in any case, so a reader can tell which sort of target or
// destination is meant.
IdentifiedValueV1 encodeShieldTermination(const ShieldTermination& termination) {
    ordered_json values = ordered_json::object();
    values["targetKind"] = key(shieldTargetKindCodecV1(), termination.target().targetKind());
    values["groupId"] = textOrNull(termination.target().groupId());
    values["method"] = key(shieldContactMethodCodecV1(), termination.method());
    values["destinationKind"] = key(shieldDestinationKindCodecV1(), termination.destination().destinationKind());
    values["referencedId"] = textOrNull(termination.destination().referencedId());
    return IdentifiedValueV1(termination.id(), AuthoredFieldsV1(std::move(values)));
}

// Collects what an end holds apart from its connector. The lists keep the model's order, which
// matters most for the wire ends because position is their sole link to the wires.
CableEndEntriesV1 encodeEndEntries(const CableEnd& end) {
    std::vector<AuthoredFieldsV1> wireEnds;
    for (const auto& wireEnd : end.wireEnds) wireEnds.emplace_back(encodeWireEnd(*wireEnd));
    std::vector<IdentifiedValueV1> heatShrinks;
    for (const HeatShrink& heatShrink : end.heatShrinks) heatShrinks.push_back(encodeHeatShrink(heatShrink));
    std::vector<IdentifiedValueV1> identifications;
    for (const CableEndIdentification& identification : end.identifications)
        identifications.push_back(encodeIdentification(identification));
    std::vector<IdentifiedValueV1> markers;
    for (const CableEndMarker& marker : end.markers) markers.push_back(encodeMarker(marker));
    std::vector<IdentifiedValueV1> shieldTerminations;
    for (const ShieldTermination& termination : end.shieldTerminations())
        shieldTerminations.push_back(encodeShieldTermination(termination));

    // The exposure length is written even while the exposure is disabled, so the value is still
    // there when it is enabled again. The end must have a jacketExposure object, as it is
    // dereferenced untested.
    ordered_json exposure = ordered_json::object();
    exposure["enabled"] = end.jacketExposure->enabled;
    exposure["lengthMm"] = real(end.jacketExposure->lengthMm());

    return CableEndEntriesV1(std::move(wireEnds), std::move(heatShrinks), std::move(identifications),
                             std::move(markers), std::move(shieldTerminations), AuthoredFieldsV1(std::move(exposure)));
}

// connector() reads the project connector bound to the end, or the
// connector the end still carries.
CableEndV1 encodeEnd(const CableEnd& end) {
    std::optional<ConnectorV1> connector;
    // Holding the returned optional in a named local keeps the connector alive while it is
    // encoded. With no connector the outer optional stays empty, which CableEndV1 writes as null.
    if (const std::optional<Connector> fitted = end.connector()) connector = encodeConnector(*fitted);
    return CableEndV1(std::move(connector), encodeEndEntries(end));
}

// Both ends go through the same encoder and the result does not say which side it came from; the
// argument position alone makes them side A and side B.
CableRunV1 encodeRun(const CableRun& run) {
    return CableRunV1(run.id(), encodeCable(*run.cable()), encodeEnd(*run.sideA()), encodeEnd(*run.sideB()));
}

// The colour and the two ends are nested values within the wire's fields. Lengths and
// cross-section pass through real(), while awg is stored with the type the model gives it.
SingleWireV1 encodeSingleWire(const SingleWire& wire) {
    ordered_json values = ordered_json::object();
    values["customLabel"] = utf8(wire.customLabel());
    values["color"] = ProjectColorV1::fromDomain(wire.color()).toJson();
    values["lengthMm"] = real(wire.lengthMm());
    values["crossSectionMm2"] = real(wire.crossSectionMm2());
    values["useAwg"] = wire.useAwg();
    values["awg"] = wire.awg();
    values["sideA"] = encodeWireEnd(*wire.sideA());
    values["sideB"] = encodeWireEnd(*wire.sideB());
    return SingleWireV1(wire.id(), AuthoredFieldsV1(std::move(values)));
}

ElectricalSpliceV1 encodeSplice(const ElectricalSplice& splice) {
    // Each connection pairs a wire ID with the key of the side that is joined, since the ID alone
    // would not tell which end of the wire meets the splice. A splice without connections gives
    // [].
    ordered_json connections = ordered_json::array();
    for (const SpliceConnection& connection : splice.connections()) {
        ordered_json json = jsonObjectWithRoom(2);
        json["wireId"] = utf8(connection.wireId());
        json["side"] = key(cableSideCodecV1(), connection.side());
        connections.push_back(std::move(json));
    }
    ordered_json values = ordered_json::object();
    values["reference"] = utf8(splice.reference());
    values["connections"] = std::move(connections);
    return ElectricalSpliceV1(splice.id(), AuthoredFieldsV1(std::move(values)));
}

// The base form names the source by kind, object, run and side; a source
// qualified by a project connector has no place in it.
PurchasedPartAssociationV1 encodeAssociation(const PurchasedPartAssociation& association) {
    const MaterialRequirementSource& source = association.source();
    // The file model takes the side as text, so the enum is turned into its key here. A source
    // without a side leaves the optional empty instead of getting a substitute key.
    std::optional<QString> side;
    if (source.side()) side = cableSideCodecV1().encode(*source.side());
    MaterialSourceV1 sourceV1(source.kind(), source.objectId(),
                              {.cableRunId = source.cableRunId(), .side = std::move(side)});

    // The fingerprint is the one stored when the part was assigned; it is not worked out anew from
    // the present material, so a later difference between the two can still be noticed.
    return PurchasedPartAssociationV1(std::move(sourceV1), materialFingerprintToFile(association.assignedFingerprint()),
                                      purchasedPartAssignmentToFile(association.assignment()));
}

ProjectNotesAndDocumentV1 encodeNotesAndDocument(const CableProject& project,
                                                 const std::optional<CompanyLogoMetadataV1>& logo) {
    // The model's documentStatus is the file's status; the other texts keep their names.
    // Designated initializers must follow the declaration order of DocumentMetadataV1, so
    // reordering its fields means reordering this list too.
    const DocumentMetadata& metadata = project.documentMetadata;
    DocumentMetadataV1 metadataV1{
        .title = metadata.title,
        .documentNumber = metadata.documentNumber,
        .legalOwner = metadata.legalOwner,
        .revision = metadata.revision,
        .status = metadata.documentStatus,
        .drawnBy = metadata.drawnBy,
        .approvedBy = metadata.approvedBy,
        .issueDate = metadata.issueDate,
        .documentType = metadata.documentType,
    };
    const DrawingPresentationSettings& presentation = project.drawingPresentation;
    // The logo metadata comes from the caller and not from project.companyIdentity, which supplies
    // the name alone here. The caller must therefore pass metadata that fits the project's logo.
    return ProjectNotesAndDocumentV1(
        project.generalNotes, project.manufacturingNotes, project.testSpecification,
        DocumentSettingsV1(std::move(metadataV1), project.professionalSheetFormat(), project.showTitleBlock,
                           project.titleBlockSize,
                           CompanyIdentityV1(project.companyIdentity.companyName(), {.logo = logo})),
        DrawingPresentationV1(presentation.wireLabelMode, presentation.showDimensionLabels,
                              presentation.showStripTinningLengths));
}

// The name depends on the format and not on the user's file name, so it meets the reader's path
// rule: no leading slash, no double dot, no backslash. Whatever is not png gets the .jpg name, so
// a further format would need its own branch.
QString logoAssetPath(CompanyLogoFormat format) {
    return format == CompanyLogoFormat::png ? QStringLiteral("assets/company-logo.png")
                                            : QStringLiteral("assets/company-logo.jpg");
}

}  // namespace

// The order matters: addLogoAsset fills the map and returns the metadata, and both are needed by
// the next call. A project without a logo gives an empty map and no metadata.
ProjectFileBundleV1 LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(const CableProject& project) {
    ProjectAssetMap assets;
    const std::optional<CompanyLogoMetadataV1> logoMetadata = addLogoAsset(project, assets);
    return toFileUnchecked(project, assets, logoMetadata);
}

// Takes the assets and the logo metadata as they come and does not compare them, so the caller has
// to make sure that the metadata's path names an entry of the map.
ProjectFileBundleV1 LegacyFieldBundleWriterV1::toFileUnchecked(const CableProject& project,
                                                               const ProjectAssetMap& assets,
                                                               const std::optional<CompanyLogoMetadataV1>& logo) {
    // The lists follow the project's own order, and an empty project list gives an empty list in
    // the document.
    std::vector<CableRunV1> cableRuns;
    for (const auto& run : project.cableRuns()) cableRuns.push_back(encodeRun(*run));
    std::vector<SingleWireV1> singleWires;
    for (const auto& wire : project.singleWires()) singleWires.push_back(encodeSingleWire(*wire));
    std::vector<ElectricalSpliceV1> splices;
    for (const ElectricalSplice& splice : project.electricalSplices) splices.push_back(encodeSplice(splice));
    std::vector<PurchasedPartAssociationV1> associations;
    for (const auto& association : project.purchasedPartAssociations())
        associations.push_back(encodeAssociation(*association));

    ProjectV1 document(std::move(cableRuns), std::move(singleWires), std::move(splices), std::move(associations),
                       encodeNotesAndDocument(project, logo));
    return ProjectFileBundleV1(ProjectFileV1(std::move(document)), assets);
}

std::optional<CompanyLogoMetadataV1> LegacyFieldBundleWriterV1::addLogoAsset(const CableProject& project,
                                                                             ProjectAssetMap& assets) {
    const std::optional<CompanyLogo>& logo = project.companyIdentity.logo();
    // Leaves before the map is touched, so a missing logo adds no entry.
    if (!logo) return std::nullopt;
    const QString assetPath = logoAssetPath(logo->format());
    // The same path is used as the map key and in the metadata, which is how the bytes are found
    // again when the file is read. Changing one without the other would cut that link.
    assets.insert(assetPath, logo->bytes());
    return CompanyLogoMetadataV1(logo->format(), assetPath, logo->pixelWidth(), logo->pixelHeight(),
                                 {.originalFileName = logo->originalFileName()});
}

CableV1 LegacyFieldBundleWriterV1::cable(const Cable& cable) { return encodeCable(cable); }

// Returns the entries without the connector, for a caller that records the connector in another
// way; encodeEnd adds the embedded connector to the same entries.
CableEndEntriesV1 LegacyFieldBundleWriterV1::endEntries(const CableEnd& end) { return encodeEndEntries(end); }

SingleWireV1 LegacyFieldBundleWriterV1::singleWire(const SingleWire& wire) { return encodeSingleWire(wire); }

ElectricalSpliceV1 LegacyFieldBundleWriterV1::splice(const ElectricalSplice& splice) { return encodeSplice(splice); }

// Encodes the metadata it is given but stores no logo bytes; a caller using this method alone must
// put the asset into its map itself, for example through addLogoAsset.
ProjectNotesAndDocumentV1 LegacyFieldBundleWriterV1::notesAndDocument(
    const CableProject& project, const std::optional<CompanyLogoMetadataV1>& logo) {
    return encodeNotesAndDocument(project, logo);
}

}  // namespace veltrion
