/*
 * Turns a cable, its construction and its internal elements into JSON objects and back. Each
 * fromJson reads its members into locals and calls the constructor after the last one, so a
 * failure part-way leaves no half-filled object behind. CableV1 hands its construction to
 * CableConstructionV1, which hands its element list on to CableInternalElementV1, and the path
 * grows by one member name at each step so that an error can name the nested place. On the way
 * out, the sequence of calls in writeJson is the sequence of members in the document.
 */
#include "project_io/v1/cable_run_file_models_v1.h"

#include "models/cable.h"
#include "project_io/enum_persistence_keys.h"
#include "project_io/project_json.h"

#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

// ---- CableInternalElementV1 ----

CableInternalElementV1::CableInternalElementV1(QString id, CableInternalElementType type, ProjectColorV1 color)
    : id_(std::move(id)), type_(type), color_(std::move(color)) {}

// The order of the reads decides which error is reported when several members are wrong: an
// element with a numeric id and an unknown type is refused for its id.
CableInternalElementV1 CableInternalElementV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    QString id = requireString(object, "id", path);
    const CableInternalElementType type = cableInternalElementTypeCodecV1().decodeMember(object, "type", path);
    // A missing color is passed on as null together with the member's own path, so the colour's
    // reader decides about it and can name the right place.
    ProjectColorV1 color = ProjectColorV1::fromJson(memberOrNull(object, "color"), jsonMemberPath(path, "color"));
    return CableInternalElementV1(std::move(id), type, std::move(color));
}

ordered_json CableInternalElementV1::toJson() const { return buildProjectJson(*this); }

// The type goes out as the codec's text key, through the same codec that fromJson decodes with.
// Renumbering the enum therefore leaves existing documents readable.
void CableInternalElementV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("id", id_);
    out.member("type", cableInternalElementTypeCodecV1().encode(type_));
    out.modelMember("color", color_);
    out.endObject();
}

// ---- CableConstructionV1 ----

CableConstructionV1::CableConstructionV1(ProjectColorV1 outerJacketColor, OverallShieldType overallShieldType,
                                         bool innerJacketEnabled, ProjectColorV1 innerJacketColor,
                                         std::vector<CableInternalElementV1> internalElements)
    : outerJacketColor_(std::move(outerJacketColor)),
      overallShieldType_(overallShieldType),
      innerJacketEnabled_(innerJacketEnabled),
      innerJacketColor_(std::move(innerJacketColor)),
      internalElements_(std::move(internalElements)) {}

// Checking the list in two stages affects the error reported. Without internalElements, the list
// is refused even if outerJacketColor is wrong too; with a proper list holding one bad element,
// the wrong outerJacketColor is reported first.
CableConstructionV1 CableConstructionV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    // The array itself is checked first; its elements are read last.
    const QString elementsPath = jsonMemberPath(path, "internalElements");
    const ordered_json& elements = requireList(memberOrNull(object, "internalElements"), elementsPath);
    ProjectColorV1 outerJacketColor =
        ProjectColorV1::fromJson(memberOrNull(object, "outerJacketColor"), jsonMemberPath(path, "outerJacketColor"));
    const OverallShieldType overallShieldType =
        overallShieldTypeCodecV1().decodeMember(object, "overallShieldType", path);
    const bool innerJacketEnabled = requireBool(object, "innerJacketEnabled", path);
    // Read whatever innerJacketEnabled says, so a construction with its inner jacket switched off
    // must still bring a colour that the colour's reader accepts.
    ProjectColorV1 innerJacketColor =
        ProjectColorV1::fromJson(memberOrNull(object, "innerJacketColor"), jsonMemberPath(path, "innerJacketColor"));
    std::vector<CableInternalElementV1> internalElements = readListElements<CableInternalElementV1>(elements, elementsPath);
    return CableConstructionV1(std::move(outerJacketColor), overallShieldType, innerJacketEnabled,
                               std::move(innerJacketColor), std::move(internalElements));
}

ordered_json CableConstructionV1::toJson() const { return buildProjectJson(*this); }

// The element list is written last although fromJson checks its kind first; the document's order
// and the checking order are separate things here.
void CableConstructionV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.modelMember("outerJacketColor", outerJacketColor_);
    out.member("overallShieldType", overallShieldTypeCodecV1().encode(overallShieldType_));
    out.member("innerJacketEnabled", innerJacketEnabled_);
    out.modelMember("innerJacketColor", innerJacketColor_);
    out.listMember("internalElements", internalElements_);
    out.endObject();
}

// ---- CableV1 ----

CableV1::CableV1(double length, ShieldMode shieldMode, double shieldLeftLength, double shieldRightLength,
                 bool wiresAreShielded, QString cableId, bool showCableIdOnDrawing, CableConstructionV1 construction,
                 std::vector<WireV1> wires, std::vector<CableJacketMarkingV1> jacketMarkings,
                 std::vector<HarnessCoveringV1> harnessCoverings, std::vector<WireGroupV1> wireGroups)
    : length_(length),
      shieldMode_(shieldMode),
      shieldLeftLength_(shieldLeftLength),
      shieldRightLength_(shieldRightLength),
      wiresAreShielded_(wiresAreShielded),
      cableId_(std::move(cableId)),
      showCableIdOnDrawing_(showCableIdOnDrawing),
      construction_(std::move(construction)),
      wires_(std::move(wires)),
      jacketMarkings_(std::move(jacketMarkings)),
      harnessCoverings_(std::move(harnessCoverings)),
      wireGroups_(std::move(wireGroups)) {}

// Members are judged one at a time and not against each other: a length of 10 with a
// shieldLeftLength of 50 is read and kept as it stands. Code that needs the lengths to fit
// together has to test that itself.
CableV1 CableV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    const double length = requireFiniteDouble(object, "length", path);
    const ShieldMode shieldMode = shieldModeCodecV1().decodeMember(object, "shieldMode", path);
    const double shieldLeftLength = requireFiniteDouble(object, "shieldLeftLength", path);
    const double shieldRightLength = requireFiniteDouble(object, "shieldRightLength", path);
    const bool wiresAreShielded = requireBool(object, "wiresAreShielded", path);
    QString cableId = requireString(object, "cableId", path);
    const bool showCableIdOnDrawing = requireBool(object, "showCableIdOnDrawing", path);
    CableConstructionV1 construction =
        CableConstructionV1::fromJson(memberOrNull(object, "construction"), jsonMemberPath(path, "construction"));
    // The four lists come after the plain members and the construction, so a wrong wire is
    // reported before a wrong jacket marking, and a wrong cableId before both.
    std::vector<WireV1> wires = readListMember<WireV1>(object, "wires", path);
    std::vector<CableJacketMarkingV1> jacketMarkings = readListMember<CableJacketMarkingV1>(object, "jacketMarkings", path);
    std::vector<HarnessCoveringV1> harnessCoverings = readListMember<HarnessCoveringV1>(object, "harnessCoverings", path);
    std::vector<WireGroupV1> wireGroups = readListMember<WireGroupV1>(object, "wireGroups", path);
    // The arguments are matched by position, and neighbours such as shieldLeftLength and
    // shieldRightLength share a type. Swapping them would still compile and would silently
    // exchange the two sides.
    return CableV1(length, shieldMode, shieldLeftLength, shieldRightLength, wiresAreShielded, std::move(cableId),
                   showCableIdOnDrawing, std::move(construction), std::move(wires), std::move(jacketMarkings),
                   std::move(harnessCoverings), std::move(wireGroups));
}

ordered_json CableV1::toJson() const { return buildProjectJson(*this); }

// Uses the same member order as fromJson. The shield lengths are written whatever shieldMode is,
// since fromJson requires them in every case.
void CableV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("length", length_);
    out.member("shieldMode", shieldModeCodecV1().encode(shieldMode_));
    out.member("shieldLeftLength", shieldLeftLength_);
    out.member("shieldRightLength", shieldRightLength_);
    out.member("wiresAreShielded", wiresAreShielded_);
    out.member("cableId", cableId_);
    out.member("showCableIdOnDrawing", showCableIdOnDrawing_);
    out.modelMember("construction", construction_);
    out.listMember("wires", wires_);
    out.listMember("jacketMarkings", jacketMarkings_);
    out.listMember("harnessCoverings", harnessCoverings_);
    out.listMember("wireGroups", wireGroups_);
    out.endObject();
}

}  // namespace veltrion
