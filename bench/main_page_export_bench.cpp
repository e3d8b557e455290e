// The main page's PDF and workbook exports of the large benchmark project,
// each beside the renderer or writer called directly. The command's runs
// also measure the longest stall of the UI thread with a 5 ms timer probe
// ("ui_stall_ms"): rendering and building run on workers, so the probe
// keeps ticking while they work.

#include "gui_application.h"
#include "large_project_page.h"
#include "pages/main_page_exports.h"

#include "document/export_text_catalog.h"
#include "export/binary_file_delivery.h"
#include "export/excel_export_service.h"
#include "export/professional_drawing_pdf_renderer.h"
#include "l10n/app_localizations_en.h"
#include "models/cable_project.h"
#include "pages/main_page_controller.h"
#include "painters/cable_painter_factory.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace veltrion;

// Takes the bytes and writes nothing: the benchmark measures the export,
// not the disk.
class DiscardingDelivery final : public BinaryFileDelivery {
public:
    // Answers saved whatever it is given, so the export goes on as after a successful save. Only
    // the size is handed to DoNotOptimize; the bytes are neither copied nor kept.
    FileDeliveryStatus saveBytes(const QByteArray& bytes, const BinaryFileType&, const QString&) override {
        benchmark::DoNotOptimize(bytes.size());
        return FileDeliveryStatus::saved;
    }
};

// Builds a new catalog on each call. The benchmarks call it inside their timed loops too, so that
// cost is part of each iteration, for the commands and the direct calls alike.
ExportTextCatalog englishTexts() {
    return ExportTextCatalog::fromLocalizations(std::make_shared<const AppLocalizationsEn>());
}

// Starts the export and runs the event loop until its answer arrives;
// answers the longest time the UI thread did not turn (a 5 ms timer's
// longest gap, the start included), in milliseconds.
double awaitWithStallProbe(const std::function<QFuture<bool>()>& start) {
    QElapsedTimer clock;
    clock.start();
    // Clock reading at the previous tick. Zero stands for the start, so the first gap counts from
    // there.
    qint64 last = 0;
    qint64 longest = 0;
    QTimer probe;
    probe.setInterval(5);
    // A timer cannot fire while the UI thread is busy, so a late tick shows the stall: ticks at 5,
    // 10 and 48 ms give gaps of 5, 5 and 38, and longest becomes 38. An undisturbed run therefore
    // gives about 5, not 0.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    // Must run before start(): whatever start() does on this thread before it returns then delays
    // the first tick and is counted.
    probe.start();
    const QFuture<bool> answer = start();
    QEventLoop loop;
    QFutureWatcher<bool> watcher;
    // Connected before setFuture, so the end of the export cannot be missed. The watcher reports
    // through this thread's event loop, so a future that finishes between the check below and
    // exec() still quits the loop.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(answer);
    if (!answer.isFinished()) loop.exec();
    // Counts the stretch after the last tick, which no timeout has measured: a last tick at 120 ms
    // and an answer at 151 ms give 31.
    longest = std::max(longest, clock.elapsed() - last);
    return double(longest);
}

struct ExportPage {
    ExportPage() : page(MainPageServices{.exportDelivery = std::make_shared<DiscardingDelivery>()}) {
        bench::loadLargeProjectIntoPage(page);
        page.setDrawingShown(true);
    }
    // Makes a new painter from the project as it is now. The PDF benchmarks call this once before
    // their loop, which keeps building the painter out of the measured time.
    std::shared_ptr<const ProductionDrawingPainter> drawing() const {
        return createProjectDrawingPainter(page.project(),
                                           {.catalog = englishTexts().drawing(), .includeUnitsNote = true});
    }
    MainPageController page;
};

// Holds no texts: the command takes them as an argument of their own, while the direct call adds
// them with withTexts.
const ProfessionalDocumentExportSettings pdfSettings{.format = ProfessionalSheetFormat::a3Landscape,
                                                     .includeTitleBlock = true};

void BM_ExportCommandPdf(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    ExportPage fixture;
    const auto painter = fixture.drawing();
    // The longest stall over the iterations, not their mean, so one slow export is enough to raise
    // the counter.
    double stall = 0;
    for (auto _ : state)
        stall = std::max(stall, awaitWithStallProbe([&] {
                             return fixture.page.exports().renderAndDeliverPdf(painter, pdfSettings, WireGaugeDisplaySystem::metric,
                                                                     LengthDisplaySystem::metric, englishTexts());
                         }));
    state.counters["ui_stall_ms"] = stall;
}
// Much of the work runs on other threads, so wall time decides the iteration count and CPU time is
// summed over the whole process.
BENCHMARK(BM_ExportCommandPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_DirectPdf(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    ExportPage fixture;
    const auto painter = fixture.drawing();
    for (auto _ : state) {
        auto future = ProfessionalDrawingPdfRenderer{}.renderPackageToPdf(
            LengthDisplaySystem::metric, painter, fixture.page.project(), pdfSettings.withTexts(englishTexts()),
            fixture.page.project().titleBlockSize, WireGaugeDisplaySystem::metric);
        // result() blocks this thread until the PDF is ready, so no event loop turns here, unlike
        // in the command's run.
        benchmark::DoNotOptimize(future.result().bytes.size());
    }
}
BENCHMARK(BM_DirectPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_ExportCommandWorkbook(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    ExportPage fixture;
    double stall = 0;
    for (auto _ : state)
        stall = std::max(stall, awaitWithStallProbe([&] {
                             return fixture.page.exports().exportWorkbook(LengthDisplaySystem::metric, englishTexts());
                         }));
    state.counters["ui_stall_ms"] = stall;
}
BENCHMARK(BM_ExportCommandWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The same without the probe: the command's own time.
void BM_ExportCommandWorkbookUnprobed(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    ExportPage fixture;
    for (auto _ : state) {
        // Waits as awaitWithStallProbe does, but with no timer waking the UI thread every 5 ms.
        const QFuture<bool> answer = fixture.page.exports().exportWorkbook(LengthDisplaySystem::metric, englishTexts());
        QEventLoop loop;
        QFutureWatcher<bool> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(answer);
        if (!answer.isFinished()) loop.exec();
    }
}
BENCHMARK(BM_ExportCommandWorkbookUnprobed)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_DirectWorkbook(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    ExportPage fixture;
    // One service serves the whole loop, so its construction is not measured.
    EngineeringExcelExportService service(std::make_shared<DiscardingDelivery>());
    for (auto _ : state)
        benchmark::DoNotOptimize(service.exportWithTextsInternal(LengthDisplaySystem::metric, fixture.page.project(),
                                                                 QStringLiteral("K1.xlsx"), englishTexts(),
                                                                 WireGaugeDisplaySystem::metric));
}
BENCHMARK(BM_DirectWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
