/*
 * Reads and writes a cable end that names its connector by ID, leaving the entries to the base
 * class in both directions.
 */
#include "project_io/v3/cable_run_file_models_v3.h"

#include "project_io/project_json.h"

#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

CableEndV3::CableEndV3(std::optional<QString> connectorId, CableEndEntriesV1 entries)
    : CableEndEntriesV1(std::move(entries)), connectorId_(std::move(connectorId)) {}

CableEndV3 CableEndV3::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    std::optional<QString> connectorId = optionalString(object, "connectorId", path);
    // The base reader gets the same object and path because the entries sit beside connectorId,
    // not in a nested object.
    return CableEndV3(std::move(connectorId), CableEndEntriesV1::fromJson(object, path));
}

ordered_json CableEndV3::toJson() const { return buildProjectJson(*this); }

void CableEndV3::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("connectorId", connectorId_);
    // Adds the base members to the object opened above.
    writeMembers(out);
    out.endObject();
}

}  // namespace veltrion
