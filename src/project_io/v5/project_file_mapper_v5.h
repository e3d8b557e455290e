#pragma once

#include "project_io/v1/project_file_v1.h"
#include "project_io/v2/project_file_v2.h"
#include "project_io/v3/project_file_v3.h"
#include "project_io/v4/project_file_v4.h"
#include "project_io/v5/project_file_v5.h"

#include <memory>

namespace veltrion {

class CableProject;

// Converts between the project model and the format-5 bundle, whose project
// object wraps the format-4 project as "base" and adds the engineering
// reviews and the strip and tinning lengths of conductor ends. It is also
// the layer through which files of formats 1 to 4 reach the current model:
// their wire ends carry only older termination and core lengths, so the
// migrations register a review for every conductor end whose preparation
// cannot be derived safely instead of guessing one. Holds no state.
class ProjectFileMapperV5 {
public:
    // Reads the format-4 project below, then restores the reviews and the
    // preparations (restoreExtensions). Failures of the lower layers pass
    // unchanged.
    static std::unique_ptr<CableProject> fromFile(const ProjectFileBundleV5& bundle);

    // The format-4 bundle of the project wrapped with the collected
    // extensions; no writer version, the format-4 bundle's assets. A
    // preparation length that is not finite or negative raises the
    // ArgumentError of collectExtensions unwrapped.
    static ProjectFileBundleV5 toFile(const CableProject& project);
    // The project object of toFile; the assets go into `assets`.
    static ProjectV5 toProject(const CableProject& project, ProjectAssetMap& assets);

    // Read an older file through the layers below, then register the legacy
    // preparation reviews (files before format 5 carry no preparations).
    // Format 3 is read with the check of its material sources, format 4
    // without it, formats 1 and 2 through their migration.
    static std::unique_ptr<CableProject> migrateV4(const ProjectFileBundleV4& bundle);
    static std::unique_ptr<CableProject> migrateV3(const ProjectFileBundleV3& bundle);
    static std::unique_ptr<CableProject> migrateV2(const ProjectFileBundleV2& bundle);
    static std::unique_ptr<CableProject> migrateV1(const ProjectFileBundleV1& bundle);

    // The layer's own reading step on a project built by the layers below:
    // replaces the project's reviews by the stored ones (a stored ID must be
    // the one derived from the review's content) and sets the strip and
    // tinning lengths of the named conductor ends. A ProjectFileException
    // passes unchanged; any other failure becomes invalidValue "V5 project
    // extensions are invalid: " and the failure's text at
    // "$.project.extensions". Preparations change the project in place
    // before a later one may fail; the caller then drops the project.
    static void restoreExtensions(CableProject& project, const ProjectExtensionsV5& extensions);

    // The layer's own writing step: the reviews sorted by ID and one
    // preparation per conductor end with a strip or tinning length, cable
    // runs first (wires in cable order, side A before side B), then single
    // wires. A present length that is not finite or negative raises
    // ArgumentError stripLengthMm or tinningLengthMm "Must be finite and
    // nonnegative.".
    static ProjectExtensionsV5 collectExtensions(const CableProject& project);
};

}  // namespace veltrion
