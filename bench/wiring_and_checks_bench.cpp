// The wiring table, the design rule check and the manufacturing
// instructions of the large benchmark project. The wiring table and design
// check panels rebuild them synchronously on every change.

#include "large_project_generator.h"

#include "cut_list/cut_list_generator.h"
#include "drc/design_rule_checker.h"
#include "manufacturing/manufacturing_instruction_generator.h"
#include "models/cable_project.h"
#include "wiring_table/wiring_table_generator.h"

#include <benchmark/benchmark.h>

namespace {

using namespace veltrion;

// The wiring table runs its own cut list for the end preparations.
void BM_WiringTable(benchmark::State& state) {
    const auto project = bench::buildLargeProject();
    // This first result is built outside the timed loop. It serves twice: as the reference for the
    // comparison below and as the source of the counters at the end.
    const WiringTableResult first = WiringTableGenerator::generate(*project);
    // A benchmark over output that varies from run to run would time different work each time, so
    // two runs must agree before timing starts. The return matters as well, because SkipWithError
    // records the failure but does not leave the function.
    if (!(WiringTableGenerator::generate(*project) == first)) {
        state.SkipWithError("wiring table differs between two runs");
        return;
    }
    for (auto _ : state) {
        auto result = WiringTableGenerator::generate(*project);
        // Handing the data pointer to DoNotOptimize makes the result count as used, so the
        // compiler cannot drop the generation whose time is being taken.
        benchmark::DoNotOptimize(result.conductors().data());
    }
    state.counters["conductors"] = static_cast<double>(first.conductors().size());
    state.counters["unresolved"] = static_cast<double>(first.unresolvedReferences().size());
}
BENCHMARK(BM_WiringTable)->Unit(benchmark::kMillisecond);

void BM_DesignRuleCheck(benchmark::State& state) {
    const auto project = bench::buildLargeProject();
    const std::vector<DesignRuleIssue> first = DesignRuleChecker::check(*project);
    // Vector comparison goes by position, so the same issues in another order also count as a
    // difference.
    if (DesignRuleChecker::check(*project) != first) {
        state.SkipWithError("design rule issues differ between two runs");
        return;
    }
    for (auto _ : state) {
        auto issues = DesignRuleChecker::check(*project);
        benchmark::DoNotOptimize(issues.data());
    }
    state.counters["issues"] = static_cast<double>(first.size());
}
BENCHMARK(BM_DesignRuleCheck)->Unit(benchmark::kMillisecond);

// The instructions alone, from a cut list and wiring table made beforehand.
void BM_ManufacturingInstructions(benchmark::State& state) {
    const auto project = bench::buildLargeProject();
    // Both inputs come from the same project that is passed along with them, and they are built
    // before the loop so that their cost stays out of the timing.
    const CutListResult cutList = CutListGenerator::generate(*project);
    const WiringTableResult wiring = WiringTableGenerator::generate(*project);
    const ManufacturingInstructionResult first =
        ManufacturingInstructionGenerator::generateFrom(cutList, *project, wiring);
    if (!(ManufacturingInstructionGenerator::generateFrom(cutList, *project, wiring) == first)) {
        state.SkipWithError("manufacturing instructions differ between two runs");
        return;
    }
    for (auto _ : state) {
        auto result = ManufacturingInstructionGenerator::generateFrom(cutList, *project, wiring);
        benchmark::DoNotOptimize(result.sections().data());
    }
    // Adds up the instructions over the sections: sections of 3, 0 and 4 instructions report 7
    // steps.
    std::size_t steps = 0;
    for (const auto& section : first.sections()) steps += section.instructions().size();
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["unresolved"] = static_cast<double>(first.unresolved().size());
}
BENCHMARK(BM_ManufacturingInstructions)->Unit(benchmark::kMillisecond);

}  // namespace
