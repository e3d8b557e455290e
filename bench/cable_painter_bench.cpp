// The cable drawing of the large project's 500-wire run, enriched so that
// every layer has work: group shields on every tenth pair, cable, wire and
// group heat shrinks, splices, end markers and identifications, jacket
// windows and markings, and side B seated in reverse wire order so that
// every lead-in crosses. Measured: building the painter and recording its
// scene, repainting the recorded scene into a 1920 x 1080 image, fitted
// and zoomed in, and painting it onto each kind of device once.

#include "gui_application.h"
#include "enriched_cable_drawing.h"

#include "large_project_generator.h"

#include "models/cable_project.h"
#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "rendering/recording_paint_device.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace veltrion;
using bench::enrichedDrawingValues;
using bench::SideBSeating;

// First argument 1: with the 40 group sleeves (each of which measures every
// wire path of its side), 0: without them. Second argument 0: side B seated
// in reverse, 1: with each pair swapped.
void BM_CablePainterBuildAndRecord(benchmark::State& state) {
    bench::ensureGuiApplication();
    const CablePainterValues values = enrichedDrawingValues(
        state.range(0) != 0, state.range(1) == 0 ? SideBSeating::reversed : SideBSeating::pairsSwapped);
    for (auto _ : state) {
        const CablePainter painter(values);
        benchmark::DoNotOptimize(painter.productionVisualBounds());
        if (painter.recordingError()) state.SkipWithError(painter.recordingError()->toStdString().c_str());
    }
}
BENCHMARK(BM_CablePainterBuildAndRecord)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The cable drawing of the benchmark project as it comes, laid out and
// recorded: the painter built from the project and its scene recorded, at
// 50, 500 and 2,000 cable wires and at 500 with side B seated in reverse.
// Wall time, and CPU summed over every thread, as wire paths are measured
// on workers.
void BM_LargeProjectCableDrawing(benchmark::State& state) {
    bench::ensureGuiApplication();
    const std::unique_ptr<CableProject> project = bench::buildLargeProject(
        {.cableWires = static_cast<std::size_t>(state.range(0)), .sideBReversed = state.range(1) != 0});
    const CablePainterValues values =
        createProjectCablePainter(*project, DrawingTextCatalog::none(), LengthDisplaySystem::metric)->values();
    for (auto _ : state) {
        const CablePainter painter(values);
        benchmark::DoNotOptimize(painter.productionVisualBounds());
        if (painter.recordingError()) state.SkipWithError(painter.recordingError()->toStdString().c_str());
    }
}
BENCHMARK(BM_LargeProjectCableDrawing)
    ->ArgNames({"wires", "reversed"})
    ->Args({50, 0})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Args({2000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// An edit of the raw cable length, recorded again: the painter made after
// the edit takes over what its predecessor prepared of the parts the edit
// left alone (the wires), as the drawing on screen does. Same sizes as
// above.
void BM_LargeProjectCableLengthEdit(benchmark::State& state) {
    bench::ensureGuiApplication();
    const std::unique_ptr<CableProject> project = bench::buildLargeProject(
        {.cableWires = static_cast<std::size_t>(state.range(0)), .sideBReversed = state.range(1) != 0});
    CablePainterValues values =
        createProjectCablePainter(*project, DrawingTextCatalog::none(), LengthDisplaySystem::metric)->values();
    auto previous = std::make_shared<const CablePainter>(values);
    previous->productionVisualBounds();
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        const double change = longer ? 100 : -100;
        values.cableLength += change;
        values.jacketBodyLength += change;
        auto painter = std::make_shared<const CablePainter>(values);
        painter->reusePreparedPartsOf(*previous);
        benchmark::DoNotOptimize(painter->productionVisualBounds());
        if (!painter->reusedWireRun()) state.SkipWithError("the wires were prepared again");
        previous = painter;
    }
}
BENCHMARK(BM_LargeProjectCableLengthEdit)
    ->ArgNames({"wires", "reversed"})
    ->Args({50, 0})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// Argument 1: the zoom (1 fitted, 8 zoomed in on the middle of the view).
// Argument 2: 1 repaints the unchanged scene at the same place (what a view
// does when uncovered; served from the raster of the previous paint), 0
// moves it by a pixel each time, so that every paint replays the scene.
void BM_CablePainterRepaint(benchmark::State& state) {
    bench::ensureGuiApplication();
    const CablePainter painter(enrichedDrawingValues(false));
    painter.productionVisualBounds();
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const double zoom = static_cast<double>(state.range(0));
    const bool unchanged = state.range(1) != 0;
    int frame = 0;
    auto paintFrame = [&] {
        image.fill(Qt::white);
        QPainter canvas(&image);
        canvas.setRenderHint(QPainter::Antialiasing);
        if (!unchanged) canvas.translate(frame++ % 2, 0);
        if (zoom > 1) {
            // Zoomed in about the middle of the view, where the drawing is
            // densest (the tall drawing fills a narrow column when fitted).
            canvas.translate(960, 540);
            canvas.scale(zoom, zoom);
            canvas.translate(-960, -540);
        }
        painter.paint(canvas, QSizeF(1920, 1080));
    };
    paintFrame();
    for (auto _ : state) paintFrame();
}
BENCHMARK(BM_CablePainterRepaint)->Args({1, 1})->Args({8, 1})->Args({1, 0})->Args({8, 0})->Unit(benchmark::kMillisecond);

// The recorded scene of the 500-wire run (side B reversed) painted fitted
// onto each kind of device a drawing reaches. Argument 0: the recording
// device that tests and exports inspect, 1: a 1920 x 1080 image, 2: a
// vector A3 page of a PDF. Each paint is the first on its device.
void BM_CablePainterOnEveryDevice(benchmark::State& state) {
    bench::ensureGuiApplication();
    const CablePainter painter(enrichedDrawingValues(false));
    if (painter.recordingError()) state.SkipWithError(painter.recordingError()->toStdString().c_str());
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: {
            RecordingPaintDevice device(QSize(1920, 1080));
            QPainter canvas(&device);
            painter.paint(canvas, QSizeF(1920, 1080));
            canvas.end();
            benchmark::DoNotOptimize(device.operations().size());
            break;
        }
        case 1: {
            QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter canvas(&image);
            canvas.setRenderHint(QPainter::Antialiasing);
            painter.paint(canvas, QSizeF(1920, 1080));
            break;
        }
        default: {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setResolution(72);
            writer.setPageSize(QPageSize(QPageSize::A3));
            writer.setPageOrientation(QPageLayout::Landscape);
            QPainter canvas(&writer);
            painter.paint(canvas, QSizeF(writer.width(), writer.height()));
            canvas.end();
            state.counters["bytes"] = static_cast<double>(buffer.size());
            break;
        }
        }
    }
}
BENCHMARK(BM_CablePainterOnEveryDevice)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

