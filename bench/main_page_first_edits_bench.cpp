// The first edits after a project is opened, each on its own: the average
// of many edits hides a slow first few. Each iteration opens the benchmark
// project on a fresh shown main page, waits until its drawing is on screen
// and the workers are idle again (as when the user looks at the drawing
// before the first edit), then edits one wire's breakout length back and
// forth ten times, each from the edit until the drawing on screen has been
// recorded again and painted. Measured on the benchmark project's shape
// with 50, 500 and 2,000 cable wires and with 500 whose side B is seated
// in reverse.
//
// Counters, for each edit n of 1 to 10: "wall_n" (ms), "cpu_n" (ms, summed
// over every thread of the process), "faults_n" (minor page faults) and
// "sys_n" (ms of system time); "worst_wall", "worst_cpu", "worst_faults"
// and "worst_sys" are the largest of the ten. Run with
// --benchmark_repetitions=3 for medians.
//
// Widgets need a widget application, and caches an earlier row warmed
// would hide what a first open meets: run each row in a process of its own
// (--benchmark_filter=MainPageFirstEdits/shape:N).

#include "gui_application.h"
#include "large_project_page.h"

#include "models/cable_project.h"
#include "models/cable_run.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_view.h"
#include "pages/wire_edits.h"
#include "utils/worker_pools.h"
#include "widgets/panels/drawing_panel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace {

using namespace veltrion;
using bench::deliverEvents;
using bench::waitForDrawing;

struct FirstEditsShape {
    std::size_t wires;
    bool reversed;
};
constexpr std::array<FirstEditsShape, 4> firstEditsShapes{{{50, false}, {500, false}, {500, true}, {2000, false}}};
constexpr int firstEditsCount = 10;

// What the process has used so far, over every thread.
struct ProcessUsage {
    double cpuMs = 0;
    double sysMs = 0;
    long minorFaults = 0;

    static ProcessUsage now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto ms = [](const timeval& time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3; };
        return {ms(usage.ru_utime) + ms(usage.ru_stime), ms(usage.ru_stime), usage.ru_minflt};
    }
};

struct EditCost {
    double wallMs = 0;
    double cpuMs = 0;
    double sysMs = 0;
    double faults = 0;
};

// Until the drawing is on screen and the workers are idle again: what a
// worker hands back may start more work (a drawing let go of, the memory
// given back after an open).
void settleAfterOpen(DrawingPanel& drawing) {
    deliverEvents();
    waitForDrawing(drawing);
    drawing.canvas().repaint();
    for (int round = 0; round < 3; ++round) {
        deliverEvents();
        workerPool().waitForDone();
    }
    deliverEvents();
}

void BM_MainPageFirstEdits(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("needs a widget application");
    const FirstEditsShape shape = firstEditsShapes[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(QStringLiteral("%1 wires%2")
                       .arg(shape.wires)
                       .arg(shape.reversed ? QStringLiteral(" reversed") : QString())
                       .toStdString());
    std::array<EditCost, firstEditsCount> costs{};
    for (auto _ : state) {
        MainPageController page;
        auto view = bench::showLargeProjectPage(page, {.cableWires = shape.wires, .sideBReversed = shape.reversed});
        DrawingPanel& drawing = view->drawingPanel();
        settleAfterOpen(drawing);

        const int wire = int(page.project().primaryCableRunOrNull()->cable()->wires.size() / 2);
        for (int edit = 0; edit < firstEditsCount; ++edit) {
            const ProcessUsage before = ProcessUsage::now();
            QElapsedTimer wall;
            wall.start();
            if (!page.runEdit([&] { page.wireEdits().setWireLeftLength(wire, edit % 2 == 0 ? 61 : 60); }))
                return state.SkipWithError("the edit was refused");
            // The page's rebuild hands the panels and the drawing the new
            // values; the edit counts until its drawing is painted.
            deliverEvents();
            waitForDrawing(drawing);
            drawing.canvas().repaint();
            const double wallMs = double(wall.nsecsElapsed()) / 1e6;
            const ProcessUsage after = ProcessUsage::now();
            costs[std::size_t(edit)] = {wallMs, after.cpuMs - before.cpuMs, after.sysMs - before.sysMs,
                                        double(after.minorFaults - before.minorFaults)};
        }
        if (drawing.failureText()) return state.SkipWithError("the drawing failed");
        // Closing the page is not part of the next open.
        state.PauseTiming();
        view.reset();
        workerPool().waitForDone();
        deliverEvents();
        state.ResumeTiming();
    }
    EditCost worst;
    for (std::size_t edit = 0; edit < costs.size(); ++edit) {
        const EditCost& cost = costs[edit];
        const std::string n = std::to_string(edit + 1);
        state.counters["wall_" + n] = cost.wallMs;
        state.counters["cpu_" + n] = cost.cpuMs;
        state.counters["sys_" + n] = cost.sysMs;
        state.counters["faults_" + n] = cost.faults;
        worst.wallMs = std::max(worst.wallMs, cost.wallMs);
        worst.cpuMs = std::max(worst.cpuMs, cost.cpuMs);
        worst.sysMs = std::max(worst.sysMs, cost.sysMs);
        worst.faults = std::max(worst.faults, cost.faults);
    }
    state.counters["worst_wall"] = worst.wallMs;
    state.counters["worst_cpu"] = worst.cpuMs;
    state.counters["worst_sys"] = worst.sysMs;
    state.counters["worst_faults"] = worst.faults;
}
BENCHMARK(BM_MainPageFirstEdits)
    ->ArgNames({"shape"})
    ->DenseRange(0, 3, 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
