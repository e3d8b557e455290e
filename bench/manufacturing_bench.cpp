// The parts list and the cut list of the large benchmark project. Panels
// rebuild both synchronously on every change, so each must stay well within
// a frame's budget on hundreds of wires.

#include "large_project_generator.h"

#include "bom/bom_generator.h"
#include "cut_list/cut_list_generator.h"
#include "models/cable_project.h"

#include <benchmark/benchmark.h>

namespace {

using namespace veltrion;

void BM_PartsList(benchmark::State& state) {
    const auto project = bench::buildLargeProject();
    const std::vector<BomItem> first = BomGenerator::generate(*project);
    if (BomGenerator::generate(*project) != first) {
        state.SkipWithError("parts list differs between two runs");
        return;
    }
    for (auto _ : state) {
        auto items = BomGenerator::generate(*project);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["lines"] = static_cast<double>(first.size());
}
BENCHMARK(BM_PartsList)->Unit(benchmark::kMillisecond);

void BM_CutList(benchmark::State& state) {
    const auto project = bench::buildLargeProject();
    const CutListResult first = CutListGenerator::generate(*project);
    if (!(CutListGenerator::generate(*project) == first)) {
        state.SkipWithError("cut list differs between two runs");
        return;
    }
    for (auto _ : state) {
        auto result = CutListGenerator::generate(*project);
        benchmark::DoNotOptimize(result.preparations().data());
    }
    state.counters["pieces"] = static_cast<double>(first.items().size());
    state.counters["conductors"] = static_cast<double>(first.preparations().size());
}
BENCHMARK(BM_CutList)->Unit(benchmark::kMillisecond);

}  // namespace
