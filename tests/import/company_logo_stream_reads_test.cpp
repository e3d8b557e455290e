#include "import/company_logo_stream_reads.h"

#include "support/costly_logo_files.h"
#include "support/libjpeg_encoding.h"
#include "support/process_memory.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace veltrion {
namespace {

QByteArray progressivePhoto(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

TEST(CompanyLogoStreamReadsTest, WhatCannotBeReadIsRefused) {
    const QByteArray jpeg = progressivePhoto(64, 48);
    const QByteArray png = testing_support::costlyPng(64, 48, 8, 2, true, true);
    EXPECT_TRUE(jpegLogoDecodes(jpeg));
    EXPECT_TRUE(pngLogoDecodes(png));
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not an image"), jpeg.left(2), png.left(20)}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(jpegLogoDecodes(bytes));
        EXPECT_FALSE(pngLogoDecodes(bytes));
    }
    // A PNG whose image data ends before its last row.
    const QByteArray header = testing_support::costlyPng(64, 48, 8, 2, true, false);
    EXPECT_FALSE(pngLogoDecodes(header));
}

// The rows of an RGBA image (8 or 16 bits a sample), Adam7-interlaced or
// not, each begun by its filter type: the types cycle through `filters`,
// the samples vary so that each filter has work to undo.
QByteArray rawPngRows(std::uint32_t width, std::uint32_t height, int bitDepth, bool interlaced,
                      const std::vector<int>& filters) {
    static constexpr std::uint32_t x0[] = {0, 4, 0, 2, 0, 1, 0}, y0[] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr std::uint32_t dx[] = {8, 8, 4, 4, 2, 2, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
    QByteArray raw;
    std::size_t row = 0;
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        const std::uint32_t left = interlaced ? x0[pass] : 0, top = interlaced ? y0[pass] : 0;
        const std::uint32_t stepX = interlaced ? dx[pass] : 1, stepY = interlaced ? dy[pass] : 1;
        if (width <= left || height <= top) continue;
        const std::uint32_t columns = (width - left + stepX - 1) / stepX;
        for (std::uint32_t y = top; y < height; y += stepY, ++row) {
            raw += char(filters[row % filters.size()]);
            for (std::uint32_t i = 0; i < columns * 4 * std::uint32_t(bitDepth / 8); ++i)
                raw += char((i * 37 + y * 11 + row) % 251);
        }
    }
    return raw;
}

// The zlib stream of `raw`, as one piece.
QByteArray zlibStream(const QByteArray& raw) { return qCompress(raw).mid(4); }

// A PNG of the image header given and the compressed image data cut into
// chunks of `chunkBytes` (0: one chunk), with `between` put after the image
// data chunk `afterChunk` (-1: none).
QByteArray pngOfStream(std::uint32_t width, std::uint32_t height, int bitDepth, bool interlaced,
                       const QByteArray& stream, qsizetype chunkBytes = 0, int afterChunk = -1,
                       const QByteArray& between = {}) {
    QByteArray bytes = testing_support::costlyPng(width, height, bitDepth, 6, interlaced, false);
    bytes.chop(12);
    const qsizetype step = chunkBytes > 0 ? chunkBytes : std::max<qsizetype>(stream.size(), 1);
    int chunk = 0;
    for (qsizetype at = 0; at < stream.size(); at += step, ++chunk) {
        bytes += testing_support::costlyPngChunk("IDAT", stream.mid(at, step));
        if (chunk == afterChunk) bytes += between;
    }
    return bytes + testing_support::costlyPngChunk("IEND", {});
}

bool qtReadsPngWhole(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    return !QImageReader(&buffer, "png").read().isNull();
}

TEST(CompanyLogoStreamReadsTest, APngsImageDataReadsExactlyWhenQtReadsItWhole) {
    const std::vector<int> everyFilter{0, 1, 2, 3, 4, 4, 3, 1};
    const QByteArray rows = rawPngRows(37, 29, 8, false, everyFilter);
    const QByteArray stream = zlibStream(rows);
    const QByteArray deepRows = rawPngRows(37, 29, 16, true, everyFilter);
    const QByteArray text = testing_support::costlyPngChunk("tEXt", QByteArray("Comment\0late", 12));
    const auto withByteAt = [](QByteArray bytes, qsizetype at, char value) {
        bytes[at] = value;
        return bytes;
    };
    const auto png = [](const QByteArray& data, qsizetype chunkBytes = 0, int afterChunk = -1,
                        const QByteArray& between = {}) {
        return pngOfStream(37, 29, 8, false, data, chunkBytes, afterChunk, between);
    };
    // The stream with its last deflate block followed by `extra` more bytes
    // of image data (compressed anew).
    const QByteArray longer = zlibStream(rows + QByteArray(300, '\x07'));
    // A chunk's checksum spoilt: the last byte of the second chunk of 64.
    QByteArray spoilt = png(stream, 64);
    spoilt[spoilt.indexOf("IDAT", spoilt.indexOf("IDAT") + 4) + 4 + 64 + 3] ^= 0x01;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const std::vector<Case> cases{
        {"every filter", png(stream)},
        {"every filter, 16 bits interlaced", pngOfStream(37, 29, 16, true, zlibStream(deepRows))},
        {"every filter, in chunks of a byte", png(stream, 1)},
        {"an empty image data chunk among them", png(stream, 50, 0, testing_support::costlyPngChunk("IDAT", {}))},
        {"a filter type past Paeth in the last row", png(zlibStream(withByteAt(rows, rows.size() - 149, '\x05')))},
        {"a filter type past Paeth in the last pass",
         pngOfStream(37, 29, 16, true, zlibStream(withByteAt(deepRows, deepRows.size() - 297, '\x05')))},
        {"a row's byte short", png(zlibStream(rows.chopped(1)))},
        {"rows to spare", png(longer)},
        {"the stream cut before its end", png(stream.chopped(10))},
        {"the stream without its checksum", png(stream.chopped(4))},
        {"the stream's checksum wrong", png(withByteAt(stream, stream.size() - 1, char(stream.back() ^ 0x01)))},
        {"the stream's checksum wrong, in chunks of a byte",
         png(withByteAt(stream, stream.size() - 3, char(stream[stream.size() - 3] ^ 0x01)), 1)},
        {"the stream damaged in its rows", png(withByteAt(stream, stream.size() / 2, '\x5A'))},
        {"a window larger than deflate's", png(withByteAt(stream, 0, '\x88'))},
        {"bytes after the stream in its chunk", png(stream + QByteArray(40, '\x11'))},
        {"image data chunks after the stream's end", png(stream, 0, 0, testing_support::costlyPngChunk("IDAT", "junk"))},
        {"a text chunk amid the image data", png(stream, 64, 0, text)},
        {"a text chunk, then an empty image data chunk", png(stream, 0, 0, text + testing_support::costlyPngChunk("IDAT", {}))},
        {"a text chunk, then more image data", png(stream, 0, 0, text + testing_support::costlyPngChunk("IDAT", "junk"))},
        {"an image data chunk's checksum wrong", spoilt},
        {"the file ending in the image data", png(stream).left(png(stream).indexOf("IDAT") + 4 + stream.size() / 2)},
        // An image data chunk longer than libpng allows for so small an image.
        {"an image data chunk of 8 MB", png(stream + QByteArray(8000000, '\0'))},
    };
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool whole = qtReadsPngWhole(c.bytes);
        EXPECT_EQ(pngLogoDecodes(c.bytes), whole);
        refused += whole ? 0 : 1;
    }
    EXPECT_GE(refused, 8);
}

// A noisy photograph as Qt writes it progressively: libjpeg's scans for
// 4:2:0 colour, ten of them, most of the data in the AC bands; or for grey,
// whose one component is read from its DC coefficients alone.
QByteArray noisyProgressivePhoto(int width, int height, bool grey = false) {
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t random = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            random = random * 1664525u + 1013904223u;
            const int noise = int(random >> 26);
            line[x] = qRgb((x * 4 + noise) & 0xFF, (y * 4 + noise) & 0xFF, ((x ^ y) + noise) & 0xFF);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(50);
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(grey ? image.convertToFormat(QImage::Format_Grayscale8) : image));
    return bytes;
}

// The same image written progressively by libjpeg with a restart marker
// every `interval` units of each scan.
QByteArray progressiveWithRestarts(int width, int height, unsigned interval) {
    const QImage image = QImage::fromData(noisyProgressivePhoto(width, height)).convertToFormat(QImage::Format_RGB888);
    return testing_support::libjpegEncoded(width, height, 3, JCS_RGB, [&](jpeg_compress_struct& cinfo) {
        jpeg_set_defaults(&cinfo);
        jpeg_simple_progression(&cinfo);
        cinfo.restart_interval = interval;
        jpeg_start_compress(&cinfo, TRUE);
        for (int y = 0; y < height; ++y) {
            JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(y));
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
    });
}

// A scan of a JPEG without stray bytes: where its data starts and ends,
// and its band's first coefficient.
struct ScanAt {
    qsizetype data;
    qsizetype end;
    int firstCoefficient;
};

std::vector<ScanAt> scansOf(const QByteArray& jpeg) {
    std::vector<ScanAt> scans;
    for (qsizetype at = jpeg.indexOf("\xFF\xDA"); at >= 0; at = jpeg.indexOf("\xFF\xDA", at + 2)) {
        const qsizetype data = at + 2 + (qsizetype(uchar(jpeg[at + 2])) << 8 | uchar(jpeg[at + 3]));
        qsizetype end = data;
        // Data ends at the first marker other than a restart marker.
        while (end + 1 < jpeg.size() &&
               !(uchar(jpeg[end]) == 0xFF && jpeg[end + 1] != 0 && (uchar(jpeg[end + 1]) & 0xF8) != 0xD0))
            ++end;
        scans.push_back({data, end, uchar(jpeg[data - 3])});
    }
    return scans;
}

// The bytes with a temporary marker after the image start. The decoder
// passes over it; the read that leaves out the AC scans' data takes only
// plainly laid out files, so these bytes are read with all their data,
// the reference for the quicker read.
QByteArray readWithAllData(const QByteArray& jpeg) { return jpeg.left(2) + QByteArray("\xFF\x01", 2) + jpeg.mid(2); }

bool qtReadsWhole(const QByteArray& jpeg) {
    QBuffer buffer;
    buffer.setData(jpeg);
    return !QImageReader(&buffer, "jpeg").read().isNull();
}

// A grey progressive JPEG, 256 blocks wide, whose DC scan adds the largest
// difference to each block: a DC value past 65537 blocks overflows, which
// the decoder refuses. An AC scan of one end-of-band a block follows.
QByteArray growingDcJpeg(int blockRows) {
    using namespace testing_support;
    const qsizetype blocks = qsizetype{256} * blockRows;
    const QByteArray oneCode = QByteArray(1, '\x01') + QByteArray(15, '\0');
    return costlyJpegHead(0xC2, 2048, 8 * blockRows, 1) +
           // DC table 0 again, its one code now a difference of 15 bits.
           costlyJpegSegment(0xC4, QByteArray(1, '\x00') + oneCode + '\x0F') + costlyJpegScanHeader(1, 0, 0, 0) +
           // Code 0, then fifteen ones: + 32767 (0xFF takes a stuffed zero).
           QByteArray("\x7F\xFF\x00", 3).repeated(blocks) + costlyJpegScanHeader(1, 1, 63, 0) +
           QByteArray((blocks + 7) / 8, '\0') + QByteArray("\xFF\xD9", 2);
}

TEST(CompanyLogoStreamReadsTest, AProgressiveJpegReadsAndRefusesAsWithAllItsScansData) {
    // At an eighth of the size the reads leave the AC scans' data out
    // where the file allows it; what they accept, refuse and show must not
    // change, and must be what Qt's whole read accepts.
    const QByteArray photo = noisyProgressivePhoto(160, 120);
    const std::vector<ScanAt> scans = scansOf(photo);
    ASSERT_EQ(scans.size(), 10u);
    const ScanAt dc = scans.front();
    const ScanAt lowLuma = scans[1];
    const ScanAt lastAc = scans.back();
    ASSERT_EQ(dc.firstCoefficient, 0);
    ASSERT_GT(lowLuma.firstCoefficient, 0);
    ASSERT_GT(lastAc.firstCoefficient, 0);
    const auto withoutDataFrom = [&](qsizetype from, qsizetype to) { return photo.left(from) + photo.mid(to); };
    const auto withBytes = [&](qsizetype at, QByteArrayView bytes) {
        QByteArray changed = photo;
        changed.replace(at, bytes.size(), bytes.toByteArray());
        return changed;
    };
    const QByteArray restarts = progressiveWithRestarts(160, 120, 2);
    const std::vector<ScanAt> restartScans = scansOf(restarts);
    ASSERT_GT(restartScans.size(), 2u);
    // A restart marker of an AC scan given the number of the one after it.
    const QByteArray restartRenumbered = [&] {
        QByteArray changed = restarts;
        const qsizetype marker = changed.indexOf("\xFF\xD0", restartScans[1].data);
        EXPECT_LT(marker, restartScans[1].end);
        changed[marker + 1] = '\xD1';
        return changed;
    }();

    struct Case {
        const char* name;
        QByteArray bytes;
        bool read;
    };
    const std::vector<Case> cases{
        {"as written", photo, true},
        {"bytes after its end", photo + "trailing", true},
        {"with restart markers", restarts, true},
        {"a restart marker of an AC scan out of turn", restartRenumbered, true},
        // Data missing or damaged is passed over with a warning.
        {"the DC scan's data cut to half", withoutDataFrom((dc.data + dc.end) / 2, dc.end), true},
        {"an AC scan's data cut to half", withoutDataFrom((lowLuma.data + lowLuma.end) / 2, lowLuma.end), true},
        {"an AC scan without data", withoutDataFrom(lowLuma.data, lowLuma.end), true},
        {"an AC scan's data damaged", withBytes(lowLuma.data + 10, QByteArray(40, '\x5A')), true},
        {"cut inside an AC scan", photo.left((lastAc.data + lastAc.end) / 2), true},
        // Later scans that the decoder refuses after reading the first ones.
        {"the last AC scan of an impossible band", withBytes(lastAc.data - 2, "\x50"), false},
        {"the last AC scan naming no Huffman table", withBytes(lastAc.data - 4, "\x03"), false},
        {"an AC scan's data holding an unknown marker", withBytes(lowLuma.data + 10, "\xFF\x4F"), false},
        {"a DC value overflowing", growingDcJpeg(257), false},
        {"a DC value just short of overflowing", growingDcJpeg(255), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jpegLogoDecodes(c.bytes), c.read);
        EXPECT_EQ(qtReadsWhole(c.bytes), c.read);
        EXPECT_EQ(jpegLogoDecodes(readWithAllData(c.bytes)), c.read);
    }
}

TEST(CompanyLogoStreamReadsTest, ADamagedProgressiveJpegReadsAndRefusesAsWithAllItsScansData) {
    // Bytes changed anywhere, to anything, to a marker's first byte or to
    // a stuffed zero, and files cut anywhere: the read that leaves the AC
    // scans' data out accepts and refuses what the read of all the data
    // does.
    const QByteArray photo = noisyProgressivePhoto(96, 64);
    const QByteArray restarts = progressiveWithRestarts(96, 64, 1);
    const QByteArray grey = noisyProgressivePhoto(96, 64, true);
    std::uint32_t random = 2024;
    const auto next = [&] {
        random = random * 1664525u + 1013904223u;
        return random >> 8;
    };
    int refused = 0;
    int tried = 0;
    for (const QByteArray& original : {photo, restarts, grey}) {
        for (int i = 0; i < 200; ++i) {
            QByteArray bytes = original;
            const qsizetype at = 2 + qsizetype(next() % std::uint32_t(bytes.size() - 2));
            switch (next() % 4) {
            case 0: bytes[at] = char(next()); break;
            case 1: bytes[at] = '\xFF'; break;
            case 2: bytes[at] = '\0'; break;
            default: bytes.truncate(at); break;
            }
            SCOPED_TRACE(testing::Message() << "change " << i << " at " << at);
            const bool read = jpegLogoDecodes(bytes);
            ASSERT_EQ(read, jpegLogoDecodes(readWithAllData(bytes)));
            refused += read ? 0 : 1;
            ++tried;
        }
    }
    // Both outcomes are met often.
    EXPECT_GT(refused, tried / 10);
    EXPECT_LT(refused, tried * 9 / 10);
}

#ifdef Q_OS_LINUX
// The process's mapped memory in kilobytes.
qint64 mappedKilobytes() { return testing_support::statusKilobytes("VmSize:"); }

TEST(CompanyLogoStreamReadsTest, AProgressiveJpegRefusedAfterItsCoefficientsWereTakenLeavesNoMemoryBehind) {
    // Every coefficient is kept (here 12 MB or more), then the last scan's band is
    // impossible: the decoder gives up after the memory was taken.
    QByteArray damaged = progressivePhoto(2048, 2048);
    const qsizetype lastScan = damaged.lastIndexOf("\xFF\xDA");
    ASSERT_GT(lastScan, 0);
    damaged[lastScan + 4 + 1 + 2 * int(uchar(damaged[lastScan + 4]))] = '\x50';
    ASSERT_FALSE(jpegLogoDecodes(damaged));
    const qint64 before = mappedKilobytes();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(jpegLogoDecodes(damaged));
    EXPECT_LT(mappedKilobytes() - before, 16 * 1024);
}

TEST(CompanyLogoStreamReadsTest, CoefficientsWhosePagesThreadsFaultInAreReadOrRefusedAndLeaveNothingBehind) {
    // 24 MB of coefficients: enough for threads to fault their pages in
    // while the decoder writes them. Read through, or refused once its
    // last scan is reached, the reader leaves neither memory nor threads.
    const QByteArray read = testing_support::costlyJpeg(0xC2, 4000, 3000, 1, 2);
    QByteArray refused = read;
    const qsizetype lastScan = refused.lastIndexOf("\xFF\xDA");
    ASSERT_GT(lastScan, 0);
    refused[lastScan + 4 + 1 + 2] = '\x50';  // its first band: impossible
    EXPECT_TRUE(jpegLogoDecodes(read));
    EXPECT_FALSE(jpegLogoDecodes(refused));
    // Memory in use, not address space: the threads' stacks and the
    // allocator's arenas reserve address space of their own, as any thread
    // does, and the system keeps them for the next threads.
    const qint64 before = testing_support::statusKilobytes("RssAnon:");
    ASSERT_GT(before, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(jpegLogoDecodes(read));
        EXPECT_FALSE(jpegLogoDecodes(refused));
    }
    EXPECT_LT(testing_support::statusKilobytes("RssAnon:") - before, 16 * 1024);
}
#endif

}  // namespace
}  // namespace veltrion
