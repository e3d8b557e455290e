#include "import/company_logo_importer.h"

#include "import/company_logo_image_decoder.h"
#include "support/costly_logo_files.h"
#include "support/libjpeg_encoding.h"
#include "models/cable_project.h"
#include "models/project_fixtures.h"
#include "project_io/company_logo_checks.h"
#include "project_io/project_file_storage.h"
#include "project_io/safe_project_file_writer.h"
#include "project_io/velt_project_file_format.h"
#include "utils/pool_hand_over.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

extern "C" {
#include <jpeglib.h>
#include <png.h>
}

#include <cstdio>  // before jpeglib.h, which uses FILE
#include <cstdlib>
#include <set>
#include <tuple>

namespace veltrion {
namespace {

using testing_support::costlyJpeg;
using testing_support::costlyPng;
using testing_support::costlyRefiningJpeg;

QByteArray encodedImage(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

std::uint32_t crc32(QByteArrayView data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A real PNG whose header is rewritten to declare another size: the image
// data no longer matches, so decoding it would fail.
QByteArray pngDeclaring(std::uint32_t width, std::uint32_t height) {
    QByteArray bytes = encodedImage(4, 4, "PNG");
    // Signature (8), length (4), "IHDR" (4), then width and height.
    qToBigEndian(width, bytes.data() + 16);
    qToBigEndian(height, bytes.data() + 20);
    qToBigEndian(crc32(QByteArrayView(bytes).sliced(12, 17)), bytes.data() + 29);
    return bytes;
}

class FakePicker final : public CompanyLogoPicker {
public:
    explicit FakePicker(std::optional<PickedCompanyLogoFile> file) : file_(std::move(file)) {}
    std::optional<PickedCompanyLogoFile> pickLogo() const override { return file_; }

private:
    std::optional<PickedCompanyLogoFile> file_;
};

class FakeDecoder final : public CompanyLogoDecoder {
public:
    explicit FakeDecoder(CompanyLogoDimensions size) : size_(size) {}
    CompanyLogoDimensions decode(const QByteArray&) const override {
        ++calls;
        if (size_.width == -1) throw std::runtime_error("codec failure");
        return size_;
    }
    mutable int calls = 0;

private:
    CompanyLogoDimensions size_;
};

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

std::optional<CompanyLogoImportError> importError(const QByteArray& bytes,
                                                  const CompanyLogoDecoder& decoder) {
    CompanyLogoImporter importer(std::make_shared<FakePicker>(PickedCompanyLogoFile{"logo.png", bytes}),
                                 std::shared_ptr<const CompanyLogoDecoder>(&decoder, [](auto*) {}));
    try {
        importer.import();
    } catch (const CompanyLogoImportException& e) {
        return e.error();
    }
    return std::nullopt;
}

TEST(CompanyLogoImporterTest, ChecksInOrderWithFakes) {
    struct Case {
        const char* name;
        QByteArray bytes;
        CompanyLogoDimensions decoded;
        std::optional<CompanyLogoImportError> expected;
        bool decodes;
    };
    const QByteArray png = pngSignature + QByteArray(8, 'x');
    const std::vector<Case> cases{
        {"empty", {}, {1, 1}, CompanyLogoImportError::unreadable, false},
        {"over the file limit", png + QByteArray(maxCompanyLogoFileBytes, 0), {1, 1},
         CompanyLogoImportError::tooLarge, false},
        {"gif", QByteArray("GIF89a.."), {1, 1}, CompanyLogoImportError::unsupportedFormat, false},
        {"zero width", png, {0, 10}, CompanyLogoImportError::unreadable, true},
        {"exactly the pixel limit", pngDeclaring(8000, 5000), {8000, 5000}, std::nullopt, true},
        // Opening the saved project would measure the header: it must agree.
        {"header without a size", png, {3, 2}, CompanyLogoImportError::unreadable, true},
        {"header of another size", pngDeclaring(4, 4), {3, 2}, CompanyLogoImportError::unreadable, true},
        {"over the pixel limit", png, {8001, 5000}, CompanyLogoImportError::tooLarge, true},
        {"huge sizes", png, {std::int64_t(1) << 40, std::int64_t(1) << 40},
         CompanyLogoImportError::tooLarge, true},
        {"too wide for a logo", png, {std::int64_t(1) << 33, 1}, CompanyLogoImportError::tooLarge, true},
        {"codec failure", QByteArray("\xFF\xD8\xFF\x00\x00\x00\x00", 7), {-1, -1},
         CompanyLogoImportError::unreadable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDecoder decoder(c.decoded);
        EXPECT_EQ(importError(c.bytes, decoder), c.expected);
        EXPECT_EQ(decoder.calls, c.decodes ? 1 : 0);
    }
}

TEST(CompanyLogoImporterTest, AHeaderOfAnySizeIsJudgedByTheSizeItDeclares) {
    // Header-only PNGs of a few dozen bytes through the whole import: sizes
    // whose product leaves 32 bits, 63 bits or 64 bits signed are too large,
    // never unreadable; no size or the largest accepted is unreadable only
    // because no image data follows.
    constexpr std::uint32_t most = 0xFFFFFFFFu;
    constexpr std::uint32_t half = 0x80000000u;
    const QString tooLarge = QStringLiteral("The selected image is too large.");
    const QString unreadable = QStringLiteral("The selected image could not be read.");
    const struct {
        std::uint32_t width;
        std::uint32_t height;
        const QString& message;       // 8 bits a sample
        const QString& deepMessage;   // 16 bits: half the pixels allowed
    } cases[] = {
        {0, 0, unreadable, unreadable},
        {0, most, unreadable, unreadable},
        {most, 0, unreadable, unreadable},
        {5000, 4000, unreadable, unreadable},
        {8000, 5000, unreadable, tooLarge},
        {8001, 5000, tooLarge, tooLarge},
        {half - 1, 1, tooLarge, tooLarge},
        {half, 1, tooLarge, tooLarge},
        {1, half + 1, tooLarge, tooLarge},
        {most, 1, tooLarge, tooLarge},
        {65536, 65536, tooLarge, tooLarge},
        {half, half, tooLarge, tooLarge},
        {most, half, tooLarge, tooLarge},
        {half + 1, most, tooLarge, tooLarge},
        {most - 1, most, tooLarge, tooLarge},
        {most, most, tooLarge, tooLarge},
    };
    const auto decoder = std::make_shared<EngineCompanyLogoDecoder>();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        for (const bool deep : {false, true}) {
            const QByteArray bytes = costlyPng(c.width, c.height, deep ? 16 : 8, 6, false, false);
            ASSERT_LT(bytes.size(), 100);
            const CompanyLogoImporter importer(
                std::make_shared<FakePicker>(PickedCompanyLogoFile{QStringLiteral("logo.png"), bytes}), decoder);
            try {
                importer.import();
                ADD_FAILURE() << "accepted";
            } catch (const CompanyLogoImportException& e) {
                EXPECT_EQ(companyLogoImportMessage(e.error()).toStdString(),
                          (deep ? c.deepMessage : c.message).toStdString())
                    << (deep ? "16-bit" : "8-bit");
            }
        }
    }
}

TEST(CompanyLogoImporterTest, CancelledAndImportedLogos) {
    FakeDecoder decoder({3, 2});
    const auto shared = std::shared_ptr<const CompanyLogoDecoder>(&decoder, [](auto*) {});
    EXPECT_EQ(CompanyLogoImporter(std::make_shared<FakePicker>(std::nullopt), shared).import(), std::nullopt);

    const QByteArray jpeg = encodedImage(3, 2, "JPEG");
    const auto logo =
        CompanyLogoImporter(std::make_shared<FakePicker>(PickedCompanyLogoFile{"logo.png", jpeg}), shared)
            .import();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->format(), CompanyLogoFormat::jpeg);
    EXPECT_EQ(logo->bytes(), jpeg);
    EXPECT_EQ(logo->pixelWidth(), 3);
    EXPECT_EQ(logo->pixelHeight(), 2);
    EXPECT_EQ(logo->originalFileName(), QString("logo.png"));
}

TEST(CompanyLogoImporterTest, MessagesAndTextForm) {
    EXPECT_EQ(companyLogoImportMessage(CompanyLogoImportError::tooLarge), "The selected image is too large.");
    EXPECT_EQ(companyLogoImportMessage(CompanyLogoImportError::unreadable),
              "The selected image could not be read.");
    EXPECT_EQ(companyLogoImportMessage(CompanyLogoImportError::unsupportedFormat),
              "Unsupported image format. Choose a PNG or JPEG image.");
    EXPECT_EQ(CompanyLogoImportException(CompanyLogoImportError::tooLarge).toString(),
              "CompanyLogoImportError.tooLarge");
}

TEST(EngineCompanyLogoDecoderTest, RealImages) {
    const EngineCompanyLogoDecoder decoder;
    EXPECT_EQ(decoder.decode(encodedImage(30, 20, "PNG")), (CompanyLogoDimensions{30, 20}));
    EXPECT_EQ(decoder.decode(encodedImage(17, 9, "JPEG")), (CompanyLogoDimensions{17, 9}));

    auto errorOf = [&](const QByteArray& bytes) -> std::optional<CompanyLogoImportError> {
        try {
            decoder.decode(bytes);
        } catch (const CompanyLogoImportException& e) {
            return e.error();
        }
        return std::nullopt;
    };
    EXPECT_EQ(errorOf(QByteArray("\xFF\xD8\xFF\x00\x00\x00\x00", 7)), CompanyLogoImportError::unreadable);
    QByteArray damaged = encodedImage(30, 20, "PNG");
    damaged.truncate(damaged.size() / 2 + 20);
    EXPECT_EQ(errorOf(damaged), CompanyLogoImportError::unreadable);
    // The header agrees with the data only for the real size.
    EXPECT_EQ(errorOf(pngDeclaring(4, 4)), std::nullopt);
    EXPECT_EQ(errorOf(pngDeclaring(5, 4)), CompanyLogoImportError::unreadable);
}

TEST(EngineCompanyLogoDecoderTest, OversizedHeaderIsRefusedWithoutDecoding) {
    // A few hundred bytes declaring 50000 × 50000 pixels: decoding would
    // need ten gigabytes, or fail on the data and call it unreadable.
    const QByteArray bytes = pngDeclaring(50000, 50000);
    ASSERT_LT(bytes.size(), 1000);
    try {
        EngineCompanyLogoDecoder().decode(bytes);
        FAIL() << "accepted";
    } catch (const CompanyLogoImportException& e) {
        EXPECT_EQ(e.error(), CompanyLogoImportError::tooLarge);
    }
    // Just over the limit is refused the same way, without decoding either.
    try {
        EngineCompanyLogoDecoder().decode(pngDeclaring(8001, 5000));
        FAIL() << "accepted";
    } catch (const CompanyLogoImportException& e) {
        EXPECT_EQ(e.error(), CompanyLogoImportError::tooLarge);
    }
}

// A photo-like image, so that every scan of a progressive file has data.
QImage gradientImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * y) % 256));
    return image;
}

QByteArray progressiveJpeg(int width, int height) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(gradientImage(width, height)));
    return bytes;
}

// The JPEG with its last scan (from its start-of-scan marker up to the end
// of image) repeated: a decoder still accepts it and makes one more pass
// over the image per copy.
QByteArray withLastScanRepeated(const QByteArray& jpeg, qsizetype copies) {
    EXPECT_TRUE(jpeg.endsWith("\xFF\xD9"));
    const qsizetype end = jpeg.size() - 2;
    const qsizetype lastScan = jpeg.lastIndexOf("\xFF\xDA");
    return jpeg.left(end) + jpeg.mid(lastScan, end - lastScan).repeated(copies) + jpeg.right(2);
}

std::optional<CompanyLogoImportError> engineDecodeError(const QByteArray& bytes) {
    try {
        EngineCompanyLogoDecoder().decode(bytes);
    } catch (const CompanyLogoImportException& e) {
        return e.error();
    }
    return std::nullopt;
}

TEST(EngineCompanyLogoDecoderTest, AJpegWithMoreScansThanEncodersWriteIsRefusedBeforeDecoding) {
    const QByteArray jpeg = progressiveJpeg(24, 16);
    const std::int64_t scans = readLogoHeader(jpeg, CompanyLogoFormat::jpeg).jpegScans;
    ASSERT_GT(scans, 1);
    ASSERT_LT(scans, maxCompanyLogoJpegScans);

    const QByteArray atLimit = withLastScanRepeated(jpeg, maxCompanyLogoJpegScans - scans);
    ASSERT_EQ(readLogoHeader(atLimit, CompanyLogoFormat::jpeg).jpegScans, maxCompanyLogoJpegScans);
    EXPECT_EQ(EngineCompanyLogoDecoder().decode(atLimit), (CompanyLogoDimensions{24, 16}));

    for (const qsizetype copies : {qsizetype(maxCompanyLogoJpegScans - scans + 1), qsizetype(1000)}) {
        SCOPED_TRACE(copies);
        const QByteArray over = withLastScanRepeated(jpeg, copies);
        // The codec itself reads the file; the scan count alone refuses it.
        QBuffer buffer;
        buffer.setData(over);
        EXPECT_FALSE(QImageReader(&buffer, "jpeg").read().isNull());
        EXPECT_EQ(engineDecodeError(over), CompanyLogoImportError::unreadable);
        // Every view of a stored logo reads through the same bounded reader.
        EXPECT_TRUE(CompanyLogoImageReader(over).size().isEmpty());
        EXPECT_EQ(decodeCompanyLogoImage(over), std::nullopt);
    }
}

TEST(CompanyLogoImageTest, ALogoIsDecodedOnceWhileItIsHeldByAnyViewOrThread) {
    const int before = companyLogoDecodingCount();
    const QByteArray png = encodedImage(31, 7, "PNG");
    std::shared_ptr<const CompanyLogoImage> held = CompanyLogoImage::of(png);
    // Equal bytes in storage of their own are the same logo.
    const QByteArray copy(png.constData(), png.size());
    EXPECT_EQ(CompanyLogoImage::of(copy), held);
    const std::shared_ptr<const QImage> first = held->image();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(31, 7));
    EXPECT_EQ(decodeCompanyLogoImage(copy)->cacheKey(), first->cacheKey());

    // Threads that ask for a held logo at once share one decoding.
    const QByteArray jpeg = encodedImage(29, 11, "JPEG");
    const std::shared_ptr<const CompanyLogoImage> heldJpeg = CompanyLogoImage::of(jpeg);
    std::vector<QFuture<std::optional<QImage>>> reads;
    for (int i = 0; i < 6; ++i) reads.push_back(startOnPool([jpeg] { return decodeCompanyLogoImage(jpeg); }));
    std::set<qint64> keys;
    for (auto& read : reads) {
        const std::optional<QImage> image = poolResult(read);
        ASSERT_TRUE(image);
        keys.insert(image->cacheKey());
    }
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_EQ(companyLogoDecodingCount() - before, 2);

    // Let go by its last holder, the image goes: the next one decodes anew.
    held.reset();
    EXPECT_NE(decodeCompanyLogoImage(png)->cacheKey(), first->cacheKey());
    EXPECT_EQ(companyLogoDecodingCount() - before, 3);

    // A small logo is decoded whole by the import, into the image held
    // for it, which the views that show it next find.
    const QByteArray imported = encodedImage(23, 5, "PNG");
    const std::shared_ptr<const CompanyLogoImage> chosen = CompanyLogoImage::of(imported);
    EXPECT_EQ(EngineCompanyLogoDecoder().decode(imported), (CompanyLogoDimensions{23, 5}));
    EXPECT_EQ(companyLogoDecodingCount() - before, 4);
    EXPECT_EQ(CompanyLogoImage::of(QByteArray(imported.constData(), imported.size()))->image()->size(), QSize(23, 5));
    EXPECT_EQ(companyLogoDecodingCount() - before, 4);

    // Unreadable bytes answer nothing, every time.
    EXPECT_EQ(decodeCompanyLogoImage(QByteArray("\xFF\xD8\xFF\x00", 4)), std::nullopt);
    EXPECT_EQ(decodeCompanyLogoImage(QByteArray("\xFF\xD8\xFF\x00", 4)), std::nullopt);
}

TEST(CompanyLogoImageTest, APreviewIsTheImageScaledToFitNeverEnlargedAndKept) {
    const QByteArray jpeg = encodedImage(1501, 1000, "JPEG");
    const std::shared_ptr<const CompanyLogoImage> logo = CompanyLogoImage::of(jpeg);
    const QImage preview = logo->preview(QSize(376, 60));
    EXPECT_TRUE(preview == logo->image()->scaled(QSize(376, 60), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    EXPECT_EQ(logo->preview(QSize(376, 60)).cacheKey(), preview.cacheKey());
    EXPECT_EQ(CompanyLogoImage::of(encodedImage(30, 20, "PNG"))->preview(QSize(376, 60)).size(), QSize(30, 20));
    EXPECT_TRUE(CompanyLogoImage::of(jpeg.left(100))->preview(QSize(376, 60)).isNull());
}

// A photo-like picture, filled a line at a time.
QImage photoImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgba(x * 255 / width, y * 255 / height, (x ^ y) & 0xFF, 128 + (x & 0x7F));
    }
    return image;
}

QByteArray written(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// The bytes with the one at `at` replaced.
QByteArray withByte(QByteArray bytes, qsizetype at, char value) {
    bytes[at] = value;
    return bytes;
}

// A baseline colour JPEG whose three components come in a scan each.
QByteArray sequentialPerComponent(int width, int height) {
    QByteArray bytes = testing_support::costlyJpegHead(0xC0, width, height, 3);
    for (int component = 1; component <= 3; ++component)
        bytes += testing_support::costlyJpegSegment(0xDA, QByteArray(1, '\x01') + char(component) + '\x00' + '\x00' +
                                                              '\x3F' + '\x00');
    return bytes + QByteArray("\xFF\xD9", 2);
}

TEST(EngineCompanyLogoDecoderTest, ALargeLogoIsReadableToTheImportExactlyWhenItIsReadableWhole) {
    // Just over a megapixel: above it the import decodes at an eighth of
    // the size where the codec can, and must still refuse exactly what
    // reading the whole image refuses.
    const QImage photo = photoImage(1001, 1000);
    const QByteArray baseline = written(photo, "jpeg");
    const QByteArray progressive = written(photo, "jpeg", true);
    const QByteArray rgba = written(photo, "png");
    const QByteArray rgb = written(photo.convertToFormat(QImage::Format_RGB32), "png");
    const QByteArray grey = written(photo.convertToFormat(QImage::Format_Grayscale8), "png");
    const QByteArray interlaced = costlyPng(1001, 1000, 8, 6, true, true);
    const QByteArray palette = written(photo.convertToFormat(QImage::Format_Indexed8), "png");
    const QByteArray deep = costlyPng(1001, 1000, 16, 6, false, true);
    const QByteArray deepInterlaced = costlyPng(1001, 1000, 16, 6, true, true);
    const QByteArray narrow = costlyPng(2, 600000, 8, 0, true, true);
    // A chunk after the image data, with its checksum spoilt.
    const QByteArray spoiltText = [&] {
        QByteArray chunk = testing_support::costlyPngChunk("tEXt", QByteArray("Comment\0late", 12));
        chunk[chunk.size() - 1] = char(chunk[chunk.size() - 1] ^ 0x01);
        return rgb.left(rgb.size() - 12) + chunk + rgb.right(12);
    }();
    const auto segment = [](const QByteArray& jpeg, QByteArrayView marker, bool last = false) {
        const qsizetype at = last ? jpeg.lastIndexOf(marker) : jpeg.indexOf(marker);
        EXPECT_GT(at, 0);
        return at + 4;  // the first byte after the length
    };
    const auto idat = [](const QByteArray& png) { return png.indexOf("IDAT") + 4; };

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    std::vector<Case> cases{
        {"baseline JPEG", baseline},
        {"progressive JPEG", progressive},
        {"8-bit RGBA PNG", rgba},
        {"8-bit RGB PNG", rgb},
        {"grey PNG", grey},
        {"interlaced PNG", interlaced},
        // A decoder passes over missing data with a warning.
        {"baseline JPEG cut in half", baseline.left(baseline.size() / 2)},
        {"progressive JPEG cut in half", progressive.left(progressive.size() / 2)},
        {"baseline JPEG, damaged data", withByte(baseline, baseline.size() * 3 / 4, '\x5A')},
        // Tables and scan headers that a decoder refuses.
        {"baseline JPEG, Huffman table of an unknown class", withByte(baseline, segment(baseline, "\xFF\xC4"), '\x7F')},
        {"baseline JPEG, scan of an unknown component",
         withByte(baseline, segment(baseline, "\xFF\xDA") + 1, '\x09')},
        {"progressive JPEG, last scan of an impossible band",
         withByte(progressive, segment(progressive, "\xFF\xDA", true) + 3, '\x50')},
        {"8-bit RGB PNG cut in half", rgb.left(rgb.size() / 2)},
        {"8-bit RGB PNG, damaged data", withByte(rgb, idat(rgb) + rgb.size() / 4, '\x5A')},
        {"8-bit RGBA PNG, damaged data", withByte(rgba, idat(rgba) + 40, '\x5A')},
        {"interlaced PNG, damaged data", withByte(interlaced, idat(interlaced) + 40, '\x5A')},
        {"8-bit RGB PNG without the end's checksum", rgb.left(rgb.size() - 4)},
        {"8-bit RGB PNG without half the end's checksum", rgb.left(rgb.size() - 2)},
        {"8-bit RGB PNG, the end's checksum wrong", withByte(rgb, rgb.size() - 1, '\x00')},
        {"8-bit RGB PNG, bytes after its end", rgb + QByteArray("trailing")},
        {"8-bit RGB PNG, a late chunk's checksum wrong", spoiltText},
        // Kinds read without conversion, rows of every width and pass.
        {"palette PNG", palette},
        {"palette PNG, damaged data", withByte(palette, idat(palette) + 100, '\x5A')},
        {"16-bit RGBA PNG", deep},
        {"16-bit RGBA interlaced PNG", deepInterlaced},
        {"16-bit RGBA interlaced PNG cut short", deepInterlaced.left(deepInterlaced.size() - 30)},
        {"grey interlaced PNG", costlyPng(1001, 1000, 8, 0, true, true)},
        {"grey 2-bit interlaced PNG", costlyPng(1001, 1000, 2, 0, true, true)},
        // Two pixels wide, three of the passes have no columns.
        {"narrow interlaced PNG", narrow},
        {"narrow interlaced PNG, damaged near its end", withByte(narrow, narrow.size() - 30, '\x5A')},
        {"interlaced PNG, damaged near its end", withByte(interlaced, interlaced.size() - 30, '\x5A')},
        // Images the JPEG decoder keeps whole until their last scan.
        {"progressive CMYK JPEG", costlyJpeg(0xC2, 1001, 1000, 4, 6)},
        {"arithmetic progressive grey JPEG", costlyJpeg(0xCA, 1001, 1000, 1, 1)},
        {"arithmetic baseline grey JPEG", costlyJpeg(0xC9, 1001, 1000, 1, 1)},
        {"colour JPEG in a scan per component", sequentialPerComponent(1001, 1000)},
        {"progressive JPEG, its last scan repeated", withLastScanRepeated(progressive, 3)},
        {"baseline JPEG, its scan repeated", costlyJpeg(0xC0, 1001, 1000, 3, 2)},
    };
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CompanyLogoImageRead whole = readCompanyLogoImage(c.bytes);
        const std::optional<CompanyLogoImportError> error = engineDecodeError(c.bytes);
        EXPECT_EQ(error, whole.error);
        if (error) {
            ++refused;
            continue;
        }
        EXPECT_EQ(EngineCompanyLogoDecoder().decode(c.bytes),
                  (CompanyLogoDimensions{whole.image.width(), whole.image.height()}));
    }
    EXPECT_GE(refused, 5);
}

TEST(CompanyLogoImageCacheTest, ALargeLogoDecodesToTheCodecsOwnPixels) {
    // 16 MB and more of pixels are decoded into memory of the reader's
    // providing; odd widths give lines of padding.
    const QImage photo = photoImage(2049, 2048);
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"colour JPEG", written(photo, "jpeg")},
        {"16-bit RGBA PNG", costlyPng(1449, 1448, 16, 6, false, true)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        QBuffer buffer;
        buffer.setData(bytes);
        const QImage expected = QImageReader(&buffer).read();
        ASSERT_GE(expected.sizeInBytes(), 16 << 20);
        const CompanyLogoImageRead read = readCompanyLogoImage(bytes);
        ASSERT_FALSE(read.error);
        EXPECT_EQ(read.image.format(), expected.format());
        EXPECT_TRUE(read.image == expected);
    }
}

// A segment: marker, big-endian length (itself included), payload.
QByteArray jpegSegment(int code, const QByteArray& payload) {
    const qsizetype length = payload.size() + 2;
    return QByteArray{1, '\xFF'} + char(code) + char(length >> 8) + char(length & 0xFF) + payload;
}

QByteArray frameHeader(int width, int height) {
    return jpegSegment(0xC0, QByteArray("\x08", 1) + char(height >> 8) + char(height & 0xFF) + char(width >> 8) +
                                 char(width & 0xFF) + QByteArray("\x01\x01\x11\x00", 4));
}

// A progressive 4:2:0 colour JPEG in the scans libjpeg writes for it, ten
// scans covering 8 samples a pixel: DC of all, luma's low band, both
// chroma, luma's high band, then the refinements.
QByteArray libjpegProgressive420(int width, int height) {
    const auto scan = [](std::initializer_list<int> components, int first, int last, int approximation) {
        QByteArray payload(1, char(components.size()));
        for (int component : components) payload += QByteArray(1, char(component)) + '\x00';
        return testing_support::costlyJpegSegment(0xDA, payload + char(first) + char(last) + char(approximation));
    };
    return testing_support::costlyJpegHead(0xC2, width, height, 3, 0, 0x22) + scan({1, 2, 3}, 0, 0, 0x01) +
           scan({1}, 1, 5, 0x02) + scan({3}, 1, 63, 0x01) + scan({2}, 1, 63, 0x01) + scan({1}, 6, 63, 0x02) +
           scan({1}, 1, 63, 0x21) + scan({1, 2, 3}, 0, 0, 0x10) + scan({3}, 1, 63, 0x10) + scan({2}, 1, 63, 0x10) +
           scan({1}, 1, 63, 0x10) + QByteArray("\xFF\xD9", 2);
}

TEST(EngineCompanyLogoDecoderTest, ALogoCostlierToDecodeThanTheBoundsIsRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool refused;
    };
    // 8000 × 5000 is the pixel limit.
    const std::vector<Case> cases{
        // Each of these took seconds to decode.
        {"64-scan arithmetic progressive colour JPEG", costlyJpeg(0xCA, 6324, 6324, 3, 64), true},
        {"64-scan arithmetic progressive grey JPEG", costlyJpeg(0xCA, 6324, 6324, 1, 64), true},
        {"64-scan progressive colour JPEG", costlyJpeg(0xC2, 6324, 6324, 3, 64), true},
        {"progressive JPEG refined 63 times by runs of end-of-bands", costlyRefiningJpeg(6324, 6324, 1, 63), true},
        {"16-bit RGBA interlaced PNG", costlyPng(6324, 6324, 16, 6, true, false), true},
        {"16-bit RGBA PNG", costlyPng(6324, 6324, 16, 6, false, false), true},
        // Ordinary files at the pixel limit stay within the bounds.
        {"baseline colour JPEG at the pixel limit", costlyJpeg(0xC0, 8000, 5000, 3, 1), false},
        {"baseline CMYK JPEG at the pixel limit", costlyJpeg(0xC0, 8000, 5000, 4, 1), false},
        {"progressive 4:2:0 JPEG at the pixel limit in libjpeg's scans", libjpegProgressive420(8000, 5000), false},
        {"the same at odd sizes just under the pixel limit", libjpegProgressive420(6325, 6323), false},
        // A whole image kept until the last scan: at most 61 million
        // samples, as 4:4:4 colour at 20.33 megapixels.
        {"progressive 4:4:4 colour at the samples bound", costlyJpeg(0xC2, 5000, 4066, 3, 4), false},
        {"one row more", costlyJpeg(0xC2, 5000, 4067, 3, 4), true},
        {"progressive CMYK at the samples bound", costlyJpeg(0xC2, 5000, 3050, 4, 6), false},
        {"one row more", costlyJpeg(0xC2, 5000, 3051, 4, 6), true},
        {"progressive CMYK at the pixel limit", costlyJpeg(0xC2, 8000, 5000, 4, 1), true},
        {"sequential colour in three scans at the pixel limit", sequentialPerComponent(8000, 5000), true},
        // The scans: at most 10 samples a pixel at the pixel limit.
        {"progressive grey JPEG with 10 scans at the pixel limit", costlyJpeg(0xC2, 8000, 5000, 1, 10), false},
        {"one scan more", costlyJpeg(0xC2, 8000, 5000, 1, 11), true},
        // Arithmetic-coded scans weigh 256 times: at most 1.5625 million
        // sample-scans, as one scan over 1250 × 1250 grey.
        {"arithmetic baseline grey JPEG at the arithmetic bound", costlyJpeg(0xC9, 1250, 1250, 1, 1), false},
        {"one row more", costlyJpeg(0xC9, 1250, 1251, 1, 1), true},
        {"arithmetic baseline 4:2:0 colour JPEG within it", costlyJpeg(0xC9, 1248, 832, 3, 1, 0x22), false},
        {"arithmetic baseline colour JPEG at the pixel limit", costlyJpeg(0xC9, 8000, 5000, 3, 1), true},
        {"arithmetic progressive CMYK JPEG, 6 scans over all at 15 megapixels", costlyJpeg(0xCA, 5000, 3050, 4, 6),
         true},
        {"64 arithmetic scans over a small image", costlyJpeg(0xCA, 100, 80, 3, 64), false},
        {"64 arithmetic scans over a larger one", costlyJpeg(0xCA, 100, 82, 3, 64), true},
        // The same scans Huffman-coded stay within the bound.
        {"baseline colour JPEG at the pixel limit", costlyJpeg(0xC0, 8000, 5000, 3, 1), false},
        {"64 scans over a larger image", costlyJpeg(0xC2, 1000, 1000, 3, 64), false},
        {"8-bit RGBA interlaced PNG at the pixel limit", costlyPng(8000, 5000, 8, 6, true, false), false},
        {"16-bit RGBA PNG at half the pixel limit", costlyPng(5000, 4000, 16, 6, true, false), false},
        {"one row more", costlyPng(5000, 4001, 16, 6, true, false), true},
    };
    QElapsedTimer clock;
    clock.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.bytes.size(), 100000);
        EXPECT_EQ(CompanyLogoImageReader(c.bytes).exceedsDecodeLimits(), c.refused);
        if (!c.refused) continue;
        EXPECT_EQ(engineDecodeError(c.bytes), CompanyLogoImportError::tooLarge);
        EXPECT_EQ(importError(c.bytes, EngineCompanyLogoDecoder()), CompanyLogoImportError::tooLarge);
        // Every view of a stored logo reads through the same bounded reader.
        EXPECT_EQ(decodeCompanyLogoImage(c.bytes), std::nullopt);
    }
    // Decoding any of the refused ones would have taken seconds.
    EXPECT_LT(clock.elapsed(), 2000);

    // The same kinds within the bounds decode: the bounds, not the codec,
    // refuse the ones above.
    for (const QByteArray& small :
         {costlyJpeg(0xCA, 48, 32, 3, 64), costlyJpeg(0xC9, 48, 32, 3, 1), costlyRefiningJpeg(48, 32, 3, 21),
          costlyPng(48, 32, 16, 6, true, true)}) {
        const std::optional<QImage> image = decodeCompanyLogoImage(small);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(48, 32));
    }
}

// A project holding the logo opens and saves again with it, and no view
// shows it.
void expectStoredLogoOpensSavesAndIsNotShown(const QByteArray& costly, int width, int height) {
    auto project = testing_support::fixtureProject();
    const CompanyLogo logo(costly, CompanyLogoFormat::jpeg, width, height);
    project->companyIdentity = CompanyIdentity(QStringLiteral("ACME"), {.logo = logo});
    const VeltProjectFileFormat format;
    const LoadedProjectFile opened = format.readProject(format.writeProject(*project));
    ASSERT_TRUE(opened.project->companyIdentity.logo());
    EXPECT_EQ(*opened.project->companyIdentity.logo(), logo);
    const LoadedProjectFile again = format.readProject(format.writeProject(*opened.project));
    EXPECT_EQ(again.project->companyIdentity.logo(), opened.project->companyIdentity.logo());
    // The drawing, the dialogs and the exports show no logo.
    EXPECT_EQ(decodeCompanyLogoImage(opened.project->companyIdentity.logo()->bytes()), std::nullopt);
}

TEST(EngineCompanyLogoDecoderTest, AStoredLogoBeyondTheBoundsIsNotShownAndTheProjectOpensAndSavesAgain) {
    // Beyond the scans' bound, and beyond it only by the weight of
    // arithmetic coding (the same image Huffman-coded is accepted).
    for (const auto& [costly, width, height] : {std::tuple{costlyJpeg(0xCA, 6324, 6324, 3, 64), 6324, 6324},
                                                std::tuple{costlyJpeg(0xC9, 8000, 5000, 3, 1), 8000, 5000}}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(CompanyLogoImageReader(costly).exceedsDecodeLimits());
        expectStoredLogoOpensSavesAndIsNotShown(costly, width, height);
    }
}

// Bytes before the first table of a Qt JPEG (after its JFIF segment) that
// a decoder passes over as stray data: a stuffed pair FF 00, then a
// comment whose text is a frame header. The project reader's header walk
// takes the two bytes after FF 00 for a segment length and lands on that
// frame header.
QByteArray withStrayFrameHeader(const QByteArray& jpeg, int width, int height) {
    const qsizetype afterApp0 = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    const QByteArray stray = QByteArray("\xFF\x00\x00\x06", 4) + jpegSegment(0xFE, frameHeader(width, height));
    return jpeg.left(afterApp0) + stray + jpeg.mid(afterApp0);
}

QByteArray withApp0Length(QByteArray jpeg, int length) {
    jpeg[4] = char(length >> 8);
    jpeg[5] = char(length & 0xFF);
    return jpeg;
}

// Imports the bytes with the real codec. What is accepted must survive
// saving the project and opening it again, with the same logo.
std::optional<CompanyLogoImportError> importSaveAndOpen(const QByteArray& bytes) {
    std::optional<CompanyLogo> logo;
    try {
        logo = CompanyLogoImporter(std::make_shared<FakePicker>(PickedCompanyLogoFile{"logo", bytes}),
                                   std::make_shared<EngineCompanyLogoDecoder>())
                   .import();
    } catch (const CompanyLogoImportException& e) {
        return e.error();
    }
    if (!logo) {
        ADD_FAILURE() << "no logo and no error";
        return std::nullopt;
    }
    auto project = testing_support::fixtureProject();
    project->companyIdentity = CompanyIdentity(QStringLiteral("ACME"), {.logo = logo});
    const VeltProjectFileFormat format;
    try {
        const LoadedProjectFile opened = format.readProject(format.writeProject(*project));
        EXPECT_EQ(opened.project->companyIdentity.logo(), logo);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the saved project does not open: " << e.what();
    }
    return std::nullopt;
}

TEST(CompanyLogoImporterTest, WhatTheImportAcceptsOpensAgainAfterSaving) {
    const QByteArray jpeg = encodedImage(24, 16, "JPEG");
    ASSERT_EQ(jpeg.mid(2, 2), QByteArray("\xFF\xE0"));  // the JFIF segment comes first
    const QByteArray png = encodedImage(24, 16, "PNG");

    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<CompanyLogoImportError> expected;
    };
    const std::vector<Case> cases{
        {"JPEG", jpeg, std::nullopt},
        {"PNG", png, std::nullopt},
        {"progressive JPEG", progressiveJpeg(24, 16), std::nullopt},
        // The codec reads these; opening the saved project would not.
        {"JFIF segment of length 0", withApp0Length(jpeg, 0), CompanyLogoImportError::unreadable},
        // A length of 2 is a valid empty segment to the walk, and the bytes
        // after it are passed over as stray data up to the next marker.
        {"JFIF segment of length 2", withApp0Length(jpeg, 2), std::nullopt},
        {"stuffed pair before a frame header of another size", withStrayFrameHeader(jpeg, 3, 3),
         CompanyLogoImportError::unreadable},
        // The same walk finds the right size here, so the file reopens.
        {"stuffed pair before a frame header of the real size", withStrayFrameHeader(jpeg, 24, 16), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        buffer.setData(c.bytes);
        ASSERT_FALSE(QImageReader(&buffer).read().isNull()) << "the codec reads every case";
        EXPECT_EQ(importSaveAndOpen(c.bytes), c.expected);
    }

    // Damage anywhere in the headers: whatever is accepted opens again.
    int accepted = 0;
    for (const QByteArray& base : {jpeg, png}) {
        const qsizetype headerEnd = std::min<qsizetype>(base.size(), 200);
        for (qsizetype at = 2; at < headerEnd; ++at)
            for (const char value : {'\x00', '\x01', '\xFF'}) {
                QByteArray damaged = base;
                if (damaged[at] == value) continue;
                damaged[at] = value;
                SCOPED_TRACE(testing::Message() << "byte " << at << " set to " << int(uchar(value)));
                if (!importSaveAndOpen(damaged)) ++accepted;
            }
    }
    EXPECT_GT(accepted, 0);
}

class FakeDialogs final : public ProjectFileDialogs {
public:
    std::optional<ChosenProjectFile> chosen;
    std::vector<ProjectFileTypeGroup> offered;

    std::optional<ChosenProjectFile> chooseFileToOpen(const std::vector<ProjectFileTypeGroup>& groups) override {
        offered = groups;
        return chosen;
    }
    std::optional<QString> chooseSavePath(const std::vector<ProjectFileTypeGroup>&, const QString&) override {
        return std::nullopt;
    }
    bool confirmOverwrite(const QString&) override { return false; }
};

class OpenDialogCompanyLogoPickerTest : public ::testing::Test {
protected:
    QString writeFile(const QString& name, const QByteArray& bytes, qint64 size = -1) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        if (size >= 0) file.resize(size);  // sparse: no time spent on zeros
        return path;
    }
    std::optional<PickedCompanyLogoFile> pick(const QString& path) {
        dialogs->chosen = chosenProjectFileAtPath(path);
        return OpenDialogCompanyLogoPicker(dialogs).pickLogo();
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
};

TEST_F(OpenDialogCompanyLogoPickerTest, OffersTheLogoTypesAndReadsTheFile) {
    EXPECT_EQ(OpenDialogCompanyLogoPicker(dialogs).pickLogo(), std::nullopt);
    ASSERT_EQ(dialogs->offered.size(), 1u);
    EXPECT_EQ(dialogs->offered[0].label, "Company logo");
    EXPECT_EQ(dialogs->offered[0].mimeTypes, (QStringList{"image/png", "image/jpeg"}));
    EXPECT_EQ(dialogs->offered[0].extensions, (QStringList{"png", "jpg", "jpeg"}));

    const QByteArray jpeg = encodedImage(12, 8, "JPEG");
    const auto picked = pick(writeFile("logo.png", jpeg));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "logo.png");
    EXPECT_EQ(picked->bytes, jpeg);

    const auto logo = CompanyLogoImporter(std::make_shared<FakePicker>(picked),
                                          std::make_shared<EngineCompanyLogoDecoder>())
                          .import();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->format(), CompanyLogoFormat::jpeg);
    EXPECT_EQ(logo->pixelWidth(), 12);
    EXPECT_EQ(logo->originalFileName(), QString("logo.png"));
}

TEST_F(OpenDialogCompanyLogoPickerTest, FileAtTheLimitIsAcceptedOneByteMoreIsTooLarge) {
    const QByteArray png = encodedImage(6, 5, "PNG");
    const auto atLimit = pick(writeFile("limit.png", png, maxCompanyLogoFileBytes));
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(atLimit->bytes.size(), maxCompanyLogoFileBytes);
    const auto logo = CompanyLogoImporter(std::make_shared<FakePicker>(atLimit),
                                          std::make_shared<EngineCompanyLogoDecoder>())
                          .import();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->pixelWidth(), 6);

    try {
        pick(writeFile("over.png", png, maxCompanyLogoFileBytes + 1));
        FAIL() << "read";
    } catch (const CompanyLogoImportException& e) {
        EXPECT_EQ(e.error(), CompanyLogoImportError::tooLarge);
    }
}

TEST_F(OpenDialogCompanyLogoPickerTest, OnlyRegularFilesAreRead) {
    // A device never ends; a folder has no bytes. Both are read failures.
    EXPECT_THROW(pick("/dev/zero"), NativeFileSystemError);
    EXPECT_THROW(pick(dir.path()), NativeFileSystemError);
    EXPECT_THROW(pick(dir.filePath("missing.png")), NativeFileSystemError);
}

}  // namespace
}  // namespace veltrion
