#pragma once

#include "project_io/ordered_json.h"
#include "project_io/project_file_bundle.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace veltrion {

// A project file read from a container: the bundle of one format version.
// Each version names its own type,
//     using DecodedProjectFileV7 = DecodedProjectFileOf<7, ProjectFileV7>;
// and the controller tells them apart by type (decodedFileAs) or by
// formatVersion().
class DecodedProjectFile {
public:
    virtual ~DecodedProjectFile() = default;

    virtual int formatVersion() const = 0;

protected:
    DecodedProjectFile() = default;
    DecodedProjectFile(const DecodedProjectFile&) = default;
    DecodedProjectFile& operator=(const DecodedProjectFile&) = default;
};

template <int Version, typename FileModel>
class DecodedProjectFileOf final : public DecodedProjectFile {
public:
    static constexpr int version = Version;
    using Bundle = ProjectFileBundle<FileModel>;

    explicit DecodedProjectFileOf(Bundle bundle) : bundle_(std::move(bundle)) {}

    int formatVersion() const override { return Version; }
    const Bundle& bundle() const { return bundle_; }

private:
    Bundle bundle_;
};

// The decoded file as the type of one version, or null for another version:
// decodedFileAs<DecodedProjectFileV7>(file).
template <typename Decoded>
const Decoded* decodedFileAs(const DecodedProjectFile& file) {
    return dynamic_cast<const Decoded*>(&file);
}

// A manifest read by the envelope reader of its version, before the
// container reads the assets that it names.
class ProjectEnvelope {
public:
    virtual ~ProjectEnvelope() = default;

    // The company logo's asset path in the document settings of the base
    // project (the format-3 project of versions 4 to 7), or nothing when the
    // company identity has no logo. The container checks the path.
    virtual std::optional<QString> companyLogoAssetPath() const = 0;

    // The decoded file: a new bundle of the envelope and the assets. Takes
    // the envelope's file model; called once.
    virtual std::shared_ptr<const DecodedProjectFile> takeDecodedFile(const ProjectAssetMap& assets) = 0;
};

// The manifest as the container read it: its text, and the JSON object the
// container parsed from it. The JSON is parsed once per read: it is the
// larger part of opening a large project.
struct ProjectManifestInput {
    const QString& text;
    const nlohmann::ordered_json& json;
};

// The envelope reader of one format version: reads the manifest and applies
// the version's own checks, raising ProjectFileException.
using ProjectEnvelopeReader = std::function<std::unique_ptr<ProjectEnvelope>(const ProjectManifestInput& manifest)>;

namespace detail {

template <int Version, typename FileModel>
class ProjectEnvelopeOf final : public ProjectEnvelope {
public:
    using LogoPath = std::function<std::optional<QString>(const FileModel&)>;

    ProjectEnvelopeOf(FileModel file, LogoPath logoPath) : file_(std::move(file)), logoPath_(std::move(logoPath)) {}

    std::optional<QString> companyLogoAssetPath() const override { return logoPath_(file_); }

    std::shared_ptr<const DecodedProjectFile> takeDecodedFile(const ProjectAssetMap& assets) override {
        return std::make_shared<const DecodedProjectFileOf<Version, FileModel>>(
            ProjectFileBundle<FileModel>(std::move(file_), assets));
    }

private:
    FileModel file_;
    LogoPath logoPath_;
};

}  // namespace detail

// The envelope reader of a version from the version's manifest reader and
// the lookup of the logo path in its file model. A format layer plugs in
// with one line:
//     makeProjectEnvelopeReader<7, ProjectFileV7>(readManifestV7, logoPathOfV7)
template <int Version, typename FileModel>
ProjectEnvelopeReader makeProjectEnvelopeReader(
    std::function<FileModel(const ProjectManifestInput& manifest)> readFile,
    std::function<std::optional<QString>(const FileModel& file)> companyLogoAssetPath) {
    return [readFile = std::move(readFile), companyLogoAssetPath = std::move(companyLogoAssetPath)](
               const ProjectManifestInput& manifest) -> std::unique_ptr<ProjectEnvelope> {
        return std::make_unique<detail::ProjectEnvelopeOf<Version, FileModel>>(readFile(manifest),
                                                                              companyLogoAssetPath);
    };
}

}  // namespace veltrion
