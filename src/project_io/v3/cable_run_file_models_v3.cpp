#include "project_io/v3/cable_run_file_models_v3.h"

#include "project_io/project_json.h"
#include "project_io/v3/file_model_json_v3.h"

#include <utility>

namespace veltrion {

using nlohmann::ordered_json;
using namespace file_model_json_v3;

// ---- CableEndV3 ----

CableEndV3::CableEndV3(std::optional<QString> connectorId, std::vector<AuthoredFieldsV1> wireEnds,
                       std::vector<IdentifiedValueV1> heatShrinks, std::vector<IdentifiedValueV1> identifications,
                       std::vector<IdentifiedValueV1> markers, std::vector<IdentifiedValueV1> shieldTerminations,
                       AuthoredFieldsV1 jacketExposure)
    : connectorId_(std::move(connectorId)),
      wireEnds_(std::move(wireEnds)),
      heatShrinks_(std::move(heatShrinks)),
      identifications_(std::move(identifications)),
      markers_(std::move(markers)),
      shieldTerminations_(std::move(shieldTerminations)),
      jacketExposure_(std::move(jacketExposure)) {}

CableEndV3 CableEndV3::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    std::optional<QString> connectorId = optionalString(object, "connectorId", path);
    std::vector<AuthoredFieldsV1> wireEnds = readListMember<AuthoredFieldsV1>(object, "wireEnds", path);
    std::vector<IdentifiedValueV1> heatShrinks = readListMember<IdentifiedValueV1>(object, "heatShrinks", path);
    std::vector<IdentifiedValueV1> identifications =
        readListMember<IdentifiedValueV1>(object, "identifications", path);
    std::vector<IdentifiedValueV1> markers = readListMember<IdentifiedValueV1>(object, "markers", path);
    std::vector<IdentifiedValueV1> shieldTerminations =
        readListMember<IdentifiedValueV1>(object, "shieldTerminations", path);
    AuthoredFieldsV1 jacketExposure =
        AuthoredFieldsV1::fromJson(memberOrNull(object, "jacketExposure"), jsonMemberPath(path, "jacketExposure"));
    return CableEndV3(std::move(connectorId), std::move(wireEnds), std::move(heatShrinks),
                      std::move(identifications), std::move(markers), std::move(shieldTerminations),
                      std::move(jacketExposure));
}

ordered_json CableEndV3::toJson() const { return buildProjectJson(*this); }

void CableEndV3::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("connectorId", connectorId_);
    writeCableEndEntries(out, *this);
    out.endObject();
}

// ---- CableRunV3 ----

CableRunV3::CableRunV3(QString id, CableV1 cable, CableEndV3 sideA, CableEndV3 sideB)
    : id_(std::move(id)), cable_(std::move(cable)), sideA_(std::move(sideA)), sideB_(std::move(sideB)) {}

CableRunV3 CableRunV3::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    QString id = requireString(object, "id", path);
    CableV1 cable = CableV1::fromJson(memberOrNull(object, "cable"), jsonMemberPath(path, "cable"));
    CableEndV3 sideA = CableEndV3::fromJson(memberOrNull(object, "sideA"), jsonMemberPath(path, "sideA"));
    CableEndV3 sideB = CableEndV3::fromJson(memberOrNull(object, "sideB"), jsonMemberPath(path, "sideB"));
    return CableRunV3(std::move(id), std::move(cable), std::move(sideA), std::move(sideB));
}

ordered_json CableRunV3::toJson() const { return buildProjectJson(*this); }

void CableRunV3::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("id", id_);
    out.modelMember("cable", cable_);
    out.modelMember("sideA", sideA_);
    out.modelMember("sideB", sideB_);
    out.endObject();
}

}  // namespace veltrion
