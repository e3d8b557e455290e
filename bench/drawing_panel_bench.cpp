// The drawing panel on the large project (500 wires, 50 notes, title
// block), offscreen in a drawing area of 850 × 650: repainting the
// unchanged drawing, a zoom and a pan frame (new matrix and repaint), a
// note drag preview frame (pointer move, preview and repaint) and the
// rebuild after an edit (the UI thread's share, and the time until the new
// drawing is shown).
//
// Widgets need a widget application: run these on their own
// (--benchmark_filter=DrawingPanel).

#include "gui_application.h"
#include "large_project_generator.h"

#include "models/cable_project.h"
#include "widgets/pan_zoom_viewer.h"
#include "widgets/panels/drawing_panel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>

namespace {

using namespace veltrion;

struct PanelBench {
    std::unique_ptr<CableProject> project = bench::buildLargeProject();
    DrawingViewController viewController;
    DrawingPanel panel;

    PanelBench() {
        panel.resize(850, 650);
        panel.show();
        panel.setConfig(config());
        waitForDrawing();
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }

    DrawingPanelConfig config() {
        return {.project = project.get(), .viewController = &viewController, .onUpdateDrawingNote = {},
                .canDragDrawingNote = {}};
    }

    // The canvas widget repaints now, as on screen.
    void paint() { panel.canvas().repaint(); }

    // Until the drawing being recorded off the UI thread is shown.
    void waitForDrawing() {
        if (!panel.drawingPending()) return;
        QEventLoop loop;
        QObject::connect(&panel, &DrawingPanel::drawingReady, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

void BM_DrawingPanelRepaint(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    PanelBench bench;
    for (auto _ : state) bench.paint();
    if (bench.panel.failureText()) state.SkipWithError("the drawing failed");
}

void BM_DrawingPanelZoomFrame(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    PanelBench bench;
    const int builds = bench.panel.buildCount();
    bool in = false;
    for (auto _ : state) {
        in = !in;
        bench.panel.zoomBy(bench.panel.viewer().size(), in ? 1.5 : 1 / 1.5);
        bench.paint();
    }
    if (bench.panel.buildCount() != builds) state.SkipWithError("a zoom rebuilt the panel");
}

// The sharp repaint once the view rests after a zoom: the whole drawing
// painted at the new matrix.
void BM_DrawingPanelSettledZoomPaint(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    PanelBench bench;
    bool in = false;
    for (auto _ : state) {
        in = !in;
        bench.panel.zoomBy(bench.panel.viewer().size(), in ? 1.5 : 1 / 1.5);
        bench.panel.settleView();
        bench.paint();
    }
}

void BM_DrawingPanelPanFrame(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    PanelBench bench;
    bench.panel.zoomBy(bench.panel.viewer().size(), 2);
    ViewTransformController& transform = bench.panel.transformController();
    const QTransform base = transform.value();
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 20;
        transform.setValue(base * QTransform::fromTranslate(step - 10, 0));
        bench.paint();
    }
}

void BM_DrawingPanelNoteDragFrame(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    PanelBench bench;
    DrawingPanel& panel = bench.panel;
    const auto* controller = panel.noteController();
    if (!controller || controller->preparedNotes().empty()) return state.SkipWithError("no notes to drag");
    const auto& note = controller->preparedNotes().back();
    const QPointF box = panel.transformController().value().map(
        panel.currentViewportTransform()->productionToPreview(note->boxRect.center()));
    const QPointF global = panel.viewer().mapToGlobal(box);
    panel.handleDrawingNotePointerDown(1, Qt::LeftButton, global);
    panel.handleDrawingNotePointerMove(1, global + QPointF(30, 0));
    if (!panel.dragging()) return state.SkipWithError("the drag did not start");
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 20;
        panel.handleDrawingNotePointerMove(1, global + QPointF(30 + step, step));
        bench.paint();
    }
    panel.cancelTextBoxDrag();
}

// The UI thread's share of an edit: the build and the next frame, which
// still shows the previous drawing while the new one is recorded.
void BM_DrawingPanelRebuildAfterEdit(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    PanelBench bench;
    for (auto _ : state) {
        bench.panel.setConfig(bench.config(), true);
        bench.paint();
        state.PauseTiming();
        bench.waitForDrawing();
        state.ResumeTiming();
    }
}

// From the edit until its drawing is on screen (worker included).
void BM_DrawingPanelEditUntilDrawn(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    PanelBench bench;
    for (auto _ : state) {
        bench.panel.setConfig(bench.config(), true);
        bench.waitForDrawing();
        bench.paint();
    }
}

}  // namespace

BENCHMARK(BM_DrawingPanelRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingPanelZoomFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingPanelSettledZoomPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingPanelPanFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingPanelNoteDragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingPanelRebuildAfterEdit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_DrawingPanelEditUntilDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
