#pragma once

namespace veltrion::bench {

// Text layout needs a GUI application (offscreen) and the drawing fonts;
// every benchmark that measures or paints text shares the one made here.
void ensureGuiApplication();

// A widget application (offscreen) unless another application came first;
// answers whether widgets can be made. Run widget benchmarks on their own
// (--benchmark_filter) when a GUI-only application may come first.
bool ensureWidgetApplication();

}  // namespace veltrion::bench
