#pragma once

#include "project_io/decoded_project_file.h"
#include "project_io/project_file_bundle.h"
#include "project_io/project_json_output.h"
#include "project_io/project_manifest.h"
#include "project_io/v6/project_file_v6.h"
#include "project_io/v7/project_extensions_v7.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <optional>

namespace veltrion {

// The project object of format 7, the current format: the format-6 project
// object unchanged as "base" and the format-7 data as "extensions".
class ProjectV7 {
public:
    ProjectV7(ProjectV6 base, ProjectExtensionsV7 extensions);

    // Reads the project object at "$.project": object test, no members but
    // "base" and "extensions" ("V7 project data contains unsupported
    // fields."), then "base" by the format-6 reader at "$.project.base" and
    // "extensions" at "$.project.extensions"; a missing one fails the object
    // test there.
    static ProjectV7 fromJson(const nlohmann::ordered_json& json);

    const ProjectV6& base() const { return base_; }
    const ProjectExtensionsV7& extensions() const { return extensions_; }

    // {base, extensions}.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

private:
    ProjectV6 base_;
    ProjectExtensionsV7 extensions_;
};

// The manifest of a format-7 file, the only format that is written.
// Its fromJson reads: Object test at "$", no members but the five of the envelope ("V7
// project data contains unsupported fields."), format signature
// ("format" and "application" together), "formatVersion" 7,
// "writerVersion", then the project object at "$.project".
using ProjectFileV7 = ProjectManifestOf<ProjectV7, 7>;
template <>
ProjectFileV7 ProjectFileV7::fromJson(const nlohmann::ordered_json& json);

using ProjectFileBundleV7 = ProjectFileBundle<ProjectFileV7>;
using DecodedProjectFileV7 = DecodedProjectFileOf<7, ProjectFileV7>;

}  // namespace veltrion
