// The main page's own update after an edit of the large project: the edit
// with its dirty check (BM_MainPageViewEditFloor, the floor), then the
// rebuild on the next turn: header, sidebar, workspace and the values
// handed to the shown panel: the general notes, which generate nothing, and
// the wires section, whose column takes every wire's values and updates its
// rows. The drawing is hidden, as its re-preparation is the drawing panel's
// own work (drawing_panel_bench.cpp). And a switch of sections until the
// new panel is shown with its rows (the cut list, generator included).
//
// Widgets need a widget application: run these on their own
// (--benchmark_filter=MainPageView).

#include "gui_application.h"
#include "large_project_page.h"
#include "widgets/panels/editor_section.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/wire.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_panels.h"
#include "pages/main_page_view.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

namespace {

using namespace veltrion;
using bench::deliverEvents;

struct ShownPage {
    MainPageController page;
    std::unique_ptr<MainPageView> view;

    ShownPage() {
        bench::loadLargeProjectIntoPage(page);
        view = std::make_unique<MainPageView>(page);
        view->resize(1920, 1080);
        view->show();
        deliverEvents();
    }
};

// The floor in the same program: the edit and its dirty check without a view.
void BM_MainPageViewEditFloor(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) {
        state.SkipWithError("needs a widget application");
        return;
    }
    MainPageController page;
    bench::loadLargeProjectIntoPage(page);
    Wire& wire = *page.project().cable()->wires.front();
    const double original = wire.left;
    bool changed = false;
    for (auto _ : state) {
        changed = !changed;
        page.updateDrawing([&](CableProject&) { wire.left = changed ? original + 1 : original; });
        deliverEvents();
    }
}
BENCHMARK(BM_MainPageViewEditFloor)->Unit(benchmark::kMillisecond);

void BM_MainPageViewEditOfTheLargeProject(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) {
        state.SkipWithError("needs a widget application");
        return;
    }
    ShownPage shown;
    shown.page.setDrawingShown(false);
    shown.page.selectEditorSection(static_cast<EditorSection>(state.range(0)));
    deliverEvents();
    Wire& wire = *shown.page.project().cable()->wires.front();
    const double original = wire.left;
    bool changed = false;
    const int rebuilds = shown.view->rebuildCount();
    for (auto _ : state) {
        changed = !changed;
        shown.page.updateDrawing([&](CableProject&) { wire.left = changed ? original + 1 : original; });
        deliverEvents();
    }
    if (shown.view->rebuildCount() - rebuilds != static_cast<int>(state.iterations()))
        state.SkipWithError("the view did not rebuild once per edit");
}
BENCHMARK(BM_MainPageViewEditOfTheLargeProject)
    ->Arg(static_cast<int>(EditorSection::generalNotes))
    ->Arg(static_cast<int>(EditorSection::wires))
    ->Unit(benchmark::kMillisecond);

void BM_MainPageViewSectionSwitch(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) {
        state.SkipWithError("needs a widget application");
        return;
    }
    ShownPage shown;
    bool cutList = false;
    for (auto _ : state) {
        cutList = !cutList;
        shown.page.selectEditorSection(cutList ? EditorSection::cutList : EditorSection::generalNotes);
        // The switch's rebuild, then the new panel's first rows.
        deliverEvents();
        deliverEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["panels"] = shown.view->panels().creationCount();
}
BENCHMARK(BM_MainPageViewSectionSwitch)->Unit(benchmark::kMillisecond);

}  // namespace
