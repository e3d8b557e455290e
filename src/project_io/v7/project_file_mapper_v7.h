#pragma once

#include "project_io/v7/project_file_v7.h"

#include <memory>

namespace veltrion {

class CableProject;

// Converts between the project model and the format-7 bundle, the current
// and only written format, which adds the custom fields of purchased-part
// assignments to the format-6 project. Every save starts here and every
// read of a format-7 file ends here. Holds no state.
class ProjectFileMapperV7 {
public:
    // Refuses a project whose splices the reader would refuse
    // (checkElectricalSplices), then maps it through the format-6 layer and
    // the layers below and adds the custom fields; no writer version, the
    // format-6 bundle's assets. Nothing is written when any layer refuses.
    static ProjectFileBundleV7 toFile(const CableProject& project);
    // The project object of toFile; the assets go into `assets`.
    static ProjectV7 toProject(const CableProject& project, ProjectAssetMap& assets);

    // Reads the format-6 project below (which passes through every layer
    // down to the base mapping), then restores the custom fields
    // (restoreExtensions). Failures of the lower layers pass unchanged.
    static std::unique_ptr<CableProject> fromFile(const ProjectFileBundleV7& bundle);

    // The splice list is edited by the main page without checks, so a
    // project can hold a connection twice, a connection to a wire that is
    // no longer in the primary cable run, or a repeated or blank splice ID.
    // The reader refuses every one of these, so such a project must not be
    // saved: raises invalidValue "Project contains invalid electrical-splice
    // data: " with the problems found, at the splices' path in a format-7
    // file ("$.project.base.base.base.electricalSplices"), without value.
    static void checkElectricalSplices(const CableProject& project);

    // The layer's own reading step: for each entry in file order, the
    // association at assignmentIndex (in the project's association order)
    // gets a new assignment with its six texts and the entry's fields, kept
    // at its place. A ProjectFileException passes unchanged; any other
    // failure (a repeated or unresolved index, a field the model refuses)
    // becomes invalidValue "V7 Custom Field data is invalid: " and the
    // failure's text at "$.project.extensions.assignmentCustomFields".
    static void restoreExtensions(CableProject& project, const ProjectExtensionsV7& extensions);

    // The layer's own writing step: one entry per association that has
    // custom fields, indexed by its position among all associations.
    static ProjectExtensionsV7 collectExtensions(const CableProject& project);
};

}  // namespace veltrion
