/*
 * Turns a stored base project document and its assets into a CableProject, and hands the opposite
 * direction to LegacyFieldBundleWriterV1. Loading validates the stored graph first, then builds
 * from the leaves up: wire ends and accessories form cable ends, two ends and a cable form a run,
 * and buildProject joins the runs with single wires, splices, associations and document settings.
 * The decoders depend on that order, because they read types and enumeration keys but do not check
 * that an id refers to an existing element. They share no state, and a failure part way through
 * yields no project at all.
 */
#include "project_io/v1/project_file_mapper_v1.h"

#include "models/company_identity.h"
#include "models/document_metadata.h"
#include "models/drawing_presentation_settings.h"
#include "models/material_fingerprint.h"
#include "models/material_requirement_source.h"
#include "models/purchased_part_assignment.h"
#include "models/purchased_part_association.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_end_marker.h"
#include "models/cable_jacket_marking.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/electrical_splice.h"
#include "models/harness_covering.h"
#include "models/heat_shrink.h"
#include "models/shield_termination.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"
#include "project_io/enum_persistence_keys.h"
#include "project_io/project_file_exception.h"
#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"
#include "project_io/purchased_part_source_checks.h"
#include "project_io/v1/legacy_field_bundle.h"
#include "project_io/v1/project_file_v1.h"
#include "project_io/v1/project_graph_validation_v1.h"
#include "project_io/v1/purchased_part_association_mapping_v1.h"
#include "utils/errors.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace veltrion {

using nlohmann::ordered_json;

namespace {

// Serves both the wire ends of a cable end and the two sides of a single wire, so a change to the
// stored fields affects both. Each call creates its own WireTermination, which keeps two ends from
// sharing one mutable object even when their stored values are equal.
std::shared_ptr<WireEnd> decodeWireEnd(const ordered_json& wireEnd) {
    const QString label = QStringLiteral("wireEnd");
    const TerminationType type = terminationTypeCodecV1().decode(memberOrNull(wireEnd, "terminationType"));
    const bool insulated = requireBool(wireEnd, "insulated", label);
    const double terminationLengthMm = requireFiniteDouble(wireEnd, "terminationLengthMm", label);
    // The termination drops the insulation flag of a type that cannot be
    // insulated; strip and tinning lengths are restored by a later layer.
    return std::make_shared<WireEnd>(WireEndOptions{
        .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = type, .insulated = insulated}),
        .terminationLengthMm = terminationLengthMm,
        .stripLengthMm = std::nullopt,
        .tinningLengthMm = std::nullopt,
    });
}

// The id comes from the wrapper and the remaining fields from its JSON object. The fields are read
// into locals one after another, so with several bad fields the first one in this order is the one
// reported.
HeatShrink decodeHeatShrink(const IdentifiedValueV1& stored) {
    const ordered_json& values = stored.values().json();
    const QString label = QStringLiteral("heatShrink");
    const HeatShrinkTargetType targetType = heatShrinkTargetTypeCodecV1().decode(memberOrNull(values, "targetType"));
    std::vector<QString> wireIds;
    // The ids are kept as plain texts in stored order, duplicates included. Nothing here looks the
    // wires up, and an empty list simply gives an empty vector.
    for (const ordered_json& element :
         requireList(memberOrNull(values, "wireIds"), QStringLiteral("heatShrink.wireIds"))) {
        // The type has to be tested before get_ref, which throws the JSON library's own type error
        // on a mismatch. The test reports the list's path and the offending element instead.
        if (!element.is_string())
            invalidValue(QStringLiteral("Expected string in heatShrink.wireIds."), std::nullopt, {.value = element});
        wireIds.push_back(QString::fromStdString(element.get_ref<const std::string&>()));
    }
    const double lengthMm = requireFiniteDouble(values, "lengthMm", label);
    const HeatShrinkColor color = heatShrinkColorCodecV1().decode(memberOrNull(values, "color"));
    // Two different labels meet here: the local `label` is the context handed to the field
    // readers, while the stored "label" field is the text of the heat shrink. That text therefore
    // goes into `text` and becomes the `.label` option below.
    QString text = requireString(values, "label", label);
    const double offset = requireFiniteDouble(values, "offsetFromCableBodyMm", label);
    return HeatShrink({
        .id = stored.id(),
        .targetType = targetType,
        .wireIds = std::move(wireIds),
        .lengthMm = lengthMm,
        .color = color,
        .label = std::move(text),
        .offsetFromCableBodyMm = offset,
    });
}

CableEndMarker decodeMarker(const IdentifiedValueV1& stored) {
    const ordered_json& values = stored.values().json();
    const QString label = QStringLiteral("marker");
    const CableEndMarkerType type = cableEndMarkerTypeCodecV1().decode(memberOrNull(values, "type"));
    QString text = requireString(values, "text", label);
    // The colour is a nested value with its own stored form, so it is parsed as a ProjectColorV1
    // under the path "marker.color" and only then converted to the model's WireColor.
    WireColor color = ProjectColorV1::fromJson(memberOrNull(values, "color"), QStringLiteral("marker.color")).toDomain();
    return CableEndMarker({.id = stored.id(), .type = type, .text = std::move(text), .color = std::move(color)});
}

// Target and destination are each a kind plus an optional id in the file. Both pairs are turned
// into one model value here, so an id cannot reach the model without the kind that gives it its
// meaning.
ShieldTermination decodeShieldTermination(const IdentifiedValueV1& stored) {
    const ordered_json& values = stored.values().json();
    const QString label = QStringLiteral("shieldTermination");

    const ShieldTargetKind targetKind = shieldTargetKindCodecV1().decode(memberOrNull(values, "targetKind"));
    // An overall target ignores a stored groupId (the validation refuses one).
    const ShieldTarget target =
        targetKind == ShieldTargetKind::overall
            ? ShieldTarget::overall()
            : ShieldTarget::group(optionalString(values, "groupId", label).value_or(QString()));

    const ShieldTerminationDestinationKind destinationKind =
        shieldDestinationKindCodecV1().decode(memberOrNull(values, "destinationKind"));
    // Every destination but the free one names its wire, connector or
    // backshell in referencedId.
    const auto referencedId = [&] { return optionalString(values, "referencedId", label).value_or(QString()); };
    // The id is read inside the cases that need it. A stored kind of wire with referencedId "w1"
    // becomes wire("w1"), whereas the free kind never looks at referencedId. A new kind needs its
    // own case here as well as a key in the codec.
    const ShieldTerminationDestination destination = [&] {
        switch (destinationKind) {
        case ShieldTerminationDestinationKind::free:
            return ShieldTerminationDestination::free();
        case ShieldTerminationDestinationKind::wire:
            return ShieldTerminationDestination::wire(referencedId());
        case ShieldTerminationDestinationKind::connectorShell:
            return ShieldTerminationDestination::connectorShell(referencedId());
        case ShieldTerminationDestinationKind::backshell:
            return ShieldTerminationDestination::backshell(referencedId());
        }
        // Reached only if the codec returns a value without a case above. The switch has no
        // default, so a compiler that warns about unhandled enumerators can point out a missing
        // case.
        throw StateError(QStringLiteral("Unknown shield destination kind."));
    }();

    const ShieldContactMethod method = shieldContactMethodCodecV1().decode(memberOrNull(values, "method"));
    return ShieldTermination(target, method, destination, {.id = stored.id()});
}

std::shared_ptr<CableEnd> decodeEnd(const CableEndV1& stored) {
    // An embedded connector is not read here: the callers turn it into a
    // project connector and pass ends without one.
    std::vector<std::shared_ptr<WireEnd>> wireEnds;
    // A stored wire end is decoded without any id or wire reference, so its place in the list is
    // all that tells it from its neighbours. Sorting or skipping entries here would attach
    // terminations to other positions.
    for (const AuthoredFieldsV1& wireEnd : stored.wireEnds()) wireEnds.push_back(decodeWireEnd(wireEnd.json()));

    std::vector<HeatShrink> heatShrinks;
    for (const IdentifiedValueV1& heatShrink : stored.heatShrinks()) heatShrinks.push_back(decodeHeatShrink(heatShrink));

    std::vector<CableEndIdentification> identifications;
    for (const IdentifiedValueV1& identification : stored.identifications())
        identifications.emplace_back(
            requireString(identification.values().json(), "text", QStringLiteral("identification")),
            CableEndIdentificationOptions{.id = identification.id()});

    std::vector<CableEndMarker> markers;
    for (const IdentifiedValueV1& marker : stored.markers()) markers.push_back(decodeMarker(marker));

    std::vector<ShieldTermination> shieldTerminations;
    for (const IdentifiedValueV1& termination : stored.shieldTerminations())
        shieldTerminations.push_back(decodeShieldTermination(termination));

    // The flag and the length are kept separately. A disabled exposure still carries its stored
    // length into the model, so code that needs the effective length has to look at the flag too,
    // as exposedLength does.
    const ordered_json& exposure = stored.jacketExposure().json();
    const QString exposureLabel = QStringLiteral("jacketExposure");
    const bool enabled = requireBool(exposure, "enabled", exposureLabel);
    const double exposureLength = requireFiniteDouble(exposure, "lengthMm", exposureLabel);
    auto jacketExposure =
        std::make_shared<JacketExposure>(JacketExposureOptions{.enabled = enabled, .lengthMm = exposureLength});

    // Both connector fields stay unset on purpose: buildProject passes an empty connector list, so
    // a connector id given here would name nothing in the finished project.
    return std::make_shared<CableEnd>(std::move(wireEnds), CableEndOptions{
                                                               .connectorId = std::nullopt,
                                                               .connector = std::nullopt,
                                                               .heatShrinks = std::move(heatShrinks),
                                                               .identifications = std::move(identifications),
                                                               .markers = std::move(markers),
                                                               .shieldTerminations = std::move(shieldTerminations),
                                                               .jacketExposure = std::move(jacketExposure),
                                                           });
}

// The length is a parameter because decodeRun may have added the jacket exposures to the stored
// value. Reading stored.length() in here instead would lose that correction without any error.
std::shared_ptr<Cable> decodeCable(const CableV1& stored, double length) {
    // The stored ids are passed on rather than left for the model to assign. Wire groups, heat
    // shrinks, splices and material sources refer to wires by id, so a wire with a new id would be
    // cut off from all of them.
    std::vector<std::shared_ptr<Wire>> wires;
    for (const WireV1& wire : stored.wires())
        wires.push_back(std::make_shared<Wire>(wire.color().toDomain(), wire.coreLeft(), wire.coreRight(), wire.left(),
                                               wire.right(),
                                               WireOptions{
                                                   .id = wire.id(),
                                                   .crossSectionMm2 = wire.crossSectionMm2(),
                                                   .useAwg = wire.useAwg(),
                                                   .awg = modelIntFromFile(wire.awg(), "awg"),
                                                   .shieldMode = wire.shieldMode(),
                                                   .shieldLeftLength = wire.shieldLeftLength(),
                                                   .shieldRightLength = wire.shieldRightLength(),
                                                   .individualShield = std::nullopt,
                                                   .customLabel = wire.customLabel(),
                                               }));

    // The fixed position and the repeat values are copied whatever the placement mode is, so the
    // values a mode does not use are still handed to the model.
    std::vector<std::shared_ptr<CableJacketMarking>> markings;
    for (const CableJacketMarkingV1& marking : stored.jacketMarkings())
        markings.push_back(std::make_shared<CableJacketMarking>(CableJacketMarkingOptions{
            .id = marking.id(),
            .text = marking.text(),
            .position = marking.position(),
            .placementMode = marking.placementMode(),
            .positionMm = marking.positionMm(),
            .repeatStartMm = marking.repeatStartMm(),
            .repeatDistanceMm = marking.repeatDistanceMm(),
            .orientation = marking.orientation(),
        }));

    std::vector<HarnessCovering> coverings;
    for (const HarnessCoveringV1& covering : stored.harnessCoverings())
        coverings.emplace_back(covering.type(), covering.lengthMm(), covering.startOffsetMm(),
                               HarnessCoveringOptions{.id = covering.id()});

    // A group holds its members and its drain wire as ids, not as pointers to the Wire objects
    // above. The lists can therefore be built independently and meet only in the Cable
    // constructor.
    std::vector<std::shared_ptr<WireGroup>> groups;
    for (const WireGroupV1& group : stored.wireGroups())
        groups.push_back(std::make_shared<WireGroup>(
            std::make_shared<WireGroupConstruction>(group.constructionMode(), group.layLengthMm()), group.drainWireId(),
            group.name(), group.shieldType(), group.type(), group.wireIds(), group.shieldLengthLeft(),
            group.shieldLengthRight(), WireGroupOptions{.id = group.id()}));

    const CableConstructionV1& construction = stored.construction();
    auto cable = std::make_shared<Cable>(construction.outerJacketColor().toDomain(), stored.shieldMode(),
                                         std::move(wires), length, stored.shieldLeftLength(),
                                         stored.shieldRightLength(),
                                         CableOptions{
                                             .cableId = stored.cableId(),
                                             .harnessCoverings = std::move(coverings),
                                             .jacketMarkings = std::move(markings),
                                             .overallShieldType = construction.overallShieldType(),
                                             .showCableIdOnDrawing = stored.showCableIdOnDrawing(),
                                             .wireGroups = std::move(groups),
                                             .wiresAreShielded = stored.wiresAreShielded(),
                                         });
    // The constructor call above receives only the outer jacket colour and the overall shield type
    // of the construction. The inner jacket and the internal elements are set on the finished
    // cable, which relies on the constructor having created the construction and its inner jacket.
    cable->construction()->innerJacket->enabled = construction.innerJacketEnabled();
    cable->construction()->innerJacket->color = construction.innerJacketColor().toDomain();
    // Elements are appended in stored order to the list the cable already owns, so this step must
    // run once per cable; running it again would add every element a second time.
    for (const CableInternalElementV1& element : construction.internalElements())
        cable->construction()->internalElements.push_back(std::make_shared<CableInternalElement>(
            CableInternalElementOptions{.id = element.id(), .type = element.type(), .color = element.color().toDomain()}));
    return cable;
}

// The length an exposure really contributes: an enabled one of 30 mm counts as 30, a disabled one
// of 30 mm as 0.
double exposedLength(const CableEnd& end) {
    return end.jacketExposure->enabled ? end.jacketExposure->lengthMm() : 0.0;
}

// The ends are decoded before the cable because the cable's length can depend on their jacket
// exposures. The order matters once more at the return, where cable and ends are moved away and
// can no longer be read.
std::shared_ptr<CableRun> decodeRun(const CableRunV1& stored, bool lengthsExcludeJacketExposures) {
    std::shared_ptr<CableEnd> sideA = decodeEnd(stored.sideA());
    std::shared_ptr<CableEnd> sideB = decodeEnd(stored.sideB());
    double length = stored.cable().length();
    // With the flag set, the stored length leaves out the exposed parts, while the model's length
    // includes them. For example, 1000 mm stored with 30 mm enabled on side A and a disabled
    // exposure on side B gives 1000 + 30 + 0 = 1030 mm. Without the flag it stays 1000 mm. A wrong
    // flag gives no error here, only cables of the wrong length.
    if (lengthsExcludeJacketExposures) length = length + exposedLength(*sideA) + exposedLength(*sideB);
    std::shared_ptr<Cable> cable = decodeCable(stored.cable(), length);
    return std::make_shared<CableRun>(std::move(cable), std::move(sideA), std::move(sideB),
                                      CableRunOptions{.id = stored.id()});
}

// Unlike a cable's wires, which arrive as typed values, a single wire is read field by field from
// JSON, so missing or mistyped fields have to be caught here.
std::shared_ptr<SingleWire> decodeSingleWire(const SingleWireV1& stored) {
    const ordered_json& values = stored.values().json();
    const QString label = QStringLiteral("singleWire");
    QString customLabel = requireString(values, "customLabel", label);
    WireColor color =
        ProjectColorV1::fromJson(memberOrNull(values, "color"), QStringLiteral("singleWire.color")).toDomain();
    const double lengthMm = requireFiniteDouble(values, "lengthMm", label);
    const double crossSectionMm2 = requireFiniteDouble(values, "crossSectionMm2", label);
    const bool useAwg = requireBool(values, "useAwg", label);
    // The file's integer is read as 64 bits wide and stays so until modelIntFromFile converts it
    // for the model. Assigning it to an int directly would bypass that conversion.
    const std::int64_t awg = requireInt(values, "awg", label);
    // Each side must be an object before its fields are read. The check uses the path with the
    // side in it, since decodeWireEnd itself only knows the general context "wireEnd".
    const auto sideA = decodeWireEnd(requireObject(memberOrNull(values, "sideA"), QStringLiteral("singleWire.sideA")));
    const auto sideB = decodeWireEnd(requireObject(memberOrNull(values, "sideB"), QStringLiteral("singleWire.sideB")));
    return std::make_shared<SingleWire>(std::move(color), std::move(customLabel), sideA, sideB, crossSectionMm2,
                                        lengthMm,
                                        SingleWireOptions{.id = stored.id(), .useAwg = useAwg, .awg = modelIntFromFile(awg, "awg")});
}

ElectricalSplice decodeSplice(const ElectricalSpliceV1& stored) {
    const ordered_json& values = stored.values().json();
    QString reference = requireString(values, "reference", QStringLiteral("splice"));
    const QString connectionsPath = QStringLiteral("splice.connections");
    const ordered_json& list = requireList(memberOrNull(values, "connections"), connectionsPath);
    std::vector<SpliceConnection> connections;
    // The index is needed to build the path of the entry, so that an entry that is not an object
    // can be found in a long list. Connections keep their stored order.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ordered_json& connection = requireObject(list[i], jsonIndexPath(connectionsPath, i));
        QString wireId = requireString(connection, "wireId", QStringLiteral("splice.connection"));
        const CableSide side = cableSideCodecV1().decode(memberOrNull(connection, "side"));
        connections.emplace_back(side, std::move(wireId));
    }
    return ElectricalSplice(std::move(connections), std::move(reference), {.id = stored.id()});
}

// The source as the model names it. Connector parts of the base document are
// owned by a cable end (run and side), never by a project connector.
MaterialRequirementSource decodeSource(const MaterialSourceV1& stored) {
    // The side is optional in the file and is decoded before the kind is considered, so an unknown
    // side key is refused even for kinds that make no use of a side. The codec takes a JSON value,
    // hence the wrapping of the text.
    std::optional<CableSide> side;
    if (stored.side()) side = cableSideCodecV1().decode(ordered_json(stored.side()->toStdString()));
    const QString& objectId = stored.objectId();
    const QString runId = stored.cableRunId().value_or(QString());
    const ConnectorMaterialSourceOptions owner{.cableRunId = stored.cableRunId(), .projectConnectorId = std::nullopt,
                                               .side = side};
    // Turns a missing side into an error only for the kinds that cannot do without one. Connector,
    // backshell and boot sources pass the optional side on through `owner`, while heat shrinks and
    // terminals call this.
    const auto requiredSide = [&] {
        if (!side) throw ArgumentError(QStringLiteral("side"), QStringLiteral("Must not be null"));
        return *side;
    };
    switch (stored.kind()) {
    case MaterialRequirementSourceKind::cableRun:
        return MaterialRequirementSource::cableRun(objectId);
    case MaterialRequirementSourceKind::singleWire:
        return MaterialRequirementSource::singleWire(objectId);
    case MaterialRequirementSourceKind::connector:
        return MaterialRequirementSource::connector(objectId, owner);
    case MaterialRequirementSourceKind::contact:
        // The base document has no project connectors to own a contact.
        return MaterialRequirementSource::contact(objectId, QString());
    case MaterialRequirementSourceKind::backshell:
        return MaterialRequirementSource::backshell(objectId, owner);
    case MaterialRequirementSourceKind::boot:
        return MaterialRequirementSource::boot(objectId, owner);
    case MaterialRequirementSourceKind::heatShrink:
        return MaterialRequirementSource::heatShrink(runId, objectId, requiredSide());
    case MaterialRequirementSourceKind::harnessCovering:
        return MaterialRequirementSource::harnessCovering(runId, objectId);
    case MaterialRequirementSourceKind::terminal:
        // One stored kind covers two model sources, and the presence of a run id decides between
        // them. With run "r1", object "w1" and a side, the source is a terminal of wire w1 in run
        // r1; without a run id it is a terminal of the single wire w1.
        if (stored.cableRunId()) return MaterialRequirementSource::cableWireTerminal(runId, objectId, requiredSide());
        return MaterialRequirementSource::singleWireTerminal(objectId, requiredSide());
    }
    throw StateError(QStringLiteral("Unknown material source kind."));
}

// The fingerprint is the one stored at assignment, not one computed from the decoded parts.
// Recomputing it here would make every association look up to date and hide changes made since.
std::shared_ptr<PurchasedPartAssociation> decodeAssociation(const PurchasedPartAssociationV1& stored) {
    return purchasedPartAssociationFromFile(decodeSource(stored.source()), stored.assignedFingerprint(),
                                            stored.assignment());
}

// The logo's bytes are the asset that the validation found and checked.
std::optional<CompanyLogo> decodeLogo(const std::optional<CompanyLogoMetadataV1>& metadata,
                                      const ProjectAssetMap& assets) {
    // A project without logo metadata has no logo, even if the asset map holds an image: the
    // metadata is the only way from the document to the bytes.
    if (!metadata) return std::nullopt;
    const QByteArray* bytes = assets.find(metadata->assetPath());
    return CompanyLogo(bytes ? *bytes : QByteArray(), metadata->format(), modelIntFromFile(metadata->pixelWidth(), "pixelWidth"),
                       modelIntFromFile(metadata->pixelHeight(), "pixelHeight"),
                       {.originalFileName = metadata->originalFileName()});
}

// Decodes every part into locals and creates the project in the single call at the end. If any
// part throws, the locals are released and no half-filled project exists.
std::unique_ptr<CableProject> buildProject(const ProjectV1& data, const ProjectAssetMap& assets,
                                           bool lengthsExcludeJacketExposures) {
    std::vector<std::shared_ptr<CableRun>> runs;
    for (const CableRunV1& run : data.cableRuns()) runs.push_back(decodeRun(run, lengthsExcludeJacketExposures));

    std::vector<std::shared_ptr<SingleWire>> singleWires;
    for (const SingleWireV1& wire : data.singleWires()) singleWires.push_back(decodeSingleWire(wire));

    // Associations name their sources by kind and ids, so they can be decoded without looking into
    // the runs and single wires built above.
    std::vector<std::shared_ptr<PurchasedPartAssociation>> associations;
    for (const PurchasedPartAssociationV1& association : data.purchasedPartAssociations())
        associations.push_back(decodeAssociation(association));

    const DocumentSettingsV1& document = data.document();
    // The logo is the one part that needs both inputs, with the metadata coming from the document
    // and the bytes from the assets. It is moved into the company identity further down and must
    // not be used after that.
    std::optional<CompanyLogo> logo = decodeLogo(document.companyIdentity().logo(), assets);

    std::vector<ElectricalSplice> splices;
    for (const ElectricalSpliceV1& splice : data.electricalSplices()) splices.push_back(decodeSplice(splice));

    const DocumentMetadataV1& metadata = document.metadata();
    DocumentMetadata documentMetadata{
        .legalOwner = metadata.legalOwner,
        .documentNumber = metadata.documentNumber,
        .title = metadata.title,
        .revision = metadata.revision,
        .drawnBy = metadata.drawnBy,
        .approvedBy = metadata.approvedBy,
        .issueDate = metadata.issueDate,
        .documentStatus = metadata.status,
        .documentType = metadata.documentType,
    };
    CompanyIdentity companyIdentity(document.companyIdentity().companyName(), {.logo = std::move(logo)});
    const DrawingPresentationV1& presentation = data.drawingPresentation();
    const DrawingPresentationSettings drawingPresentation{
        .wireLabelMode = presentation.wireLabelMode(),
        .showDimensionLabels = presentation.showDimensionLabels(),
        .showStripTinningLengths = presentation.showStripTinningLengths(),
    };

    // The lists are moved into the project, so the locals are spent after this call. Sheet format,
    // title block and notes are taken straight from the stored data because they need no decoding.
    return CableProject::fromCableRuns(std::move(runs), CableProjectOptions{
                                                            .singleWires = std::move(singleWires),
                                                            .connectors = {},
                                                            .electricalSplices = std::move(splices),
                                                            .purchasedPartAssociations = std::move(associations),
                                                            .generalNotes = data.generalNotes(),
                                                            .manufacturingNotes = data.manufacturingNotes(),
                                                            .testSpecification = data.testSpecification(),
                                                            .documentMetadata = std::move(documentMetadata),
                                                            .companyIdentity = std::move(companyIdentity),
                                                            .professionalSheetFormat = document.sheetFormat(),
                                                            .showTitleBlock = document.showTitleBlock(),
                                                            .titleBlockSize = document.titleBlockSize(),
                                                            .drawingPresentation = drawingPresentation,
                                                        });
}

}  // namespace

// Lets a caller check a document without building it. fromProjectData runs the same check itself,
// so its callers need not call this first.
void ProjectFileMapperV1::validateProjectData(const ProjectV1& project, const ProjectAssetMap& assets) {
    validateProjectGraphV1(project, assets);
}

// Gives the caller sole ownership of a new project. The flag says how the document counts cable
// lengths, which cannot be read from the data here, so the caller has to know it.
std::unique_ptr<CableProject> ProjectFileMapperV1::fromProjectData(const ProjectV1& project,
                                                                   const ProjectAssetMap& assets,
                                                                   bool lengthsExcludeJacketExposures) {
    // Must come before any decoding, since the decoders pass ids on without resolving them. It
    // sees the document as stored and is not told about the flag, so it judges cable lengths
    // before decodeRun adds the exposures. Its exceptions leave unchanged because it stands
    // outside the try block.
    validateProjectData(project, assets);
    try {
        return buildProject(project, assets, lengthsExcludeJacketExposures);
    } catch (const ProjectFileException&) {
        // This handler has to stay ahead of the general one. Handlers are tried in order, and an
        // exception that already carries its own kind and message should not be turned into a
        // generic invalidValue.
        throw;
    } catch (const std::exception& error) {
        // Model constructors and the decoders above can raise errors of other types, such as
        // ArgumentError for a missing side. Wrapping them lets callers handle a document that
        // cannot be built through ProjectFileException, with the original text kept after the
        // prefix.
        throw ProjectFileException(ProjectFileErrorKind::invalidValue,
                                   QStringLiteral("Project domain construction failed: ") + errorText(error));
    }
}

// Unlike loading, this direction runs no graph validation here; it passes the model directly to
// the writer and returns the writer's bundle as it is.
ProjectFileBundleV1 ProjectFileMapperV1::toLegacyFieldBundleForV3(const CableProject& project) {
    return LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(project);
}

}  // namespace veltrion
