/*
 * Packs a project manifest and its optional logo into a ZIP container and unpacks such containers
 * again under strict limits. Decoding judges the entry list by names, counts and declared sizes
 * before it inflates content, then reads the manifest, picks the envelope reader for its version,
 * and loads exactly the assets which that envelope names. Encoding applies matching limits before
 * it writes, so that a container which reading would refuse is not produced for those reasons.
 * Both directions share the path test, the compression-ratio test and the error helpers, and
 * failures are turned into ProjectFileException with a kind and, where known, a path.
 */
#include "project_io/velt_container_codec.h"

#include "project_io/project_file_exception.h"
#include "project_io/project_json.h"
#include "project_io/project_zip_archive.h"
#include "project_io/v7/project_file_v7.h"
#include "utils/errors.h"
#include "utils/text.h"

#include <QHash>
#include <QSet>

#include <zlib.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace veltrion {

namespace {

using nlohmann::ordered_json;

// The lookup is by exact case. A second entry that differs from it only in case is refused by the
// duplicate test in decodeContainer.
const QString manifestEntryName = QStringLiteral("manifest.json");

// Shared by both directions, which report it under different kinds: malformedSchema when reading,
// invalidValue when writing.
QString manifestLimitMessage(std::uint64_t maxManifestBytes) {
    return QStringLiteral("Manifest exceeds the %1 byte limit.").arg(maxManifestBytes);
}

[[noreturn]] void fail(ProjectFileErrorKind kind, const QString& message,
                       ProjectFileExceptionOptions options = {}) {
    throw ProjectFileException(kind, message, std::move(options));
}

// The path is given when a single entry is to blame and left out when the container as a whole is.
[[noreturn]] void failContainer(const QString& message, const std::optional<QString>& path = std::nullopt) {
    fail(ProjectFileErrorKind::corruptContainer, message, {.path = path});
}

// Limited to ASCII because it serves the drive-letter test of isSafeAssetPath; QChar's own letter
// test would accept other alphabets as well.
bool isAsciiLetter(QChar c) {
    const char16_t unit = c.unicode();
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

// The assets that the manifest requires: its logo, when it has one. The
// path is checked here because it comes from the manifest and names an
// entry of the container.
std::vector<QString> requiredAssetPaths(const std::optional<QString>& companyLogoAssetPath) {
    // Without a logo the list is empty, and then the container may hold nothing but the manifest.
    if (!companyLogoAssetPath) return {};
    if (!isSafeAssetPath(*companyLogoAssetPath))
        fail(ProjectFileErrorKind::invalidValue, QStringLiteral("Asset path must be a normalized relative path."),
             {.path = *companyLogoAssetPath});
    return {*companyLogoAssetPath};
}

bool contains(const std::vector<QString>& paths, const QString& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// The content of one entry, read with a byte limit. The output is capped at
// the smaller of the declared size and the limit (plus the one byte that
// tells a longer content), so an entry that declares less than it inflates
// to is refused without being inflated.
QByteArray readEntry(const ProjectZipArchive& archive, std::size_t index, std::uint64_t limit) {
    const ProjectZipEntry& entry = archive.entries()[index];
    if (entry.declaredSize > limit) failContainer(QStringLiteral("Entry exceeds its expanded byte limit."), entry.name);
    std::optional<QByteArray> content = archive.readContent(index, std::min(entry.declaredSize, limit));
    // Content must match the declared size exactly, so both a shorter and a longer one are
    // refused. This also makes the sizes summed in decodeContainer reliable for the entries that
    // are read.
    if (!content || static_cast<std::uint64_t>(content->size()) != entry.declaredSize ||
        static_cast<std::uint64_t>(content->size()) > limit)
        failContainer(QStringLiteral("Entry content is corrupt or has an invalid size."), entry.name);
    // An entry for which the archive gives no checksum passes with the size test alone. crc32_z
    // takes the length as z_size_t, so it is not cut to 32 bits as with crc32.
    if (entry.crc32) {
        const uLong crc = crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(content->constData()),
                                  static_cast<z_size_t>(content->size()));
        if (crc != *entry.crc32) failContainer(QStringLiteral("Entry checksum is invalid."), entry.name);
    }
    // A fresh array that nothing else holds.
    return std::move(*content);
}

// Whether declared bytes expand more than the limit allows from the given
// compressed length: declared > ratio * compressed, without overflow.
bool exceedsCompressionRatio(std::uint64_t declared, std::uint64_t compressed) {
    // No compressed bytes at all count as beyond every ratio.
    if (compressed < 1) return true;
    // Rounds the division up to the fewest compressed bytes the limit allows, so no product can
    // overflow. Were the limit 100, then 1001 declared bytes would need 10 + 1 = 11 compressed
    // bytes: 10 exceed the ratio, 11 do not.
    const std::uint64_t least = declared / maxEntryCompressionRatio + (declared % maxEntryCompressionRatio != 0);
    return least > compressed;
}

// The format version of a parsed manifest: a JSON integer from 1 to the
// current version.
int readFormatVersion(const ordered_json& manifest) {
    const auto found = manifest.find("formatVersion");
    // Numbers above the signed 64-bit range are read as unsigned, so they don't turn negative and
    // end as an unsupported version instead. A value written as 7.0 is a floating-point number in
    // JSON and is refused here.
    const bool positive = found != manifest.end() && found->is_number_integer() &&
                          (found->is_number_unsigned() ? found->get<std::uint64_t>() > 0
                                                       : found->get<std::int64_t>() > 0);
    if (!positive)
        fail(ProjectFileErrorKind::malformedSchema, QStringLiteral("formatVersion must be a positive integer."),
             {.path = manifestEntryName});
    const auto version = found->get<std::uint64_t>();
    // Compared in 64 bits before the cast to int, so a huge version can't wrap to a supported one.
    if (version > static_cast<std::uint64_t>(currentProjectFormatVersion))
        fail(ProjectFileErrorKind::unsupportedFormatVersion,
             QStringLiteral("Unsupported project format version ") + QString::number(version) + u'.',
             {.path = jsonMemberPath(jsonRootPath(), QStringView(u"formatVersion")), .value = *found});
    return static_cast<int>(version);
}

std::shared_ptr<const DecodedProjectFile> decodeContainer(const QByteArray& bytes,
                                                          const VeltContainerCodecOptions& options) {
    // The archive works on its own copy of the bytes.
    const ProjectZipArchive archive(bytes);
    // The checks below use only what the archive lists about its entries. They stay ahead of the
    // first readEntry, so an oversized or ambiguous container is refused before its content is
    // inflated.
    const std::vector<ProjectZipEntry>& entries = archive.entries();
    QStringList names;
    names.reserve(static_cast<qsizetype>(entries.size()));
    for (const ProjectZipEntry& entry : entries) names.append(entry.name);

    if (static_cast<std::size_t>(names.size()) > maxProjectContainerEntries)
        failContainer(QStringLiteral("Container has too many entries."));

    QSet<QString> seen;
    QSet<QString> seenLowerCase;
    for (const QString& name : names) {
        // Applies to every entry, not only to assets. A name ending in "/" has an empty last
        // segment and is refused here as well.
        if (!isSafeAssetPath(name)) failContainer(QStringLiteral("Container entry path is unsafe."), name);
        // Names that differ only in letter case would be one file on a
        // case-insensitive file system.
        const QString lowerCase = toLowerCase(name);
        // For example, "Logo.png" after "logo.png" is refused, although the two names differ.
        if (seen.contains(name) || seenLowerCase.contains(lowerCase))
            failContainer(QStringLiteral("Container contains duplicate or ambiguous entry names."), name);
        seen.insert(name);
        seenLowerCase.insert(lowerCase);
    }
    // The ZIP layer lists every directory entry, so this only holds should
    // it ever merge entries of one name.
    if (entries.size() != static_cast<std::size_t>(names.size()))
        failContainer(QStringLiteral("Container contains duplicate entry names."));

    QHash<QString, std::size_t> indexByName;
    std::uint64_t expandedTotal = 0;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const ProjectZipEntry& entry = entries[index];
        if (!entry.isRegularFile || entry.isSymbolicLink)
            failContainer(QStringLiteral("Only regular file entries are allowed."), entry.name);
        // Compares with what is left of the limit instead of adding first, so a huge declared size
        // can't overflow the sum. The total never passes the limit, so the subtraction can't wrap:
        // with a limit of 33554432 and 30000000 bytes counted, an entry may declare at most
        // 3554432.
        if (entry.declaredSize > maxExpandedProjectContainerBytes - expandedTotal)
            failContainer(QStringLiteral("Expanded container exceeds the 33554432 byte limit."));
        expandedTotal += entry.declaredSize;
        // Entries below compressionRatioCheckedBytes may have any ratio; they are still bound by
        // the total above.
        if (entry.declaredSize >= compressionRatioCheckedBytes &&
            exceedsCompressionRatio(entry.declaredSize, entry.compressedLength))
            failContainer(QStringLiteral("Entry compression ratio exceeds the safety limit."), entry.name);
        // Names are known to be unique by now, so no insertion replaces an earlier index.
        indexByName.insert(entry.name, index);
    }

    const auto manifestIndex = indexByName.constFind(manifestEntryName);
    if (manifestIndex == indexByName.constEnd())
        failContainer(QStringLiteral("Container must contain exactly one manifest.json."));
    // readEntry tests the same limit but would report a corrupt container; testing here gives an
    // oversized manifest its own kind and message.
    if (entries[*manifestIndex].declaredSize > options.maxManifestBytes)
        fail(ProjectFileErrorKind::malformedSchema, manifestLimitMessage(options.maxManifestBytes),
             {.path = manifestEntryName});
    const QByteArray manifestBytes = readEntry(archive, *manifestIndex, options.maxManifestBytes);

    QString manifestText;
    // Caught here so that bad UTF-8 counts as a schema error of the manifest; decodeVersioned
    // would report the same exception as a corrupt container.
    try {
        manifestText = decodeStrictUtf8(manifestBytes);
    } catch (const JsonFormatError& error) {
        fail(ProjectFileErrorKind::malformedSchema,
             QStringLiteral("manifest.json is not valid UTF-8: ") + error.message(), {.path = manifestEntryName});
    }
    const ordered_json manifest = parseManifestJson(manifestText, manifestEntryName);
    if (!manifest.is_object())
        fail(ProjectFileErrorKind::malformedSchema, QStringLiteral("Manifest root must be an object."),
             {.path = manifestEntryName});
    const int version = readFormatVersion(manifest);

    // Readers are stored from format 1 on, so format 7 is at index 6. readFormatVersion guarantees
    // a version of at least 1, which keeps the subtraction from wrapping.
    const ProjectEnvelopeReader& reader = options.envelopeReaders[static_cast<std::size_t>(version - 1)];
    if (!reader) throw StateError(QStringLiteral("No envelope reader for format version %1.").arg(version));
    const std::unique_ptr<ProjectEnvelope> envelope = reader({.text = manifestText, .json = manifest});
    if (!envelope) throw StateError(QStringLiteral("No envelope read for format version %1.").arg(version));

    const std::vector<QString> required = requiredAssetPaths(envelope->companyLogoAssetPath());
    // Can only be judged once the envelope has told which logo it uses. The comparison is by exact
    // case, so a logo stored under another case counts as unreferenced.
    for (const QString& name : names)
        if (name != manifestEntryName && !contains(required, name))
            failContainer(QStringLiteral("Container contains an unreferenced entry."), name);

    ProjectAssetMap assets;
    for (const QString& path : required) {
        const auto index = indexByName.constFind(path);
        if (index == indexByName.constEnd())
            fail(ProjectFileErrorKind::invalidAsset, QStringLiteral("Required project asset is missing."),
                 {.path = path});
        const std::uint64_t declaredSize = entries[*index].declaredSize;
        // Tested before reading so that an empty or oversized asset is reported as invalidAsset
        // with its declared size; readEntry would accept an empty one and call an oversized one
        // corrupt.
        if (declaredSize < 1 || declaredSize > maxProjectAssetBytes)
            fail(ProjectFileErrorKind::invalidAsset, QStringLiteral("Asset must contain 1 to 10485760 bytes."),
                 {.path = path, .value = declaredSize});
        assets.insert(path, readEntry(archive, *index, maxProjectAssetBytes));
    }
    // The decoded file is taken last, when every required asset has been read and checked.
    return envelope->takeDecodedFile(assets);
}

// Makes the container from a manifest already in UTF-8. The path tests come first; after them the
// asset map holds exactly the required paths, so the later steps can walk the map alone.
QByteArray encodeCheckedContainer(const QByteArray& manifest, const std::vector<QString>& required,
                                  const ProjectAssetMap& assets, std::uint64_t maxManifestBytes) {
    if (static_cast<std::uint64_t>(manifest.size()) > maxManifestBytes)
        fail(ProjectFileErrorKind::invalidValue, manifestLimitMessage(maxManifestBytes));

    for (const auto& [path, bytes] : assets)
        if (!isSafeAssetPath(path))
            fail(ProjectFileErrorKind::invalidValue, QStringLiteral("Asset path must be a normalized relative path."),
                 {.path = path});
    // A missing asset is looked for before a surplus one, so a logo stored under a wrong path is
    // reported as missing, not as unreferenced.
    for (const QString& path : required)
        if (!assets.contains(path))
            fail(ProjectFileErrorKind::invalidAsset, QStringLiteral("Required project asset is missing."),
                 {.path = path});
    for (const auto& [path, bytes] : assets)
        if (!contains(required, path))
            fail(ProjectFileErrorKind::invalidValue, QStringLiteral("Bundle contains an unreferenced asset."),
                 {.path = path});

    // The manifest counts towards the expanded total, as it does when reading. Each asset is added
    // only after its own limit has been checked.
    std::uint64_t expandedTotal = static_cast<std::uint64_t>(manifest.size());
    for (const auto& [path, bytes] : assets) {
        const auto length = static_cast<std::uint64_t>(bytes.size());
        if (length < 1 || length > maxProjectAssetBytes)
            fail(ProjectFileErrorKind::invalidAsset, QStringLiteral("Asset must contain 1 to 10485760 bytes."),
                 {.value = length});
        expandedTotal += length;
    }
    if (expandedTotal > maxExpandedProjectContainerBytes)
        failContainer(QStringLiteral("Expanded container exceeds the 33554432 byte limit."));

    std::vector<ProjectZipEntryToWrite> entries;
    // The manifest has to stay the first entry: the ratio test below and the switch to stored both
    // reach it through front().
    entries.push_back({manifestEntryName, manifest, ProjectZipCompression::deflated});
    std::vector<QString> paths = assets.keys();
    // Sorted by code unit so that the entry order depends on the paths alone and not on the order
    // in which assets were added.
    std::sort(paths.begin(), paths.end(), CodeUnitLess());
    for (const QString& path : paths) {
        entries.push_back({path, *assets.find(path), ProjectZipCompression::stored});
    }
    QByteArray container = writeProjectZipArchive(entries);
    // Deflate can pack a repetitive manifest (a long run of one character
    // in the notes) beyond the ratio that reading refuses as a bomb; such
    // a manifest goes in stored, which reading takes at any size.
    const auto manifestSize = static_cast<std::uint64_t>(manifest.size());
    // Opens the container just written to learn how far the manifest was really compressed. The
    // size test stands first, so small manifests skip this second pass.
    if (manifestSize >= compressionRatioCheckedBytes &&
        exceedsCompressionRatio(manifestSize, ProjectZipArchive(container).entries().front().compressedLength)) {
        entries.front().compression = ProjectZipCompression::stored;
        container = writeProjectZipArchive(entries);
    }
    // Measured on the final bytes, since storing the manifest instead of deflating it makes the
    // container larger.
    if (container.size() > maxProjectContainerBytes)
        fail(ProjectFileErrorKind::invalidValue, QStringLiteral("Container exceeds the 67108864 byte limit."));
    // A fresh array that nothing else holds.
    return container;
}

}  // namespace

// Accepts relative paths with "/" between non-empty segments, such as "assets/logo.png". Refused
// are "/a", "a//b", "a/", "./a", "../a", "C:a" and everything with a backslash. Reading applies it
// to entry names and the logo path, writing to the logo path and the asset keys, so a change here
// affects which existing containers can be opened.
bool isSafeAssetPath(QStringView path) {
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\')) return false;
    // Refuses a drive prefix even without a slash after it, since "C:a" is not relative to the
    // container on Windows.
    if (path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == u':') return false;
    for (const QStringView segment : path.split(u'/'))
        if (segment.isEmpty() || segment == u"." || segment == u"..") return false;
    return true;
}

VeltContainerCodec::VeltContainerCodec(VeltContainerCodecOptions options) : options_(std::move(options)) {}

std::shared_ptr<const DecodedProjectFile> VeltContainerCodec::decodeVersioned(const QByteArray& bytes) const {
    // Empty and oversized input is refused before the archive makes its copy of the bytes.
    if (bytes.isEmpty()) failContainer(QStringLiteral("Project container is empty."));
    if (bytes.size() > maxProjectContainerBytes)
        failContainer(QStringLiteral("Project container exceeds the 67108864 byte limit."));
    try {
        return decodeContainer(bytes, options_);
    } catch (const ProjectFileException&) {
        // Errors raised on purpose keep their kind, path and value; only the exceptions below are
        // reworded as a corrupt container. The specific handlers stand before the general one,
        // which would otherwise take their place.
        throw;
    } catch (const ProjectZipFormatError& error) {
        failContainer(QStringLiteral("Project container is corrupt: ") + error.message());
    } catch (const JsonFormatError& error) {
        failContainer(QStringLiteral("Project container is corrupt: ") + error.message());
    } catch (const std::exception& error) {
        failContainer(QStringLiteral("Project container could not be read: ") + errorText(error));
    }
}

QByteArray VeltContainerCodec::encodeContainer(const QString& manifestText,
                                               const std::optional<QString>& companyLogoAssetPath,
                                               const ProjectAssetMap& assets) const {
    // Converted before any check, because the manifest limit counts UTF-8 bytes and not the UTF-16
    // units of the text.
    return encodeUtf8Container(manifestText.toUtf8(), companyLogoAssetPath, assets);
}

QByteArray VeltContainerCodec::encodeUtf8Container(const QByteArray& manifestUtf8,
                                                   const std::optional<QString>& companyLogoAssetPath,
                                                   const ProjectAssetMap& assets) const {
    // Errors of the logo path pass unchanged, as do those of making the
    // manifest text.
    const std::vector<QString> required = requiredAssetPaths(companyLogoAssetPath);
    try {
        return encodeCheckedContainer(manifestUtf8, required, assets, options_.maxManifestBytes);
    } catch (const ProjectFileException&) {
        // Keeps the kinds chosen by encodeCheckedContainer, such as invalidAsset, from being
        // replaced by the general container error below.
        throw;
    } catch (const std::exception& error) {
        failContainer(QStringLiteral("Could not encode project container: ") + errorText(error));
    }
}

QByteArray VeltContainerCodec::encodeV7(const ProjectFileBundleV7& bundle) const {
    // The same bytes as the UTF-8 form of encode(), made without the
    // detour through UTF-16 text.
    const QByteArray manifest = bundle.file().encodeUtf8();
    // The logo is held far down, in the document reached through the nested base projects, so the
    // path is fetched from there. Without a logo no path is required, and a bundle that still
    // carries assets is refused as having an unreferenced one.
    const auto& logo = bundle.file().project().base().base().base().projectV3().document().companyIdentity().logo();
    return encodeUtf8Container(manifest, logo ? std::optional<QString>(logo->assetPath()) : std::nullopt,
                               bundle.assets());
}

}  // namespace veltrion
