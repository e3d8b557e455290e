#include "project_io/project_zip_archive.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace veltrion {

ProjectZipFormatError::ProjectZipFormatError(QString message) : message_(std::move(message)) { cacheText(); }

QString ProjectZipFormatError::toString() const { return QStringLiteral("Format error: ") + message_; }

namespace {

// Unix file types in the upper half of the external attributes.
constexpr std::uint32_t unixTypeMask = 0170000;
constexpr std::uint32_t unixTypeRegular = 0100000;
constexpr std::uint32_t unixTypeDirectory = 0040000;
constexpr std::uint32_t unixTypeSymbolicLink = 0120000;
// The DOS directory bit in the lower byte.
constexpr std::uint32_t dosDirectoryBit = 0x10;

constexpr std::uint16_t generalPurposeUtf8Flag = 0x0800;
// 1980-01-01 00:00:00 in the DOS date and time fields.
constexpr std::uint16_t dosTimeOfEntries = 0;
constexpr std::uint16_t dosDateOfEntries = (0 << 9) | (1 << 5) | 1;
constexpr std::uint32_t modeOfEntries = unixTypeRegular | 0644;
constexpr std::uint32_t permissionsOfMsDosEntries = 0644;
// Host 0 (MS-DOS) in the upper byte, version 2.0 in the lower one.
constexpr std::uint16_t versionMadeByMsDos = 20;

constexpr std::size_t chunkBytes = 64 * 1024;

// Makes room for needed bytes, growing geometrically (but never past cap)
// so that content of unknown length is not copied over and over.
void growTo(QByteArray& content, std::uint64_t needed, std::uint64_t cap) {
    const auto size = static_cast<std::uint64_t>(content.size());
    if (needed <= size) return;
    content.resize(static_cast<qsizetype>(std::min(cap, std::max(needed, 2 * size))));
}

QString zipErrorText(zip_error_t* error) { return QString::fromUtf8(zip_error_strerror(error)); }

[[noreturn]] void throwFormatError(zip_error_t* error) {
    QString text = zipErrorText(error);
    zip_error_fini(error);
    throw ProjectZipFormatError(std::move(text));
}

[[noreturn]] void throwFormatError(zip_t* archive) {
    throw ProjectZipFormatError(QString::fromUtf8(zip_strerror(archive)));
}

// Hosts whose external attributes carry DOS attribute bits in the lower byte
// (Info-ZIP on Unix sets them too).
bool hasDosAttributes(std::uint8_t opsys) {
    return opsys == ZIP_OPSYS_DOS || opsys == ZIP_OPSYS_UNIX || opsys == ZIP_OPSYS_WINDOWS_NTFS ||
           opsys == ZIP_OPSYS_VFAT;
}

class OpenEntry {
public:
    OpenEntry(zip_t* archive, std::size_t index) : file_(zip_fopen_index(archive, index, ZIP_FL_COMPRESSED)) {
        if (!file_) throwFormatError(archive);
    }
    ~OpenEntry() { zip_fclose(file_); }
    OpenEntry(const OpenEntry&) = delete;
    OpenEntry& operator=(const OpenEntry&) = delete;

    // Reads up to count bytes; -1 on a read error.
    zip_int64_t read(char* target, std::uint64_t count) { return zip_fread(file_, target, count); }

private:
    zip_file_t* file_;
};

// Stored data is the content. Never asks for more than the stored length:
// the ZIP library checks the CRC-32 itself when a read reaches the end of
// stored data, and the caller checks it with its own diagnostic.
std::optional<QByteArray> readStored(OpenEntry& entry, std::uint64_t storedLength, std::uint64_t cap) {
    const std::uint64_t wanted = std::min(storedLength, cap);
    QByteArray content;
    std::uint64_t produced = 0;
    while (produced < wanted) {
        const std::uint64_t count = std::min<std::uint64_t>(chunkBytes, wanted - produced);
        growTo(content, produced + count, wanted);
        const zip_int64_t read = entry.read(content.data() + produced, count);
        if (read != static_cast<zip_int64_t>(count)) return std::nullopt;
        produced += count;
    }
    content.resize(static_cast<qsizetype>(produced));
    return content;
}

// Inflates raw deflate data until the stream ends or cap bytes are out,
// whichever comes first; what the directory declares plays no part.
std::optional<QByteArray> readDeflated(OpenEntry& entry, std::uint64_t cap) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
    struct End {
        z_stream* stream;
        ~End() { inflateEnd(stream); }
    } end{&stream};

    QByteArray input(static_cast<qsizetype>(chunkBytes), Qt::Uninitialized);
    QByteArray content;
    std::uint64_t produced = 0;
    for (;;) {
        if (stream.avail_in == 0) {
            const zip_int64_t read = entry.read(input.data(), chunkBytes);
            if (read <= 0) return std::nullopt;  // read error, or data ends inside the stream
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = static_cast<uInt>(read);
        }
        const std::uint64_t room = std::min<std::uint64_t>(chunkBytes, cap - produced);
        growTo(content, produced + room, cap);
        stream.next_out = reinterpret_cast<Bytef*>(content.data() + produced);
        stream.avail_out = static_cast<uInt>(room);
        const int result = inflate(&stream, Z_NO_FLUSH);
        produced += room - stream.avail_out;
        if (result == Z_STREAM_END) break;
        // Z_BUF_ERROR only means that more input is needed.
        if (result != Z_OK && !(result == Z_BUF_ERROR && stream.avail_in == 0)) return std::nullopt;
        if (produced == cap) break;
    }
    content.resize(static_cast<qsizetype>(produced));
    return content;
}

std::uint16_t readUint16(const QByteArray& bytes, qsizetype at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

std::uint32_t readUint32(const QByteArray& bytes, qsizetype at) {
    return static_cast<std::uint32_t>(readUint16(bytes, at)) |
           static_cast<std::uint32_t>(readUint16(bytes, at + 2)) << 16;
}

void writeUint16(QByteArray& bytes, qsizetype at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

[[noreturn]] void throwUnexpectedLayout() {
    throw StateError(QStringLiteral("ZIP archive could not be written: unexpected archive layout"));
}

// The ZIP library sets the UTF-8 flag only for names outside ASCII, and
// converts the DOS time through the local time zone. Both are fixed here in
// every local and central header, so that each name is flagged as UTF-8 and
// the bytes do not depend on the zone the archive was written in. The
// archive is the library's fresh output: no comment, no ZIP64 records.
void fixHeaders(QByteArray& bytes, std::size_t entryCount, ZipMadeBy madeBy) {
    constexpr qsizetype endRecordSize = 22;
    constexpr qsizetype centralHeaderSize = 46;
    constexpr qsizetype localHeaderSize = 30;
    const qsizetype end = bytes.size() - endRecordSize;
    if (end < 0 || readUint32(bytes, end) != 0x06054b50 || readUint16(bytes, end + 10) != entryCount)
        throwUnexpectedLayout();
    qsizetype central = readUint32(bytes, end + 16);
    for (std::size_t i = 0; i < entryCount; ++i) {
        if (central + centralHeaderSize > end || readUint32(bytes, central) != 0x02014b50)
            throwUnexpectedLayout();
        const qsizetype local = readUint32(bytes, central + 42);
        if (local + localHeaderSize > central || readUint32(bytes, local) != 0x04034b50)
            throwUnexpectedLayout();
        // The library names its own version as the maker's; an MS-DOS maker
        // declares version 2.0, the version the entries need.
        if (madeBy == ZipMadeBy::msDos) writeUint16(bytes, central + 4, versionMadeByMsDos);
        writeUint16(bytes, central + 8, readUint16(bytes, central + 8) | generalPurposeUtf8Flag);
        writeUint16(bytes, central + 12, dosTimeOfEntries);
        writeUint16(bytes, central + 14, dosDateOfEntries);
        writeUint16(bytes, local + 6, readUint16(bytes, local + 6) | generalPurposeUtf8Flag);
        writeUint16(bytes, local + 10, dosTimeOfEntries);
        writeUint16(bytes, local + 12, dosDateOfEntries);
        central += centralHeaderSize + readUint16(bytes, central + 28) + readUint16(bytes, central + 30) +
                   readUint16(bytes, central + 32);
    }
}

[[noreturn]] void throwWriteError(const QString& detail) {
    throw StateError(QStringLiteral("ZIP archive could not be written: ") + detail);
}

}  // namespace

struct ProjectZipArchive::Handle {
    zip_t* archive = nullptr;
    ~Handle() {
        if (archive) zip_discard(archive);
    }
};

ProjectZipArchive::ProjectZipArchive(const QByteArray& bytes)
    // A deep copy: the library reads the buffer for as long as the archive
    // lives, and a caller's raw data could change meanwhile.
    : bytes_(bytes.constData(), bytes.size()), handle_(std::make_unique<Handle>()) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes_.constData(), static_cast<zip_uint64_t>(bytes_.size()), 0, &error);
    if (!source) throwFormatError(&error);
    // Without ZIP_CHECKCONS the library keeps entries that repeat a name
    // (only its name index holds the first of them), so every directory
    // entry is listed.
    handle_->archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!handle_->archive) {
        zip_source_free(source);
        throwFormatError(&error);
    }
    zip_error_fini(&error);

    zip_t* archive = handle_->archive;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) throwFormatError(archive);
    entries_.reserve(static_cast<std::size_t>(count));
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) < 0) throwFormatError(archive);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) < 0)
            throwFormatError(archive);

        ProjectZipEntry entry;
        entry.name = (stat.valid & ZIP_STAT_NAME) ? QString::fromUtf8(stat.name) : QString();
        const bool unixMode = opsys == ZIP_OPSYS_UNIX;
        const std::uint32_t unixType = unixMode ? (attributes >> 16) & unixTypeMask : 0;
        entry.isSymbolicLink = unixType == unixTypeSymbolicLink;
        const bool isDirectory = entry.name.endsWith(u'/') || unixType == unixTypeDirectory ||
                                 (hasDosAttributes(opsys) && (attributes & dosDirectoryBit) != 0);
        // A Unix type of 0 means the writer recorded permissions only.
        const bool isSpecial = unixType != 0 && unixType != unixTypeRegular;
        entry.isRegularFile = !isDirectory && !entry.isSymbolicLink && !isSpecial;
        entry.declaredSize = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        if (stat.valid & ZIP_STAT_CRC) entry.crc32 = stat.crc;
        entry.compressedLength = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
        entry.compressionMethod =
            (stat.valid & ZIP_STAT_COMP_METHOD) ? static_cast<std::uint16_t>(stat.comp_method) : zipMethodStored;
        entries_.push_back(std::move(entry));
    }
}

ProjectZipArchive::~ProjectZipArchive() = default;

std::optional<QByteArray> ProjectZipArchive::readContent(std::size_t index, std::uint64_t maxBytes) const {
    const ProjectZipEntry& entry = entries_.at(index);
    if (entry.compressionMethod != zipMethodStored && entry.compressionMethod != zipMethodDeflated)
        throw ProjectZipFormatError(QStringLiteral("Compression method not supported"));
    const std::uint64_t cap =
        maxBytes == std::numeric_limits<std::uint64_t>::max() ? maxBytes : maxBytes + 1;
    // The raw data is read and inflated here rather than by the library, so
    // that the output is capped and the checks of size and CRC-32 stay with
    // the caller.
    OpenEntry open(handle_->archive, index);
    if (entry.compressionMethod == zipMethodStored) return readStored(open, entry.compressedLength, cap);
    return readDeflated(open, cap);
}

QByteArray writeProjectZipArchive(const std::vector<ProjectZipEntryToWrite>& entries,
                                  const ProjectZipWriteOptions& options) {
    if (entries.empty()) {
        // The library writes nothing at all for an archive without entries.
        QByteArray empty(22, '\0');
        empty[0] = 'P';
        empty[1] = 'K';
        empty[2] = 5;
        empty[3] = 6;
        return empty;
    }

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) {
        const QString detail = zipErrorText(&error);
        zip_error_fini(&error);
        throwWriteError(detail);
    }
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(target);
        const QString detail = zipErrorText(&error);
        zip_error_fini(&error);
        throwWriteError(detail);
    }
    zip_error_fini(&error);
    // Keeps the target alive after the archive is closed, to read it back.
    zip_source_keep(target);
    struct Release {
        zip_t* archive;
        zip_source_t* target;
        ~Release() {
            if (archive) zip_discard(archive);
            zip_source_free(target);
        }
    } release{archive, target};
    const auto fail = [&] { throwWriteError(QString::fromUtf8(zip_strerror(archive))); };

    for (const ProjectZipEntryToWrite& entry : entries) {
        // The library reads the content when the archive is closed; the
        // entries outlive that.
        zip_source_t* data = zip_source_buffer(archive, entry.content.constData(),
                                               static_cast<zip_uint64_t>(entry.content.size()), 0);
        if (!data) fail();
        const zip_int64_t index = zip_file_add(archive, entry.name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            fail();
        }
        const auto at = static_cast<zip_uint64_t>(index);
        const bool deflated = entry.compression == ProjectZipCompression::deflated;
        if (zip_set_file_compression(archive, at, deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, deflated ? 1 : 0) < 0 ||
            (options.madeBy == ZipMadeBy::unix
                 ? zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, modeOfEntries << 16)
                 : zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_DOS,
                                                    permissionsOfMsDosEntries << 16)) < 0 ||
            zip_file_set_dostime(archive, at, dosTimeOfEntries, dosDateOfEntries, 0) < 0)
            fail();
    }
    if (zip_close(archive) < 0) fail();
    release.archive = nullptr;

    if (zip_source_open(target) < 0) throwWriteError(QString::fromUtf8(zip_error_strerror(zip_source_error(target))));
    struct Close {
        zip_source_t* target;
        ~Close() { zip_source_close(target); }
    } close{target};
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(target, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > static_cast<zip_uint64_t>(std::numeric_limits<qsizetype>::max()))
        throwWriteError(QString::fromUtf8(zip_error_strerror(zip_source_error(target))));
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    if (zip_source_read(target, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
        throwWriteError(QString::fromUtf8(zip_error_strerror(zip_source_error(target))));
    fixHeaders(bytes, entries.size(), options.madeBy);
    return bytes;
}

}  // namespace veltrion
