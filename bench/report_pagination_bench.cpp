// Pagination of the PDF package's report tables and text pages: every cell
// and every line is measured. Text measurements are memoised per thread, so
// each run measures on a fresh thread, as an export meets its texts for the
// first time.

#include "gui_application.h"
#include "large_project_generator.h"

#include "document/professional_table_document.h"
#include "document/professional_table_paginator.h"
#include "document/professional_text_paginator.h"
#include "l10n/app_localizations_de.h"
#include "models/cable_project.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

using namespace veltrion;

template <typename Work>
void onFreshThread(Work work) {
    std::thread thread(work);
    thread.join();
}

void BM_ReportTablePagination(benchmark::State& state) {
    bench::ensureGuiApplication();
    const auto project = bench::buildLargeProject();
    const ExportTextCatalog texts =
        ExportTextCatalog::fromLocalizations(std::make_shared<const AppLocalizationsDe>());
    const auto snapshot = ProfessionalTableDocumentBuilder::buildSnapshot(*project, texts.drawing());
    const ProfessionalDocumentExportSettings settings{
        .includePartsList = true, .includeCutList = true, .includeWiring = true, .includeDesignCheck = true};
    const auto sections = ProfessionalTableDocumentBuilder::build(LengthDisplaySystem::metric, *project, settings,
                                                                  *snapshot, texts, WireGaugeDisplaySystem::metric);
    std::size_t pages = 0;
    for (auto _ : state) {
        onFreshThread([&] { pages = ProfessionalTablePaginator::paginate(sections).size(); });
    }
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_ReportTablePagination)->Unit(benchmark::kMillisecond);

void BM_TextPagination(benchmark::State& state) {
    bench::ensureGuiApplication();
    // About 20 pages of notes: long paragraphs and short lines.
    QString notes;
    for (int i = 0; i < 120; ++i) {
        notes += QStringLiteral("Step %1: crimp the contacts of connector X%1 with the approved tool, check the "
                                "pull-out force and record it in the test report before the housing is closed. ")
                     .arg(i)
                     .repeated(1 + i % 4);
        notes += QStringLiteral("\nX%1 \u2264 20 N\n\n").arg(i);
    }
    const std::vector<TextDocumentSection> sections{
        {ProfessionalDocumentSection::manufacturingNotes, QStringLiteral("Fertigungshinweise"), notes}};
    std::size_t pages = 0;
    for (auto _ : state) {
        onFreshThread([&] { pages = ProfessionalTextPaginator::paginate(sections).size(); });
    }
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_TextPagination)->Unit(benchmark::kMillisecond);

}  // namespace
