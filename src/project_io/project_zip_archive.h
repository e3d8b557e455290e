#pragma once

#include "utils/errors.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

// The ZIP layer of project files: reads the directory of an archive held in
// memory and the content of single entries, and writes archives in memory.
// No temporary files are made.

// Bytes that are no readable ZIP archive, or an entry whose data cannot be
// reached. Kept apart from every other error because the container reports
// it with a message of its own. message() is the ZIP library's diagnostic.
class ProjectZipFormatError : public ModelError {
public:
    explicit ProjectZipFormatError(QString message);

    const QString& message() const { return message_; }

    // "Format error: message"
    QString toString() const override;

private:
    QString message_;
};

// Compression methods as the ZIP format numbers them.
inline constexpr std::uint16_t zipMethodStored = 0;
inline constexpr std::uint16_t zipMethodDeflated = 8;

// One entry of the central directory, as the archive declares it.
struct ProjectZipEntry {
    // The name decoded to text: UTF-8 when the archive says so or when the
    // bytes are valid UTF-8, code page 437 otherwise.
    QString name;
    // False for directories, symbolic links and other special files, told
    // by a trailing "/" and by the external attributes (Unix file type, DOS
    // directory bit).
    bool isRegularFile = false;
    // The Unix file type of the external attributes is a symbolic link: the
    // entry's content is a link target, not file data.
    bool isSymbolicLink = false;
    // Uncompressed size declared by the directory; nothing checks it
    // against the data until the entry is read.
    std::uint64_t declaredSize = 0;
    // The CRC-32 stored for the entry, when the archive stores one.
    std::optional<std::uint32_t> crc32;
    // Length of the entry's data as stored (compressed) in the archive.
    std::uint64_t compressedLength = 0;
    std::uint16_t compressionMethod = zipMethodStored;
};

// A ZIP archive decoded from bytes in memory. Lists every directory entry in
// directory order, entries that repeat a name included, and reads the
// content of single entries on demand. Not copyable; keeps its own copy of
// the bytes.
class ProjectZipArchive {
public:
    // Decodes the directory. Throws ProjectZipFormatError when the bytes are
    // no readable archive.
    explicit ProjectZipArchive(const QByteArray& bytes);
    ~ProjectZipArchive();
    ProjectZipArchive(const ProjectZipArchive&) = delete;
    ProjectZipArchive& operator=(const ProjectZipArchive&) = delete;

    const std::vector<ProjectZipEntry>& entries() const { return entries_; }

    // The decompressed content of the entry at index, of which at most
    // maxBytes + 1 bytes are produced whatever the archive declares, so that
    // a caller can tell content over its limit from content at it without
    // inflating a bomb. The result is checked against nothing: the caller
    // compares length and CRC-32. Nothing when the data does not decompress
    // (broken or truncated deflate data, data that cannot be read). Throws
    // ProjectZipFormatError when the entry's data cannot be located, is
    // encrypted or uses a method other than stored and deflated.
    std::optional<QByteArray> readContent(std::size_t index, std::uint64_t maxBytes) const;

private:
    struct Handle;
    QByteArray bytes_;
    std::unique_ptr<Handle> handle_;
    std::vector<ProjectZipEntry> entries_;
};

enum class ProjectZipCompression { stored, deflated };

// One entry of an archive to write.
struct ProjectZipEntryToWrite {
    QString name;
    QByteArray content;
    ProjectZipCompression compression = ProjectZipCompression::deflated;
};

// The system an archive declares as the one that made it ("version made
// by"). Project files name Unix; office packages name MS-DOS with version
// 2.0, as office programs write them.
enum class ZipMadeBy { unix, msDos };

struct ProjectZipWriteOptions {
    ZipMadeBy madeBy = ZipMadeBy::unix;
};

// An archive of the given entries in the given order. Every entry is a
// regular file with the Unix mode 0644 (with MS-DOS as the maker: the
// permission bits 0644 alone, version made by 2.0), the modification time
// 1980-01-01 00:00:00 and its name in UTF-8 (with the UTF-8 flag set);
// deflated entries use the fastest level. The output depends only on the
// entries, so the same entries always give the same bytes. Throws a
// StateError when the ZIP library refuses the entries (a name given twice).
QByteArray writeProjectZipArchive(const std::vector<ProjectZipEntryToWrite>& entries,
                                  const ProjectZipWriteOptions& options = {});

}  // namespace veltrion
