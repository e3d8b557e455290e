// Importing the costliest logos the import accepts: for each way a logo can
// make decoding costly, the worst file within the bounds, against ordinary
// photographs at the pixel limit. Each iteration imports bytes the cache
// has not seen (a different byte after the image's end), so every one is
// decoded.

#include "support/costly_logo_files.h"
#include "support/libjpeg_encoding.h"

#include "import/company_logo_image_decoder.h"
#include "import/company_logo_importer.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>  // before jpeglib.h, which uses FILE
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace {

using namespace veltrion;
using namespace veltrion::testing_support;

// A photo-like picture with text, as a camera or a scan would give; with
// noise, it takes nearly the largest file accepted, whose entropy-coded
// data costs a progressive decoder the most.
QByteArray photo(int width, int height, bool progressive, bool noisy = false) {
    QImage image(width, height, QImage::Format_RGB32);
    quint32 random = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            random = random * 1664525u + 1013904223u;
            const int noise = noisy ? int(random >> 26) : 0;
            line[x] = qRgb((x * 255 / width + noise) & 0xFF, (y * 255 / height + noise) & 0xFF,
                           ((x ^ y) + noise) & 0xFF);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(noisy ? 50 : 90);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// A grey JPEG coded arithmetically in one scan by libjpeg's own encoder,
// every coefficient but the DC of the largest magnitude: the arithmetic
// decoder takes some thirty decisions on each, costlier a sample than any
// other content, for less than a byte.
QByteArray arithmeticLargestCoefficients(int width, int height) {
    return testing_support::libjpegEncoded(width, height, 1, JCS_GRAYSCALE, [&](jpeg_compress_struct& cinfo) {
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 100, TRUE);
        cinfo.arith_code = TRUE;
        const JDIMENSION blocksPerRow = (JDIMENSION(width) + 7) / 8;
        const JDIMENSION blockRows = (JDIMENSION(height) + 7) / 8;
        jvirt_barray_ptr coefficients = cinfo.mem->request_virt_barray(
            reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, TRUE, blocksPerRow, blockRows, 1);
        jpeg_write_coefficients(&cinfo, &coefficients);
        for (JDIMENSION row = 0; row < blockRows; ++row) {
            JBLOCKARRAY blocks =
                cinfo.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), coefficients, row, 1, TRUE);
            for (JDIMENSION column = 0; column < blocksPerRow; ++column)
                for (int k = 1; k < DCTSIZE2; ++k) blocks[0][column][k] = 32767;
        }
    });
}

struct LogoCase {
    const char* name;
    QByteArray (*make)();
};

// 8000 × 5000 is the pixel limit. Each costly file lies at its bounds: a
// whole image kept until the last scan holds at most 61 million samples,
// the scans cover at most 400 million, arithmetic-coded ones 1.5625 million.
const std::vector<LogoCase>& logoCases() {
    static const std::vector<LogoCase> cases{
        {"arithmetic progressive 4:2:0 at 1 MP, one DC scan (every block smoothed)",
         [] { return costlyJpeg(0xCA, 1248, 832, 3, 1, 0x22); }},
        {"Huffman progressive 4:2:0, DC and 8 luma refinement scans",
         [] { return costlyRefiningJpeg(8000, 5000, 3, 8, 0x22); }},
        {"arithmetic progressive 4:4:4 at 0.09 MP, 6 scans over all", [] { return costlyJpeg(0xCA, 320, 271, 3, 6); }},
        {"arithmetic baseline grey at 1.56 MP, every coefficient of the largest magnitude",
         [] { return arithmeticLargestCoefficients(1250, 1250); }},
        {"Huffman progressive grey, DC and 9 refinement scans", [] { return costlyRefiningJpeg(8000, 5000, 1, 9); }},
        {"baseline CMYK", [] { return costlyJpeg(0xC0, 8000, 5000, 4, 1); }},
        {"PNG 8-bit RGBA interlaced", [] { return costlyPng(8000, 5000, 8, 6, true, true); }},
        {"PNG 16-bit RGBA interlaced, half the pixels", [] { return costlyPng(5000, 4000, 16, 6, true, true); }},
        {"ordinary baseline photograph", [] { return photo(8000, 5000, false); }},
        {"ordinary progressive photograph", [] { return photo(8000, 5000, true); }},
        {"dense baseline photograph near the file size limit", [] { return photo(8000, 5000, false, true); }},
        {"dense progressive photograph near the file size limit", [] { return photo(8000, 5000, true, true); }},
    };
    return cases;
}

class UnusedPicker final : public CompanyLogoPicker {
public:
    std::optional<PickedCompanyLogoFile> pickLogo() const override { return std::nullopt; }
};

void BM_ImportWorstAcceptedLogo(benchmark::State& state) {
    const LogoCase& logoCase = logoCases().at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(logoCase.name);
    const QByteArray bytes = logoCase.make();
    const CompanyLogoImporter importer(std::make_shared<UnusedPicker>(), std::make_shared<EngineCompanyLogoDecoder>());
    // Counted across the runs of every case, so that a repetition never
    // meets bytes the cache holds from the one before.
    static int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const PickedCompanyLogoFile picked{QStringLiteral("logo"), bytes + QByteArray::number(++iteration)};
        state.ResumeTiming();
        try {
            benchmark::DoNotOptimize(importer.logoFromFile(picked));
        } catch (const CompanyLogoImportException& error) {
            state.SkipWithError(qPrintable(error.toString()));
            break;
        }
    }
    state.counters["fileBytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ImportWorstAcceptedLogo)
    ->DenseRange(0, 11)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The document panel's preview of the same logos: a small image decoded
// from the bytes (previews keep no cache), fitted into the panel's box.
void BM_PreviewWorstAcceptedLogo(benchmark::State& state) {
    const LogoCase& logoCase = logoCases().at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(logoCase.name);
    const QByteArray bytes = logoCase.make();
    for (auto _ : state) {
        const QImage preview = readCompanyLogoPreview(bytes, QSize(376, 60));
        if (preview.isNull()) {
            state.SkipWithError("no preview");
            break;
        }
    }
}
BENCHMARK(BM_PreviewWorstAcceptedLogo)
    ->DenseRange(0, 11)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
