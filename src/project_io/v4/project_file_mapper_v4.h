#pragma once

#include "project_io/v4/project_file_v4.h"

#include <memory>

namespace veltrion {

class CableProject;

// Converts between the project model and the format-4 file model: the
// format-3 mapping plus the contacts installed in the cavities of project
// connectors. Every later format reads and writes through here. Holds no
// state; contact IDs reserved while reading stay reserved.
class ProjectFileMapperV4 {
public:
    // The format-3 file of the project with one contact list per project
    // connector (one entry per cavity, none where the cavity has no contact).
    static ProjectFileBundleV4 toFile(const CableProject& project);
    // The project object of toFile; the assets go into `assets`.
    static ProjectV4 toProject(const CableProject& project, ProjectAssetMap& assets);

    // Reads the format-3 part without the material-source check, installs
    // every stored contact into its cavity (the stored contact ID reserved
    // and kept), and only then checks the material sources, since contact
    // sources name contacts. Failures of the format-3 read pass unchanged;
    // afterwards a ProjectFileException passes unchanged and any other
    // failure becomes invalidValue "V4 project graph is invalid: " followed
    // by the failure's text, without path or value.
    static std::unique_ptr<CableProject> fromFile(const ProjectFileBundleV4& bundle);
};

}  // namespace veltrion
