// The model's synchronisation of the cable's ends, groups, splices and
// connector cavities with its wires, which every edit of the wires runs on
// the UI thread before anything is drawn: on the benchmark project with 50,
// 500 and 2,000 cable wires, nothing to change (the common case).

#include "large_project_generator.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace veltrion;

void BM_CableEndsSynchronization(benchmark::State& state) {
    const std::unique_ptr<CableProject> project =
        bench::buildLargeProject({.cableWires = static_cast<std::size_t>(state.range(0))});
    for (auto _ : state) {
        const CableEndsSynchronization changed = project->synchronizeCableEnds();
        benchmark::DoNotOptimize(changed);
    }
}
BENCHMARK(BM_CableEndsSynchronization)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_WireGroupsSynchronization(benchmark::State& state) {
    const std::unique_ptr<CableProject> project =
        bench::buildLargeProject({.cableWires = static_cast<std::size_t>(state.range(0))});
    Cable& cable = *project->primaryCableRunOrNull()->cable();
    for (auto _ : state) benchmark::DoNotOptimize(cable.synchronizeWireGroups());
}
BENCHMARK(BM_WireGroupsSynchronization)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
