#pragma once

#include "project_io/decoded_project_file.h"
#include "project_io/project_file_bundle.h"
#include "project_io/project_manifest.h"
#include "project_io/v1/project_file_v1.h"

#include <nlohmann/json.hpp>

namespace veltrion {

// The manifest of a format-2 file: the project object of format 1 under a
// manifest of version 2. The two formats differ only in how the project is
// interpreted when it is migrated.
//
// fromJson checks in this order: format signature (a missing one included),
// formatVersion (a positive integer, then exactly 2), application,
// writerVersion, and the project object at "$.project". Other members of
// the manifest are ignored.
using ProjectFileV2 = ProjectManifestOf<ProjectV1, 2>;
template <>
ProjectFileV2 ProjectFileV2::fromJson(const nlohmann::ordered_json& json);

using ProjectFileBundleV2 = ProjectFileBundle<ProjectFileV2>;
using DecodedProjectFileV2 = DecodedProjectFileOf<2, ProjectFileV2>;

}  // namespace veltrion
