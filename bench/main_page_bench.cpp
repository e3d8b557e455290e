// One edit of the large project through the main page: the change, the
// section check and the dirty flag, which takes a snapshot of the whole
// project and compares it with the clean one. Has to fit in a frame.

#include "large_project_page.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/wire.h"
#include "pages/main_page_controller.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

using namespace veltrion;

void BM_MainPageEditOfTheLargeProject(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "veltrion_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;

    MainPageController page;
    bench::loadLargeProjectIntoPage(page);
    Wire& wire = *page.project().cable()->wires.front();
    const double original = wire.left;
    bool changed = false;
    for (auto _ : state) {
        changed = !changed;
        page.updateDrawing([&](CableProject&) { wire.left = changed ? original + 1 : original; });
        if (page.isDirty() != changed) {
            state.SkipWithError("the dirty flag does not follow the edits");
            return;
        }
    }
}
BENCHMARK(BM_MainPageEditOfTheLargeProject)->Unit(benchmark::kMillisecond);

}  // namespace
