// Placing the wire-end dimension stacks of every wire at one cable end, one
// wire after the other against all dimensions placed before, as the wire
// painter does on a crowded drawing; and single dimensions stepped clear of
// the same crowd.

#include "painters/dimension_placement.h"

#include "gui_application.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace veltrion;

LinearDimensionLayout dimension(double x0, double x1, double y, const QString& text) {
    LinearDimensionLayout layout;
    layout.start = QPointF(x0, y);
    layout.end = QPointF(x1, y);
    layout.text = text;
    layout.value = x1 - x0;
    return layout;
}

// Wires 20 apart: every stack of three collides with its neighbours' and
// is pushed outwards past them.
void BM_WireEndDimensionGroups(benchmark::State& state) {
    bench::ensureGuiApplication();
    const int wires = static_cast<int>(state.range(0));
    const QRectF production(0, 0, 1000, 20.0 * wires + 200);
    const std::vector<QRectF> heatShrinks = {QRectF(740, 0, 20, 20.0 * wires)};
    std::size_t placedCount = 0;
    for (auto _ : state) {
        PlacedDimensions placed;
        for (int i = 0; i < wires; ++i) {
            const double y = 100 + 20.0 * i;
            const std::vector<LinearDimensionLayout> stack = {
                dimension(700, 800, y + 22, QStringLiteral("Breakout %1").arg(50 + i % 7)),
                dimension(800, 800 + 10 + i % 18, y + 40, QStringLiteral("Core %1").arg(10 + i % 18)),
                dimension(800, 814, y + 40, QStringLiteral("Strip %1").arg(6 + i % 4))};
            const std::vector<std::vector<QRectF>> occupied(stack.size(), {QRectF(850, y - 22, 44, 44)});
            for (const auto& layout : placeWireEndDimensionGroup(stack, occupied, placed, heatShrinks, production, y)) {
                placed.add(layout);
            }
        }
        placedCount = placed.size();
        benchmark::DoNotOptimize(placedCount);
    }
    state.counters["dimensions"] = static_cast<double>(placedCount);
}

void BM_SingleDimensionsClearOfACrowd(benchmark::State& state) {
    bench::ensureGuiApplication();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        PlacedDimensions placed;
        for (int i = 0; i < count; ++i) {
            const LinearDimensionLayout layout = dimension(200 + (i % 5) * 20, 500, 80, QStringLiteral("Shield %1").arg(i));
            placed.add(placeDimensionClearOfHeatShrinks(layout, {}, placed, {}, -1));
        }
        benchmark::DoNotOptimize(placed.size());
    }
}

BENCHMARK(BM_WireEndDimensionGroups)->ArgNames({"wires"})->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleDimensionsClearOfACrowd)->ArgNames({"count"})->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
