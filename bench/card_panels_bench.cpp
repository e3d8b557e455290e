// The four generated-data panels of the properties column on the large
// project: the generator alone (the floor), a panel's refresh after an edit
// (generate, reset the card model, lay out the rows) and the painting of a
// screenful of rows. The panels are one list view each, so the widget count
// is reported too: it must not grow with the rows.
//
// Widgets need a widget application: when another benchmark of this
// program made a GUI-only one first, these skip; run them on their own
// (--benchmark_filter=Panel).

#include "gui_application.h"
#include "large_project_generator.h"

#include "bom/bom_generator.h"
#include "cut_list/cut_list_generator.h"
#include "drc/design_rule_checker.h"
#include "models/cable_project.h"
#include "widgets/panels/cut_list_panel.h"
#include "widgets/panels/design_check_panel.h"
#include "widgets/panels/parts_list_panel.h"
#include "widgets/panels/wiring_table_panel.h"
#include "wiring_table/wiring_table_generator.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

using namespace veltrion;

// Built on the first call and kept until the program ends; the generators and panels here share
// it, so an edit made by one benchmark would change what the others measure.
CableProject& largeProject() {
    static const std::unique_ptr<CableProject> project = bench::buildLargeProject();
    return *project;
}

// Takes any callable that accepts the project. The result is destroyed inside the loop, so freeing
// its rows is part of the time.
template <typename Generate>
void runGenerator(benchmark::State& state, Generate generate) {
    for (auto _ : state) {
        auto result = generate(largeProject());
        // Handing over the address makes the result count as used, so the compiler can't drop the
        // generation.
        benchmark::DoNotOptimize(&result);
    }
}

void BM_PartsListGenerator(benchmark::State& state) {
    runGenerator(state, [](const CableProject& project) { return BomGenerator::generate(project); });
}
void BM_CutListGenerator(benchmark::State& state) {
    runGenerator(state, [](const CableProject& project) { return CutListGenerator::generate(project); });
}
void BM_WiringTableGenerator(benchmark::State& state) {
    runGenerator(state, [](const CableProject& project) { return WiringTableGenerator::generate(project); });
}
// The checker's entry point is called check, not generate; the lambda is what lets it fit
// runGenerator.
void BM_DesignCheckGenerator(benchmark::State& state) {
    runGenerator(state, [](const CableProject& project) { return DesignRuleChecker::check(project); });
}

// Panel is named by the caller and Config is deduced. The config is set before the refresh, which
// needs the project, and the caller owns the panel, so it is gone when the benchmark returns.
template <typename Panel, typename Config>
std::unique_ptr<Panel> shownPanel(Config config) {
    auto panel = std::make_unique<Panel>();
    panel->setConfig(std::move(config));
    // One fixed size for the four panels, so that their layout and paint times can be compared.
    panel->resize(CardPanel::panelWidth, 900);
    panel->show();
    // No events are processed here, so the refresh is called directly and the rows exist on
    // return.
    panel->refreshNow();
    return panel;
}

// The widgets are counted after shownPanel's first refresh and again after the loop, so what the
// first refresh creates is not taken for growth.
template <typename Panel>
void runRefresh(benchmark::State& state, Panel& panel) {
    const auto widgets = panel.template findChildren<QWidget*>().size();
    for (auto _ : state) {
        panel.refreshNow();
        // Qt item views put off layout until the event loop runs; forcing it here brings it into
        // the measured time.
        panel.listView().doItemsLayout();
    }
    state.counters["rows"] = panel.cardModel().rowCount();
    state.counters["widgets"] = static_cast<double>(widgets);
    // Any difference in the count, up or down, marks the run as failed.
    if (panel.template findChildren<QWidget*>().size() != widgets) state.SkipWithError("widgets grew");
}

// Layout and pending events are dealt with first, so that the loop times painting alone.
template <typename Panel>
void runPaint(benchmark::State& state, Panel& panel) {
    panel.listView().doItemsLayout();
    // Handling an event can post further ones, hence repeated rounds; the fixed number keeps the
    // wait bounded.
    for (int i = 0; i < 100; ++i) QCoreApplication::processEvents();
    // Rendering the viewport and not the panel leaves the scroll bars and the panel's other
    // widgets out of the time.
    QWidget* viewport = panel.listView().viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        viewport->render(&painter);
    }
    state.counters["visible_px"] = viewport->height();
    // For looking at the panels: VELTRION_PANEL_PNG_DIR=/tmp writes each
    // panel as it is shown.
    const QString directory = qEnvironmentVariable("VELTRION_PANEL_PNG_DIR");
    // Runs after the loop, so it is not timed. An unset variable reads as empty and nothing is
    // written; unlike the loop, grab takes the whole panel.
    if (!directory.isEmpty()) panel.grab().save(directory + QLatin1Char('/') + panel.objectName() + QStringLiteral(".png"));
}

// Defines two benchmark functions per panel: the name PartsListPanel gives
// BM_PartsListPanelRefresh and BM_PartsListPanelPaint, which the registrations below refer to. The
// application is checked before a panel is made, as Qt aborts when a widget is created without
// one.
#define VELTRION_PANEL_BENCH(Name, Panel, config)                                            \
    void BM_##Name##Refresh(benchmark::State& state) {                                       \
        if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application"); \
        auto panel = shownPanel<Panel>(config);                                              \
        runRefresh(state, *panel);                                                           \
    }                                                                                        \
    void BM_##Name##Paint(benchmark::State& state) {                                         \
        if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application"); \
        auto panel = shownPanel<Panel>(config);                                              \
        runPaint(state, *panel);                                                             \
    }

// The outer parentheses keep a config with several fields a single macro argument, since braces
// don't shield commas from the preprocessor. The text is pasted into the function bodies, so the
// project is fetched when a benchmark runs, not at start-up.
VELTRION_PANEL_BENCH(PartsListPanel, PartsListPanel, (PartsListPanelConfig{.project = &largeProject()}))
VELTRION_PANEL_BENCH(CutListPanel, CutListPanel, (CutListPanelConfig{.project = &largeProject()}))
VELTRION_PANEL_BENCH(WiringTablePanel, WiringTablePanel, (WiringTablePanelConfig{.project = &largeProject()}))
VELTRION_PANEL_BENCH(DesignCheckPanel, DesignCheckPanel, (DesignCheckPanelConfig{.project = &largeProject()}))

}  // namespace

// For each panel the generator comes first, then refresh and paint, so the floor stands above the
// refresh it is compared with. The generator names lack the word Panel, so that filter leaves them
// out.
BENCHMARK(BM_PartsListGenerator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartsListPanelRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartsListPanelPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutListGenerator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutListPanelRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutListPanelPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WiringTableGenerator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WiringTablePanelRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WiringTablePanelPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignCheckGenerator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignCheckPanelRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignCheckPanelPaint)->Unit(benchmark::kMillisecond);
