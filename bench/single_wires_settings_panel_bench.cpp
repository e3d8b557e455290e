// The individual wires column on the large project (100 individual wires,
// their ends in the cavities of the project connectors): its update after
// a keystroke in the selected wire's label field. Each keystroke is
// reported at once and the page hands the column new values; the column
// keeps its panel and the panel refreshes its list rows and the editor
// card in place. Measured: taking the values from the page and updating
// the column, including the layout that follows; the page's own edit is
// not measured.
//
// Widgets need a widget application: run on its own
// (--benchmark_filter=SingleWiresSettings).

#include "gui_application.h"
#include "large_project_page.h"

#include "models/single_wire.h"
#include "pages/main_page_controller.h"
#include "pages/settings_panel_callbacks.h"
#include "pages/single_wire_edits.h"
#include "widgets/panels/settings_panel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>

namespace {

using namespace veltrion;

void BM_SingleWiresSettingsColumnUpdateAfterLabelKeystroke(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    MainPageController page;
    bench::loadLargeProjectIntoPage(page);
    page.setSelectedSection(EditorSection::singleWires);
    MainPageSettingsPanelSource source(page);
    SettingsPanel column(settingsPanelArguments(page, source));
    column.resize(380, 1400);
    column.show();
    QCoreApplication::processEvents();
    auto* panel = dynamic_cast<SingleWiresSettingsPanel*>(column.sectionPanel());
    if (panel == nullptr) return state.SkipWithError("no individual wires panel");
    const std::shared_ptr<SingleWire> wire = page.project().singleWires().front();
    const QString label = wire->customLabel();
    bool typed = false;
    for (auto _ : state) {
        state.PauseTiming();
        typed = !typed;
        page.singleWireEdits().updateSingleWire(wire->id(),
                                                wire->copyWith({.customLabel = typed ? label + u'X' : label}));
        state.ResumeTiming();
        column.setArguments(settingsPanelArguments(page, source));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    if (column.sectionPanel() != panel) state.SkipWithError("the panel was made afresh");
    state.counters["wires"] = double(page.project().singleWires().size());
}
BENCHMARK(BM_SingleWiresSettingsColumnUpdateAfterLabelKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
