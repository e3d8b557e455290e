// Building the large benchmark project through the model API: the floor under
// opening a large file, whose mappers end in the same constructors and
// project checks.

#include "large_project_generator.h"

#include "models/cable_project.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace veltrion;

std::string describe(const bench::LargeProjectCounts& c) {
    std::string text;
    const auto add = [&text](const char* name, std::size_t value) {
        text += name;
        text += '=';
        text += std::to_string(value);
        text += ' ';
    };
    add("runs", c.cableRuns);
    add("wires", c.cableWires);
    add("pairs", c.twistedPairs);
    add("singleWires", c.singleWires);
    add("connectors", c.connectors);
    add("occupiedCavities", c.occupiedCavities);
    add("associations", c.purchasedPartAssociations);
    add("reviews", c.engineeringReviews);
    add("notes", c.drawingNotes);
    add("logoBytes", c.logoBytes);
    return text;
}

void BM_BuildLargeProject(benchmark::State& state) {
    // The sanity check of the generator, run once before the timing: a
    // project that lost members would make every measurement on it wrong.
    const bench::LargeProjectCounts counts = bench::countLargeProject(*bench::buildLargeProject());
    if (counts != bench::expectedLargeProjectCounts()) {
        const std::string message = "large project differs: " + describe(counts) + "expected " +
                                    describe(bench::expectedLargeProjectCounts());
        state.SkipWithError(message.c_str());
        return;
    }
    for (auto _ : state) {
        auto project = bench::buildLargeProject();
        benchmark::DoNotOptimize(project.get());
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    state.counters["wires"] = static_cast<double>(counts.cableWires + counts.singleWires);
    state.counters["connectors"] = static_cast<double>(counts.connectors);
}
BENCHMARK(BM_BuildLargeProject)->Unit(benchmark::kMillisecond);

}  // namespace
