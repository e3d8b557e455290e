#pragma once

// Logos that are costly to decode, as small files: headers and as little
// data as a decoder takes. Shared by the logo tests and the benchmark.

#include "import/company_logo_importer.h"

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace veltrion::testing_support {

// A JPEG marker segment: marker, big-endian length (itself included), payload.
inline QByteArray costlyJpegSegment(int code, const QByteArray& payload) {
    const qsizetype length = payload.size() + 2;
    return QByteArray(1, '\xFF') + char(code) + char(length >> 8) + char(length & 0xFF) + payload;
}

// The start of a JPEG of the frame kind (0xC0 baseline, 0xC2 progressive,
// 0xC9 and 0xCA their arithmetic-coded forms): the image start, one
// quantisation table, the frame header and, for Huffman coding, one-symbol
// tables (DC: difference 0; AC: the given symbol). The first component has
// the sampling factors given (0x22: 4:2:0 for colour), the others 1 × 1.
inline QByteArray costlyJpegHead(int frameMarker, int width, int height, int components, char acSymbol = 0,
                                 int firstSampling = 0x11) {
    QByteArray frame = QByteArray(1, '\x08') + char(height >> 8) + char(height & 0xFF) + char(width >> 8) +
                       char(width & 0xFF) + char(components);
    for (int c = 1; c <= components; ++c) frame += QByteArray(1, char(c)) + char(c == 1 ? firstSampling : 0x11) + '\x00';
    QByteArray bytes = QByteArray("\xFF\xD8", 2) +
                       costlyJpegSegment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\x01')) +
                       costlyJpegSegment(frameMarker, frame);
    if (frameMarker < 0xC8) {
        const QByteArray counts = QByteArray(1, '\x01') + QByteArray(15, '\0');
        bytes += costlyJpegSegment(0xC4, QByteArray(1, '\x00') + counts + '\x00');
        bytes += costlyJpegSegment(0xC4, QByteArray(1, '\x10') + counts + acSymbol);
    }
    return bytes;
}

// A scan header over the components 1 to `components` (tables 0) for the
// spectral band and successive-approximation bits.
inline QByteArray costlyJpegScanHeader(int components, int firstBand, int lastBand, int approximation) {
    QByteArray scan(1, char(components));
    for (int c = 1; c <= components; ++c) scan += QByteArray(1, char(c)) + '\x00';
    return costlyJpegSegment(0xDA, scan + char(firstBand) + char(lastBand) + char(approximation));
}

// A JPEG whose scans each cover every component and carry no data: a
// decoder still makes its pass over the image per scan (the arithmetic
// decoder decodes every block from the zeros it reads in place of data).
// Sequential frames get full-band scans, progressive ones DC scans.
inline QByteArray costlyJpeg(int frameMarker, int width, int height, int components, int scans,
                             int firstSampling = 0x11) {
    const bool sequential = frameMarker == 0xC0 || frameMarker == 0xC9;
    return costlyJpegHead(frameMarker, width, height, components, 0, firstSampling) +
           costlyJpegScanHeader(components, 0, sequential ? 63 : 0, 0).repeated(scans) +
           QByteArray("\xFF\xD9", 2);
}

// A Huffman-coded progressive JPEG of one DC scan over every component (one
// bit a block) and then `refinements` AC refinement scans of the first
// component, each a few bytes of the longest end-of-band runs: the decoder
// walks every coefficient of every block in each of them. The first
// component has the sampling factors given, the others 1 × 1.
inline QByteArray costlyRefiningJpeg(int width, int height, int components, int refinements,
                                     int firstSampling = 0x11) {
    const int h = firstSampling >> 4;
    const int v = firstSampling & 0x0F;
    // The first component's blocks, and the units of the interleaved DC
    // scan: h × v blocks of the first component and one of each other.
    const qsizetype blocks = qsizetype((width + 7) / 8) * ((height + 7) / 8);
    const qsizetype units = qsizetype((width + 8 * h - 1) / (8 * h)) * ((height + 8 * v - 1) / (8 * v));
    const qsizetype dcBits = units * (h * v + components - 1);
    // AC symbol 0xE0: a run of end-of-bands whose length has 14 more bits.
    QByteArray bytes = costlyJpegHead(0xC2, width, height, components, '\xE0', firstSampling) +
                       costlyJpegScanHeader(components, 0, 0, 1) + QByteArray((dcBits + 7) / 8, '\0');
    QByteArray runs;
    unsigned bits = 0;
    int count = 0;
    const auto put = [&](int bit) {
        bits = (bits << 1) | unsigned(bit);
        if (++count < 8) return;
        runs += char(bits);
        if ((bits & 0xFF) == 0xFF) runs += '\0';  // a stuffed zero
        bits = 0;
        count = 0;
    };
    // Code 0, then 14 ones: 16384 + 16383 = 32767 blocks a run.
    for (qsizetype run = 0; run < (blocks + 32766) / 32767; ++run)
        for (int bit = 0; bit < 15; ++bit) put(bit == 0 ? 0 : 1);
    while (count != 0) put(1);
    const QByteArray refinement = costlyJpegScanHeader(1, 1, 63, 0x10) + runs;
    return bytes + refinement.repeated(refinements) + QByteArray("\xFF\xD9", 2);
}

inline std::uint32_t costlyPngCrc(QByteArrayView data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray costlyPngChunk(const char* type, const QByteArray& data) {
    const QByteArray typed = QByteArray(type, 4) + data;
    QByteArray length(4, '\0');
    qToBigEndian(std::uint32_t(data.size()), length.data());
    QByteArray crc(4, '\0');
    qToBigEndian(costlyPngCrc(typed), crc.data());
    return length + typed + crc;
}

// A PNG of the bit depth and colour type (0 grey, 2 RGB, 4 grey and alpha,
// 6 RGBA), Adam7-interlaced or not. With data, every pixel is zero (one
// compressed stream); without, the file ends after the image header, which
// is all that the bounds read.
inline QByteArray costlyPng(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                            bool interlaced, bool withData) {
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = char(bitDepth);
    header[9] = char(colourType);
    header[12] = char(interlaced ? 1 : 0);
    QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + costlyPngChunk("IHDR", header);
    if (withData) {
        const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : colourType == 4 ? 2 : 1;
        // A row: its filter byte, then its samples.
        const auto rowBytes = [&](qint64 pixels) { return 1 + (pixels * channels * bitDepth + 7) / 8; };
        qint64 raw = 0;
        if (!interlaced) {
            raw = rowBytes(width) * height;
        } else {
            static constexpr int x0[] = {0, 4, 0, 2, 0, 1, 0}, y0[] = {0, 0, 4, 0, 2, 0, 1};
            static constexpr int dx[] = {8, 8, 4, 4, 2, 2, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
            for (int pass = 0; pass < 7; ++pass) {
                if (width <= std::uint32_t(x0[pass]) || height <= std::uint32_t(y0[pass])) continue;
                const qint64 columns = (width - x0[pass] + dx[pass] - 1) / dx[pass];
                const qint64 rows = (height - y0[pass] + dy[pass] - 1) / dy[pass];
                raw += rowBytes(columns) * rows;
            }
        }
        // qCompress puts the length before the zlib stream.
        bytes += costlyPngChunk("IDAT", qCompress(QByteArray(raw, '\0')).mid(4));
    }
    return bytes + costlyPngChunk("IEND", {});
}

// Deflates `data` into `stream` with `flush`, appending what it gives.
inline void costlyDeflate(z_stream& stream, QByteArrayView data, int flush, QByteArray& out) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    char piece[1 << 16];
    do {
        stream.next_out = reinterpret_cast<Bytef*>(piece);
        stream.avail_out = sizeof piece;
        deflate(&stream, flush);
        out.append(piece, qsizetype(sizeof piece - stream.avail_out));
    } while (stream.avail_out == 0);
}

// A zlib stream of `leading` zero bytes and then `hidden` more, made
// without holding them: past the leading bytes, zeros come in blocks of
// 16 MiB, each compressed once (after a full flush each block stands
// alone, so the same compressed bytes stand for every one of them), which
// puts about 1030 zero bytes in each byte of the stream.
inline QByteArray costlyZeroStream(std::uint64_t leading, std::uint64_t hidden) {
    constexpr std::uint64_t block = std::uint64_t{1} << 24;
    const QByteArray zeros(1 << 20, '\0');
    z_stream stream{};
    deflateInit(&stream, 9);
    QByteArray out;
    const auto putZeros = [&](std::uint64_t count, int lastFlush, QByteArray& into) {
        while (count > std::uint64_t(zeros.size())) {
            costlyDeflate(stream, zeros, Z_NO_FLUSH, into);
            count -= std::uint64_t(zeros.size());
        }
        costlyDeflate(stream, QByteArrayView(zeros).first(qsizetype(count)), lastFlush, into);
    };
    putZeros(leading, Z_FULL_FLUSH, out);
    QByteArray compressedBlock;
    if (hidden >= block) putZeros(block, Z_FULL_FLUSH, compressedBlock);
    out += compressedBlock.repeated(qsizetype(hidden / block));
    putZeros(hidden % block, Z_FINISH, out);
    deflateEnd(&stream);
    // The stream's checksum covers every byte; deflate saw one block only.
    uLong checksum = adler32(0, nullptr, 0);
    const auto addZeros = [&](std::uint64_t count) {
        for (; count > 0; count -= std::min<std::uint64_t>(count, std::uint64_t(zeros.size())))
            checksum = adler32_combine(checksum, adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(zeros.data()),
                                                         uInt(std::min<std::uint64_t>(count, zeros.size()))),
                                       z_off_t(std::min<std::uint64_t>(count, zeros.size())));
    };
    addZeros(leading);
    uLong blockChecksum = adler32(0, nullptr, 0);
    for (int i = 0; i < int(block / std::uint64_t(zeros.size())); ++i)
        blockChecksum = adler32_combine(blockChecksum,
                                        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(zeros.data()),
                                                uInt(zeros.size())),
                                        z_off_t(zeros.size()));
    for (std::uint64_t i = 0; i < hidden / block; ++i) checksum = adler32_combine(checksum, blockChecksum, z_off_t(block));
    addZeros(hidden % block);
    qToBigEndian(std::uint32_t(checksum), out.data() + out.size() - 4);
    return out;
}

// A chunk whose length field declares `declared` bytes, whatever it holds.
inline QByteArray costlyPngChunkDeclaring(const char* type, const QByteArray& data, std::uint32_t declared) {
    QByteArray chunk = costlyPngChunk(type, data);
    qToBigEndian(declared, chunk.data());
    return chunk;
}

// The size in pixels of the PNGs below (8-bit RGBA, every pixel zero) and
// the bytes their rows take, filter types included.
inline constexpr std::uint32_t costlyPngWidth = 200;
inline constexpr std::uint32_t costlyPngHeight = 80;
inline constexpr std::uint64_t costlyPngRowBytes = std::uint64_t{costlyPngHeight} * (costlyPngWidth * 4 + 1);

// A 200 x 80 PNG whose image data's stream holds `hidden` zero bytes more
// after its last row, in image data chunks of 1 MiB, and `beforeData`
// (chunks) between its header and its image data. A reader inflates the
// hidden bytes and throws them away: 10 GiB fit in a file of 10 MB.
inline QByteArray pngWithHiddenData(std::uint64_t hidden, const QByteArray& beforeData = {}) {
    QByteArray bytes = costlyPng(costlyPngWidth, costlyPngHeight, 8, 6, false, false);
    bytes.chop(12);  // the end chunk, put back after the data
    bytes += beforeData;
    const QByteArray stream = costlyZeroStream(costlyPngRowBytes, hidden);
    for (qsizetype at = 0; at < stream.size(); at += 1 << 20) bytes += costlyPngChunk("IDAT", stream.mid(at, 1 << 20));
    return bytes + costlyPngChunk("IEND", {});
}

// The 200 x 80 PNG's header and then a chunk of `type` that declares
// `declared` bytes but holds `held` of them (and no checksum): a reader
// takes memory by the declaration before it finds the bytes missing. With
// 5 bytes held the file is 46 bytes long.
inline QByteArray pngWithLongChunk(const char* type, std::uint32_t declared, int held = 5) {
    QByteArray bytes = costlyPng(costlyPngWidth, costlyPngHeight, 8, 6, false, false);
    bytes.chop(12);
    QByteArray header(4, '\0');
    qToBigEndian(declared, header.data());
    return bytes + header + QByteArray(type, 4) + QByteArray(held, 'a');
}

// A compressed text chunk (zTXt, or iTXt flagged compressed) whose text
// inflates to `inflated` zero bytes.
inline QByteArray costlyCompressedTextChunk(const char* type, std::uint64_t inflated) {
    const QByteArray head = QByteArray(type, 4) == "zTXt" ? QByteArray("Comment\0\0", 9)   // keyword, method
                                                           : QByteArray("Comment\0\1\0\0\0", 12);  // flag, method,
                                                                                                // language, keyword
    return costlyPngChunk(type, head + costlyZeroStream(0, inflated));
}

// A colour profile chunk whose profile declares `declared` bytes in its
// own header (and holds 132: a header's worth).
inline QByteArray costlyProfileChunk(std::uint32_t declared) {
    QByteArray profile(132, '\0');
    qToBigEndian(declared, profile.data());
    return costlyPngChunk("iCCP", QByteArray("ICC\0\0", 5) + qCompress(profile).mid(4));
}

// PNG logos that would make a reader inflate gigabytes or take memory by
// what a chunk declares, and the same kinds at the bounds, with whether
// the bounds refuse them: a hidden stream of 1 GiB in about 1 MB and of
// 10 GiB in about 10 MB (within the import's file size limit); chunks
// declaring the longest length a chunk may have, of every kind a reader
// takes memory for by the declaration; compressed texts and a colour
// profile inflating to or declaring gigabytes.
struct CostlyPngLogo {
    const char* name;
    QByteArray bytes;
    bool refused;
};

inline std::vector<CostlyPngLogo> costlyPngLogos() {
    constexpr std::uint64_t gib = std::uint64_t{1} << 30;
    constexpr std::uint32_t longest = 0x7FFFFFFF;
    constexpr std::uint64_t extra = std::uint64_t(maxCompanyLogoPngExtraImageData);
    constexpr auto ancillaryChunks = qsizetype(maxCompanyLogoPngAncillaryChunks);
    const auto withChunks = [](const QByteArray& chunks) { return pngWithHiddenData(0, chunks); };
    const QByteArray text = costlyPngChunk("tEXt", QByteArray("Comment\0words", 13));
    return {
        {"1 GiB hidden after the rows", pngWithHiddenData(gib), true},
        {"10 GiB hidden after the rows", pngWithHiddenData(10 * gib), true},
        {"the margin after the rows", pngWithHiddenData(extra), false},
        {"a byte more", pngWithHiddenData(extra + 1), true},
        {"a text declaring 2 GiB", pngWithLongChunk("tEXt", longest), true},
        {"a compressed text declaring 2 GiB", pngWithLongChunk("zTXt", longest), true},
        {"an international text declaring 2 GiB", pngWithLongChunk("iTXt", longest), true},
        {"a suggested palette declaring 2 GiB", pngWithLongChunk("sPLT", longest), true},
        {"a text declaring a byte more than the file holds",
         withChunks(costlyPngChunkDeclaring("tEXt", QByteArray("Comment\0words", 13), 14)).left(33 + 25), true},
        {"as many ancillary chunks as the bound", withChunks(text.repeated(ancillaryChunks)), false},
        {"one more", withChunks(text.repeated(ancillaryChunks + 1)), true},
        {"a compressed text of 1 GiB", withChunks(costlyCompressedTextChunk("zTXt", gib)), true},
        {"ten compressed texts of 1 GiB", withChunks(costlyCompressedTextChunk("iTXt", gib).repeated(10)), true},
        {"a compressed text of half the bound",
         withChunks(costlyCompressedTextChunk("zTXt", std::uint64_t(maxCompanyLogoPngAncillaryBytes) / 2)), false},
        {"a colour profile declaring 4 GiB", withChunks(costlyProfileChunk(0xFFFFFFFFu)), true},
    };
}

}  // namespace veltrion::testing_support
