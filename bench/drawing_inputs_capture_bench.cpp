// What the drawing panel copies out of the project on the UI thread for
// each build: the drawing's inputs of the benchmark project with 500 and
// 2,000 cable wires, after one wire's breakout length changed.

#include "large_project_generator.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/wire.h"
#include "painters/cable_painter_factory.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace veltrion;

void BM_DrawingInputsCapture(benchmark::State& state) {
    const std::unique_ptr<CableProject> project =
        bench::buildLargeProject({.cableWires = static_cast<std::size_t>(state.range(0))});
    Wire& wire = *project->cable()->wires[project->cable()->wires.size() / 2];
    auto previous = std::make_shared<const ProjectDrawingInputs>(captureProjectDrawingInputs(*project));
    bool second = false;
    for (auto _ : state) {
        second = !second;
        wire.left = second ? 61 : 60;
        auto inputs = std::make_shared<const ProjectDrawingInputs>(captureProjectDrawingInputs(*project));
        benchmark::DoNotOptimize(inputs.get());
        previous = std::move(inputs);
    }
}
BENCHMARK(BM_DrawingInputsCapture)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
