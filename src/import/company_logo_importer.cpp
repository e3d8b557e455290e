#include "import/company_logo_importer.h"

#include "import/company_logo_image_decoder.h"
#include "import/company_logo_stream_reads.h"
#include "project_io/company_logo_checks.h"
#include "project_io/project_file_storage.h"
#include "utils/enum_info.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstring>

namespace veltrion {

const ProjectFileTypeGroup& companyLogoFileTypeGroup() {
    static const ProjectFileTypeGroup group{
        QStringLiteral("Company logo"),
        {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")},
        {QStringLiteral("image/png"), QStringLiteral("image/jpeg")}};
    return group;
}

CompanyLogoImportException::CompanyLogoImportException(CompanyLogoImportError error) : error_(error) {
    cacheText();
}

QString CompanyLogoImportException::toString() const { return enumText(error_); }

QString companyLogoImportMessage(CompanyLogoImportError error) {
    switch (error) {
        case CompanyLogoImportError::tooLarge: return QStringLiteral("The selected image is too large.");
        case CompanyLogoImportError::unreadable:
            return QStringLiteral("The selected image could not be read.");
        case CompanyLogoImportError::unsupportedFormat: break;
    }
    return QStringLiteral("Unsupported image format. Choose a PNG or JPEG image.");
}

void CompanyLogoPicker::askLogo(std::function<void(std::optional<PickedCompanyLogoFile>)> picked,
                                std::function<void(std::exception_ptr)> failed) const {
    std::optional<PickedCompanyLogoFile> file;
    try {
        file = pickLogo();
    } catch (...) {
        return failed(std::current_exception());
    }
    picked(std::move(file));
}

namespace {

// The file behind a chosen entry, under the name the dialog showed for it.
PickedCompanyLogoFile pickedLogoFile(const ChosenProjectFile& chosen) {
    PickedCompanyLogoFile picked = OpenDialogCompanyLogoPicker::readLogoFile(chosen.path);
    if (!chosen.displayName.isEmpty()) picked.fileName = QFileInfo(chosen.displayName).fileName();
    return picked;
}

}  // namespace

OpenDialogCompanyLogoPicker::OpenDialogCompanyLogoPicker(std::shared_ptr<ProjectFileDialogs> dialogs)
    : dialogs_(std::move(dialogs)) {}

std::optional<PickedCompanyLogoFile> OpenDialogCompanyLogoPicker::pickLogo() const {
    const std::optional<ChosenProjectFile> chosen =
        dialogs_->chooseFileToOpen({companyLogoFileTypeGroup()});
    if (!chosen) return std::nullopt;
    return pickedLogoFile(*chosen);
}

void OpenDialogCompanyLogoPicker::askLogo(std::function<void(std::optional<PickedCompanyLogoFile>)> picked,
                                          std::function<void(std::exception_ptr)> failed) const {
    try {
        dialogs_->askFileToOpen({companyLogoFileTypeGroup()},
                                [picked, failed](std::optional<ChosenProjectFile> chosen) {
                                    if (!chosen) return picked(std::nullopt);
                                    std::optional<PickedCompanyLogoFile> file;
                                    try {
                                        file = pickedLogoFile(*chosen);
                                    } catch (...) {
                                        return failed(std::current_exception());
                                    }
                                    picked(std::move(file));
                                });
    } catch (...) {
        failed(std::current_exception());
    }
}

PickedCompanyLogoFile OpenDialogCompanyLogoPicker::readLogoFile(const QString& path) {
    QByteArray bytes = readBoundedRegularFile(path, maxCompanyLogoFileBytes, [](qint64 byteCount) {
        if (byteCount > maxCompanyLogoFileBytes)
            throw CompanyLogoImportException(CompanyLogoImportError::tooLarge);
    });
    return {QFileInfo(path).fileName(), std::move(bytes)};
}

std::optional<CompanyLogoFormat> companyLogoFormat(QByteArrayView bytes) {
    if (matchesLogoFormat(bytes, CompanyLogoFormat::png)) return CompanyLogoFormat::png;
    if (matchesLogoFormat(bytes, CompanyLogoFormat::jpeg)) return CompanyLogoFormat::jpeg;
    return std::nullopt;
}

bool exceedsCompanyLogoDecodeWork(const LogoHeader& header, CompanyLogoFormat format) {
    if (!header.dimensions) return false;
    // Both factors are at most 65535 (JPEG) or 2^32 - 1 (PNG): their
    // product always fits in 64 bits unsigned, but not signed, and a header
    // may declare anything. Once the pixels are within the limit, the
    // products below stay far inside 64 bits.
    const std::uint64_t pixels = std::uint64_t{header.dimensions->width} * header.dimensions->height;
    if (pixels > std::uint64_t{maxCompanyLogoPixels}) return true;
    switch (format) {
    case CompanyLogoFormat::jpeg:
        if (header.jpegBuffered && header.jpegSamples > maxCompanyLogoBufferedJpegSamples) return true;
        // Divided rather than multiplied: the sum may be anything.
        return header.jpegSampleScans >
               maxCompanyLogoJpegSampleScans / (header.jpegArithmetic ? companyLogoArithmeticJpegScanWeight : 1);
    case CompanyLogoFormat::png:
        return pixels * (header.pngBitDepth > 8 ? 8u : 4u) > std::uint64_t{maxCompanyLogoDecodedBytes};
    }
    return false;
}

namespace {

// The logo's bytes for the codec to read, which it reads a piece at a time
// (a PNG chunk's data, a JPEG's next few kilobytes): asked before each
// piece, `stopped` can end a read under way. Once stopped, every read
// fails, which the PNG codec takes for a damaged file at once and the JPEG
// codec for the end of its data. Not a QBuffer: Qt's JPEG reader takes a
// buffer's memory whole and never asks for a piece.
class LogoBytesDevice final : public QIODevice {
public:
    LogoBytesDevice(const QByteArray& bytes, const std::function<bool()>& stopped)
        : bytes_(bytes), stopped_(stopped) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size(); }
    bool wasStopped() const { return wasStopped_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (wasStopped_ || (stopped_ && stopped_())) {
            wasStopped_ = true;
            return -1;
        }
        const qint64 at = pos();
        const qint64 count = std::min(maxSize, bytes_.size() - at);
        if (count <= 0) return 0;
        std::memcpy(data, bytes_.constData() + at, std::size_t(count));
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray& bytes_;
    const std::function<bool()>& stopped_;
    bool wasStopped_ = false;
};

}  // namespace

CompanyLogoImageReader::CompanyLogoImageReader(const QByteArray& bytes, ImageData imageData,
                                               std::function<bool()> stopped)
    : bytes_(bytes), stopped_(std::move(stopped)), device_(std::make_unique<LogoBytesDevice>(bytes_, stopped_)) {
    reader_.setDevice(device_.get());
    reader_.setAllocationLimit(0);
    format_ = companyLogoFormat(bytes_);
    if (!format_) return;
    // Nothing the codec meets may make it allocate or inflate beyond the
    // bounds: a PNG's chunks are walked before it reads any.
    if (*format_ == CompanyLogoFormat::png) {
        const PngLogoBounds bounds = pngLogoBounds(bytes_, imageData == ImageData::counted, stopped_);
        if (bounds == PngLogoBounds::stopped) walkStopped_ = true;
        if (bounds != PngLogoBounds::within) return;
    }
    const LogoHeader header = readLogoHeader(bytes_, *format_);
    if (!header.dimensions || header.jpegScans > maxCompanyLogoJpegScans) return;
    exceedsDecodeWork_ = exceedsCompanyLogoDecodeWork(header, *format_);
    if (exceedsDecodeWork_) return;  // refused: the codec need not look
    const QSize size = reader_.size();
    if (size.isValid() && size.width() > 0 && size.height() > 0 &&
        std::uint32_t(size.width()) == header.dimensions->width &&
        std::uint32_t(size.height()) == header.dimensions->height)
        size_ = size;
}

CompanyLogoImageReader::~CompanyLogoImageReader() {
    // The codec lets go of the device before it goes.
    reader_.setDevice(nullptr);
}

bool CompanyLogoImageReader::stopped() const {
    return walkStopped_ || static_cast<const LogoBytesDevice&>(*device_).wasStopped();
}

CompanyLogoDimensions EngineCompanyLogoDecoder::decode(const QByteArray& bytes) const {
    const CompanyLogoImageCheck check = checkCompanyLogoImage(bytes);
    if (check.error) throw CompanyLogoImportException(*check.error);
    return {check.size.width(), check.size.height()};
}

CompanyLogoImporter::CompanyLogoImporter(std::shared_ptr<const CompanyLogoPicker> picker,
                                         std::shared_ptr<const CompanyLogoDecoder> decoder)
    : picker_(std::move(picker)), decoder_(std::move(decoder)) {}

std::optional<CompanyLogo> CompanyLogoImporter::import() const {
    const std::optional<PickedCompanyLogoFile> picked = pickFile();
    if (!picked) return std::nullopt;
    return logoFromFile(*picked);
}

std::optional<PickedCompanyLogoFile> CompanyLogoImporter::pickFile() const {
    return picker_->pickLogo();
}

void CompanyLogoImporter::askFile(std::function<void(std::optional<PickedCompanyLogoFile>)> picked,
                                  std::function<void(std::exception_ptr)> failed) const {
    picker_->askLogo(std::move(picked), std::move(failed));
}

CompanyLogo CompanyLogoImporter::logoFromFile(const PickedCompanyLogoFile& picked) const {
    if (picked.bytes.isEmpty()) throw CompanyLogoImportException(CompanyLogoImportError::unreadable);
    if (picked.bytes.size() > maxCompanyLogoFileBytes)
        throw CompanyLogoImportException(CompanyLogoImportError::tooLarge);
    const std::optional<CompanyLogoFormat> format = companyLogoFormat(picked.bytes);
    if (!format) throw CompanyLogoImportException(CompanyLogoImportError::unsupportedFormat);
    try {
        const CompanyLogoDimensions size = decoder_->decode(picked.bytes);
        if (size.width <= 0 || size.height <= 0)
            throw CompanyLogoImportException(CompanyLogoImportError::unreadable);
        // Divided rather than multiplied: a decoder's sizes may be anything.
        if (size.width > maxCompanyLogoPixels / size.height)
            throw CompanyLogoImportException(CompanyLogoImportError::tooLarge);
        // What opening the saved project would refuse is refused here.
        const std::optional<LogoDimensions> header = logoDimensions(picked.bytes, *format);
        if (!header || std::int64_t{header->width} != size.width || std::int64_t{header->height} != size.height)
            throw CompanyLogoImportException(CompanyLogoImportError::unreadable);
        return CompanyLogo(picked.bytes, *format, static_cast<int>(size.width),
                           static_cast<int>(size.height), {.originalFileName = picked.fileName});
    } catch (const CompanyLogoImportException&) {
        throw;
    } catch (...) {
        // The codec or the logo's own checks refused the data.
        throw CompanyLogoImportException(CompanyLogoImportError::unreadable);
    }
}

}  // namespace veltrion
