#include "project_io/enum_persistence_keys.h"

#include "models/company_identity.h"
#include "models/professional_sheet_format.h"
#include "models/title_block_size.h"
#include "materials/material_requirement_source.h"
#include "models/cable.h"
#include "models/cable_end_marker.h"
#include "models/cable_jacket_marking.h"
#include "models/conductor_endpoint_reference.h"
#include "models/connector_type.h"
#include "models/harness_covering.h"
#include "models/heat_shrink.h"
#include "models/shield_termination.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"
#include "project_io/project_file_exception.h"
#include "project_io/project_json.h"
#include "utils/enum_info.h"
#include "utils/errors.h"
#include "utils/wire_label_display.h"

namespace veltrion {

namespace enum_codec_detail {

void raiseDuplicateKeys(const QString& label) {
    throw ArgumentError(std::nullopt,
                        QStringLiteral("Enum persistence keys for ") + label + QStringLiteral(" must be unique."));
}

void raiseMissingKey(const QString& label) {
    throw StateError(QStringLiteral("No persistence key for a ") + label + QStringLiteral(" value."));
}

void raiseUnknownKey(const QString& label, const nlohmann::ordered_json& raw,
                     const std::optional<QString>& path) {
    throw ProjectFileException(ProjectFileErrorKind::invalidEnumKey,
                               QStringLiteral("Unknown ") + label + QStringLiteral(" key."),
                               {.path = path, .value = raw});
}

QString memberPath(const QString& objectPath, std::string_view key) { return jsonMemberPath(objectPath, key); }

}  // namespace enum_codec_detail

// The keys are written out value by value on purpose: a key is part of the
// file format and must stay as it is even if a value is renamed in code.

const ProjectEnumCodecV1<WireShieldMode>& wireShieldModeCodecV1() {
    using enum WireShieldMode;
    static const ProjectEnumCodecV1<WireShieldMode> codec(
        QStringLiteral("wire shield mode"),
        {{none, QStringLiteral("none")},
         {normal, QStringLiteral("normal")},
         {left, QStringLiteral("left")},
         {right, QStringLiteral("right")},
         {both, QStringLiteral("both")}});
    return codec;
}

const ProjectEnumCodecV1<HarnessCoveringType>& harnessCoveringTypeCodecV1() {
    using enum HarnessCoveringType;
    static const ProjectEnumCodecV1<HarnessCoveringType> codec(
        QStringLiteral("harness covering type"),
        {{braidedSleeve, QStringLiteral("braidedSleeve")},
         {conduit, QStringLiteral("conduit")},
         {spiralWrap, QStringLiteral("spiralWrap")},
         {tapeWrap, QStringLiteral("tapeWrap")}});
    return codec;
}

const ProjectEnumCodecV1<WireLabelMode>& wireLabelModeCodecV1() {
    using enum WireLabelMode;
    static const ProjectEnumCodecV1<WireLabelMode> codec(
        QStringLiteral("wire label mode"),
        {{numbers, QStringLiteral("numbers")},
         {letters, QStringLiteral("letters")},
         {custom, QStringLiteral("custom")}});
    return codec;
}

const ProjectEnumCodecV1<CompanyLogoFormat>& companyLogoFormatCodecV1() {
    using enum CompanyLogoFormat;
    static const ProjectEnumCodecV1<CompanyLogoFormat> codec(
        QStringLiteral("company logo format"),
        {{png, QStringLiteral("png")}, {jpeg, QStringLiteral("jpeg")}});
    return codec;
}

const ProjectEnumCodecV1<TitleBlockSize>& titleBlockSizeCodecV1() {
    using enum TitleBlockSize;
    static const ProjectEnumCodecV1<TitleBlockSize> codec(
        QStringLiteral("title block size"),
        {{small, QStringLiteral("small")},
         {medium, QStringLiteral("medium")},
         {large, QStringLiteral("large")}});
    return codec;
}

const ProjectEnumCodecV1<ProfessionalSheetFormat>& professionalSheetFormatCodecV1() {
    using enum ProfessionalSheetFormat;
    static const ProjectEnumCodecV1<ProfessionalSheetFormat> codec(
        QStringLiteral("professional sheet format"),
        {{a3Landscape, QStringLiteral("a3Landscape")}, {a4Portrait, QStringLiteral("a4Portrait")}});
    return codec;
}

const ProjectEnumCodecV1<CableInternalElementType>& cableInternalElementTypeCodecV1() {
    using enum CableInternalElementType;
    static const ProjectEnumCodecV1<CableInternalElementType> codec(
        QStringLiteral("cable internal element type"),
        {{filler, QStringLiteral("filler")}, {strengthMember, QStringLiteral("strengthMember")}});
    return codec;
}

const ProjectEnumCodecV1<OverallShieldType>& overallShieldTypeCodecV1() {
    using enum OverallShieldType;
    static const ProjectEnumCodecV1<OverallShieldType> codec(
        QStringLiteral("overall shield type"),
        {{none, QStringLiteral("none")},
         {braid, QStringLiteral("braid")},
         {foil, QStringLiteral("foil")},
         {foilAndBraid, QStringLiteral("foilAndBraid")}});
    return codec;
}

const ProjectEnumCodecV1<WireGroupConstructionMode>& wireGroupConstructionModeCodecV1() {
    using enum WireGroupConstructionMode;
    static const ProjectEnumCodecV1<WireGroupConstructionMode> codec(
        QStringLiteral("wire group construction mode"),
        {{none, QStringLiteral("none")}, {twisted, QStringLiteral("twisted")}});
    return codec;
}

const ProjectEnumCodecV1<GroupShieldType>& groupShieldTypeCodecV1() {
    using enum GroupShieldType;
    static const ProjectEnumCodecV1<GroupShieldType> codec(
        QStringLiteral("group shield type"),
        {{none, QStringLiteral("none")},
         {foil, QStringLiteral("foil")},
         {braid, QStringLiteral("braid")},
         {foilAndBraid, QStringLiteral("foilAndBraid")}});
    return codec;
}

const ProjectEnumCodecV1<WireGroupType>& wireGroupTypeCodecV1() {
    using enum WireGroupType;
    static const ProjectEnumCodecV1<WireGroupType> codec(
        QStringLiteral("wire group type"),
        {{pair, QStringLiteral("pair")}, {quad, QStringLiteral("quad")}, {custom, QStringLiteral("custom")}});
    return codec;
}

const ProjectEnumCodecV1<CableJacketMarkingOrientation>& jacketMarkingOrientationCodecV1() {
    using enum CableJacketMarkingOrientation;
    static const ProjectEnumCodecV1<CableJacketMarkingOrientation> codec(
        QStringLiteral("jacket marking orientation"),
        {{horizontal, QStringLiteral("horizontal")},
         {clockwise90, QStringLiteral("clockwise90")},
         {counterClockwise90, QStringLiteral("counterClockwise90")}});
    return codec;
}

const ProjectEnumCodecV1<CableJacketMarkingPlacementMode>& jacketMarkingPlacementModeCodecV1() {
    using enum CableJacketMarkingPlacementMode;
    static const ProjectEnumCodecV1<CableJacketMarkingPlacementMode> codec(
        QStringLiteral("jacket marking placement mode"),
        {{preset, QStringLiteral("preset")},
         {exact, QStringLiteral("exact")},
         {repeated, QStringLiteral("repeated")}});
    return codec;
}

const ProjectEnumCodecV1<CableJacketMarkingPosition>& jacketMarkingPositionCodecV1() {
    using enum CableJacketMarkingPosition;
    static const ProjectEnumCodecV1<CableJacketMarkingPosition> codec(
        QStringLiteral("jacket marking position"),
        {{nearSideA, QStringLiteral("nearSideA")},
         {center, QStringLiteral("center")},
         {nearSideB, QStringLiteral("nearSideB")}});
    return codec;
}

const ProjectEnumCodecV1<ShieldMode>& shieldModeCodecV1() {
    using enum ShieldMode;
    static const ProjectEnumCodecV1<ShieldMode> codec(
        QStringLiteral("shield mode"),
        {{none, QStringLiteral("none")},
         {normal, QStringLiteral("normal")},
         {left, QStringLiteral("left")},
         {right, QStringLiteral("right")},
         {both, QStringLiteral("both")}});
    return codec;
}

const ProjectEnumCodecV1<TerminationType>& terminationTypeCodecV1() {
    using enum TerminationType;
    static const ProjectEnumCodecV1<TerminationType> codec(
        QStringLiteral("termination type"),
        {{none, QStringLiteral("none")},
         {stripped, QStringLiteral("stripped")},
         {tinned, QStringLiteral("tinned")},
         {ferrule, QStringLiteral("ferrule")},
         {ringTerminal, QStringLiteral("ringTerminal")},
         {forkTerminal, QStringLiteral("forkTerminal")},
         {pinTerminal, QStringLiteral("pinTerminal")},
         {maleBlade, QStringLiteral("maleBlade")},
         {femaleReceptacle, QStringLiteral("femaleReceptacle")},
         {bulletMale, QStringLiteral("bulletMale")},
         {bulletFemale, QStringLiteral("bulletFemale")},
         {splice, QStringLiteral("splice")}});
    return codec;
}

const ProjectEnumCodecV1<ShieldContactMethod>& shieldContactMethodCodecV1() {
    using enum ShieldContactMethod;
    static const ProjectEnumCodecV1<ShieldContactMethod> codec(
        QStringLiteral("shield contact method"),
        {{cutBack, QStringLiteral("cutBack")},
         {conductor, QStringLiteral("conductor")},
         {circumferential, QStringLiteral("circumferential")}});
    return codec;
}

const ProjectEnumCodecV1<ShieldTerminationDestinationKind>& shieldDestinationKindCodecV1() {
    using enum ShieldTerminationDestinationKind;
    static const ProjectEnumCodecV1<ShieldTerminationDestinationKind> codec(
        QStringLiteral("shield termination destination kind"),
        {{free, QStringLiteral("free")},
         {wire, QStringLiteral("wire")},
         {connectorShell, QStringLiteral("connectorShell")},
         {backshell, QStringLiteral("backshell")}});
    return codec;
}

const ProjectEnumCodecV1<ShieldTargetKind>& shieldTargetKindCodecV1() {
    using enum ShieldTargetKind;
    static const ProjectEnumCodecV1<ShieldTargetKind> codec(
        QStringLiteral("shield target kind"),
        {{overall, QStringLiteral("overall")}, {group, QStringLiteral("group")}});
    return codec;
}

const ProjectEnumCodecV1<HeatShrinkTargetType>& heatShrinkTargetTypeCodecV1() {
    using enum HeatShrinkTargetType;
    static const ProjectEnumCodecV1<HeatShrinkTargetType> codec(
        QStringLiteral("heat-shrink target type"),
        {{cable, QStringLiteral("cable")}, {wire, QStringLiteral("wire")}, {group, QStringLiteral("group")}});
    return codec;
}

const ProjectEnumCodecV1<ConnectorVariant>& connectorVariantCodecV1() {
    using enum ConnectorVariant;
    static const ProjectEnumCodecV1<ConnectorVariant> codec(
        QStringLiteral("connector variant"),
        {{rectangular, QStringLiteral("rectangular")},
         {circular, QStringLiteral("circular")},
         {square, QStringLiteral("square")},
         {hexagonal, QStringLiteral("hexagonal")},
         {octagonal, QStringLiteral("octagonal")},
         {generic, QStringLiteral("generic")},
         {displayPort, QStringLiteral("displayPort")},
         {dvi, QStringLiteral("dvi")},
         {ethernet, QStringLiteral("ethernet")},
         {fireWire, QStringLiteral("fireWire")},
         {hdmi, QStringLiteral("hdmi")},
         {plug, QStringLiteral("plug")},
         {socket, QStringLiteral("socket")},
         {usb, QStringLiteral("usb")},
         {mConnector, QStringLiteral("mConnector")},
         {mainsPlug, QStringLiteral("mainsPlug")},
         {appliance, QStringLiteral("appliance")}});
    return codec;
}

const ProjectEnumCodecV1<ConnectorFamily>& connectorFamilyCodecV1() {
    using enum ConnectorFamily;
    static const ProjectEnumCodecV1<ConnectorFamily> codec(
        QStringLiteral("connector family"),
        {{generic, QStringLiteral("generic")},
         {dSub, QStringLiteral("dSub")},
         {usb, QStringLiteral("usb")},
         {displayData, QStringLiteral("displayData")},
         {lowVoltage, QStringLiteral("lowVoltage")},
         {industrialCircular, QStringLiteral("industrialCircular")},
         {mainsPlug, QStringLiteral("mainsPlug")},
         {iec, QStringLiteral("iec")}});
    return codec;
}

const ProjectEnumCodecV1<CableSide>& cableSideCodecV1() {
    using enum CableSide;
    static const ProjectEnumCodecV1<CableSide> codec(QStringLiteral("cable side"),
                                                     {{a, QStringLiteral("a")}, {b, QStringLiteral("b")}});
    return codec;
}

const ProjectEnumCodecV1<MaterialRequirementSourceKind>& materialRequirementSourceKindCodecV1() {
    using enum MaterialRequirementSourceKind;
    static const ProjectEnumCodecV1<MaterialRequirementSourceKind> codec(
        QStringLiteral("material requirement source kind"),
        {{cableRun, QStringLiteral("cableRun")},
         {singleWire, QStringLiteral("singleWire")},
         {connector, QStringLiteral("connector")},
         {contact, QStringLiteral("contact")},
         {backshell, QStringLiteral("backshell")},
         {boot, QStringLiteral("boot")},
         {heatShrink, QStringLiteral("heatShrink")},
         {harnessCovering, QStringLiteral("harnessCovering")},
         {terminal, QStringLiteral("terminal")}});
    return codec;
}

const ProjectEnumCodecV1<CableEndMarkerType>& cableEndMarkerTypeCodecV1() {
    using enum CableEndMarkerType;
    static const ProjectEnumCodecV1<CableEndMarkerType> codec(
        QStringLiteral("cable end marker type"),
        {{flag, QStringLiteral("flag")}, {wrapAround, QStringLiteral("wrapAround")}, {tag, QStringLiteral("tag")}});
    return codec;
}

namespace {

std::vector<ProjectEnumCodecV1<HeatShrinkColor>::Entry> heatShrinkColorKeys() {
    std::vector<ProjectEnumCodecV1<HeatShrinkColor>::Entry> pairs;
    for (const HeatShrinkColor color : enumValues<HeatShrinkColor>()) pairs.emplace_back(color, enumName(color));
    return pairs;
}

}  // namespace

// Sleeve colours are keyed by their value names, walked in declared order.
const ProjectEnumCodecV1<HeatShrinkColor>& heatShrinkColorCodecV1() {
    static const ProjectEnumCodecV1<HeatShrinkColor> codec(QStringLiteral("heat-shrink color"),
                                                           heatShrinkColorKeys());
    return codec;
}

}  // namespace veltrion
