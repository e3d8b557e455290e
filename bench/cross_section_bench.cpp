// The cross-section view rebuilds its layout and painter on every change:
// the large project's cable (500 wires in 250 twisted pairs) with three
// fillers, laid out and turned into a painter with its legend measured.

#include "large_project_generator.h"

#include "cross_section/cable_cross_section_layout_engine.h"
#include "cross_section/cable_cross_section_projector.h"
#include "l10n/drawing_text_catalog.h"
#include "models/cable.h"
#include "models/cable_project.h"
#include "painters/cable_cross_section_painter.h"

#include "gui_application.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace veltrion;

// Adds three default-constructed internal elements to a freshly built project and returns its
// first projection. front() relies on the projector yielding at least one. The project itself is
// destroyed on return.
std::shared_ptr<const CableCrossSectionProjection> largeProjection() {
    auto project = bench::buildLargeProject();
    auto& elements = project->cable()->construction()->internalElements;
    for (int i = 0; i < 3; ++i) elements.push_back(std::make_shared<CableInternalElement>());
    return CableCrossSectionProjector().project(*project, DrawingTextCatalog::none()).front();
}

// The project is built once, before the timed loop, and used as generated, without the extra
// elements largeProjection() adds.
void BM_CrossSectionProjection(benchmark::State& state) {
    auto project = bench::buildLargeProject();
    for (auto _ : state) {
        auto projections = CableCrossSectionProjector().project(*project, DrawingTextCatalog::none());
        benchmark::DoNotOptimize(projections.data());
    }
}
BENCHMARK(BM_CrossSectionProjection)->Unit(benchmark::kMillisecond);

void BM_CrossSectionLayout(benchmark::State& state) {
    const auto projection = largeProjection();
    std::size_t placed = 0;
    for (auto _ : state) {
        const auto layout = CableCrossSectionLayoutEngine().layout(*projection);
        // Reset in each iteration, so the counter below reports the last layout and not a sum. An
        // element without a circle adds 0: two circles among three elements give 2.
        placed = 0;
        for (const auto& element : layout->internalElementLayouts) placed += element.circle ? 1 : 0;
        benchmark::DoNotOptimize(layout.get());
    }
    state.counters["cores"] = static_cast<double>(projection->cores.size());
    state.counters["fillersPlaced"] = static_cast<double>(placed);
}
BENCHMARK(BM_CrossSectionLayout)->Unit(benchmark::kMillisecond);

void BM_CrossSectionPainter(benchmark::State& state) {
    // Qt needs a GUI application before it can measure fonts, so this precedes the first painter.
    bench::ensureGuiApplication();
    // The temporary projection lives until the end of this statement, long enough for layout().
    // One layout serves every iteration, so the loop times the painter alone.
    const auto layout = CableCrossSectionLayoutEngine().layout(*largeProjection());
    for (auto _ : state) {
        const CableCrossSectionPainter painter(layout, DrawingTextCatalog::none());
        benchmark::DoNotOptimize(painter.pageHeight());
    }
    // The painters of the loop end with their iteration, so one more is built, untimed, to count
    // the legend.
    const CableCrossSectionPainter painter(layout, DrawingTextCatalog::none());
    state.counters["legendEntries"] = static_cast<double>(painter.legendEntries().size());
}
BENCHMARK(BM_CrossSectionPainter)->Unit(benchmark::kMillisecond);

// What a rebuild of the view costs: layout and painter together.
void BM_CrossSectionLayoutAndPainter(benchmark::State& state) {
    bench::ensureGuiApplication();
    const auto projection = largeProjection();
    for (auto _ : state) {
        // The layout is made anew in each iteration, so its cost is timed with the painter's.
        const CableCrossSectionPainter painter(CableCrossSectionLayoutEngine().layout(*projection),
                                               DrawingTextCatalog::none());
        benchmark::DoNotOptimize(painter.pageHeight());
    }
}
BENCHMARK(BM_CrossSectionLayoutAndPainter)->Unit(benchmark::kMillisecond);

}  // namespace
