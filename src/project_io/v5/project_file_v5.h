#pragma once

#include "project_io/decoded_project_file.h"
#include "project_io/project_file_bundle.h"
#include "project_io/project_json_output.h"
#include "project_io/project_manifest.h"
#include "project_io/v4/project_file_v4.h"
#include "project_io/v5/project_extensions_v5.h"

#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <optional>

namespace veltrion {

// The paths at which reading a project reports failures of the format-5
// extensions that only show once the project is built (review parts that do
// not fit together, endpoints that resolve to nothing). They are fixed
// texts, the same for files of versions 5, 6 and 7, although in versions 6
// and 7 these extensions lie deeper in the file.
QString projectExtensionsV5ErrorPath();    // "$.project.extensions"
QString engineeringReviewsV5ErrorPath();   // "$.project.extensions.engineeringReviews"

// The project object of format 5: the whole format-4 project object as
// "base" and the format-5 data as "extensions". Formats 6 and 7 wrap it in
// the same way.
class ProjectV5 {
public:
    ProjectV5(ProjectV4 base, ProjectExtensionsV5 extensions);

    // Object test at path, then "base" by the format-4 reader at path.base
    // and "extensions" at path.extensions (a missing one fails the object
    // test there). Other members are ignored.
    static ProjectV5 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const ProjectV4& base() const { return base_; }
    const ProjectExtensionsV5& extensions() const { return extensions_; }

    // {base, extensions}.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

private:
    ProjectV4 base_;
    ProjectExtensionsV5 extensions_;
};

// The manifest of a format-5 file.
// Its fromJson reads: Object test at "$", format signature ("format" and "application"
// together), "formatVersion" 5, "writerVersion", then the project object
// at "$.project". Other members of the manifest are ignored.
using ProjectFileV5 = ProjectManifestOf<ProjectV5, 5>;
template <>
ProjectFileV5 ProjectFileV5::fromJson(const nlohmann::ordered_json& json);

using ProjectFileBundleV5 = ProjectFileBundle<ProjectFileV5>;
using DecodedProjectFileV5 = DecodedProjectFileOf<5, ProjectFileV5>;

}  // namespace veltrion
