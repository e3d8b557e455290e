// The wires panel on the large project (500 wires in 250 pairs, custom
// labels): its update after a keystroke in a label field. Each keystroke
// is reported at once and the page hands the panel new values, so the
// update has to leave the rows that did not change alone. Measured: taking
// the values from the page and updating the panel, including the layout
// that follows; the page's own edit is the main page benchmark.
//
// Widgets need a widget application: run on its own
// (--benchmark_filter=WireSettingsPanel).

#include "gui_application.h"
#include "large_project_page.h"
#include "models/cable.h"

#include "pages/main_page_controller.h"
#include "pages/wire_edits.h"
#include "pages/wire_settings_callbacks.h"
#include "widgets/panels/wire_settings_panel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

namespace {

using namespace veltrion;

void BM_WireSettingsPanelUpdateAfterLabelKeystroke(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("no widget application");
    MainPageController page;
    bench::loadLargeProjectIntoPage(page);
    page.wireEdits().setWireLabelMode(WireLabelMode::custom);
    WireSettingsPanel panel(wireSettingsValues(page), wireSettingsCallbacks(page));
    panel.resize(420, 1400);
    panel.show();
    QCoreApplication::processEvents();
    const int index = 7;
    QLineEdit* field = panel.listLabelField(page.project().cable()->wires.at(index)->id());
    if (field == nullptr) return state.SkipWithError("the wire has no label field");
    const QString label = field->text();
    bool typed = false;
    for (auto _ : state) {
        state.PauseTiming();
        typed = !typed;
        page.wireEdits().setWireLabel(index, typed ? label + u'X' : label);
        state.ResumeTiming();
        panel.setValues(wireSettingsValues(page));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    if (field->text() != (typed ? label + u'X' : label)) state.SkipWithError("the field does not follow the label");
    state.counters["wires"] = double(page.project().cable()->wires.size());
}
BENCHMARK(BM_WireSettingsPanelUpdateAfterLabelKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
