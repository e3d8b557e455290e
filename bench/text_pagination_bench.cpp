// Wrapping and paginating the free texts of a PDF package: every line is
// measured. Measurements are memoised per thread, so each run measures on a
// fresh thread, as an export meets its texts for the first time.

#include "gui_application.h"

#include "document/professional_text_paginator.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

using namespace veltrion;

void BM_TextPagination(benchmark::State& state) {
    bench::ensureGuiApplication();
    // A dozen pages of notes: long paragraphs and short lines.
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
        std::thread([&] { pages = ProfessionalTextPaginator::paginate(sections).size(); }).join();
    }
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_TextPagination)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
