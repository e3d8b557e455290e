#pragma once

#include "project_io/decoded_project_file.h"
#include "project_io/project_file_bundle.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace veltrion {

template <typename Project, int Version>
class ProjectManifestOf;
class ProjectV7;
using ProjectFileV7 = ProjectManifestOf<ProjectV7, 7>;

// Limits of a project container, in bytes unless stated. They bound the
// memory of one read: the input, the declared expanded content, and the two
// entries that are ever decompressed (the manifest and the logo).
inline constexpr qint64 maxProjectContainerBytes = 67108864;
inline constexpr std::size_t maxProjectContainerEntries = 64;
inline constexpr std::uint64_t maxExpandedProjectContainerBytes = 33554432;
inline constexpr std::uint64_t maxProjectAssetBytes = 10485760;
// The manifest limit, the same for reading (declared size) and writing
// (UTF-8 length), so that every file written is read again. The writer's
// text of a project can be longer than the manifest it was read from
// (migration adds reviews, reals come back as "2500.0"), so opening a
// project also refuses one whose saved manifest would pass the limit (see
// VeltProjectFileFormat::readProject). The limit leaves room for the
// largest asset within the expanded-size limit, so no save of a project
// that opened can fail on that limit either.
inline constexpr std::uint64_t maxProjectManifestBytes = maxExpandedProjectContainerBytes - maxProjectAssetBytes;
static_assert(maxProjectManifestBytes + maxProjectAssetBytes <= maxExpandedProjectContainerBytes);
// Entries of at least this declared size may expand at most
// maxEntryCompressionRatio-fold.
inline constexpr std::uint64_t compressionRatioCheckedBytes = 1048576;
inline constexpr std::uint64_t maxEntryCompressionRatio = 200;

// Highest format version that is read; the one that is written.
inline constexpr int currentProjectFormatVersion = 7;

// A path inside a container that cannot leave it or mean two things: not
// empty, no leading "/", no backslash, no drive prefix (an ASCII letter and
// ":"), and no empty, "." or ".." segment between the "/".
bool isSafeAssetPath(QStringView path);

struct VeltContainerCodecOptions {
    // The envelope reader of each format version; element 0 reads version 1.
    // A version without a reader fails to open as an unexpected error.
    std::array<ProjectEnvelopeReader, currentProjectFormatVersion> envelopeReaders{};
    // The manifest limit of reading and writing; a smaller one lets tests
    // reach it with small files.
    std::uint64_t maxManifestBytes = maxProjectManifestBytes;
};

// Turns the bytes of a project file into the decoded file of its format
// version, and a manifest with its assets into the bytes of a new file. The
// only user of the ZIP layer; checks every size and entry limit of a project
// file. Holds nothing but the envelope readers; every call works on its own
// copies and never changes its input.
class VeltContainerCodec {
public:
    explicit VeltContainerCodec(VeltContainerCodecOptions options = {});

    // The decoded file of the container's format version (1 to 7), holding
    // the manifest's envelope and the assets it requires. Throws a
    // ProjectFileException on every failure; returns nothing partial.
    std::shared_ptr<const DecodedProjectFile> decodeVersioned(const QByteArray& bytes) const;

    // The container of a format-7 manifest: "manifest.json" deflated, then
    // the assets sorted by path and stored. A manifest that deflates beyond
    // the compression ratio that reading allows is stored instead, so that
    // the file can be read again. companyLogoAssetPath is the logo
    // path of the manifest's base document settings (nothing without a
    // logo); assets must hold exactly that asset. Throws a
    // ProjectFileException on every failure. The format-7 writer calls this
    // with the manifest text and the logo path of a bundle.
    QByteArray encodeContainer(const QString& manifestText, const std::optional<QString>& companyLogoAssetPath,
                               const ProjectAssetMap& assets) const;

    // The container of a format-7 bundle: its manifest text, made first
    // (errors of making it pass unchanged), with the logo path of the
    // format-3 project four layers down and the bundle's assets.
    QByteArray encodeV7(const ProjectFileBundle<ProjectFileV7>& bundle) const;

    std::uint64_t maxManifestBytes() const { return options_.maxManifestBytes; }

private:
    // encodeContainer on the manifest text's UTF-8 bytes.
    QByteArray encodeUtf8Container(const QByteArray& manifestUtf8, const std::optional<QString>& companyLogoAssetPath,
                                   const ProjectAssetMap& assets) const;

    VeltContainerCodecOptions options_;
};

}  // namespace veltrion
