/*
 * Reads and writes the manifest's project object as two members, the format-6 project and the
 * format-7 extensions. Reading goes from the envelope to the project object and then to each
 * member's own reader, with the JSON path passed down so that errors name their place.
 */
#include "project_io/v7/project_file_v7.h"

#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v5/layered_project_json_v5.h"

#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

// ---- ProjectV7 ----

ProjectV7::ProjectV7(ProjectV6 base, ProjectExtensionsV7 extensions)
    : base_(std::move(base)), extensions_(std::move(extensions)) {}

ProjectV7 ProjectV7::fromJson(const ordered_json& json) {
    const QString path = jsonMemberPath(jsonRootPath(), "project");
    const ordered_json& object = requireObject(json, path);
    // Comes before the members are read, so an unknown member is reported even when "base" is
    // faulty too.
    layered_json::rejectUnknownMembers(object, {"base", "extensions"}, layered_json::unsupportedProjectDataFields(7), path);
    ProjectV6 base = ProjectV6::fromJson(memberOrNull(object, "base"), jsonMemberPath(path, "base"));
    ProjectExtensionsV7 extensions = ProjectExtensionsV7::fromJson(memberOrNull(object, "extensions"),
                                                                   jsonMemberPath(path, "extensions"));
    return ProjectV7(std::move(base), std::move(extensions));
}

ordered_json ProjectV7::toJson() const { return buildProjectJson(*this); }

void ProjectV7::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    // The call order is the member order in the output, base before extensions.
    out.modelMember("base", base_);
    out.modelMember("extensions", extensions_);
    out.endObject();
}

// ---- ProjectFileV7 ----

template <>
ProjectFileV7 ProjectFileV7::fromJson(const ordered_json& json) {
    // The envelope is read first, so a wrong signature or version is reported before the project's
    // content is looked at.
    const layered_json::ManifestEnvelopeContent envelope =
        layered_json::readManifestEnvelope(json, 7, {.unknownMembersMessage = layered_json::unsupportedProjectDataFields(7)});
    ProjectV7 project = ProjectV7::fromJson(envelope.project);
    return ProjectFileV7(std::move(project), {.writerVersion = envelope.writerVersion});
}

}  // namespace veltrion
