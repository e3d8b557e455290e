// The export snapshot and the PDF dialog's document plan of the large
// benchmark project. The dialog rebuilds its plan, with a full snapshot,
// after every choice the user makes, so one build must stay within 50 ms;
// the report tables are built and paginated once per PDF export.

#include "gui_application.h"
#include "large_project_generator.h"

#include "document/engineering_export_snapshot.h"
#include "document/professional_document_plan.h"
#include "document/professional_table_document.h"
#include "document/professional_table_paginator.h"
#include "l10n/app_localizations_de.h"
#include "models/cable_project.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

using namespace veltrion;

void BM_ExportSnapshot(benchmark::State& state) {
    const auto project = bench::buildLargeProject();
    const auto first = EngineeringExportSnapshotBuilder::buildWithTexts(*project);
    for (auto _ : state) {
        auto snapshot = EngineeringExportSnapshotBuilder::buildWithTexts(*project);
        benchmark::DoNotOptimize(snapshot.get());
    }
    state.counters["partsLines"] = static_cast<double>(first->bomItems().size());
    state.counters["conductors"] = static_cast<double>(first->wiringTable().conductors().size());
    state.counters["issues"] = static_cast<double>(first->designRuleIssues().size());
}
BENCHMARK(BM_ExportSnapshot)->Unit(benchmark::kMillisecond);

void BM_DocumentPlan(benchmark::State& state) {
    const auto project = bench::buildLargeProject();
    const ProfessionalDocumentExportSettings settings{.includePartsList = true, .includeDesignCheck = true};
    const ProfessionalDocumentPlan first = ProfessionalDocumentPlanBuilder::build(*project, settings);
    if (first.sections.size() != 9 || first.hasMultipleCableRuns) {
        state.SkipWithError("unexpected plan of the benchmark project");
        return;
    }
    for (auto _ : state) {
        auto plan = ProfessionalDocumentPlanBuilder::build(*project, settings);
        benchmark::DoNotOptimize(plan.sections.data());
    }
}
BENCHMARK(BM_DocumentPlan)->Unit(benchmark::kMillisecond);

// The German report tables of all four sections from one snapshot.
struct GermanReportTables {
    std::unique_ptr<CableProject> project = bench::buildLargeProject();
    ExportTextCatalog texts = ExportTextCatalog::fromLocalizations(std::make_shared<const AppLocalizationsDe>());
    std::shared_ptr<const EngineeringExportSnapshot> snapshot =
        ProfessionalTableDocumentBuilder::buildSnapshot(*project, texts.drawing());
    ProfessionalDocumentExportSettings settings{
        .includePartsList = true, .includeCutList = true, .includeWiring = true, .includeDesignCheck = true};

    std::vector<TableDocumentSection> build() const {
        return ProfessionalTableDocumentBuilder::build(LengthDisplaySystem::metric, *project, settings, *snapshot,
                                                       texts, WireGaugeDisplaySystem::metric);
    }
};

void BM_ReportTables(benchmark::State& state) {
    const GermanReportTables tables;
    std::size_t rows = 0;
    for (const auto& section : tables.build())
        for (const auto& table : section.tables) rows += table.rows.size();
    for (auto _ : state) {
        auto sections = tables.build();
        benchmark::DoNotOptimize(sections.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReportTables)->Unit(benchmark::kMillisecond);

// The same tables cut into A4 pages: every cell is measured. Measurements
// are memoised per thread, so each run measures on a fresh thread, as an
// export meets its texts for the first time.
void BM_ReportTablePagination(benchmark::State& state) {
    bench::ensureGuiApplication();
    const std::vector<TableDocumentSection> sections = GermanReportTables().build();
    std::size_t pages = 0;
    for (auto _ : state) {
        std::thread([&] { pages = ProfessionalTablePaginator::paginate(sections).size(); }).join();
    }
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_ReportTablePagination)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
