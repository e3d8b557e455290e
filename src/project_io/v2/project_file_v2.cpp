/*
 * Reads a format-2 manifest: the header is checked before anything else, and the project object is
 * decoded last, by the format-1 reader.
 */
#include "project_io/v2/project_file_v2.h"

#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"

#include <QString>

#include <optional>
#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

template <>
ProjectFileV2 ProjectFileV2::fromJson(const ordered_json& json) {
    const QString root = jsonRootPath();
    const ordered_json& object = requireObject(json, root);

    requireBaseManifestHeader(object, 2);
    std::optional<QString> writerVersion = optionalString(object, "writerVersion", root);
    // A missing project is passed on as null, so ProjectV1::fromJson has to deal with that case.
    ProjectV1 project = ProjectV1::fromJson(memberOrNull(object, "project"));
    return ProjectFileV2(std::move(project), {.writerVersion = std::move(writerVersion)});
}

}  // namespace veltrion
