// Importing the costliest logos the import accepts: for each way a logo can
// make decoding costly, the worst file within the bounds, against ordinary
// photographs at the pixel limit. Each iteration imports bytes the cache
// has not seen (a different byte after the image's end), so every one is
// decoded.

#include "support/costly_logo_files.h"

#include "import/company_logo_importer.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

struct LogoCase {
    const char* name;
    QByteArray (*make)();
};

// 8000 × 5000 is the pixel limit. Each costly file lies at its bounds: a
// whole image kept until the last scan holds at most 61 million samples,
// the scans cover at most 400 million.
const std::vector<LogoCase>& logoCases() {
    static const std::vector<LogoCase> cases{
        {"arithmetic progressive 4:2:0, one DC scan (every block smoothed)",
         [] { return costlyJpeg(0xCA, 8000, 5000, 3, 1, 0x22); }},
        {"Huffman progressive 4:2:0, DC and 8 luma refinement scans",
         [] { return costlyRefiningJpeg(8000, 5000, 3, 8, 0x22); }},
        {"arithmetic progressive 4:4:4 at 20 MP, 6 scans over all", [] { return costlyJpeg(0xCA, 5000, 4066, 3, 6); }},
        {"arithmetic progressive CMYK at 15 MP, 6 scans over all", [] { return costlyJpeg(0xCA, 5000, 3050, 4, 6); }},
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

}  // namespace
