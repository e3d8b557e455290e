// The whole cable end panel on the large project (500 wires, 500-cavity
// connectors at both ends), bound to the main page as the settings column
// binds it:
// - the panel's update after an edit (the main page's edit is measured apart
//   in BM_MainPageEditOfTheLargeProject), which has to fit in a frame;
// - the same with the page's edit included, for the whole picture;
// - opening the section: made, shown, laid out and painted once, at most
//   ten frames. The widget count is reported and must not grow with edits.
//
// Widgets need a widget application: run these on their own
// (--benchmark_filter=CableEndPanel).

#include "gui_application.h"
#include "large_project_generator.h"

#include "models/cable_end.h"
#include "models/cable_project.h"
#include "pages/cable_end_edits.h"
#include "pages/cable_end_settings_callbacks.h"
#include "pages/main_page_controller.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <memory>

namespace {

using namespace veltrion;

// The started page with the large project installed and clean.
MainPageController& largePage() {
    static MainPageController* page = [] {
        auto* made = new MainPageController;
        made->start();
        made->update([&] {
            made->replaceProject(bench::buildLargeProject(), false, true);
            made->establishCleanBaseline();
        });
        return made;
    }();
    return *page;
}

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

std::unique_ptr<CableEndSettingsPanel> shownPanel(MainPageController& page) {
    auto panel = std::make_unique<CableEndSettingsPanel>(cableEndSettingsArguments(page, CableSide::a));
    panel->resize(380, 2400);
    panel->show();
    settle();
    return panel;
}

// An end marker's text edited through the page, alternating between two texts.
void editMarker(MainPageController& page, const QString& markerId, bool flip) {
    const CableEndMarker& marker = page.project().endFor(CableSide::a)->markers.front();
    page.cableEndEdits().updateEndMarker(CableSide::a, markerId, marker.copyWith({.text = flip ? u"A"_qs : u"B"_qs}));
}

void BM_CableEndPanelUpdateAfterEdit(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    MainPageController& page = largePage();
    page.cableEndEdits().addEndMarker(CableSide::a);
    const QString markerId = page.project().endFor(CableSide::a)->markers.front().id();
    const auto panel = shownPanel(page);
    const auto widgets = panel->findChildren<QWidget*>().size();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        editMarker(page, markerId, flip);
        const auto start = std::chrono::steady_clock::now();
        panel->setArguments(cableEndSettingsArguments(page, CableSide::a));
        settle();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    page.cableEndEdits().removeEndMarker(CableSide::a, markerId);
    state.counters["widgets"] = static_cast<double>(widgets);
    if (panel->findChildren<QWidget*>().size() != widgets) state.SkipWithError("widgets grew");
}
BENCHMARK(BM_CableEndPanelUpdateAfterEdit)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CableEndPanelEditAndUpdate(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    MainPageController& page = largePage();
    const auto panel = shownPanel(page);
    bool on = false;
    for (auto _ : state) {
        on = !on;
        page.cableEndEdits().setWireTerminationInsulated(CableSide::a, panel->controller().safeSelectedIndex(), on);
        panel->setArguments(cableEndSettingsArguments(page, CableSide::a));
        settle();
    }
}
BENCHMARK(BM_CableEndPanelEditAndUpdate)->Unit(benchmark::kMillisecond);

void BM_CableEndPanelOpen(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    MainPageController& page = largePage();
    for (auto _ : state) {
        const auto panel = shownPanel(page);
        QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        panel->render(&painter);
    }
}
BENCHMARK(BM_CableEndPanelOpen)->Unit(benchmark::kMillisecond);

}  // namespace
