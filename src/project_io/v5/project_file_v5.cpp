/*
 * Reads and writes the format-5 project object and reads the manifest around it. Each part goes to
 * its own class together with a path extended by the member name, so a failure names its place in
 * the file.
 */
#include "project_io/v5/project_file_v5.h"

#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v5/layered_project_json_v5.h"

#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

QString projectExtensionsV5ErrorPath() { return QStringLiteral("$.project.extensions"); }

QString engineeringReviewsV5ErrorPath() { return QStringLiteral("$.project.extensions.engineeringReviews"); }

// ---- ProjectV5 ----

ProjectV5::ProjectV5(ProjectV4 base, ProjectExtensionsV5 extensions)
    : base_(std::move(base)), extensions_(std::move(extensions)) {}

ProjectV5 ProjectV5::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    // The base is read first, so when both parts are faulty the fault in the base is the one
    // reported.
    ProjectV4 base = ProjectV4::fromJson(memberOrNull(object, "base"), jsonMemberPath(path, "base"));
    ProjectExtensionsV5 extensions = ProjectExtensionsV5::fromJson(memberOrNull(object, "extensions"),
                                                                   jsonMemberPath(path, "extensions"));
    return ProjectV5(std::move(base), std::move(extensions));
}

ordered_json ProjectV5::toJson() const { return buildProjectJson(*this); }

// Both members are written even when there are no extensions, because fromJson refuses a project
// without that object.
void ProjectV5::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.modelMember("base", base_);
    out.modelMember("extensions", extensions_);
    out.endObject();
}

// ---- ProjectFileV5 ----

template <>
ProjectFileV5 ProjectFileV5::fromJson(const ordered_json& json) {
    // The envelope is checked, including version 5, before any member of the project is read.
    const layered_json::ManifestEnvelopeContent envelope = layered_json::readManifestEnvelope(json, 5);
    ProjectV5 project = ProjectV5::fromJson(envelope.project, jsonMemberPath(jsonRootPath(), "project"));
    return ProjectFileV5(std::move(project), {.writerVersion = envelope.writerVersion});
}

}  // namespace veltrion
