/*
 * Supplies the codecs that tie enumeration values to the text keys stored in project files, and
 * the errors raised when a key or value does not fit. An accessor builds its codec on the first
 * call from a label and the pairs that keysByName reads out of the enumeration's name table. Later
 * calls return the same object. The label only words the messages, whereas the names in the table
 * are the stored keys.
 */
#include "project_io/enum_persistence_keys.h"

#include "models/company_identity.h"
#include "models/professional_sheet_format.h"
#include "models/title_block_size.h"
#include "models/material_requirement_source.h"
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

// Throws ArgumentError, which marks a fault in the key table itself rather than in a project file.
// The label "cable side" gives "Enum persistence keys for cable side must be unique."
void raiseDuplicateKeys(const QString& label) {
    throw ArgumentError(std::nullopt,
                        QStringLiteral("Enum persistence keys for ") + label + QStringLiteral(" must be unique."));
}

// Concerns a value that has no key, so it throws StateError and not the ProjectFileException used
// for bad file content.
void raiseMissingKey(const QString& label) {
    throw StateError(QStringLiteral("No persistence key for a ") + label + QStringLiteral(" value."));
}

// The message names only the kind of key, such as "Unknown cable side key."; the offending JSON
// and its path, when there is one, travel in the exception's details for the caller to report.
void raiseUnknownKey(const QString& label, const nlohmann::ordered_json& raw,
                     const std::optional<QString>& path) {
    throw ProjectFileException(ProjectFileErrorKind::invalidEnumKey,
                               QStringLiteral("Unknown ") + label + QStringLiteral(" key."),
                               {.path = path, .value = raw});
}

// Forwards to jsonMemberPath, so member paths made here have the same form as those built by
// calling it directly.
QString memberPath(const QString& objectPath, std::string_view key) { return jsonMemberPath(objectPath, key); }

}  // namespace enum_codec_detail

namespace {

// The keys of a codec are its values' names from the enumeration's name
// table (EnumInfo), in declared order. Those names are therefore part of
// the file format: renaming a value there changes what files mean, which
// the project-file fixture tests catch.
template <typename E>
std::vector<typename ProjectEnumCodecV1<E>::Entry> keysByName() {
    // Pairs follow the order of enumValues, and nothing is filtered or checked here: two values
    // sharing a name would yield two equal keys. A value added to the name table gains its key
    // without a change in this function.
    std::vector<typename ProjectEnumCodecV1<E>::Entry> pairs;
    pairs.reserve(enumCount<E>());
    for (const E value : enumValues<E>()) pairs.emplace_back(value, enumName(value));
    return pairs;
}

}  // namespace

// One process-wide codec per enumeration, made on first use: the
// enumeration, its accessor and the label that names it in messages.
#define VELTRION_NAMED_KEY_CODEC(Enum, accessor, label)                                         \
    const ProjectEnumCodecV1<Enum>& accessor() {                                             \
        static const ProjectEnumCodecV1<Enum> codec(QStringLiteral(label), keysByName<Enum>()); \
        return codec;                                                                        \
    }

// The codec is a function-local static, so concurrent first calls still construct it once, and the
// returned reference stays valid until static objects are destroyed at exit. If construction
// throws, the static stays unset and the next call tries again. For example, the first
// cableSideCodecV1() call runs keysByName for CableSide and passes the pairs on with the label
// "cable side"; later calls skip both steps. Another enumeration needs its own line before the
// #undef, with a string literal as label because QStringLiteral accepts nothing else.
VELTRION_NAMED_KEY_CODEC(WireShieldMode, wireShieldModeCodecV1, "wire shield mode")
VELTRION_NAMED_KEY_CODEC(HarnessCoveringType, harnessCoveringTypeCodecV1, "harness covering type")
VELTRION_NAMED_KEY_CODEC(WireLabelMode, wireLabelModeCodecV1, "wire label mode")
VELTRION_NAMED_KEY_CODEC(CompanyLogoFormat, companyLogoFormatCodecV1, "company logo format")
VELTRION_NAMED_KEY_CODEC(TitleBlockSize, titleBlockSizeCodecV1, "title block size")
VELTRION_NAMED_KEY_CODEC(ProfessionalSheetFormat, professionalSheetFormatCodecV1, "professional sheet format")
VELTRION_NAMED_KEY_CODEC(CableInternalElementType, cableInternalElementTypeCodecV1, "cable internal element type")
VELTRION_NAMED_KEY_CODEC(OverallShieldType, overallShieldTypeCodecV1, "overall shield type")
VELTRION_NAMED_KEY_CODEC(WireGroupConstructionMode, wireGroupConstructionModeCodecV1,
                         "wire group construction mode")
VELTRION_NAMED_KEY_CODEC(GroupShieldType, groupShieldTypeCodecV1, "group shield type")
VELTRION_NAMED_KEY_CODEC(WireGroupType, wireGroupTypeCodecV1, "wire group type")
VELTRION_NAMED_KEY_CODEC(CableJacketMarkingOrientation, jacketMarkingOrientationCodecV1,
                         "jacket marking orientation")
VELTRION_NAMED_KEY_CODEC(CableJacketMarkingPlacementMode, jacketMarkingPlacementModeCodecV1,
                         "jacket marking placement mode")
VELTRION_NAMED_KEY_CODEC(CableJacketMarkingPosition, jacketMarkingPositionCodecV1, "jacket marking position")
VELTRION_NAMED_KEY_CODEC(ShieldMode, shieldModeCodecV1, "shield mode")
VELTRION_NAMED_KEY_CODEC(TerminationType, terminationTypeCodecV1, "termination type")
VELTRION_NAMED_KEY_CODEC(ShieldContactMethod, shieldContactMethodCodecV1, "shield contact method")
VELTRION_NAMED_KEY_CODEC(ShieldTerminationDestinationKind, shieldDestinationKindCodecV1,
                         "shield termination destination kind")
VELTRION_NAMED_KEY_CODEC(ShieldTargetKind, shieldTargetKindCodecV1, "shield target kind")
VELTRION_NAMED_KEY_CODEC(HeatShrinkTargetType, heatShrinkTargetTypeCodecV1, "heat-shrink target type")
VELTRION_NAMED_KEY_CODEC(ConnectorVariant, connectorVariantCodecV1, "connector variant")
VELTRION_NAMED_KEY_CODEC(ConnectorFamily, connectorFamilyCodecV1, "connector family")
VELTRION_NAMED_KEY_CODEC(CableSide, cableSideCodecV1, "cable side")
VELTRION_NAMED_KEY_CODEC(MaterialRequirementSourceKind, materialRequirementSourceKindCodecV1,
                         "material requirement source kind")
VELTRION_NAMED_KEY_CODEC(CableEndMarkerType, cableEndMarkerTypeCodecV1, "cable end marker type")
VELTRION_NAMED_KEY_CODEC(HeatShrinkColor, heatShrinkColorCodecV1, "heat-shrink color")

#undef VELTRION_NAMED_KEY_CODEC

}  // namespace veltrion
