#pragma once

#include "project_io/decoded_project_file.h"
#include "project_io/project_file_bundle.h"
#include "project_io/project_json_output.h"
#include "project_io/v1/project_file_v1.h"

#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <optional>

namespace veltrion {

struct ProjectFileV2Options {
    // The version of the application that wrote the file; read and kept.
    std::optional<QString> writerVersion = std::nullopt;
};

// The manifest of a format-2 file: the project object of format 1 under a
// manifest of version 2. The two formats differ only in how the project is
// interpreted when it is migrated.
class ProjectFileV2 {
public:
    explicit ProjectFileV2(ProjectV1 project, ProjectFileV2Options options = {});

    // Parses the manifest text ("Manifest is not valid JSON: ..." for a
    // syntax error) and reads it with fromJson.
    static ProjectFileV2 decode(QStringView text);

    // Checks in this order: format signature (a missing one included),
    // formatVersion (a positive integer, then exactly 2), application,
    // writerVersion, and the project object at "$.project". Other members
    // of the manifest are ignored.
    static ProjectFileV2 fromJson(const nlohmann::ordered_json& json);

    const std::optional<QString>& writerVersion() const { return writerVersion_; }
    const ProjectV1& project() const { return project_; }

    // format, formatVersion 2, application, writerVersion only when set,
    // project.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

private:
    std::optional<QString> writerVersion_;
    ProjectV1 project_;
};

using ProjectFileBundleV2 = ProjectFileBundle<ProjectFileV2>;
using DecodedProjectFileV2 = DecodedProjectFileOf<2, ProjectFileV2>;

}  // namespace veltrion
