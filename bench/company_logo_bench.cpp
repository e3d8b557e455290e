// Importing the costliest logos the import accepts: for each way a logo can
// make decoding costly, the worst file within the bounds, against ordinary
// photographs at the pixel limit. Each iteration imports bytes that no
// view holds decoded (a different byte after the image's end), so every
// one is decoded. Then the files that would make a reader inflate
// gigabytes or take memory by a declared length: refused at import, and
// not shown from a project that carries them, each well within 0.5 s.

#include "gui_application.h"
#include "large_project_generator.h"
#include "support/costly_logo_files.h"
#include "support/libjpeg_encoding.h"
#include "support/process_memory.h"

#include "import/company_logo_image_decoder.h"
#include "import/company_logo_importer.h"
#include "models/cable_project.h"
#include "models/project_fixtures.h"
#include "project_io/velt_project_file_format.h"
#include "utils/worker_pools.h"
#include "widgets/panels/drawing_panel.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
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

// A sample of an RGBA picture of small squares of many colours (of 16 bits
// where `deep`): filtered, its rows leave varied differences for decoding
// to undo, and even unfiltered and interlaced it stays well within the
// file size limit.
std::uint16_t filteredPngSample(std::uint32_t x, std::uint32_t y, int channel, bool deep) {
    const std::uint32_t column = x / 16, row = y / 8;
    std::uint32_t value = 0;
    switch (channel) {
        case 0: value = column * 3 + row; break;
        case 1: value = row * 5 + (column & 7); break;
        case 2: value = (column + row) * 2; break;
        default: value = 255 - (row & 3) * 16; break;
    }
    return deep ? std::uint16_t((value & 0xFF) * 257) : std::uint16_t(value & 0xFF);
}

// What filter `kind` (1 Sub, 2 Up, 3 Average, 4 Paeth) leaves of a row, the
// row above being `above` (zeros for the first row of a pass).
void filterPngRow(int kind, const std::vector<unsigned char>& row, const std::vector<unsigned char>& above,
                  std::size_t pixelBytes, unsigned char* out) {
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int a = i >= pixelBytes ? row[i - pixelBytes] : 0;
        const int b = above[i];
        const int c = i >= pixelBytes ? above[i - pixelBytes] : 0;
        int predicted = 0;
        switch (kind) {
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: {
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default: break;
        }
        out[i] = static_cast<unsigned char>(row[i] - predicted);
    }
}

// An RGBA PNG of the picture above whose every row uses filter `kind`
// (0 None to 4 Paeth), Adam7-interlaced or not. Made once per process.
QByteArray filteredPng(std::uint32_t width, std::uint32_t height, int bitDepth, int kind, bool interlaced) {
    static std::map<std::array<std::uint32_t, 5>, QByteArray> made;
    QByteArray& bytes = made[{width, height, std::uint32_t(bitDepth), std::uint32_t(kind), interlaced ? 1u : 0u}];
    if (!bytes.isEmpty()) return bytes;
    const bool deep = bitDepth == 16;
    const std::size_t pixelBytes = deep ? 8 : 4;
    z_stream stream{};
    deflateInit(&stream, 6);
    QByteArray compressed;
    std::vector<unsigned char> out(1 << 20);
    const auto put = [&](const unsigned char* data, std::size_t size, int flush) {
        stream.next_in = const_cast<unsigned char*>(data);
        stream.avail_in = uInt(size);
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            compressed.append(reinterpret_cast<const char*>(out.data()), qsizetype(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    static constexpr std::uint32_t x0[] = {0, 4, 0, 2, 0, 1, 0}, y0[] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr std::uint32_t dx[] = {8, 8, 4, 4, 2, 2, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        const std::uint32_t left = interlaced ? x0[pass] : 0, top = interlaced ? y0[pass] : 0;
        const std::uint32_t stepX = interlaced ? dx[pass] : 1, stepY = interlaced ? dy[pass] : 1;
        if (width <= left || height <= top) continue;
        const std::uint32_t columns = (width - left + stepX - 1) / stepX;
        std::vector<unsigned char> above(columns * pixelBytes, 0), row(columns * pixelBytes);
        std::vector<unsigned char> filtered(row.size() + 1);
        for (std::uint32_t y = top; y < height; y += stepY) {
            for (std::uint32_t c = 0; c < columns; ++c)
                for (int channel = 0; channel < 4; ++channel) {
                    const std::uint16_t sample = filteredPngSample(left + c * stepX, y, channel, deep);
                    if (deep) {
                        row[c * 8 + std::size_t(channel) * 2] = static_cast<unsigned char>(sample >> 8);
                        row[c * 8 + std::size_t(channel) * 2 + 1] = static_cast<unsigned char>(sample);
                    } else {
                        row[c * 4 + std::size_t(channel)] = static_cast<unsigned char>(sample);
                    }
                }
            filtered[0] = static_cast<unsigned char>(kind);
            filterPngRow(kind, row, above, pixelBytes, filtered.data() + 1);
            put(filtered.data(), filtered.size(), Z_NO_FLUSH);
            std::swap(above, row);
        }
    }
    put(nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    bytes = costlyPng(width, height, bitDepth, 6, interlaced, false);
    bytes.chop(12);  // the end chunk, put back after the data
    // Image data in chunks of 1 MB, as encoders split it.
    for (qsizetype at = 0; at < compressed.size(); at += 1 << 20)
        bytes += costlyPngChunk("IDAT", compressed.mid(at, 1 << 20));
    bytes += costlyPngChunk("IEND", {});
    return bytes;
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

// PNGs at the limits whose rows all use one filter, each kind at both bit
// depths (16 bits at half the pixels), interlaced or not: undoing the
// filters costs a decoder differently for each.
struct FilteredPngCase {
    std::string name;
    int kind;
    bool deep;
    bool interlaced;
};

const std::vector<FilteredPngCase>& filteredPngCases() {
    static const std::vector<FilteredPngCase> cases = [] {
        static const char* const kinds[] = {"None", "Sub", "Up", "Average", "Paeth"};
        std::vector<FilteredPngCase> all;
        for (const bool deep : {false, true})
            for (const bool interlaced : {false, true})
                for (int kind = 0; kind < 5; ++kind)
                    all.push_back({std::string("PNG ") + (deep ? "16-bit RGBA" : "8-bit RGBA") +
                                       (interlaced ? " interlaced" : "") + (deep ? ", half the pixels" : "") +
                                       ", filter " + kinds[kind],
                                   kind, deep, interlaced});
        return all;
    }();
    return cases;
}

class UnusedPicker final : public CompanyLogoPicker {
public:
    std::optional<PickedCompanyLogoFile> pickLogo() const override { return std::nullopt; }
};

void importLogoBytes(benchmark::State& state, const std::string& name, const QByteArray& bytes) {
    state.SetLabel(name);
    const CompanyLogoImporter importer(std::make_shared<UnusedPicker>(), std::make_shared<EngineCompanyLogoDecoder>());
    // Counted across the runs of every case, so that a repetition never
    // meets bytes decoded by the one before.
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

void BM_ImportWorstAcceptedLogo(benchmark::State& state) {
    const LogoCase& logoCase = logoCases().at(static_cast<std::size_t>(state.range(0)));
    importLogoBytes(state, logoCase.name, logoCase.make());
}
BENCHMARK(BM_ImportWorstAcceptedLogo)
    ->DenseRange(0, 11)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_ImportFilteredPngLogo(benchmark::State& state) {
    const FilteredPngCase& png = filteredPngCases().at(static_cast<std::size_t>(state.range(0)));
    importLogoBytes(state, png.name,
                    png.deep ? filteredPng(5000, 4000, 16, png.kind, png.interlaced)
                             : filteredPng(8000, 5000, 8, png.kind, png.interlaced));
}
BENCHMARK(BM_ImportFilteredPngLogo)
    ->DenseRange(0, 19)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The title-block section's preview of the same logos: the logo decoded
// whole into its shared image (which the drawing shows too), scaled into
// the panel's box. No view holds the image, so each iteration decodes.
void BM_PreviewWorstAcceptedLogo(benchmark::State& state) {
    const LogoCase& logoCase = logoCases().at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(logoCase.name);
    const QByteArray bytes = logoCase.make();
    for (auto _ : state) {
        const QImage preview = CompanyLogoImage::of(bytes)->preview(QSize(376, 60));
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

const std::vector<CostlyPngLogo>& costlyPngs() {
    static const std::vector<CostlyPngLogo> logos = costlyPngLogos();
    return logos;
}

// The peak growth of the process's memory over one run, as a counter.
void countPeakMemory(benchmark::State& state, const std::function<void()>& run) {
#ifdef Q_OS_LINUX
    state.counters["peakKB"] = static_cast<double>(peakGrowthKilobytes(run));
#else
    (void)state;
    run();
#endif
}

// The import's answer to the files that cost a reader gigabytes: refused,
// or accepted where they lie at the bounds.
void BM_ImportCostlyPngLogo(benchmark::State& state) {
    const CostlyPngLogo& logo = costlyPngs().at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(logo.name);
    const CompanyLogoImporter importer(std::make_shared<UnusedPicker>(), std::make_shared<EngineCompanyLogoDecoder>());
    const PickedCompanyLogoFile picked{QStringLiteral("logo.png"), logo.bytes};
    const auto import = [&] {
        try {
            benchmark::DoNotOptimize(importer.logoFromFile(picked));
            return !logo.refused;
        } catch (const CompanyLogoImportException&) {
            return logo.refused;
        }
    };
    countPeakMemory(state, [&] { (void)import(); });
    for (auto _ : state) {
        if (!import()) {
            state.SkipWithError("not the expected answer");
            break;
        }
    }
    state.counters["fileBytes"] = static_cast<double>(logo.bytes.size());
}
BENCHMARK(BM_ImportCostlyPngLogo)
    ->DenseRange(0, 14)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A project carrying such a logo, opened and its logo shown as the
// drawing shows it: the project opens, and the logo shows exactly where
// the import would accept it.
void BM_OpenProjectWithCostlyPngLogo(benchmark::State& state) {
    const CostlyPngLogo& logo = costlyPngs().at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(logo.name);
    auto project = testing_support::fixtureProject();
    project->companyIdentity = CompanyIdentity(
        QStringLiteral("ACME"), {.logo = CompanyLogo(logo.bytes, CompanyLogoFormat::png, int(costlyPngWidth),
                                                     int(costlyPngHeight))});
    const VeltProjectFileFormat format;
    const QByteArray file = format.writeProject(*project);
    const auto open = [&] {
        const LoadedProjectFile opened = format.readProject(file);
        const bool shown = CompanyLogoImage::of(opened.project->companyIdentity.logo()->bytes())->image() != nullptr;
        return shown != logo.refused;
    };
    countPeakMemory(state, [&] { (void)open(); });
    for (auto _ : state) {
        if (!open()) {
            state.SkipWithError("not the expected answer");
            break;
        }
    }
}
BENCHMARK(BM_OpenProjectWithCostlyPngLogo)
    ->DenseRange(0, 14)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A switch of the drawing panel to the cross-section view of the large
// project (500 wires) until it is drawn, with the worker pool free (0) and
// while a logo of 40 megapixels decodes (1): one logo's decoding holds one
// worker, never all of them. Widgets need a widget application: run it on
// its own (--benchmark_filter=ViewSwitch), pinned to one core to see the
// single-core case.
void BM_ViewSwitchWhileTheLogoDecodes(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    const bool decoding = state.range(0) != 0;
    const std::unique_ptr<CableProject> project = bench::buildLargeProject();
    DrawingViewController viewController;
    DrawingPanel panel;
    panel.resize(850, 650);
    panel.show();
    panel.setConfig({.project = project.get(), .viewController = &viewController, .onUpdateDrawingNote = {},
                     .canDragDrawingNote = {}});
    const auto waitForDrawing = [&] {
        if (!panel.drawingPending()) return;
        QEventLoop loop;
        QObject::connect(&panel, &DrawingPanel::drawingReady, &loop, &QEventLoop::quit);
        loop.exec();
    };
    waitForDrawing();
    const QByteArray logo = costlyPng(8000, 5000, 8, 6, true, true);
    QObject context;
    int iteration = 0;
    const auto config = [&]() -> DrawingPanelConfig {
        return {.project = project.get(), .viewController = &viewController, .onUpdateDrawingNote = {},
                .canDragDrawingNote = {}};
    };
    for (auto _ : state) {
        state.PauseTiming();
        // An edit, so that the cross-section is made anew.
        panel.selectView(DrawingViewMode::longitudinal);
        project->cable()->length += 1;
        panel.setConfig(config(), true);
        waitForDrawing();
        std::shared_ptr<const CompanyLogoImage> held;
        if (decoding) {
            held = CompanyLogoImage::of(logo + QByteArray::number(++iteration));
            held->whenDecoded(&context, [](const std::shared_ptr<const QImage>&) {});
        }
        state.ResumeTiming();
        panel.selectView(DrawingViewMode::crossSection);
        waitForDrawing();
        state.PauseTiming();
        held.reset();
        workerPool().waitForDone();
        state.ResumeTiming();
    }
    state.SetLabel(decoding ? "while a 40-megapixel logo decodes" : "workers free");
}
BENCHMARK(BM_ViewSwitchWhileTheLogoDecodes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
