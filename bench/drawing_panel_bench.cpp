// The drawing panel on the large project (500 wires, 50 notes, title
// block), offscreen in a drawing area of 850 × 650: repainting the
// unchanged drawing, a zoom and a pan frame (new matrix and repaint), a
// note drag preview frame (pointer move, preview and repaint) and the
// rebuild after an edit (painter chain, fit and note controller).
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
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

using namespace veltrion;

struct PanelBench {
    std::unique_ptr<CableProject> project = bench::buildLargeProject();
    DrawingViewController viewController;
    DrawingPanel panel;
    QImage image;

    PanelBench() {
        panel.resize(850, 650);
        panel.show();
        panel.setConfig(config());
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        image = QImage(panel.canvas().size(), QImage::Format_ARGB32_Premultiplied);
    }

    DrawingPanelConfig config() {
        return {.project = project.get(), .viewController = &viewController, .onUpdateDrawingNote = {},
                .canDragDrawingNote = {}};
    }

    void paint() {
        QPainter painter(&image);
        panel.paintCanvas(painter);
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

void BM_DrawingPanelRebuildAfterEdit(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    PanelBench bench;
    for (auto _ : state) bench.panel.setConfig(bench.config(), true);
}

}  // namespace

BENCHMARK(BM_DrawingPanelRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingPanelZoomFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingPanelPanFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingPanelNoteDragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingPanelRebuildAfterEdit)->Unit(benchmark::kMillisecond);
