#include "import/company_logo_importer.h"

#include "project_io/project_file_storage.h"
#include "project_io/safe_project_file_writer.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace veltrion {
namespace {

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
        {"exactly the pixel limit", png, {8000, 5000}, std::nullopt, true},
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

TEST(CompanyLogoImporterTest, CancelledAndImportedLogos) {
    FakeDecoder decoder({3, 2});
    const auto shared = std::shared_ptr<const CompanyLogoDecoder>(&decoder, [](auto*) {});
    EXPECT_EQ(CompanyLogoImporter(std::make_shared<FakePicker>(std::nullopt), shared).import(), std::nullopt);

    const QByteArray jpeg("\xFF\xD8\xFF\xE0rest", 8);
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
