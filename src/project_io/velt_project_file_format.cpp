#include "project_io/velt_project_file_format.h"

#include "models/cable_project.h"
#include "project_io/project_file_exception.h"
#include "project_io/project_zip_archive.h"
#include "project_io/v6/project_file_mapper_v6.h"
#include "project_io/v7/project_file_mapper_v7.h"
#include "utils/errors.h"

#include <cstdint>
#include <utility>

namespace veltrion {

namespace {

std::optional<QString> logoPath(const DocumentSettingsV1& document) {
    const auto& logo = document.companyIdentity().logo();
    if (!logo) return std::nullopt;
    return logo->assetPath();
}

// The envelope reader of one version: the version's manifest reader, and
// the document settings of its base project.
template <int Version, typename FileModel, typename BaseDocument>
ProjectEnvelopeReader envelopeReader(BaseDocument baseDocument) {
    return makeProjectEnvelopeReader<Version, FileModel>(
        [](const ProjectManifestInput& manifest) { return FileModel::fromJson(manifest.json); },
        [baseDocument](const FileModel& file) { return logoPath(baseDocument(file)); });
}

template <typename Decoded>
const typename Decoded::Bundle* bundleOf(const DecodedProjectFile& file) {
    const Decoded* decoded = decodedFileAs<Decoded>(file);
    return decoded ? &decoded->bundle() : nullptr;
}

// The declared size of the manifest entry of a container that was read.
std::uint64_t manifestDeclaredSize(const QByteArray& container) {
    const ProjectZipArchive archive(container);
    for (const ProjectZipEntry& entry : archive.entries())
        if (entry.name == u"manifest.json") return entry.declaredSize;
    return 0;
}

}  // namespace

VeltContainerCodecOptions projectEnvelopeReaders() {
    return {.envelopeReaders = {
                envelopeReader<1, ProjectFileV1>([](const ProjectFileV1& f) -> const auto& {
                    return f.project().document();
                }),
                envelopeReader<2, ProjectFileV2>([](const ProjectFileV2& f) -> const auto& {
                    return f.project().document();
                }),
                envelopeReader<3, ProjectFileV3>([](const ProjectFileV3& f) -> const auto& {
                    return f.project().document();
                }),
                envelopeReader<4, ProjectFileV4>([](const ProjectFileV4& f) -> const auto& {
                    return f.project().projectV3().document();
                }),
                envelopeReader<5, ProjectFileV5>([](const ProjectFileV5& f) -> const auto& {
                    return f.project().base().projectV3().document();
                }),
                envelopeReader<6, ProjectFileV6>([](const ProjectFileV6& f) -> const auto& {
                    return f.project().base().base().projectV3().document();
                }),
                envelopeReader<7, ProjectFileV7>([](const ProjectFileV7& f) -> const auto& {
                    return f.project().base().base().base().projectV3().document();
                }),
            }};
}

const VeltContainerCodec& projectContainerCodec() {
    static const VeltContainerCodec codec(projectEnvelopeReaders());
    return codec;
}

VeltProjectFileFormat::VeltProjectFileFormat(const VeltContainerCodec& codec) : codec_(codec) {}

std::unique_ptr<CableProject> VeltProjectFileFormat::projectFromDecodedFile(const DecodedProjectFile& file) {
    if (const auto* bundle = bundleOf<DecodedProjectFileV7>(file)) return ProjectFileMapperV7::fromFile(*bundle);
    if (const auto* bundle = bundleOf<DecodedProjectFileV6>(file)) return ProjectFileMapperV6::fromFile(*bundle);
    if (const auto* bundle = bundleOf<DecodedProjectFileV5>(file)) return ProjectFileMapperV6::migrateV5(*bundle);
    if (const auto* bundle = bundleOf<DecodedProjectFileV4>(file)) return ProjectFileMapperV6::migrateV4(*bundle);
    if (const auto* bundle = bundleOf<DecodedProjectFileV3>(file)) return ProjectFileMapperV6::migrateV3(*bundle);
    if (const auto* bundle = bundleOf<DecodedProjectFileV2>(file)) return ProjectFileMapperV6::migrateV2(*bundle);
    if (const auto* bundle = bundleOf<DecodedProjectFileV1>(file)) return ProjectFileMapperV6::migrateV1(*bundle);
    throw StateError(QStringLiteral("No project mapping for format version %1.").arg(file.formatVersion()));
}

std::size_t VeltProjectFileFormat::storedEngineeringReviewCount(const DecodedProjectFile& file) {
    if (const auto* bundle = bundleOf<DecodedProjectFileV7>(file))
        return bundle->file().project().base().base().extensions().engineeringReviews().size();
    if (const auto* bundle = bundleOf<DecodedProjectFileV6>(file))
        return bundle->file().project().base().extensions().engineeringReviews().size();
    if (const auto* bundle = bundleOf<DecodedProjectFileV5>(file))
        return bundle->file().project().extensions().engineeringReviews().size();
    return 0;
}

LoadedProjectFile VeltProjectFileFormat::readProject(const QByteArray& bytes) const {
    const std::shared_ptr<const DecodedProjectFile> decoded = codec_.decodeVersioned(bytes);
    LoadedProjectFile loaded;
    loaded.project = projectFromDecodedFile(*decoded);
    loaded.storedEngineeringReviewCount = storedEngineeringReviewCount(*decoded);
    // What opens must save as a file that opens again, and the saved
    // manifest can be longer than the one read: a project whose saved
    // manifest would pass the limit is refused now, not on every save of the
    // user's only copy. A file that is migrated (an older format, or legacy
    // data that reading turned into new reviews) can grow by any factor,
    // since every derived review repeats the IDs of its source, so its saved
    // manifest is always made and measured; only such files pay that third
    // of an open. A current file saves what it stored, apart from number
    // forms ("2500" comes back as "2500.0") and members written in full,
    // well below six-fold; its manifest is made only when a 32-fold growth
    // could reach the limit.
    const bool migrated = decoded->formatVersion() < currentProjectFormatVersion ||
                          loaded.project->engineeringReviews().size() > loaded.storedEngineeringReviewCount;
    if ((migrated || manifestDeclaredSize(bytes) * 32 > codec_.maxManifestBytes()) &&
        static_cast<std::uint64_t>(ProjectFileMapperV7::toFile(*loaded.project).file().encodeUtf8().size()) >
            codec_.maxManifestBytes())
        throw ProjectFileException(ProjectFileErrorKind::malformedSchema,
                                   QStringLiteral("Manifest exceeds the %1 byte limit when saved.")
                                       .arg(codec_.maxManifestBytes()),
                                   {.path = QStringLiteral("manifest.json")});
    return loaded;
}

QByteArray VeltProjectFileFormat::writeProject(const CableProject& project) const {
    return codec_.encodeV7(ProjectFileMapperV7::toFile(project));
}

namespace {

// The file model holds values only (its assets are fresh copies), so it can
// be encoded on any thread while the project changes.
class MappedProjectFile final : public PreparedProjectFile {
public:
    MappedProjectFile(const VeltContainerCodec& codec, ProjectFileBundleV7 bundle)
        : codec_(codec), bundle_(std::move(bundle)) {}
    QByteArray encode() const override { return codec_.encodeV7(bundle_); }

private:
    const VeltContainerCodec& codec_;
    ProjectFileBundleV7 bundle_;
};

}  // namespace

std::shared_ptr<const PreparedProjectFile> VeltProjectFileFormat::prepareProject(const CableProject& project) const {
    return std::make_shared<MappedProjectFile>(codec_, ProjectFileMapperV7::toFile(project));
}

}  // namespace veltrion
