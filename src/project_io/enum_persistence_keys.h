#pragma once

#include "project_io/project_json.h"

#include <QHash>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace veltrion {

// Enumerations of the model that reach the base project document.
enum class CableEndMarkerType;
enum class CableInternalElementType;
enum class CableJacketMarkingOrientation;
enum class CableJacketMarkingPlacementMode;
enum class CableJacketMarkingPosition;
enum class CableSide;
enum class CompanyLogoFormat;
enum class ConnectorFamily;
enum class ConnectorVariant;
enum class GroupShieldType;
enum class HarnessCoveringType;
enum class HeatShrinkColor;
enum class HeatShrinkTargetType;
enum class MaterialRequirementSourceKind;
enum class OverallShieldType;
enum class ProfessionalSheetFormat;
enum class ShieldContactMethod;
enum class ShieldMode;
enum class ShieldTargetKind;
enum class ShieldTerminationDestinationKind;
enum class TerminationType;
enum class TitleBlockSize;
enum class WireGroupConstructionMode;
enum class WireGroupType;
enum class WireLabelMode;
enum class WireShieldMode;

namespace enum_codec_detail {

// ArgumentError "Enum persistence keys for <label> must be unique.".
[[noreturn]] void raiseDuplicateKeys(const QString& label);
// StateError for a value that its codec does not list.
[[noreturn]] void raiseMissingKey(const QString& label);
// ProjectFileException invalidEnumKey "Unknown <label> key." with raw as value.
[[noreturn]] void raiseUnknownKey(const QString& label, const nlohmann::ordered_json& raw,
                                  const std::optional<QString>& path);
QString memberPath(const QString& objectPath, std::string_view key);

}  // namespace enum_codec_detail

// The fixed table between the values of one enumeration and the text keys
// that stand for them in project files. Files never store a value by its
// position, so reordering or extending an enumeration cannot change what an
// existing file means.
template <typename E>
class ProjectEnumCodecV1 {
public:
    using Entry = std::pair<E, QString>;

    // A later pair for a value already listed replaces its key in place.
    // Two values sharing one key raise an ArgumentError without name or value.
    ProjectEnumCodecV1(QString label, const std::vector<Entry>& pairs) : label_(std::move(label)) {
        for (const Entry& pair : pairs) {
            bool replaced = false;
            for (Entry& existing : keyByValue_)
                if (existing.first == pair.first) {
                    existing.second = pair.second;
                    replaced = true;
                }
            if (!replaced) keyByValue_.push_back(pair);
        }
        for (const Entry& entry : keyByValue_) valueByKey_.insert(entry.second, entry.first);
        if (static_cast<std::size_t>(valueByKey_.size()) < keyByValue_.size())
            enum_codec_detail::raiseDuplicateKeys(label_);
    }

    // Lower-case words naming the enumeration in messages.
    const QString& label() const { return label_; }
    // The pairs in the order they were listed.
    const std::vector<Entry>& keyByValue() const { return keyByValue_; }
    const QHash<QString, E>& valueByKey() const { return valueByKey_; }

    QString encode(E value) const {
        for (const Entry& entry : keyByValue_)
            if (entry.first == value) return entry.second;
        enum_codec_detail::raiseMissingKey(label_);
    }

    // raw is the JSON member as it stands (null when it is missing). Only a
    // string that is exactly one of the keys is accepted; anything else
    // raises invalidEnumKey at path with raw as the value.
    E decode(const nlohmann::ordered_json& raw, const std::optional<QString>& path = std::nullopt) const {
        if (raw.is_string()) {
            const auto found = valueByKey_.constFind(QString::fromStdString(raw.get_ref<const std::string&>()));
            if (found != valueByKey_.constEnd()) return found.value();
        }
        enum_codec_detail::raiseUnknownKey(label_, raw, path);
    }

    // decode of the member key of object at objectPath.key; a missing member
    // is decoded as null.
    E decodeMember(const nlohmann::ordered_json& object, std::string_view key,
                   const QString& objectPath) const {
        return decode(memberOrNull(object, key),
                      enum_codec_detail::memberPath(objectPath, key));
    }

private:
    QString label_;
    std::vector<Entry> keyByValue_;
    QHash<QString, E> valueByKey_;
};

// The codecs of the base project document. Each is a process-wide constant
// made on first use; every key is spelled as its value's name.
const ProjectEnumCodecV1<WireShieldMode>& wireShieldModeCodecV1();
const ProjectEnumCodecV1<HarnessCoveringType>& harnessCoveringTypeCodecV1();
const ProjectEnumCodecV1<WireLabelMode>& wireLabelModeCodecV1();
const ProjectEnumCodecV1<CompanyLogoFormat>& companyLogoFormatCodecV1();
const ProjectEnumCodecV1<TitleBlockSize>& titleBlockSizeCodecV1();
const ProjectEnumCodecV1<ProfessionalSheetFormat>& professionalSheetFormatCodecV1();
const ProjectEnumCodecV1<CableInternalElementType>& cableInternalElementTypeCodecV1();
const ProjectEnumCodecV1<OverallShieldType>& overallShieldTypeCodecV1();
const ProjectEnumCodecV1<WireGroupConstructionMode>& wireGroupConstructionModeCodecV1();
const ProjectEnumCodecV1<GroupShieldType>& groupShieldTypeCodecV1();
const ProjectEnumCodecV1<WireGroupType>& wireGroupTypeCodecV1();
const ProjectEnumCodecV1<CableJacketMarkingOrientation>& jacketMarkingOrientationCodecV1();
const ProjectEnumCodecV1<CableJacketMarkingPlacementMode>& jacketMarkingPlacementModeCodecV1();
const ProjectEnumCodecV1<CableJacketMarkingPosition>& jacketMarkingPositionCodecV1();
const ProjectEnumCodecV1<ShieldMode>& shieldModeCodecV1();
const ProjectEnumCodecV1<TerminationType>& terminationTypeCodecV1();
const ProjectEnumCodecV1<ShieldContactMethod>& shieldContactMethodCodecV1();
const ProjectEnumCodecV1<ShieldTerminationDestinationKind>& shieldDestinationKindCodecV1();
const ProjectEnumCodecV1<ShieldTargetKind>& shieldTargetKindCodecV1();
const ProjectEnumCodecV1<HeatShrinkTargetType>& heatShrinkTargetTypeCodecV1();
const ProjectEnumCodecV1<ConnectorVariant>& connectorVariantCodecV1();
const ProjectEnumCodecV1<ConnectorFamily>& connectorFamilyCodecV1();
const ProjectEnumCodecV1<CableSide>& cableSideCodecV1();
const ProjectEnumCodecV1<MaterialRequirementSourceKind>& materialRequirementSourceKindCodecV1();
const ProjectEnumCodecV1<CableEndMarkerType>& cableEndMarkerTypeCodecV1();
const ProjectEnumCodecV1<HeatShrinkColor>& heatShrinkColorCodecV1();

}  // namespace veltrion
