#pragma once

#include "project_io/v1/project_file_v1.h"
#include "project_io/v2/project_file_v2.h"
#include "project_io/v3/project_file_v3.h"
#include "project_io/v4/project_file_v4.h"
#include "project_io/v5/project_file_v5.h"
#include "project_io/v6/project_file_v6.h"

#include <memory>

namespace veltrion {

class CableProject;

// Converts between the project model and the format-6 bundle, which adds
// the individual shields of cable cores, the jacket windows of cable runs
// and the drawing notes to the format-5 project. It is the entry through
// which files of formats 1 to 6 become a current project: every read ends
// with the legacy individual-shield reviews, which turn the older per-wire
// shield fields into questions instead of guessing a shield. Holds no state.
class ProjectFileMapperV6 {
public:
    // Refuses a project whose drawing notes or jacket windows the reader
    // would refuse (checkWritable), then wraps the format-5 bundle with the
    // collected extensions; no writer version, the format-5 bundle's assets.
    static ProjectFileBundleV6 toFile(const CableProject& project);
    // The project object of toFile; the assets go into `assets`.
    static ProjectV6 toProject(const CableProject& project, ProjectAssetMap& assets);

    // Reads the format-5 project below, then restores the shields, windows
    // and notes and registers the legacy individual-shield reviews
    // (restoreExtensions). Failures of the lower layers pass unchanged.
    static std::unique_ptr<CableProject> fromFile(const ProjectFileBundleV6& bundle);

    // Older files through the format-5 layer's matching operation, then the
    // legacy individual-shield reviews; errors pass unchanged.
    static std::unique_ptr<CableProject> migrateV5(const ProjectFileBundleV5& bundle);
    static std::unique_ptr<CableProject> migrateV4(const ProjectFileBundleV4& bundle);
    static std::unique_ptr<CableProject> migrateV3(const ProjectFileBundleV3& bundle);
    static std::unique_ptr<CableProject> migrateV2(const ProjectFileBundleV2& bundle);
    static std::unique_ptr<CableProject> migrateV1(const ProjectFileBundleV1& bundle);

    // The checks that stop a save before anything is mapped: the drawing
    // notes ("Project contains invalid drawing-note data: {...}." at
    // "$.project.extensions.drawingNotes"), then the windows of each run
    // against its jacket body length ("CableRun <id> contains invalid
    // jacket-window data: {...}." at "$.project.extensions.jacketWindows"),
    // both invalidValue without value.
    static void checkWritable(const CableProject& project);

    // The layer's own reading step on a project built by the layers below:
    // shields, windows (then their geometry, run by run), notes (then their
    // validation), and the legacy individual-shield reviews. A
    // ProjectFileException passes unchanged; any other failure becomes
    // invalidValue "V6 extension data is invalid: " and the failure's text
    // at "$.project.extensions". The project is changed in place up to the
    // failure; the caller then drops it.
    static void restoreExtensions(CableProject& project, const ProjectExtensionsV6& extensions);

    // The layer's own writing step: shields per run and wire in order,
    // windows per run sorted by start offset then ID, notes sorted by ID. A
    // shield length that is not finite or negative raises the file model's
    // ArgumentError on lengthMm.
    static ProjectExtensionsV6 collectExtensions(const CableProject& project);
};

}  // namespace veltrion
