/*
 * Builds small PNG and JPEG byte streams by hand and checks what the logo reader makes of them:
 * the format, the dimensions, and the figures that tell how much work a decoder would have. The
 * helpers at the top assemble headers and segments, which the tests join, cut short or damage.
 * Tables of named cases then compare dimensions, scan counts and sample counts, and many streams
 * are also read at every shorter length. The last tests match an asset's bytes with the metadata
 * stored for the logo.
 */
#include "project_io/company_logo_checks.h"

#include "project_io/v1/document_settings_v1.h"
#include "project_io/project_file_error_matchers.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <initializer_list>

namespace veltrion {
namespace {

using testing_support::raisesProjectFileError;

// Takes ints so that values above 127, such as 0xFF, can be listed without a cast; each one
// becomes a single byte.
QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int value : values) bytes.append(static_cast<char>(value));
    return bytes;
}

void appendBigEndian32(QByteArray& bytes, std::uint32_t value) {
    // The highest byte goes first: 200 becomes 0, 0, 0, 200.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

const QByteArray pngSignature = bytesOf({137, 80, 78, 71, 13, 10, 26, 10});

// Signature, IHDR chunk of 13 bytes (only width and height matter), CRC.
QByteArray pngHeader(std::uint32_t width, std::uint32_t height) {
    // The offsets matter to the tests that patch or cut the result: chunk length at 8, "IHDR" at
    // 12, width at 16, height at 20, bit depth at 24 and interlacing at 28. The four CRC bytes
    // from 29 on are not computed from the data, so these tests rely on the reader not checking
    // them.
    QByteArray bytes = pngSignature;
    appendBigEndian32(bytes, 13);
    bytes.append("IHDR");
    appendBigEndian32(bytes, width);
    appendBigEndian32(bytes, height);
    bytes.append(bytesOf({8, 6, 0, 0, 0, 0x12, 0x34, 0x56, 0x78}));
    return bytes;
}

// A segment: marker, big-endian length (itself included), payload.
QByteArray jpegSegment(int code, const QByteArray& payload) {
    // The length field counts its own two bytes but not the marker: a payload of 9 bytes is
    // written with length 11 and takes 13 bytes in all.
    const int length = static_cast<int>(payload.size()) + 2;
    return bytesOf({0xFF, code, (length >> 8) & 0xFF, length & 0xFF}) + payload;
}

QByteArray frameSegment(int code, int width, int height) {
    // JPEG stores the height before the width, so 640 × 480 is written as 1, 224, 2, 128. The
    // payload announces three components but carries the three bytes of one only, which matters
    // where samples are counted.
    return jpegSegment(code, bytesOf({8, (height >> 8) & 0xFF, height & 0xFF, (width >> 8) & 0xFF,
                                      width & 0xFF, 3, 1, 0x22, 0}));
}

const QByteArray jpegStart = bytesOf({0xFF, 0xD8});
// The size is given because the data contains zero bytes, at which a plain C string would end.
const QByteArray app0 = jpegSegment(0xE0, QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
const QByteArray quantisationTable = jpegSegment(0xDB, QByteArray(65, '\x01'));
// A scan header for one component, with id 1. No image data follows it here; tests that need some
// append it.
const QByteArray startOfScan = jpegSegment(0xDA, bytesOf({1, 1, 0, 0, 0x3F, 0}));

TEST(CompanyLogoChecksTest, signaturesNeedTheirFullPrefix) {
    EXPECT_TRUE(matchesLogoFormat(pngSignature, CompanyLogoFormat::png));
    EXPECT_FALSE(matchesLogoFormat(pngSignature.left(7), CompanyLogoFormat::png));
    EXPECT_FALSE(matchesLogoFormat(pngSignature, CompanyLogoFormat::jpeg));
    // The JPEG signature is three bytes long, while `jpegStart` has only two. The 0xFF of the next
    // marker completes it in the streams below.
    EXPECT_TRUE(matchesLogoFormat(bytesOf({0xFF, 0xD8, 0xFF}), CompanyLogoFormat::jpeg));
    EXPECT_FALSE(matchesLogoFormat(bytesOf({0xFF, 0xD8}), CompanyLogoFormat::jpeg));
    EXPECT_FALSE(matchesLogoFormat(bytesOf({0xFF, 0xD8, 0xFF}), CompanyLogoFormat::png));
    EXPECT_FALSE(matchesLogoFormat(QByteArray(), CompanyLogoFormat::png));
    EXPECT_FALSE(matchesLogoFormat(QByteArray(), CompanyLogoFormat::jpeg));
}

TEST(CompanyLogoChecksTest, readsThePngImageHeader) {
    EXPECT_EQ(logoDimensions(pngHeader(200, 100), CompanyLogoFormat::png), (LogoDimensions{200, 100}));
    // The largest 32-bit sizes are read unsigned.
    EXPECT_EQ(logoDimensions(pngHeader(0xFFFFFFFFu, 1), CompanyLogoFormat::png),
              (LogoDimensions{0xFFFFFFFFu, 1}));
    // 24 bytes are enough: the header fields end there.
    EXPECT_EQ(logoDimensions(pngHeader(3, 4).left(24), CompanyLogoFormat::png), (LogoDimensions{3, 4}));
}

TEST(CompanyLogoChecksTest, unreadablePngHeadersGiveNoDimensions) {
    QByteArray wrongLength = pngHeader(200, 100);
    // Byte 11 is the lowest byte of the chunk length, so the header now claims 12 bytes and not
    // 13. Byte 15, changed below, is the last letter of "IHDR".
    wrongLength[11] = 12;
    QByteArray otherChunk = pngHeader(200, 100);
    otherChunk[15] = 'X';
    // 23 bytes lack only the last byte of the height. A width or height of zero counts as
    // unreadable too.
    for (const QByteArray& bytes : {pngHeader(200, 100).left(23), wrongLength, otherChunk, pngHeader(0, 100),
                                    pngHeader(200, 0), pngSignature, QByteArray()})
        EXPECT_EQ(logoDimensions(bytes, CompanyLogoFormat::png), std::nullopt) << bytes.toHex().toStdString();
}

TEST(CompanyLogoChecksTest, jpegIsMeasuredFromItsFirstFrameSegment) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<LogoDimensions> expected;
    };
    // Codes from 0xC0 to 0xCF are not all frames: 0xC4 holds Huffman tables and is skipped by its
    // length. A restart marker such as 0xD0 has no length field, so reading one would lose the
    // next segment. A length below two cannot even cover itself. In the case of a frame length
    // beyond the end, the sizes 9 × 9 are present, but the segment claims 17 bytes where 7 remain,
    // so it gives nothing.
    const Case cases[] = {
        {"frame right after the start", jpegStart + frameSegment(0xC0, 640, 480), LogoDimensions{640, 480}},
        {"after APP0 and a quantisation table",
         jpegStart + app0 + quantisationTable + frameSegment(0xC0, 320, 200) + startOfScan,
         LogoDimensions{320, 200}},
        {"progressive frame", jpegStart + app0 + frameSegment(0xC2, 17, 9), LogoDimensions{17, 9}},
        {"Huffman table segment is skipped",
         jpegStart + jpegSegment(0xC4, QByteArray(20, '\0')) + frameSegment(0xC1, 5, 6), LogoDimensions{5, 6}},
        {"fill bytes before the marker code",
         jpegStart + bytesOf({0xFF, 0xFF, 0xFF}) + frameSegment(0xC0, 64, 32), LogoDimensions{64, 32}},
        {"stand-alone restart marker", jpegStart + bytesOf({0xFF, 0xD0}) + frameSegment(0xC0, 8, 8),
         LogoDimensions{8, 8}},
        {"largest 16-bit sizes", jpegStart + frameSegment(0xCF, 65535, 65535), LogoDimensions{65535, 65535}},
        {"scan before any frame", jpegStart + app0 + startOfScan + frameSegment(0xC0, 640, 480), std::nullopt},
        {"end of image before any frame", jpegStart + bytesOf({0xFF, 0xD9}) + frameSegment(0xC0, 1, 1),
         std::nullopt},
        {"zero width", jpegStart + frameSegment(0xC0, 0, 480), std::nullopt},
        {"zero height", jpegStart + frameSegment(0xC0, 640, 0), std::nullopt},
        {"frame segment too short for its sizes", jpegStart + jpegSegment(0xC0, bytesOf({8, 1, 0, 1})),
         std::nullopt},
        {"segment length below two", jpegStart + bytesOf({0xFF, 0xE0, 0, 1, 0, 0, 0, 0}), std::nullopt},
        {"segment length beyond the end",
         jpegStart + bytesOf({0xFF, 0xE0, 0xFF, 0xFF, 0, 0, 0}) + frameSegment(0xC0, 9, 9), std::nullopt},
        {"frame length beyond the end", jpegStart + bytesOf({0xFF, 0xC0, 0, 17, 8, 0, 9, 0, 9}), std::nullopt},
        {"only fill bytes", jpegStart + QByteArray(16, '\xFF'), std::nullopt},
        {"signature only", bytesOf({0xFF, 0xD8, 0xFF}), std::nullopt},
        {"nothing", QByteArray(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(logoDimensions(c.bytes, CompanyLogoFormat::jpeg), c.expected) << c.name;
}

TEST(CompanyLogoChecksTest, everyTruncationOfAValidHeaderGivesNoDimensions) {
    // Each prefix is copied into a buffer of its own size, so that a read
    // past its end would touch memory the buffer does not own.
    const QByteArray jpeg = jpegStart + app0 + quantisationTable + frameSegment(0xC0, 320, 200);
    // The frame segment comes last, so even the prefix of 101 of the 102 bytes fails: it contains
    // both sizes, but the frame's declared length runs past the end.
    for (qsizetype size = 0; size < jpeg.size(); ++size) {
        const QByteArray prefix(jpeg.constData(), size);
        EXPECT_EQ(logoDimensions(prefix, CompanyLogoFormat::jpeg), std::nullopt) << size;
    }
    EXPECT_EQ(logoDimensions(jpeg, CompanyLogoFormat::jpeg), (LogoDimensions{320, 200}));

    const QByteArray png = pngHeader(200, 100);
    // Stops at 24, because from that length on the width and height are complete and the header is
    // readable.
    for (qsizetype size = 0; size < 24; ++size) {
        const QByteArray prefix(png.constData(), size);
        EXPECT_EQ(logoDimensions(prefix, CompanyLogoFormat::png), std::nullopt) << size;
    }
}

TEST(CompanyLogoChecksTest, jpegScansAreCountedTheWayADecoderMeetsThem) {
    // Entropy-coded data with a stuffed zero and a restart marker, which
    // are part of the data, not markers of their own.
    const QByteArray scanData = bytesOf({0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0x78});
    const QByteArray scan = startOfScan + scanData;
    const QByteArray head = jpegStart + app0 + quantisationTable + frameSegment(0xC2, 320, 200);
    const QByteArray end = bytesOf({0xFF, 0xD9});
    const QByteArray huffmanTable = jpegSegment(0xC4, QByteArray(20, '\x01'));
    // Marker-like bytes inside a segment's payload are skipped with it.
    const QByteArray commentWithScans = jpegSegment(0xFE, startOfScan + startOfScan);

    struct Case {
        const char* name;
        QByteArray bytes;
        std::int64_t scans;
    };
    // The ten scans are 1 + 1 + 7 + 1, with tables in between. A scan marker counts even if its
    // header is cut off, but a segment whose length runs beyond the end stops the walk, so the
    // scan after it is not seen. Bytes after the end-of-image marker are not read either.
    const Case cases[] = {
        {"one scan", head + scan + end, 1},
        {"ten progressive scans with tables between them",
         head + scan + scan + huffmanTable + scan.repeated(7) + huffmanTable + scan + end, 10},
        {"scan-like bytes inside a comment", head + commentWithScans + scan + end, 1},
        {"fill bytes before the marker codes", head + bytesOf({0xFF, 0xFF}) + scan + bytesOf({0xFF}) + scan + end, 2},
        {"stray bytes and stuffed zeros between segments",
         head + bytesOf({0x00, 0xFF, 0x00, 0x07}) + scan + bytesOf({0xFF, 0x00}) + scan + end, 2},
        // A decoder skips only the length field of such a segment and
        // reads on, so the scans after it still count.
        {"segment of length zero before the scans", head + bytesOf({0xFF, 0xE1, 0, 0}) + scan.repeated(3) + end, 3},
        {"nothing after the end of the image is read", head + scan + end + scan.repeated(5), 1},
        {"no end of image", head + scan.repeated(4), 4},
        {"scan header cut short", head + scan + bytesOf({0xFF, 0xDA}), 2},
        {"segment length beyond the end", head + scan + bytesOf({0xFF, 0xE1, 0xFF, 0xFF}) + scan, 1},
    };
    for (const Case& c : cases) {
        const LogoHeader header = readLogoHeader(c.bytes, CompanyLogoFormat::jpeg);
        EXPECT_EQ(header.jpegScans, c.scans) << c.name;
        // One component each, of 320 × 200 samples.
        EXPECT_EQ(header.jpegSampleScans, c.scans * 64000) << c.name;
        // The dimensions are those of the check that opening a file applies.
        EXPECT_EQ(header.dimensions, logoDimensions(c.bytes, CompanyLogoFormat::jpeg)) << c.name;
        // Every prefix is walked without reading past its end.
        for (qsizetype size = 0; size < c.bytes.size(); ++size) {
            const QByteArray prefix(c.bytes.constData(), size);
            // A shorter stream may show fewer scans but must not show more than the whole one.
            EXPECT_LE(readLogoHeader(prefix, CompanyLogoFormat::jpeg).jpegScans, c.scans) << c.name << size;
        }
    }
    EXPECT_EQ(readLogoHeader(head + scan + end, CompanyLogoFormat::jpeg).dimensions, (LogoDimensions{320, 200}));
    EXPECT_EQ(readLogoHeader(pngHeader(200, 100), CompanyLogoFormat::png).jpegScans, 0);
    EXPECT_EQ(readLogoHeader(pngHeader(200, 100), CompanyLogoFormat::png).dimensions, (LogoDimensions{200, 100}));
    // Bytes without the JPEG signature are no JPEG to count in.
    EXPECT_EQ(readLogoHeader(pngHeader(200, 100) + scan, CompanyLogoFormat::jpeg).jpegScans, 0);

    // The components of each scan as its header declares them; counts a
    // decoder refuses weigh as the most it accepts, and components the frame
    // does not declare (it declares one whole) as its largest.
    const QByteArray threeComponents = jpegSegment(0xDA, bytesOf({3, 1, 0, 2, 0x11, 3, 0x11, 0, 0, 0}));
    const QByteArray none = jpegSegment(0xDA, bytesOf({0, 0, 0x3F, 0}));
    const QByteArray many = jpegSegment(0xDA, bytesOf({9, 1, 0, 0, 0x3F, 0}));
    const LogoHeader mixed = readLogoHeader(head + threeComponents + scan + none + many + end, CompanyLogoFormat::jpeg);
    EXPECT_EQ(mixed.jpegScans, 4);
    // The terms stand in stream order: three components, then one, then a count of 0 taken as 1
    // and a count of 9 taken as 4. That makes 9 × 64000 = 576000.
    EXPECT_EQ(mixed.jpegSampleScans, (3 + 1 + 1 + 4) * 64000);
}

// A colour frame of components 1 to 3 with the first component's sampling
// factors given and the others 1 × 1.
QByteArray colourFrame(int code, int width, int height, int firstSampling) {
    // A sampling byte holds the horizontal factor in its upper four bits and the vertical one in
    // its lower four: 0x22 is 2 × 2 and 0x21 is 2 × 1. Unlike frameSegment(), this one carries all
    // three components it announces.
    return jpegSegment(code, bytesOf({8, (height >> 8) & 0xFF, height & 0xFF, (width >> 8) & 0xFF, width & 0xFF, 3, 1,
                                      firstSampling, 0, 2, 0x11, 0, 3, 0x11, 0}));
}

// A scan header naming the components given.
QByteArray scanOf(std::initializer_list<int> components) {
    // The payload is the component count, an id and a zero for each component, then three closing
    // bytes. scanOf({1}) therefore gives the same bytes as `startOfScan`.
    QByteArray payload = bytesOf({static_cast<int>(components.size())});
    for (int component : components) payload += bytesOf({component, 0});
    return jpegSegment(0xDA, payload + bytesOf({0, 0x3F, 0}));
}

TEST(CompanyLogoChecksTest, jpegSamplesFollowEachComponentsSamplingFactors) {
    const QByteArray end = bytesOf({0xFF, 0xD9});
    const QByteArray all = scanOf({1, 2, 3});
    struct Case {
        const char* name;
        QByteArray bytes;
        // The samples of all the frame's components, each counted once, however many scans there
        // are.
        std::int64_t samples;
        // The samples of the components a scan names, added up over all scans, so a component sent
        // twice counts twice.
        std::int64_t sampleScans;
        // Whether a decoder has to keep the whole image between scans: expected for progressive
        // frames, even with a single scan, and when a scan names fewer components than the frame
        // has.
        bool buffered;
    };
    // For 320 × 200 with 2 × 2 sampling, the first component has 64000 samples and the other two
    // 160 × 100 = 16000 each, 96000 in all. Halves are rounded up: 321 × 201 gives 161 × 101 for
    // the smaller ones. With 0x05 the factors 0 and 5 become 1 and 4, so the other components keep
    // the full width of 320 but a quarter of the height, 50 rows.
    const Case cases[] = {
        // 4:2:0: each chroma component a quarter of the luma's samples.
        {"baseline 4:2:0, one scan", jpegStart + colourFrame(0xC0, 320, 200, 0x22) + all + end, 96000, 96000, false},
        {"progressive 4:2:0, four scans",
         jpegStart + colourFrame(0xC2, 320, 200, 0x22) + all + scanOf({1}) + scanOf({3}) + scanOf({2}) + end, 96000,
         96000 + 64000 + 16000 + 16000, true},
        {"odd sizes round each component up", jpegStart + colourFrame(0xC0, 321, 201, 0x22) + all + end,
         321 * 201 + 2 * 161 * 101, 321 * 201 + 2 * 161 * 101, false},
        {"4:2:2", jpegStart + colourFrame(0xC0, 320, 200, 0x21) + all + end, 128000, 128000, false},
        {"4:4:4", jpegStart + colourFrame(0xC0, 320, 200, 0x11) + all + end, 192000, 192000, false},
        // Factors a decoder refuses weigh as the nearest it accepts: 1 × 4.
        {"sampling factors out of range", jpegStart + colourFrame(0xC0, 320, 200, 0x05) + all + end,
         64000 + 2 * 320 * 50, 64000 + 2 * 320 * 50, false},
        {"a single arithmetic progressive scan keeps the image",
         jpegStart + colourFrame(0xCA, 320, 200, 0x22) + all + end, 96000, 96000, true},
        {"a sequential scan over fewer components keeps the image",
         jpegStart + colourFrame(0xC0, 320, 200, 0x22) + scanOf({1}) + scanOf({2, 3}) + end, 96000, 96000, true},
        // A scan before the frame, or one naming a component the frame
        // lacks, weighs as the largest component.
        {"scan before the frame", jpegStart + scanOf({2}) + colourFrame(0xC0, 320, 200, 0x22) + all + end, 96000,
         64000 + 96000, true},
        {"unknown component", jpegStart + colourFrame(0xC2, 320, 200, 0x22) + scanOf({1, 7}) + end, 96000,
         2 * 64000, true},
        // Only the first frame counts, as for a decoder.
        {"second frame", jpegStart + colourFrame(0xC0, 320, 200, 0x22) + colourFrame(0xC2, 640, 400, 0x11) + all + end,
         96000, 96000, false},
    };
    for (const Case& c : cases) {
        const LogoHeader header = readLogoHeader(c.bytes, CompanyLogoFormat::jpeg);
        EXPECT_EQ(header.jpegSamples, c.samples) << c.name;
        EXPECT_EQ(header.jpegSampleScans, c.sampleScans) << c.name;
        EXPECT_EQ(header.jpegBuffered, c.buffered) << c.name;
        for (qsizetype size = 0; size < c.bytes.size(); ++size) {
            const QByteArray prefix(c.bytes.constData(), size);
            const LogoHeader cut = readLogoHeader(prefix, CompanyLogoFormat::jpeg);
            // A cut stream may lack its frame and give fewer samples, but not more than the whole
            // one. Sample scans and buffering are not compared for prefixes.
            EXPECT_LE(cut.jpegSamples, c.samples) << c.name << size;
        }
    }
}

TEST(CompanyLogoChecksTest, pngBitDepthAndInterlacingComeFromTheImageHeader) {
    QByteArray png = pngHeader(200, 100);
    // Bytes 24 and 28 are written by index below, so the test must stop if the header is too short
    // to have them.
    ASSERT_GE(png.size(), 29);
    png[24] = 16;
    png[28] = 1;
    const LogoHeader header = readLogoHeader(png, CompanyLogoFormat::png);
    EXPECT_EQ(header.pngBitDepth, 16);
    EXPECT_TRUE(header.pngInterlaced);
    EXPECT_EQ(header.jpegSampleScans, 0);
    EXPECT_EQ(header.jpegSamples, 0);
    EXPECT_FALSE(header.jpegBuffered);
    // A header cut short answers neither.
    const LogoHeader cut = readLogoHeader(png.left(28), CompanyLogoFormat::png);
    EXPECT_EQ(cut.dimensions, (LogoDimensions{200, 100}));
    EXPECT_EQ(cut.pngBitDepth, 0);
    EXPECT_FALSE(cut.pngInterlaced);
    EXPECT_EQ(readLogoHeader(png, CompanyLogoFormat::jpeg).pngBitDepth, 0);
}

// Metadata with a fixed asset path, equal to `pngPath` in the test below, so a case can vary the
// sizes alone.
CompanyLogoMetadataV1 pngLogo(std::int64_t width, std::int64_t height) {
    return CompanyLogoMetadataV1(CompanyLogoFormat::png, QStringLiteral("assets/company-logo.png"), width,
                                 height);
}

// The exact texts expected from validateLogo(): the first for an asset that is absent or fails its
// signature, the second for one whose signature passes but whose sizes differ or cannot be read.
const QString missingOrInvalid = QStringLiteral("Company logo asset is missing or has an invalid signature.");
const QString dimensionsMismatch = QStringLiteral("Company logo dimensions do not match its metadata.");

TEST(CompanyLogoChecksTest, logoWithoutMetadataNeedsNoAsset) {
    // With no logo in the settings, an empty asset map is not an error.
    EXPECT_NO_THROW(validateLogo(std::nullopt, ProjectAssetMap{}));
}

TEST(CompanyLogoChecksTest, logoAssetMustMatchItsMetadata) {
    const QString pngPath = QStringLiteral("assets/company-logo.png");
    const QString jpegPath = QStringLiteral("assets/company-logo.jpg");
    EXPECT_NO_THROW(validateLogo(pngLogo(200, 100), ProjectAssetMap{{pngPath, pngHeader(200, 100)}}));
    // The JPEG is measured as 64 × 32 from its frame segment, and the scan header after it does
    // not disturb the result.
    EXPECT_NO_THROW(validateLogo(
        CompanyLogoMetadataV1(CompanyLogoFormat::jpeg, jpegPath, 64, 32),
        ProjectAssetMap{{jpegPath, jpegStart + app0 + frameSegment(0xC0, 64, 32) + startOfScan}}));

    struct Case {
        const char* name;
        CompanyLogoMetadataV1 logo;
        ProjectAssetMap assets;
        QString message;
    };
    // The signature is checked before the sizes, which decides the message. PNG bytes under JPEG
    // metadata fail at the signature although the sizes would agree. A bare PNG signature passes
    // that step and then fails as a mismatch, because no dimensions can be read from it; the JPEG
    // with its scan before the frame ends the same way.
    const Case cases[] = {
        {"no asset", pngLogo(200, 100), ProjectAssetMap{}, missingOrInvalid},
        {"asset under another path", pngLogo(200, 100), ProjectAssetMap{{jpegPath, pngHeader(200, 100)}},
         missingOrInvalid},
        {"empty asset", pngLogo(200, 100), ProjectAssetMap{{pngPath, QByteArray()}}, missingOrInvalid},
        {"jpeg metadata on PNG bytes",
         CompanyLogoMetadataV1(CompanyLogoFormat::jpeg, pngPath, 200, 100),
         ProjectAssetMap{{pngPath, pngHeader(200, 100)}}, missingOrInvalid},
        {"sizes swapped", pngLogo(100, 200), ProjectAssetMap{{pngPath, pngHeader(200, 100)}}, dimensionsMismatch},
        {"header unreadable", pngLogo(200, 100), ProjectAssetMap{{pngPath, pngSignature}}, dimensionsMismatch},
        {"scan before frame", CompanyLogoMetadataV1(CompanyLogoFormat::jpeg, pngPath, 64, 32),
         ProjectAssetMap{{pngPath, jpegStart + startOfScan + frameSegment(0xC0, 64, 32)}}, dimensionsMismatch},
    };
    // The error has to name the path from the metadata, even when the map holds the bytes under
    // another path.
    for (const Case& c : cases)
        EXPECT_TRUE(raisesProjectFileError([&] { validateLogo(c.logo, c.assets); },
                                           ProjectFileErrorKind::invalidAsset, c.logo.assetPath(), c.message,
                                           nlohmann::ordered_json()))
            << c.name;
}

}  // namespace
}  // namespace veltrion
