// What a harness engineer feels on every edit: a value typed into a panel
// of the shown main page (the raw cable cut length, confirmed with Enter)
// until the panels show it and the drawing on screen has been recorded
// again and painted. Measured on the benchmark project's shape with 50,
// 500 and 2,000 cable wires, and with 500 whose side B is seated in
// reverse (every lead-in crossing every other). Wall time, and CPU summed
// over every thread of the process, as the drawing is recorded on workers.
//
// Widgets need a widget application: run these on their own
// (--benchmark_filter=MainPageEditUntilDrawn).

#include "gui_application.h"
#include "large_project_page.h"
#include "widgets/panels/editor_section.h"

#include "models/cable_project.h"
#include "models/cable_run.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_view.h"
#include "widgets/panels/drawing_panel.h"
#include "widgets/pan_zoom_viewer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

using namespace veltrion;
using bench::deliverEvents;
using bench::waitForDrawing;

// The cable panel's length field: the first text field of its dimensions
// card.
QLineEdit* cableLengthField(const MainPageView& view) {
    auto* card = view.findChild<QWidget*>(QStringLiteral("cable-dimensions-section"));
    return card ? card->findChild<QLineEdit*>() : nullptr;
}

void BM_MainPageEditUntilDrawn(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("needs a widget application");
    MainPageController page;
    auto view = bench::showLargeProjectPage(page, {.cableWires = static_cast<std::size_t>(state.range(0)),
                                                   .sideBReversed = state.range(1) != 0});
    page.selectEditorSection(EditorSection::cable);
    deliverEvents();
    DrawingPanel& drawing = view->drawingPanel();
    waitForDrawing(drawing);
    deliverEvents();

    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        const QString typed = longer ? QStringLiteral("5100") : QStringLiteral("5000");
        QLineEdit* field = cableLengthField(*view);
        if (!field) return state.SkipWithError("the cable panel shows no length field");
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        // The page's rebuild hands the panels and the drawing the new values.
        deliverEvents();
        waitForDrawing(drawing);
        drawing.canvas().repaint();
        const auto& runs = page.project().cableRuns();
        if (runs.empty() || runs.front()->cable()->length != typed.toDouble())
            return state.SkipWithError("the typed length did not reach the project");
    }
    if (drawing.failureText()) state.SkipWithError("the drawing failed");
}
BENCHMARK(BM_MainPageEditUntilDrawn)
    ->ArgNames({"wires", "reversed"})
    ->Args({50, 0})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
