#pragma once

#include "project_io/project_file_controller.h"
#include "project_io/velt_container_codec.h"

#include <QByteArray>

#include <cstddef>
#include <memory>

namespace veltrion {

class CableProject;

// The envelope readers of formats 1 to 7, each with the logo path of its
// base project (the format-3 project, one layer further down per version
// after 3).
VeltContainerCodecOptions projectEnvelopeReaders();

// The one container codec of the application, reading every format version.
const VeltContainerCodec& projectContainerCodec();

// The project file format behind the file controller: the container, then
// the mapper of format 7 or 6 or the migration of formats 5 to 1 on
// reading; the format-7 mapper and the container on writing. Holds nothing
// but the codec it was given.
class VeltProjectFileFormat final : public ProjectFileFormat {
public:
    explicit VeltProjectFileFormat(const VeltContainerCodec& codec = projectContainerCodec());

    LoadedProjectFile readProject(const QByteArray& bytes) const override;
    QByteArray writeProject(const CableProject& project) const override;
    // The project mapped to the current format's file model; the manifest
    // text and the container are made when the prepared file is encoded.
    std::shared_ptr<const PreparedProjectFile> prepareProject(const CableProject& project) const override;

    // The project of a decoded file, by its format version.
    static std::unique_ptr<CableProject> projectFromDecodedFile(const DecodedProjectFile& file);

    // The engineering reviews that the file itself stored: the format-5
    // extensions' reviews (for format 6 and 7 those of the format-5 project
    // one and two layers down), none before format 5.
    static std::size_t storedEngineeringReviewCount(const DecodedProjectFile& file);

private:
    const VeltContainerCodec& codec_;
};

}  // namespace veltrion
