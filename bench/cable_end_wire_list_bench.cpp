// The wire list and wire-end editors of a cable end on the large project
// (500 wires, 500-cavity connectors at both ends): the update after an edit
// of the selected wire end, which must fit in a frame beside the main
// page's own work, and opening the section (made, shown and laid out),
// which may take a few frames. The list is one view over a model: the
// widget count is reported and must not grow with the wires.
//
// Widgets need a widget application: run these on their own
// (--benchmark_filter=CableEndWire).

#include "gui_application.h"
#include "large_project_generator.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "widgets/panels/cable_end_wire_list.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

using namespace veltrion;

CableProject& largeProject() {
    static const std::unique_ptr<CableProject> project = bench::buildLargeProject();
    return *project;
}

CableEndWireEndsArguments largeArguments(int selectedIndex) {
    CableProject& project = largeProject();
    const auto run = project.primaryCableRun();
    return {
        .side = CableSide::a,
        .cableEnd = project.endFor(CableSide::a),
        .wires = run->cable()->wires,
        .wireLabelMode = WireLabelMode::numbers,
        .lengthDisplaySystem = LengthDisplaySystem::metric,
        .project = &project,
        .cableRunId = run->id(),
        .selectedIndex = selectedIndex,
    };
}

void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

void BM_CableEndWireListUpdateAfterEdit(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    CableEndWireEndsSection section(largeArguments(0));
    section.resize(360, 1000);
    section.show();
    settle();
    const auto widgets = section.findChildren<QWidget*>().size();
    const std::shared_ptr<WireEnd> wireEnd = largeProject().endFor(CableSide::a)->wireEnds.front();
    const std::optional<double> stored = wireEnd->stripLengthMm;
    double strip = 5;
    for (auto _ : state) {
        // The edit the main page applies, then the panel's update.
        strip = strip == 5 ? 6 : 5;
        wireEnd->stripLengthMm = strip;
        section.setArguments(largeArguments(0));
        section.wireList()->doItemsLayout();
    }
    wireEnd->stripLengthMm = stored;
    state.counters["wires"] = section.wireListModel()->rowCount();
    state.counters["widgets"] = static_cast<double>(widgets);
    if (section.findChildren<QWidget*>().size() != widgets) state.SkipWithError("widgets grew");
}

void BM_CableEndWireListOpen(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    for (auto _ : state) {
        CableEndWireEndsSection section(largeArguments(0));
        section.resize(360, 1000);
        section.show();
        QImage image(section.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        section.render(&painter);
    }
}

void BM_CableEndWireListSelectAnotherWire(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    CableEndWireEndsSection section(largeArguments(0));
    section.resize(360, 1000);
    section.show();
    int selected = 0;
    for (auto _ : state) {
        selected = (selected + 1) % 500;
        section.setArguments(largeArguments(selected));
        settle();
    }
}

}  // namespace

BENCHMARK(BM_CableEndWireListUpdateAfterEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CableEndWireListOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CableEndWireListSelectAnotherWire)->Unit(benchmark::kMillisecond);
