#include "project_io/v2/project_file_v2.h"

#include "project_io/project_file_exception.h"
#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"

#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

ProjectFileV2::ProjectFileV2(ProjectV1 project, ProjectFileV2Options options)
    : writerVersion_(std::move(options.writerVersion)), project_(std::move(project)) {}

ProjectFileV2 ProjectFileV2::decode(QStringView text) { return fromJson(parseManifestJson(text)); }

ProjectFileV2 ProjectFileV2::fromJson(const ordered_json& json) {
    const QString root = jsonRootPath();
    const ordered_json& object = requireObject(json, root);

    requireBaseManifestHeader(object, 2);
    std::optional<QString> writerVersion = optionalString(object, "writerVersion", root);
    ProjectV1 project = ProjectV1::fromJson(memberOrNull(object, "project"));
    return ProjectFileV2(std::move(project), {.writerVersion = std::move(writerVersion)});
}

ordered_json ProjectFileV2::toJson() const { return buildProjectJson(*this); }

void ProjectFileV2::writeJson(ProjectJsonOutput& out) const {
    writeManifestEnvelope(out, 2, writerVersion_, [this](ProjectJsonOutput& projectOut) { project_.writeJson(projectOut); });
}

}  // namespace veltrion
