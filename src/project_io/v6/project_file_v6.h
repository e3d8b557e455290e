#pragma once

#include "project_io/decoded_project_file.h"
#include "project_io/project_file_bundle.h"
#include "project_io/project_json_output.h"
#include "project_io/project_manifest.h"
#include "project_io/v5/project_file_v5.h"
#include "project_io/v6/project_extensions_v6.h"

#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <optional>

namespace veltrion {

// The project object of format 6: the format-5 project object unchanged as
// "base" and the format-6 data as "extensions"; it is also the "base" of
// the format-7 project object.
class ProjectV6 {
public:
    ProjectV6(ProjectV5 base, ProjectExtensionsV6 extensions);

    // Object test at path, then no members but "base" and "extensions"
    // ("V6 project data contains unsupported fields."), then "base" by the
    // format-5 reader at path.base and "extensions" at path.extensions; a
    // missing one fails the object test there.
    static ProjectV6 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const ProjectV5& base() const { return base_; }
    const ProjectExtensionsV6& extensions() const { return extensions_; }

    // {base, extensions}.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

private:
    ProjectV5 base_;
    ProjectExtensionsV6 extensions_;
};

// The manifest of a format-6 file.
// Its fromJson reads: Object test at "$", no members but the five of the envelope ("V6
// project data contains unsupported fields."), format signature
// ("format" and "application" together), "formatVersion" 6,
// "writerVersion", then the project object at "$.project".
using ProjectFileV6 = ProjectManifestOf<ProjectV6, 6>;
template <>
ProjectFileV6 ProjectFileV6::fromJson(const nlohmann::ordered_json& json);

using ProjectFileBundleV6 = ProjectFileBundle<ProjectFileV6>;
using DecodedProjectFileV6 = DecodedProjectFileOf<6, ProjectFileV6>;

}  // namespace veltrion
