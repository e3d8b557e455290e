/*
 * Builds ZIP archives byte by byte in memory. storedEntry and deflatedEntry fill in an entry that
 * describes its content truthfully; a test may then change fields before handing the entries to
 * rawZip, which writes them without comparing them with the data. Name lengths, offsets, the entry
 * count and the directory's size and position are computed from the real bytes, so a false size in
 * one entry does not shift the others.
 */
#pragma once

#include <QByteArray>

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace veltrion::testing_support {

// One entry of a hand-made ZIP archive. Every field is written exactly as
// given, so that a test can make the directory lie about sizes, checksums,
// file types and names.
struct RawZipEntry {
    QByteArray name;
    // The bytes as they lie in the archive: the content, or raw deflate data.
    QByteArray data;
    // 0 means the data is stored as it is; deflatedEntry sets 8 for deflate.
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t declaredSize = 0;
    // Written to the headers only. How many bytes follow the local header depends on the size of
    // data.
    std::uint32_t compressedSize = 0;
    std::uint16_t madeBy = (3 << 8) | 20;  // Unix host
    // The upper 16 bits hold the Unix mode, here a regular file with rw-r--r--. The u suffix
    // matters, because the shifted value does not fit a signed 32-bit int.
    std::uint32_t externalAttributes = 0100644u << 16;
    std::uint16_t flags = 0x0800;
};

// Takes the uncompressed content, also for deflated entries, since that is what a ZIP checksum
// covers.
inline std::uint32_t crcOf(const QByteArray& content) {
    return static_cast<std::uint32_t>(
        crc32_z(0L, reinterpret_cast<const Bytef*>(content.constData()), static_cast<z_size_t>(content.size())));
}

// Raw deflate data (no zlib header), as ZIP entries hold it.
inline QByteArray rawDeflate(const QByteArray& content, int level = Z_BEST_COMPRESSION) {
    // Zeroed members make zlib use its default allocators; deflateInit2 reads them.
    z_stream stream{};
    // Negative window bits select raw deflate, without the zlib header and trailer.
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound gives the largest possible output for this stream, so the single deflate call
    // below has room to finish.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(content.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.constData()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // total_out is read and the stream released before the result is examined, so the throw does
    // not leak the stream.
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

inline RawZipEntry storedEntry(QByteArray name, const QByteArray& content) {
    RawZipEntry entry;
    entry.name = std::move(name);
    entry.data = content;
    entry.crc = crcOf(content);
    entry.declaredSize = static_cast<std::uint32_t>(content.size());
    entry.compressedSize = entry.declaredSize;
    return entry;
}

inline RawZipEntry deflatedEntry(QByteArray name, const QByteArray& content, int level = Z_BEST_COMPRESSION) {
    RawZipEntry entry;
    entry.name = std::move(name);
    entry.data = rawDeflate(content, level);
    entry.method = 8;
    entry.crc = crcOf(content);
    // Size and checksum describe the content; only compressedSize describes the deflated bytes,
    // which can outnumber a very short content.
    entry.declaredSize = static_cast<std::uint32_t>(content.size());
    entry.compressedSize = static_cast<std::uint32_t>(entry.data.size());
    return entry;
}

namespace raw_zip_detail {

// Low byte first, as ZIP requires. Higher bits are dropped: 70000 is 0x11170 and comes out as 70
// 11.
inline void put16(QByteArray& out, std::uint32_t value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

inline void put32(QByteArray& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace raw_zip_detail

// Local headers with their data, then the central directory and its end
// record; times are 1980-01-01 00:00:00.
inline QByteArray rawZip(const std::vector<RawZipEntry>& entries) {
    using raw_zip_detail::put16;
    using raw_zip_detail::put32;
    QByteArray out;
    std::vector<std::uint32_t> offsets;
    for (const RawZipEntry& entry : entries) {
        // The header's own position, needed again by the directory. A first entry with a one-byte
        // name and three data bytes takes 30 + 1 + 3 bytes, so the second starts at 34.
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, entry.flags);
        put16(out, entry.method);
        put16(out, 0);
        // The month starts at bit 5 and the day at bit 0, so 0x21 is January 1; a zero would name
        // no valid day.
        put16(out, 0x21);
        put32(out, entry.crc);
        put32(out, entry.compressedSize);
        put32(out, entry.declaredSize);
        put16(out, static_cast<std::uint32_t>(entry.name.size()));
        put16(out, 0);
        out.append(entry.name);
        out.append(entry.data);
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RawZipEntry& entry = entries[i];
        // Repeats the entry's values from the local header, so both places tell the same story,
        // true or false.
        put32(out, 0x02014b50);
        put16(out, entry.madeBy);
        put16(out, 20);
        put16(out, entry.flags);
        put16(out, entry.method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, entry.crc);
        put32(out, entry.compressedSize);
        put32(out, entry.declaredSize);
        put16(out, static_cast<std::uint32_t>(entry.name.size()));
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, entry.externalAttributes);
        put32(out, offsets[i]);
        out.append(entry.name);
    }
    // Taken before the end record is appended, which must not count. Without entries it is 0 and
    // the archive is the 22-byte end record alone.
    const auto directorySize = static_cast<std::uint32_t>(out.size()) - directoryOffset;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, directorySize);
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

}  // namespace veltrion::testing_support
