#pragma once

// Logos that are costly to decode, as small files: headers and as little
// data as a decoder takes. Shared by the logo tests and the benchmark.

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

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

}  // namespace veltrion::testing_support
