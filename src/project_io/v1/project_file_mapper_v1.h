#pragma once

#include "project_io/project_file_bundle.h"
#include "project_io/v1/project_file_v1.h"

#include <memory>

namespace veltrion {

class CableProject;

// Converts between the project model and the base project document, the
// format-1 project object that every later format layer extends. Holds no
// state; every operation is a pure function of its arguments apart from the
// IDs that the model's constructors reserve.
class ProjectFileMapperV1 {
public:
    // Checks the document's element graph (IDs, references, the rules
    // across the members of one object, purchased-part sources, the company
    // logo) and raises the first failure as a ProjectFileException.
    static void validateProjectData(const ProjectV1& project, const ProjectAssetMap& assets);

    // Validates the document, then builds a new project from it through the
    // model's constructors. With lengthsExcludeJacketExposures (format-1
    // files only) the stored cable length leaves out the jacket removed at
    // ends with an enabled exposure, and reading adds those lengths back so
    // that the model always holds the full length.
    //
    // A ProjectFileException of a reader, a codec or the validation passes
    // unchanged; any other failure while building becomes invalidValue
    // "Project domain construction failed: " followed by the failure's text,
    // without path or value. IDs reserved before a failure stay reserved.
    //
    // Embedded connectors of cable ends are not read: the callers move them
    // into project connectors themselves (and take the connectors' purchased
    // parts along), so they pass documents whose ends carry none.
    static std::unique_ptr<CableProject> fromProjectData(const ProjectV1& project,
                                                         const ProjectAssetMap& assets,
                                                         bool lengthsExcludeJacketExposures);

    // Writes the project as a base document with its assets; the writer
    // itself is LegacyFieldBundleWriterV1.
    static ProjectFileBundleV1 toLegacyFieldBundleForV3(const CableProject& project);
};

}  // namespace veltrion
