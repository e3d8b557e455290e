#pragma once

#include "project_io/decoded_project_file.h"
#include "project_io/project_file_bundle.h"
#include "project_io/project_json_output.h"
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

struct ProjectFileV5Options {
    // The version of the application that wrote the file; read and kept,
    // never set by this system.
    std::optional<QString> writerVersion = std::nullopt;
};

// The manifest of a format-5 file.
class ProjectFileV5 {
public:
    explicit ProjectFileV5(ProjectV5 project, ProjectFileV5Options options = {});

    // Parses the manifest text ("Manifest is not valid JSON: ..." for a
    // syntax error) and reads it with fromJson.
    static ProjectFileV5 decode(QStringView text);

    // Object test at "$", format signature ("format" and "application"
    // together), "formatVersion" 5, "writerVersion", then the project object
    // at "$.project". Other members of the manifest are ignored.
    static ProjectFileV5 fromJson(const nlohmann::ordered_json& json);

    const std::optional<QString>& writerVersion() const { return writerVersion_; }
    const ProjectV5& project() const { return project_; }

    // format, formatVersion 5, application, writerVersion only when set,
    // project.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

private:
    std::optional<QString> writerVersion_;
    ProjectV5 project_;
};

using ProjectFileBundleV5 = ProjectFileBundle<ProjectFileV5>;
using DecodedProjectFileV5 = DecodedProjectFileOf<5, ProjectFileV5>;

}  // namespace veltrion
