// What the program keeps over a working day, on the shown main page with
// its drawing:
// - the benchmark project of 500 cable wires opened 20 times in a row, each
//   time until its drawing is on screen: the resident memory after the
//   first open and after the last ("first_MB", "last_MB", "ratio");
// - one wire's breakout length edited back and forth at 500 wires, in
//   order and with side B reversed: the peak resident memory while editing
//   ("peak_MB", "before_MB" the resident memory before the first edit).
// Linux only (it reads /proc/self); elsewhere the rows are skipped. Run
// each row in a process of its own for figures that earlier rows do not
// carry (--benchmark_filter=MainPageMemory.../...).

#include "gui_application.h"
#include "large_project_page.h"

#include "models/cable_project.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_view.h"
#include "pages/wire_edits.h"
#include "utils/worker_pools.h"
#include "widgets/panels/drawing_panel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <memory>
#include <optional>

namespace {

using namespace veltrion;
using bench::deliverEvents;
using bench::waitForDrawing;

// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
std::optional<double> statusMegabytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(field + ':')) continue;
        const QByteArray kilobytes = line.mid(field.size() + 1).trimmed().split(' ').front();
        return kilobytes.toDouble() / 1024;
    }
    return std::nullopt;
}

// Starts the peak resident memory afresh at the current resident memory.
bool resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

struct ShownPage {
    MainPageController page;
    std::unique_ptr<MainPageView> view;

    ShownPage() {
        page.start();
        view = std::make_unique<MainPageView>(page);
        view->resize(1600, 1000);
        view->show();
        deliverEvents();
    }

    DrawingPanel& drawing() const { return view->drawingPanel(); }

    void open(const bench::LargeProjectShape& shape) {
        bench::loadLargeProjectIntoPage(page, shape);
        // An opened project shows its drawing.
        page.setDrawingShown(true);
        settle();
    }

    // Until the drawing is on screen and the workers are idle again (they
    // also give memory back after an open). What a worker hands back may
    // start more work: a build outdated while it ran is let go on another
    // worker, and the memory goes back after that.
    void settle() {
        deliverEvents();
        waitForDrawing(drawing());
        drawing().canvas().repaint();
        for (int round = 0; round < 3; ++round) {
            deliverEvents();
            waitForWorkerPools();
        }
        deliverEvents();
    }
};

void BM_MainPageMemoryRepeatedOpens(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("needs a widget application");
    if (!statusMegabytes("VmRSS")) return state.SkipWithError("no /proc/self/status");
    ShownPage shown;
    double first = 0;
    double last = 0;
    double highest = 0;
    for (auto _ : state) {
        for (int open = 0; open < 20; ++open) {
            shown.open({.cableWires = 500});
            last = statusMegabytes("VmRSS").value_or(0);
            if (open == 0) first = last;
            highest = std::max(highest, last);
        }
    }
    state.counters["first_MB"] = first;
    state.counters["last_MB"] = last;
    state.counters["highest_MB"] = highest;
    state.counters["ratio"] = first > 0 ? last / first : 0;
}
BENCHMARK(BM_MainPageMemoryRepeatedOpens)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MainPageMemoryEditPeak(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("needs a widget application");
    if (!statusMegabytes("VmRSS")) return state.SkipWithError("no /proc/self/status");
    ShownPage shown;
    shown.open({.cableWires = 500, .sideBReversed = state.range(0) != 0});
    const double before = statusMegabytes("VmRSS").value_or(0);
    if (!resetPeak()) return state.SkipWithError("the peak cannot be reset");
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        if (!shown.page.runEdit([&] { shown.page.wireEdits().setWireLeftLength(250, longer ? 61 : 60); }))
            return state.SkipWithError("the edit was refused");
        shown.settle();
    }
    state.counters["before_MB"] = before;
    state.counters["peak_MB"] = statusMegabytes("VmHWM").value_or(0);
}
BENCHMARK(BM_MainPageMemoryEditPeak)
    ->ArgNames({"reversed"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
