// The PDF drawing package of the large benchmark project (A3, title block,
// German), each beside its floor: the PNG rasters of the same layers at the
// same 300 dpi scales, which the package cannot undercut since it paints
// and compresses the same pixels.
//  (a) the drawing sheet alone against renderToPng of the drawing stack;
//  (b) the package with every section against renderToPng of the drawing
//      and of every cross-section slice;
//  (c) a page of the package (its time over its pages, "ms_per_page")
//      against filling one page image of the drawing raster's size and
//      deflating its pixels, once per page (the floor of a raster page),
//      and against doing so for every raster of the package on one thread,
//      over the package's pages.
// VELTRION_BENCH_PDF_OUT=<file> keeps the last package written, to compare
// what a reader shows before and after a change.

#include "gui_application.h"
#include "large_project_generator.h"

#include "cross_section/cable_cross_section_layout_engine.h"
#include "document/professional_sheet_layout.h"
#include "document/professional_table_document.h"
#include "export/professional_drawing_pdf_renderer.h"
#include "l10n/app_localizations_de.h"
#include "models/cable_project.h"
#include "painters/cable_cross_section_painter.h"
#include "rendering/cable_drawing_renderer.h"
#include "painters/cable_painter_factory.h"
#include "rendering/drawing_rect.h"
#include "support/export_settings_fixtures.h"

#include <QPainter>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>

#include <zlib.h>

namespace {

using namespace veltrion;

ExportTextCatalog german() {
    return ExportTextCatalog::fromLocalizations(std::make_shared<const AppLocalizationsDe>());
}

ProfessionalDocumentExportSettings packageSettings(bool everySection) {
    const auto settings =
        everySection ? testing_support::everySectionSelected(ProfessionalSheetFormat::a3Landscape)
                     : ProfessionalDocumentExportSettings{.format = ProfessionalSheetFormat::a3Landscape,
                                                          .includeTitleBlock = true};
    return settings.withTexts(german());
}

std::shared_ptr<const ProductionDrawingPainter> drawingOf(const CableProject& project) {
    return createProjectDrawingPainter(project, {.catalog = german().drawing(), .includeUnitsNote = true});
}

double viewportScale(const ProductionDrawingPainter& painter, const ProfessionalSheetLayoutPlan& plan,
                     double padding) {
    const QRectF grown = inflatedRect(painter.productionVisualBounds(), padding);
    constexpr double k = ProfessionalDrawingPdfRenderer::rasterPixelsPerPoint;
    return std::min(plan.drawingViewport.width() * k / grown.width(),
                    plan.drawingViewport.height() * k / grown.height());
}

// One band of a cross-section page, as the package rasterises it.
class SliceLayer final : public ProductionDrawingPainter {
public:
    SliceLayer(std::shared_ptr<const CableCrossSectionPainter> page, QRectF slice)
        : page_(std::move(page)), slice_(slice) {}
    void paint(QPainter&, QSizeF) const override {}
    bool shouldRepaint(const ProductionDrawingPainter&) const override { return true; }
    void paintProductionLogical(QPainter& canvas) const override {
        canvas.save();
        canvas.setClipRect(QRectF(0, 0, slice_.width(), slice_.height()), Qt::IntersectClip);
        canvas.translate(-slice_.topLeft());
        page_->paintProductionLogical(canvas);
        canvas.restore();
    }
    QRectF productionVisualBounds() const override { return {0, 0, slice_.width(), slice_.height()}; }
    QSizeF productionLogicalSize() const override { return slice_.size(); }

private:
    std::shared_ptr<const CableCrossSectionPainter> page_;
    QRectF slice_;
};

// The layers the package rasterises, each with its scale and padding.
struct RasterJob {
    std::shared_ptr<const ProductionDrawingPainter> layer;
    double scale;
    double padding;
};

std::vector<RasterJob> rasterJobs(const CableProject& project, bool everySection) {
    const auto settings = packageSettings(everySection);
    const auto texts = *settings.texts;
    const auto snapshot = ProfessionalTableDocumentBuilder::buildSnapshot(project, texts.drawing());
    const auto plan = ProfessionalSheetLayout().plan(settings.format, snapshot->companyIdentity(), true,
                                                     TitleBlockSize::medium);
    std::vector<RasterJob> jobs;
    const auto drawing = drawingOf(project);
    jobs.push_back({drawing, viewportScale(*drawing, plan, 24), 24});
    if (!everySection) return jobs;
    for (const auto& projection : snapshot->crossSectionProjections()) {
        auto page = std::make_shared<const CableCrossSectionPainter>(
            CableCrossSectionLayoutEngine().layout(*projection), texts.drawing(),
            CableCrossSectionPainterOptions{.presentationLayout = CableCrossSectionPresentationLayout::horizontal});
        const double maximumHeight =
            page->logicalWidth() * plan.drawingViewport.height() / plan.drawingViewport.width();
        for (const QRectF& slice : page->verticalPageSlices(maximumHeight)) {
            auto layer = std::make_shared<const SliceLayer>(page, slice);
            jobs.push_back({layer, viewportScale(*layer, plan, 24), 24});
        }
    }
    return jobs;
}

int pdfPageCount(const QByteArray& pdf) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf).count(page));
}

void packageBench(benchmark::State& state, bool everySection) {
    bench::ensureGuiApplication();
    const auto project = bench::buildLargeProject();
    const auto settings = packageSettings(everySection);
    const auto painter = drawingOf(*project);
    const ProfessionalDrawingPdfRenderer renderer;
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        auto future = renderer.renderPackageToPdf(LengthDisplaySystem::metric, painter, *project, settings,
                                                  TitleBlockSize::medium, WireGaugeDisplaySystem::metric);
        future.waitForFinished();
        bytes = future.result().bytes;
        benchmark::DoNotOptimize(bytes.data());
    }
    if (const QByteArray out = qgetenv("VELTRION_BENCH_PDF_OUT"); !out.isEmpty()) {
        QFile file(QString::fromLocal8Bit(out));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
    const double elapsedMs = double(clock.nsecsElapsed()) / 1e6;
    const int pages = pdfPageCount(bytes);
    state.counters["pages"] = pages;
    state.counters["kB"] = double(bytes.size()) / 1024;
    if (pages > 0 && state.iterations() > 0)
        state.counters["ms_per_page"] = elapsedMs / double(state.iterations()) / pages;
}

void floorBench(benchmark::State& state, bool everySection) {
    bench::ensureGuiApplication();
    const auto project = bench::buildLargeProject();
    const auto jobs = rasterJobs(*project, everySection);
    const CableDiagramRenderer renderer;
    for (auto _ : state) {
        for (const auto& job : jobs) {
            auto future = renderer.renderToPng(job.layer, job.padding, job.scale, QColor(Qt::white));
            future.waitForFinished();
            benchmark::DoNotOptimize(future.result().bytes.data());
        }
    }
    state.counters["rasters"] = double(jobs.size());
}

// Deflates at zlib's default level into one output buffer, touched once
// and reused: a fresh buffer the size of the bound for each page image
// would add its page faults to the floor.
class ReusedDeflater {
public:
    explicit ReusedDeflater(std::size_t largestInput) {
        if (deflateInit(&stream_, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit");
        out_.assign(deflateBound(&stream_, uLong(largestInput)), 0);
    }
    ~ReusedDeflater() { deflateEnd(&stream_); }
    ReusedDeflater(const ReusedDeflater&) = delete;
    ReusedDeflater& operator=(const ReusedDeflater&) = delete;

    std::size_t deflated(const uchar* data, std::size_t size) {
        deflateReset(&stream_);
        stream_.next_in = const_cast<uchar*>(data);
        stream_.avail_in = uInt(size);
        stream_.next_out = out_.data();
        stream_.avail_out = uInt(out_.size());
        if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
        return stream_.total_out;
    }

private:
    z_stream stream_{};
    std::vector<uchar> out_;
};

// One page image of the drawing raster's size filled and its pixels
// deflated, as many times as the package has pages; per page.
void BM_PdfPageFloor(benchmark::State& state) {
    bench::ensureGuiApplication();
    const auto project = bench::buildLargeProject();
    const auto jobs = rasterJobs(*project, false);
    const RasterJob& drawing = jobs.front();
    const QSize size =
        CableDiagramRenderer().planRaster(*drawing.layer, drawing.padding, drawing.scale).pixelSize;
    QImage page(size, QImage::Format_RGB32);
    ReusedDeflater deflater(std::size_t(page.sizeInBytes()));
    for (auto _ : state) {
        page.fill(Qt::white);
        benchmark::DoNotOptimize(deflater.deflated(page.constBits(), std::size_t(page.sizeInBytes())));
    }
    state.counters["Mpx"] = double(size.width()) * size.height() / 1e6;
}

// Every raster of the package with every section, each as one page image
// of its size filled and its pixels deflated on one thread, one image
// reused for all; its time over the package's pages ("ms_per_page").
void BM_PdfFullPackageRasterFloor(benchmark::State& state) {
    bench::ensureGuiApplication();
    const auto project = bench::buildLargeProject();
    const auto jobs = rasterJobs(*project, true);
    std::vector<QSize> sizes;
    int largest = 0;
    for (const auto& job : jobs) {
        sizes.push_back(CableDiagramRenderer().planRaster(*job.layer, job.padding, job.scale).pixelSize);
        largest = std::max(largest, sizes.back().width() * sizes.back().height());
    }
    std::vector<uchar> memory(std::size_t(largest) * 4);
    ReusedDeflater deflater(memory.size());
    auto package = ProfessionalDrawingPdfRenderer().renderPackageToPdf(
        LengthDisplaySystem::metric, drawingOf(*project), *project, packageSettings(true), TitleBlockSize::medium,
        WireGaugeDisplaySystem::metric);
    package.waitForFinished();
    const int pages = pdfPageCount(package.result().bytes);
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        for (const QSize& size : sizes) {
            QImage page(memory.data(), size.width(), size.height(), QImage::Format_RGB32);
            page.fill(Qt::white);
            benchmark::DoNotOptimize(deflater.deflated(page.constBits(), std::size_t(page.sizeInBytes())));
        }
    }
    const double elapsedMs = double(clock.nsecsElapsed()) / 1e6;
    state.counters["rasters"] = double(sizes.size());
    state.counters["pages"] = pages;
    if (pages > 0 && state.iterations() > 0)
        state.counters["ms_per_page"] = elapsedMs / double(state.iterations()) / pages;
}

void BM_PdfDrawingSheetPackage(benchmark::State& state) { packageBench(state, false); }
void BM_PdfDrawingSheetFloor(benchmark::State& state) { floorBench(state, false); }
void BM_PdfFullPackage(benchmark::State& state) { packageBench(state, true); }
void BM_PdfFullPackageFloor(benchmark::State& state) { floorBench(state, true); }

BENCHMARK(BM_PdfDrawingSheetPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_PdfDrawingSheetFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_PdfFullPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_PdfPageFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_PdfFullPackageFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_PdfFullPackageRasterFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
