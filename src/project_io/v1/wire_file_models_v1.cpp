/*
 * Reads and writes the stored forms of wires, wire groups, cable jacket markings and harness
 * coverings. Each fromJson checks one entry by itself: member kinds, finite numbers, a few ranges
 * and the enum keys, which go through the same codecs that writeJson encodes with. References
 * between entries, such as the wire IDs of a group, are kept as text and not resolved here. The
 * constructors store what they are given, so the range checks apply only to values that come
 * through fromJson. Reading and writing must name the same keys for a saved project to read back.
 */
#include "project_io/v1/wire_file_models_v1.h"

#include "models/cable_jacket_marking.h"
#include "models/harness_covering.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "project_io/enum_persistence_keys.h"
#include "project_io/project_json.h"

#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

// ---- WireV1 ----

WireV1::WireV1(QString id, ProjectColorV1 color, double left, double right, double coreLeft, double coreRight,
               double crossSectionMm2, bool useAwg, std::int64_t awg, WireShieldMode shieldMode,
               double shieldLeftLength, double shieldRightLength, QString customLabel)
    : id_(std::move(id)),
      color_(std::move(color)),
      left_(left),
      right_(right),
      coreLeft_(coreLeft),
      coreRight_(coreRight),
      crossSectionMm2_(crossSectionMm2),
      useAwg_(useAwg),
      awg_(awg),
      shieldMode_(shieldMode),
      shieldLeftLength_(shieldLeftLength),
      shieldRightLength_(shieldRightLength),
      customLabel_(std::move(customLabel)) {}

WireV1 WireV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    QString id = requireString(object, "id", path);
    // The nested colour gets its own extended path, so an error inside it points at the member of
    // the colour and not just at the wire.
    ProjectColorV1 color = ProjectColorV1::fromJson(memberOrNull(object, "color"), jsonMemberPath(path, "color"));
    // These four numbers must be finite but have no range here, so zero and negative values are
    // read as they stand, and left is not compared with right.
    const double left = requireFiniteDouble(object, "left", path);
    const double right = requireFiniteDouble(object, "right", path);
    const double coreLeft = requireFiniteDouble(object, "coreLeft", path);
    const double coreRight = requireFiniteDouble(object, "coreRight", path);
    // The bound is exclusive: 0.5 is accepted, 0.0 is refused.
    const double crossSectionMm2 =
        requireFiniteDouble(object, "crossSectionMm2", path, {.minimum = 0.0, .minimumInclusive = false});
    const bool useAwg = requireBool(object, "useAwg", path);
    // Required even when useAwg is false, just as crossSectionMm2 is required when it is true, so
    // both sizes survive a load and save whichever one is selected. Zero is allowed here, unlike
    // for the cross-section.
    const std::int64_t awg = requireInt(object, "awg", path, {.minimum = 0});
    const WireShieldMode shieldMode = wireShieldModeCodecV1().decodeMember(object, "shieldMode", path);
    // Both shield lengths are read whatever shieldMode says; the mode does not make them optional.
    const double shieldLeftLength = requireFiniteDouble(object, "shieldLeftLength", path);
    const double shieldRightLength = requireFiniteDouble(object, "shieldRightLength", path);
    QString customLabel = requireString(object, "customLabel", path);
    // The constructor takes five doubles in a row, then two more after the shield mode. Swapping
    // two of them still compiles, so keep this order in step with its parameter list.
    return WireV1(std::move(id), std::move(color), left, right, coreLeft, coreRight, crossSectionMm2, useAwg, awg,
                  shieldMode, shieldLeftLength, shieldRightLength, std::move(customLabel));
}

ordered_json WireV1::toJson() const { return buildProjectJson(*this); }

// Writes the stored numbers without checking them again. A wire constructed directly with a
// cross-section of 0 would be written, but fromJson would then refuse it.
void WireV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("id", id_);
    out.modelMember("color", color_);
    out.member("left", left_);
    out.member("right", right_);
    out.member("coreLeft", coreLeft_);
    out.member("coreRight", coreRight_);
    out.member("crossSectionMm2", crossSectionMm2_);
    out.member("useAwg", useAwg_);
    out.member("awg", awg_);
    out.member("shieldMode", wireShieldModeCodecV1().encode(shieldMode_));
    out.member("shieldLeftLength", shieldLeftLength_);
    out.member("shieldRightLength", shieldRightLength_);
    out.member("customLabel", customLabel_);
    out.endObject();
}

// ---- WireGroupV1 ----

WireGroupV1::WireGroupV1(QString id, QString name, WireGroupType type, std::vector<QString> wireIds,
                         GroupShieldType shieldType, double shieldLengthLeft, double shieldLengthRight,
                         std::optional<QString> drainWireId, WireGroupConstructionMode constructionMode,
                         double layLengthMm)
    : id_(std::move(id)),
      name_(std::move(name)),
      type_(type),
      wireIds_(std::move(wireIds)),
      shieldType_(shieldType),
      shieldLengthLeft_(shieldLengthLeft),
      shieldLengthRight_(shieldLengthRight),
      drainWireId_(std::move(drainWireId)),
      constructionMode_(constructionMode),
      layLengthMm_(layLengthMm) {}

WireGroupV1 WireGroupV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    // Both nested structures are looked at as a whole before any member.
    const QString wireIdsPath = jsonMemberPath(path, "wireIds");
    // Because this check comes first, a group with a missing name and a wireIds that is not a list
    // is reported for wireIds.
    const ordered_json& wireIdList = requireList(memberOrNull(object, "wireIds"), wireIdsPath);
    const QString constructionPath = jsonMemberPath(path, "construction");
    const ordered_json& construction = requireObject(memberOrNull(object, "construction"), constructionPath);
    QString id = requireString(object, "id", path);
    QString name = requireString(object, "name", path);
    const WireGroupType type = wireGroupTypeCodecV1().decodeMember(object, "type", path);
    std::vector<QString> wireIds;
    wireIds.reserve(wireIdList.size());
    // Loops by index because the index becomes part of the error path: for the list "w1", "w2", 7
    // the number is reported at index 2. Duplicate or empty IDs pass here, and an empty list gives
    // a group without wires.
    for (std::size_t i = 0; i < wireIdList.size(); ++i) {
        const ordered_json& element = wireIdList[i];
        // Relies on invalidValue not returning. If it did, get_ref below would throw the JSON
        // library's own type error, without the project path.
        if (!element.is_string())
            invalidValue(QStringLiteral("Expected a wire ID."), jsonIndexPath(wireIdsPath, i), {.value = element});
        // Borrows the string held by the JSON element instead of copying it first; fromStdString
        // then converts it from UTF-8.
        wireIds.push_back(QString::fromStdString(element.get_ref<const std::string&>()));
    }
    const GroupShieldType shieldType = groupShieldTypeCodecV1().decodeMember(object, "shieldType", path);
    const double shieldLengthLeft = requireFiniteDouble(object, "shieldLengthLeft", path);
    const double shieldLengthRight = requireFiniteDouble(object, "shieldLengthRight", path);
    // May be absent, and is not compared with wireIds here, so a drain wire outside the group
    // still reads.
    std::optional<QString> drainWireId = optionalString(object, "drainWireId", path);
    // Both construction members are read from the nested object and reported under
    // constructionPath, although the group keeps them as plain fields beside its own.
    const WireGroupConstructionMode mode =
        wireGroupConstructionModeCodecV1().decodeMember(construction, "mode", constructionPath);
    // Required for every construction mode and only checked to be finite.
    const double layLengthMm = requireFiniteDouble(construction, "layLengthMm", constructionPath);
    return WireGroupV1(std::move(id), std::move(name), type, std::move(wireIds), shieldType, shieldLengthLeft,
                       shieldLengthRight, std::move(drainWireId), mode, layLengthMm);
}

ordered_json WireGroupV1::toJson() const { return buildProjectJson(*this); }

void WireGroupV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("id", id_);
    out.member("name", name_);
    out.member("type", wireGroupTypeCodecV1().encode(type_));
    out.key("wireIds");
    out.beginArray();
    for (const QString& wireId : wireIds_) out.value(wireId);
    out.endArray();
    out.member("shieldType", groupShieldTypeCodecV1().encode(shieldType_));
    out.member("shieldLengthLeft", shieldLengthLeft_);
    out.member("shieldLengthRight", shieldLengthRight_);
    out.member("drainWireId", drainWireId_);
    // Rebuilds the nested object that fromJson expects. The first endObject below closes
    // construction and the second closes the group, so a new member of the group itself must not
    // be written between this key and the first of them.
    out.key("construction");
    out.beginObject();
    out.member("mode", wireGroupConstructionModeCodecV1().encode(constructionMode_));
    out.member("layLengthMm", layLengthMm_);
    out.endObject();
    out.endObject();
}

// ---- CableJacketMarkingV1 ----

CableJacketMarkingV1::CableJacketMarkingV1(QString id, QString text, CableJacketMarkingPosition position,
                                           CableJacketMarkingPlacementMode placementMode, double positionMm,
                                           double repeatStartMm, double repeatDistanceMm,
                                           CableJacketMarkingOrientation orientation)
    : id_(std::move(id)),
      text_(std::move(text)),
      position_(position),
      placementMode_(placementMode),
      positionMm_(positionMm),
      repeatStartMm_(repeatStartMm),
      repeatDistanceMm_(repeatDistanceMm),
      orientation_(orientation) {}

CableJacketMarkingV1 CableJacketMarkingV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    QString id = requireString(object, "id", path);
    QString text = requireString(object, "text", path);
    const CableJacketMarkingPosition position = jacketMarkingPositionCodecV1().decodeMember(object, "position", path);
    const CableJacketMarkingPlacementMode placementMode =
        jacketMarkingPlacementModeCodecV1().decodeMember(object, "placementMode", path);
    // The three distances are required in every placement mode, so the values of a mode that is
    // not selected are kept through a load and save. None has a lower bound here, and a repeat
    // distance of 0 is accepted.
    const double positionMm = requireFiniteDouble(object, "positionMm", path);
    const double repeatStartMm = requireFiniteDouble(object, "repeatStartMm", path);
    const double repeatDistanceMm = requireFiniteDouble(object, "repeatDistanceMm", path);
    const CableJacketMarkingOrientation orientation =
        jacketMarkingOrientationCodecV1().decodeMember(object, "orientation", path);
    // positionMm, repeatStartMm and repeatDistanceMm are neighbouring doubles, so a mix-up in
    // their order would not be caught by the compiler.
    return CableJacketMarkingV1(std::move(id), std::move(text), position, placementMode, positionMm, repeatStartMm,
                                repeatDistanceMm, orientation);
}

ordered_json CableJacketMarkingV1::toJson() const { return buildProjectJson(*this); }

void CableJacketMarkingV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("id", id_);
    out.member("text", text_);
    out.member("position", jacketMarkingPositionCodecV1().encode(position_));
    out.member("placementMode", jacketMarkingPlacementModeCodecV1().encode(placementMode_));
    out.member("positionMm", positionMm_);
    out.member("repeatStartMm", repeatStartMm_);
    out.member("repeatDistanceMm", repeatDistanceMm_);
    out.member("orientation", jacketMarkingOrientationCodecV1().encode(orientation_));
    out.endObject();
}

// ---- HarnessCoveringV1 ----

HarnessCoveringV1::HarnessCoveringV1(QString id, HarnessCoveringType type, double startOffsetMm, double lengthMm)
    : id_(std::move(id)), type_(type), startOffsetMm_(startOffsetMm), lengthMm_(lengthMm) {}

HarnessCoveringV1 HarnessCoveringV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    QString id = requireString(object, "id", path);
    const HarnessCoveringType type = harnessCoveringTypeCodecV1().decodeMember(object, "type", path);
    // A covering may start at exactly 0 but must have some length: start 0 with length 25 reads,
    // while start 0 with length 0 is refused. Where the covering ends is not checked here, since
    // the entry does not hold the length of what it covers.
    const double startOffsetMm = requireFiniteDouble(object, "startOffsetMm", path, {.minimum = 0.0});
    const double lengthMm =
        requireFiniteDouble(object, "lengthMm", path, {.minimum = 0.0, .minimumInclusive = false});
    return HarnessCoveringV1(std::move(id), type, startOffsetMm, lengthMm);
}

ordered_json HarnessCoveringV1::toJson() const { return buildProjectJson(*this); }

// Code that constructs a covering directly has to keep the start at 0 or more and the length above
// 0 itself, because nothing is checked on writing and fromJson refuses other values.
void HarnessCoveringV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("id", id_);
    out.member("type", harnessCoveringTypeCodecV1().encode(type_));
    out.member("startOffsetMm", startOffsetMm_);
    out.member("lengthMm", lengthMm_);
    out.endObject();
}

}  // namespace veltrion
