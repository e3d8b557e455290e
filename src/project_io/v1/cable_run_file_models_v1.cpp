#include "project_io/v1/cable_run_file_models_v1.h"

#include "models/cable.h"
#include "project_io/enum_persistence_keys.h"
#include "project_io/project_json.h"

#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

namespace {

// The elements of an array already checked to be one, in array order.
template <typename Element>
std::vector<Element> readElements(const ordered_json& list, const QString& listPath) {
    std::vector<Element> elements;
    elements.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        elements.push_back(Element::fromJson(list[i], jsonIndexPath(listPath, i)));
    return elements;
}

// The array member, checked and then read completely.
template <typename Element>
std::vector<Element> readArray(const ordered_json& object, std::string_view key, const QString& path) {
    const QString listPath = jsonMemberPath(path, key);
    return readElements<Element>(requireList(memberOrNull(object, key), listPath), listPath);
}

template <typename Element>
ordered_json arrayToJson(const std::vector<Element>& elements) {
    ordered_json list = ordered_json::array();
    for (const Element& element : elements) list.push_back(element.toJson());
    return list;
}

}  // namespace

// ---- CableInternalElementV1 ----

CableInternalElementV1::CableInternalElementV1(QString id, CableInternalElementType type, ProjectColorV1 color)
    : id_(std::move(id)), type_(type), color_(std::move(color)) {}

CableInternalElementV1 CableInternalElementV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    QString id = requireString(object, "id", path);
    const CableInternalElementType type = cableInternalElementTypeCodecV1().decodeMember(object, "type", path);
    ProjectColorV1 color = ProjectColorV1::fromJson(memberOrNull(object, "color"), jsonMemberPath(path, "color"));
    return CableInternalElementV1(std::move(id), type, std::move(color));
}

ordered_json CableInternalElementV1::toJson() const {
    ordered_json json = jsonObjectWithRoom(3);
    json["id"] = id_.toStdString();
    json["type"] = cableInternalElementTypeCodecV1().encode(type_).toStdString();
    json["color"] = color_.toJson();
    return json;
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
    ProjectColorV1 innerJacketColor =
        ProjectColorV1::fromJson(memberOrNull(object, "innerJacketColor"), jsonMemberPath(path, "innerJacketColor"));
    std::vector<CableInternalElementV1> internalElements = readElements<CableInternalElementV1>(elements, elementsPath);
    return CableConstructionV1(std::move(outerJacketColor), overallShieldType, innerJacketEnabled,
                               std::move(innerJacketColor), std::move(internalElements));
}

ordered_json CableConstructionV1::toJson() const {
    ordered_json json = jsonObjectWithRoom(5);
    json["outerJacketColor"] = outerJacketColor_.toJson();
    json["overallShieldType"] = overallShieldTypeCodecV1().encode(overallShieldType_).toStdString();
    json["innerJacketEnabled"] = innerJacketEnabled_;
    json["innerJacketColor"] = innerJacketColor_.toJson();
    json["internalElements"] = arrayToJson(internalElements_);
    return json;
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
    std::vector<WireV1> wires = readArray<WireV1>(object, "wires", path);
    std::vector<CableJacketMarkingV1> jacketMarkings = readArray<CableJacketMarkingV1>(object, "jacketMarkings", path);
    std::vector<HarnessCoveringV1> harnessCoverings = readArray<HarnessCoveringV1>(object, "harnessCoverings", path);
    std::vector<WireGroupV1> wireGroups = readArray<WireGroupV1>(object, "wireGroups", path);
    return CableV1(length, shieldMode, shieldLeftLength, shieldRightLength, wiresAreShielded, std::move(cableId),
                   showCableIdOnDrawing, std::move(construction), std::move(wires), std::move(jacketMarkings),
                   std::move(harnessCoverings), std::move(wireGroups));
}

ordered_json CableV1::toJson() const {
    ordered_json json = jsonObjectWithRoom(12);
    json["length"] = length_;
    json["shieldMode"] = shieldModeCodecV1().encode(shieldMode_).toStdString();
    json["shieldLeftLength"] = shieldLeftLength_;
    json["shieldRightLength"] = shieldRightLength_;
    json["wiresAreShielded"] = wiresAreShielded_;
    json["cableId"] = cableId_.toStdString();
    json["showCableIdOnDrawing"] = showCableIdOnDrawing_;
    json["construction"] = construction_.toJson();
    json["wires"] = arrayToJson(wires_);
    json["jacketMarkings"] = arrayToJson(jacketMarkings_);
    json["harnessCoverings"] = arrayToJson(harnessCoverings_);
    json["wireGroups"] = arrayToJson(wireGroups_);
    return json;
}

// ---- CableRunV1 ----

CableRunV1::CableRunV1(QString id, CableV1 cable, CableEndV1 sideA, CableEndV1 sideB)
    : id_(std::move(id)), cable_(std::move(cable)), sideA_(std::move(sideA)), sideB_(std::move(sideB)) {}

CableRunV1 CableRunV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    QString id = requireString(object, "id", path);
    CableV1 cable = CableV1::fromJson(memberOrNull(object, "cable"), jsonMemberPath(path, "cable"));
    CableEndV1 sideA = CableEndV1::fromJson(memberOrNull(object, "sideA"), jsonMemberPath(path, "sideA"));
    CableEndV1 sideB = CableEndV1::fromJson(memberOrNull(object, "sideB"), jsonMemberPath(path, "sideB"));
    return CableRunV1(std::move(id), std::move(cable), std::move(sideA), std::move(sideB));
}

ordered_json CableRunV1::toJson() const {
    ordered_json json = jsonObjectWithRoom(4);
    json["id"] = id_.toStdString();
    json["cable"] = cable_.toJson();
    json["sideA"] = sideA_.toJson();
    json["sideB"] = sideB_.toJson();
    return json;
}

}  // namespace veltrion
