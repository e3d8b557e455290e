// The drawing panel after a zoom or a pan, offscreen in a drawing area of
// 850 × 650, on the large project at 50, 500 and 2,000 cable wires and at
// 500 with side B reversed (every lead-in crossing every other):
// - the frame the UI thread paints once the view rests (it shows the
//   scaled preview and asks a worker for the sharp picture);
// - the time from the zoom until the sharp picture is on screen, workers
//   included (real time and the process's CPU time), and how far that
//   picture's pixels differ from the same view painted directly;
// - a harness engineer's zooms and pan in a row after an edit, each until
//   its sharp picture is on screen.
// (Named for the tiles the sharp picture was once painted in.)
//
// Widgets need a widget application: run these on their own
// (--benchmark_filter=DrawingPanelTiles).

#include "gui_application.h"
#include "large_project_generator.h"
#include "support/pixel_difference.h"

#include "models/cable_project.h"
#include "widgets/pan_zoom_viewer.h"
#include "widgets/panels/drawing_panel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>

#include <time.h>

namespace {

using namespace veltrion;

struct Shape {
    const char* name;
    bench::LargeProjectShape shape;
};
const std::array<Shape, 4> shapes{{{"50 wires", {50, false}},
                                   {"500 wires", {500, false}},
                                   {"2000 wires", {2000, false}},
                                   {"500 wires, side B reversed", {500, true}}}};

struct TiledPanelBench {
    std::unique_ptr<CableProject> project;
    DrawingViewController viewController;
    DrawingPanel panel;
    int step = 0;

    explicit TiledPanelBench(const bench::LargeProjectShape& shape) : project(bench::buildLargeProject(shape)) {
        panel.resize(850, 650);
        panel.show();
        panel.setConfig({.project = project.get(), .viewController = &viewController, .onUpdateDrawingNote = {},
                         .canDragDrawingNote = {}});
        waitFor(&DrawingPanel::drawingReady, [this] { return !panel.drawingPending(); });
        // A first zoom, as the measurements start from a zoomed view.
        zoomToNextLevel();
        paint();
        waitForSharpPicture();
    }

    // A zoom to a scale not shown before, about the viewer's centre.
    void zoomToNextLevel() {
        ++step;
        panel.fitDrawing();
        panel.zoomBy(panel.viewer().size(), 1.5 + 0.0007 * (step % 2000));
        panel.settleView();
    }

    // A pan by whole pixels at the current zoom: half of each step's view
    // is new.
    void panToNext() {
        ++step;
        ViewTransformController& transform = panel.transformController();
        const double shift = (step % 2 == 0 ? 1 : -1) * 300.0;
        transform.setValue(panel.viewer().constrained(transform.value() * QTransform::fromTranslate(shift, 0)));
        panel.settleView();
    }

    void paint() { panel.canvas().repaint(); }
    // Back to the fitted view, then the painters made anew as after an
    // edit, until the rebuilt drawing is on screen.
    void rebuildAsAfterAnEdit() {
        panel.fitDrawing();
        panel.settleView();
        panel.setConfig({.project = project.get(), .viewController = &viewController, .onUpdateDrawingNote = {},
                         .canDragDrawingNote = {}},
                        true);
        waitFor(&DrawingPanel::drawingReady, [this] { return !panel.drawingPending(); });
        paint();
    }

    void waitForSharpPicture() {
        waitFor(&DrawingPanel::sharpFrameReady, [this] { return !panel.sharpFramePending(); });
    }

    template <typename Signal, typename Done>
    void waitFor(Signal signal, Done done) {
        if (done()) return;
        QEventLoop loop;
        QObject::connect(&panel, signal, &loop, [&] {
            if (done()) loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

void BM_DrawingPanelTilesZoomFrame(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    const Shape& shape = shapes[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(shape.name);
    TiledPanelBench bench(shape.shape);
    for (auto _ : state) {
        bench.zoomToNextLevel();
        bench.paint();
        state.PauseTiming();
        bench.waitForSharpPicture();
        state.ResumeTiming();
    }
    if (bench.panel.failureText()) state.SkipWithError("the drawing failed");
}

void BM_DrawingPanelTilesPanFrame(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    const Shape& shape = shapes[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(shape.name);
    TiledPanelBench bench(shape.shape);
    bench.panel.zoomBy(bench.panel.viewer().size(), 2);
    bench.panel.settleView();
    bench.paint();
    bench.waitForSharpPicture();
    for (auto _ : state) {
        bench.panToNext();
        bench.paint();
        state.PauseTiming();
        bench.waitForSharpPicture();
        state.ResumeTiming();
    }
}

// From the zoom until the sharp picture is on screen.
void BM_DrawingPanelTilesSharpAfterZoom(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    const Shape& shape = shapes[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(shape.name);
    TiledPanelBench bench(shape.shape);
    for (auto _ : state) {
        bench.zoomToNextLevel();
        bench.paint();
        bench.waitForSharpPicture();
    }
    if (bench.panel.sharpFramePending()) state.SkipWithError("the sharp picture did not come");
    // The sharp picture on screen against the same view painted directly:
    // the worker must give the pixels a direct paint gives.
    const QImage tiled = bench.panel.canvas().grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage direct(tiled.size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&direct);
        bench.panel.paintCanvas(painter);
    }
    const testing_support::PixelDifference difference = testing_support::pixelDifference(tiled, direct);
    state.counters["differing_px"] = difference.differing;
    state.counters["largest_difference"] = difference.largest;
}

// The first zoom after an edit: the panel's painters are made anew (an
// edit's rebuild) and drawn, then a zoom until its sharp picture is on
// screen.
void BM_DrawingPanelTilesFirstZoomAfterEdit(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    const Shape& shape = shapes[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(shape.name);
    TiledPanelBench bench(shape.shape);
    for (auto _ : state) {
        state.PauseTiming();
        bench.rebuildAsAfterAnEdit();
        state.ResumeTiming();
        bench.zoomToNextLevel();
        bench.paint();
        bench.waitForSharpPicture();
    }
    if (bench.panel.sharpFramePending()) state.SkipWithError("the sharp picture did not come");
}

// The CPU time of the whole process (every thread), in milliseconds.
double processCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A zoom by `factor` about a point of the viewer, as the wheel zooms.
void zoomAt(TiledPanelBench& bench, QPointF point, double factor) {
    ViewTransformController& transform = bench.panel.transformController();
    const QTransform matrix = transform.value();
    transform.setValue(bench.panel.viewer().constrained(matrix * QTransform::fromTranslate(-point.x(), -point.y()) *
                                                        QTransform::fromScale(factor, factor) *
                                                        QTransform::fromTranslate(point.x(), point.y())));
}

// What a harness engineer does after an edit: zoom in, zoom in again, zoom
// out a little elsewhere, pan; each step until its sharp picture is on
// screen (real time and the process's CPU time over every thread, per
// step, as counters). The edit's rebuild is not measured; the first zoom
// after it is (the drawing is not recorded yet).
void BM_DrawingPanelTilesZoomSequence(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    const Shape& shape = shapes[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(shape.name);
    TiledPanelBench bench(shape.shape);
    constexpr std::array<const char*, 4> names{"in", "in_again", "out", "pan"};
    std::array<double, 4> wall{}, cpu{}, worst{};
    int differing = 0;
    int largest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.rebuildAsAfterAnEdit();
        state.ResumeTiming();
        // A point of the drawing that moves a little with each iteration,
        // so that no view repeats one shown before.
        ++bench.step;
        const QSizeF viewer(bench.panel.viewer().size());
        const QPointF point(viewer.width() * (0.45 + 0.0001 * (bench.step % 500)), viewer.height() * 0.5);
        for (std::size_t kind = 0; kind < names.size(); ++kind) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = processCpuMilliseconds();
            switch (kind) {
            case 0:
            case 1:
                zoomAt(bench, point, DrawingPanel::kZoomStep);
                break;
            case 2:
                zoomAt(bench, point + QPointF(viewer.width() * 0.2, 0), 1 / DrawingPanel::kZoomStep);
                break;
            default: {
                ViewTransformController& transform = bench.panel.transformController();
                transform.setValue(
                    bench.panel.viewer().constrained(transform.value() * QTransform::fromTranslate(-180, 90)));
            }
            }
            bench.panel.settleView();
            bench.paint();
            bench.waitForSharpPicture();
            const double milliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            wall[kind] += milliseconds;
            worst[kind] = std::max(worst[kind], milliseconds);
            cpu[kind] += processCpuMilliseconds() - cpuStart;
            // The picture on screen against the view painted directly (not
            // measured).
            state.PauseTiming();
            const QImage shown =
                bench.panel.canvas().grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QImage direct(shown.size(), QImage::Format_ARGB32_Premultiplied);
            {
                QPainter painter(&direct);
                bench.panel.paintCanvas(painter);
            }
            const testing_support::PixelDifference difference = testing_support::pixelDifference(shown, direct);
            differing = std::max(differing, difference.differing);
            largest = std::max(largest, difference.largest);
            state.ResumeTiming();
        }
    }
    if (bench.panel.sharpFramePending()) state.SkipWithError("the sharp picture did not come");
    state.counters["differing_px"] = differing;
    state.counters["largest_difference"] = largest;
    for (std::size_t kind = 0; kind < names.size(); ++kind) {
        const std::string name = names[kind];
        state.counters[name + "_ms"] = benchmark::Counter(wall[kind], benchmark::Counter::kAvgIterations);
        state.counters[name + "_cpu_ms"] = benchmark::Counter(cpu[kind], benchmark::Counter::kAvgIterations);
        state.counters[name + "_worst_ms"] = worst[kind];
    }
}

}  // namespace

BENCHMARK(BM_DrawingPanelTilesZoomSequence)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_DrawingPanelTilesZoomFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawingPanelTilesPanFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawingPanelTilesSharpAfterZoom)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_DrawingPanelTilesFirstZoomAfterEdit)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
