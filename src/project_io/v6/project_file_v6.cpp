/*
 * Reads and writes the format-6 project object as two nested parts, each handled by its own class,
 * and reads the manifest around it. The manifest reader handles the envelope first and then hands
 * the inner object to ProjectV6::fromJson, together with its JSON path, so that errors name the
 * place in the file.
 */
#include "project_io/v6/project_file_v6.h"

#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v5/layered_project_json_v5.h"

#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

// ---- ProjectV6 ----

ProjectV6::ProjectV6(ProjectV5 base, ProjectExtensionsV6 extensions)
    : base_(std::move(base)), extensions_(std::move(extensions)) {}

ProjectV6 ProjectV6::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    layered_json::rejectUnknownMembers(object, {"base", "extensions"}, layered_json::unsupportedProjectDataFields(6), path);
    // The parts are read in separate statements because C++ does not fix the order in which
    // function arguments are evaluated. With both parts bad, the error is the one from "base".
    ProjectV5 base = ProjectV5::fromJson(memberOrNull(object, "base"), jsonMemberPath(path, "base"));
    ProjectExtensionsV6 extensions = ProjectExtensionsV6::fromJson(memberOrNull(object, "extensions"),
                                                                   jsonMemberPath(path, "extensions"));
    return ProjectV6(std::move(base), std::move(extensions));
}

ordered_json ProjectV6::toJson() const { return buildProjectJson(*this); }

void ProjectV6::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.modelMember("base", base_);
    out.modelMember("extensions", extensions_);
    out.endObject();
}

// ---- ProjectFileV6 ----

template <>
ProjectFileV6 ProjectFileV6::fromJson(const ordered_json& json) {
    const layered_json::ManifestEnvelopeContent envelope =
        layered_json::readManifestEnvelope(json, 6, {.unknownMembersMessage = layered_json::unsupportedProjectDataFields(6)});
    ProjectV6 project = ProjectV6::fromJson(envelope.project, jsonMemberPath(jsonRootPath(), "project"));
    // Only the writer version is carried over; the format version is already fixed by the type.
    return ProjectFileV6(std::move(project), {.writerVersion = envelope.writerVersion});
}

}  // namespace veltrion
