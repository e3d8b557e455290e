// The cable drawing of the benchmark project laid out and recorded again
// after one edit that reaches only part of it, the painter made after the
// edit taking over what its predecessor prepared (as the drawing on screen
// does): one wire's breakout length, one twisted pair's lay length, and the
// length of a heat shrink over one wire. Layout and recording alone, without
// the page, the panels and the paint, so that what an edit lays out again
// shows clearly. At 500 and 2,000 cable wires and at 500 with side B seated
// in reverse. Each edit alternates between two values.

#include "gui_application.h"

#include "large_project_generator.h"

#include "models/cable_project.h"
#include "models/heat_shrink.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace veltrion;

const QString editedSleeveId = QStringLiteral("bench-edit-hs");

// Kind 0: the breakout at side A of the middle wire, 60 or 61 mm. Kind 1:
// the lay length of the middle wire's pair, 25 or 30 mm. Kind 2: the heat
// shrink over the middle wire at side A, 20 or 25 mm long.
void applyEdit(CablePainterValues& values, int kind, bool second) {
    const std::size_t wire = values.wires.size() / 2;
    switch (kind) {
        case 0: {
            std::shared_ptr<Wire> edited = values.wires[wire]->copyWith();
            edited->left = second ? 61 : 60;
            values.wires[wire] = std::move(edited);
            break;
        }
        case 1: {
            std::shared_ptr<WireGroup> edited = values.wireGroups[wire / 2]->copy();
            edited->construction->layLengthMm = second ? 30 : 25;
            values.wireGroups[wire / 2] = std::move(edited);
            break;
        }
        default:
            for (HeatShrink& sleeve : values.sideA.heatShrinks) {
                if (sleeve.id() == editedSleeveId) sleeve = sleeve.copyWith({.lengthMm = second ? 25.0 : 20.0});
            }
            break;
    }
}

void BM_LargeProjectCableEditKinds(benchmark::State& state) {
    bench::ensureGuiApplication();
    const int kind = static_cast<int>(state.range(0));
    const std::unique_ptr<CableProject> project = bench::buildLargeProject(
        {.cableWires = static_cast<std::size_t>(state.range(1)), .sideBReversed = state.range(2) != 0});
    CablePainterValues values =
        createProjectCablePainter(*project, DrawingTextCatalog::none(), LengthDisplaySystem::metric)->values();
    values.sideA.heatShrinks.push_back(HeatShrink({.id = editedSleeveId,
                                                   .targetType = HeatShrinkTargetType::wire,
                                                   .wireIds = {values.wires[values.wires.size() / 2]->id()},
                                                   .lengthMm = 20,
                                                   .label = QStringLiteral("HS")}));
    static constexpr const char* names[] = {"wire breakout", "pair lay length", "heat shrink"};
    state.SetLabel(names[kind]);
    applyEdit(values, kind, false);
    auto previous = std::make_shared<const CablePainter>(values);
    previous->productionVisualBounds();
    bool second = false;
    for (auto _ : state) {
        second = !second;
        applyEdit(values, kind, second);
        auto painter = std::make_shared<const CablePainter>(values);
        painter->reusePreparedPartsOf(*previous);
        benchmark::DoNotOptimize(painter->productionVisualBounds());
        if (painter->recordingError()) state.SkipWithError(painter->recordingError()->toStdString().c_str());
        previous = painter;
    }
}
BENCHMARK(BM_LargeProjectCableEditKinds)
    ->ArgNames({"kind", "wires", "reversed"})
    ->ArgsProduct({{0, 1, 2}, {500}, {0, 1}})
    ->Args({0, 2000, 0})
    ->Args({1, 2000, 0})
    ->Args({2, 2000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
