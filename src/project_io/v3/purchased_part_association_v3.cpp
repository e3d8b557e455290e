/*
 * Reads and writes the material source of a format-3 association, checking the form of each member
 * but not whether they fit together: a connector source without `projectConnectorId` is read
 * without complaint.
 */
#include "project_io/v3/purchased_part_association_v3.h"

#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"
#include "utils/enum_info.h"

#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

// ---- MaterialSourceV3 ----

MaterialSourceV3::MaterialSourceV3(MaterialRequirementSourceKind kind, QString objectId,
                                   MaterialSourceV3Options options)
    : kind_(kind),
      objectId_(std::move(objectId)),
      cableRunId_(std::move(options.cableRunId)),
      projectConnectorId_(std::move(options.projectConnectorId)),
      side_(std::move(options.side)) {}

MaterialSourceV3 MaterialSourceV3::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    const QString kindText = requireString(object, "kind", path);
    const std::optional<MaterialRequirementSourceKind> kind = enumFromName<MaterialRequirementSourceKind>(kindText);
    // Must stay ahead of the dereference of `kind` below. The error points at the kind member and
    // carries the unknown text.
    if (!kind)
        invalidValue(QStringLiteral("Unknown material source kind."), jsonMemberPath(path, "kind"),
                     {.value = utf8(kindText)});
    QString objectId = requireString(object, "objectId", path);
    std::optional<QString> cableRunId = optionalString(object, "cableRunId", path);
    std::optional<QString> projectConnectorId = optionalString(object, "projectConnectorId", path);
    // A side such as "x" passes here and is written back unchanged.
    std::optional<QString> side = optionalString(object, "side", path);
    return MaterialSourceV3(*kind, std::move(objectId),
                            {.cableRunId = std::move(cableRunId),
                             .projectConnectorId = std::move(projectConnectorId),
                             .side = std::move(side)});
}

ordered_json MaterialSourceV3::toJson() const { return buildProjectJson(*this); }

// Writes the members in the order in which `fromJson` reads them. An optional member missing from
// the input comes out as an explicit null, which reads back as absent, so the source stays equal.
void MaterialSourceV3::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.enumMember("kind", kind_);
    out.member("objectId", objectId_);
    out.member("cableRunId", cableRunId_);
    out.member("projectConnectorId", projectConnectorId_);
    out.member("side", side_);
    out.endObject();
}

}  // namespace veltrion
