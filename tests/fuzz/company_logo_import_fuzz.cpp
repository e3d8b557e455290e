// A fuzz target (libFuzzer) for the logo import: hostile bytes through the
// header checks, the walk over a PNG's chunks and the import's decoding
// (which decodes a logo of up to a megapixel whole, as the views do). A
// PNG or JPEG small enough to read whole quickly and within the bounds
// must also be refused by the import's streamed proofs (the ones that read
// large logos) exactly when Qt's whole read refuses it; a difference
// aborts.
//
// Built by build_company_logo_fuzz.sh beside this file and run by
// scripts/fuzz-company-logo.sh, which fails on a unit slower than a
// second. With VELTRION_FUZZ_SEEDS=<folder> it first writes a few small
// logos of every kind there, as a starting corpus.

#include "import/company_logo_image_decoder.h"
#include "import/company_logo_importer.h"
#include "import/company_logo_stream_reads.h"
#include "project_io/company_logo_checks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace veltrion;

class NoPicker final : public CompanyLogoPicker {
public:
    std::optional<PickedCompanyLogoFile> pickLogo() const override { return std::nullopt; }
};

bool readsWhole(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, format);
    reader.setAllocationLimit(0);
    return !reader.read().isNull();
}

void writeSeed(const QString& folder, const QString& name, const QImage& image, const char* format,
               bool progressive = false) {
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return;
    QImageWriter writer(&file, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
}

void writeSeeds(const QString& folder) {
    QDir().mkpath(folder);
    QImage photo(23, 17, QImage::Format_ARGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgba(x * 11, y * 15, (x * y) & 0xFF, 128 + x));
    writeSeed(folder, "rgba.png", photo, "png");
    writeSeed(folder, "rgb.png", photo.convertToFormat(QImage::Format_RGB32), "png");
    writeSeed(folder, "grey.png", photo.convertToFormat(QImage::Format_Grayscale8), "png");
    writeSeed(folder, "grey16.png", photo.convertToFormat(QImage::Format_Grayscale16), "png");
    writeSeed(folder, "rgba64.png", photo.convertToFormat(QImage::Format_RGBA64), "png");
    writeSeed(folder, "palette.png", photo.convertToFormat(QImage::Format_Indexed8), "png");
    writeSeed(folder, "mono.png", photo.convertToFormat(QImage::Format_Mono), "png");
    writeSeed(folder, "baseline.jpg", photo.convertToFormat(QImage::Format_RGB32), "jpeg");
    writeSeed(folder, "progressive.jpg", photo.convertToFormat(QImage::Format_RGB32), "jpeg", true);
    writeSeed(folder, "grey.jpg", photo.convertToFormat(QImage::Format_Grayscale8), "jpeg", true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    if (const QByteArray seeds = qgetenv("VELTRION_FUZZ_SEEDS"); !seeds.isEmpty())
        writeSeeds(QString::fromLocal8Bit(seeds));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const CompanyLogoFormat format : {CompanyLogoFormat::png, CompanyLogoFormat::jpeg}) {
        (void)readLogoHeader(bytes, format);
        (void)logoDimensions(bytes, format);
    }
    static const CompanyLogoImporter importer(std::make_shared<NoPicker>(),
                                              std::make_shared<EngineCompanyLogoDecoder>());
    try {
        (void)importer.logoFromFile({QStringLiteral("logo"), bytes});
    } catch (const CompanyLogoImportException&) {
    }

    // The streamed proofs against Qt's whole read, on small images within
    // the bounds only (beyond them, Qt's reader is never asked).
    const std::optional<CompanyLogoFormat> format = companyLogoFormat(bytes);
    if (!format) return 0;
    if (*format == CompanyLogoFormat::png && pngLogoBounds(bytes, true) != PngLogoBounds::within) return 0;
    const CompanyLogoImageReader logo(bytes);
    const QSize declared = logo.size();
    if (declared.isEmpty() || logo.exceedsDecodeLimits() || std::int64_t(declared.width()) * declared.height() > 65536)
        return 0;
    const bool streamed = *format == CompanyLogoFormat::png ? pngLogoDecodes(bytes) : jpegLogoDecodes(bytes);
    const bool whole = readsWhole(bytes, *format == CompanyLogoFormat::png ? "png" : "jpeg");
    if (streamed != whole) {
        std::fprintf(stderr, "%s: the streamed proof says %s, Qt's whole read %s\n",
                     *format == CompanyLogoFormat::png ? "PNG" : "JPEG", streamed ? "readable" : "unreadable",
                     whole ? "readable" : "unreadable");
        std::abort();
    }
    return 0;
}
