// Leading the wires of one cable end into the cavities of its connector:
// in wire order (one lead-in each) and in reverse cavity order, where every
// wire crosses every other one.

#include "painters/connector_entry_paths.h"
#include "painters/wire_paths.h"

#include <benchmark/benchmark.h>

namespace {

using namespace veltrion;

struct EntryScene {
    PreparedConnector connector;
    WirePathMap paths;
};

// Wires 8 apart leaving the cable body at its centre, their cavities in the
// same or the reverse order.
EntryScene entryScene(int wires, bool reversed) {
    EntryScene scene;
    scene.connector.direction = QPointF(1, 0);
    const double centre = 4 * wires;
    for (int i = 0; i < wires; ++i) {
        const QString id = QStringLiteral("w%1").arg(i);
        scene.paths.insert(id, wirePathForSide(CableSide::b, centre, 750, 850, 8.0 * i));
        const int cavity = reversed ? wires - 1 - i : i;
        scene.connector.cavityAnchorsByRouteId.insert(id, QPointF(866, 4.0 + 8 * cavity));
    }
    return scene;
}

void BM_ConnectorEntryPaths(benchmark::State& state) {
    const int wires = static_cast<int>(state.range(0));
    const bool reversed = state.range(1) != 0;
    const EntryScene scene = entryScene(wires, reversed);
    qsizetype elements = 0;
    for (auto _ : state) {
        const WirePathMap result = connectorEntryPaths(scene.connector, scene.paths);
        elements = 0;
        for (const auto& [id, path] : result) elements += path.elementCount();
        benchmark::DoNotOptimize(elements);
    }
    state.counters["wires"] = wires;
    state.counters["pathElements"] = static_cast<double>(elements);
}

BENCHMARK(BM_ConnectorEntryPaths)
    ->ArgNames({"wires", "reversed"})
    ->Args({100, 0})
    ->Args({500, 0})
    ->Args({100, 1})
    ->Args({500, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
