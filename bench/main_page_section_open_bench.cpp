// What a user waits for in the window of a large project: a click on a
// sidebar entry until its section is shown and the event loop is idle
// again (every section, 500 and 2,000 cable wires), and a keystroke in a
// field on screen until it is shown and the event loop is idle again
// (2,000 cable wires). The sections of generated data (parts list, cut
// list, wiring, design check) are also opened after an edit elsewhere and
// for the first time (nothing kept from an earlier open). The click and the keys go to the window at the
// pointer's place or to its focus, as the platform delivers them, so the
// page's own rebuild, the panels' updates, layout and painting all count.
// Wall time, and CPU summed over every thread of the process. With the
// drawing shown, a keystroke that changes the project also has the drawing
// made again: on workers, from a copy the UI thread takes, while the field
// already shows the key. The measured time holds that copy and whatever the
// workers do meanwhile; "drawn_ms" is the time from the key until the
// drawing shows it.
//
// Widgets need a widget application: run these on their own
// (--benchmark_filter=MainPageSection).

#include "gui_application.h"
#include "large_project_page.h"
#include "widgets/panels/editor_section.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/wire.h"
#include "utils/enum_info.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_panels.h"
#include "pages/main_page_view.h"
#include "widgets/layout/app_sidebar.h"
#include "widgets/layout/workspace_row.h"
#include "widgets/panels/card_list.h"
#include "widgets/panels/drawing_panel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using namespace veltrion;
using bench::waitForDrawing;

// Counts every event the application delivers, so that "idle" can be told:
// a turn of the loop that delivers none.
class EventCounter final : public QObject {
public:
    long long count = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override {
        ++count;
        return false;
    }
};

EventCounter& eventCounter() {
    static EventCounter* counter = [] {
        auto* made = new EventCounter;
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    return *counter;
}

// Runs the event loop until a turn delivers nothing: posted events
// (rebuilds, layouts, deferred deletes), window system events and due
// timers, and the painting they ask for.
void runUntilIdle() {
    EventCounter& counter = eventCounter();
    for (int turn = 0; turn < 10000; ++turn) {
        const long long before = counter.count;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (counter.count == before) return;
    }
}

// The window as a user has it: the large project open, the drawing shown,
// at 1280 x 800. One per wire count, shared by the benchmarks.
struct ShownWindow {
    MainPageController page;
    std::unique_ptr<MainPageView> view;

    explicit ShownWindow(std::size_t wires) {
        bench::loadLargeProjectIntoPage(page, {.cableWires = wires});
        view = std::make_unique<MainPageView>(page);
        view->resize(1280, 800);
        view->show();
        page.setDrawingShown(true);
        runUntilIdle();
        waitForDrawing(view->drawingPanel());
        runUntilIdle();
    }

    SidebarDestination* entry(EditorSection section) const {
        for (SidebarDestination* destination : view->workspace().sidebar().visibleEntries())
            if (destination->section() == section) return destination;
        return nullptr;
    }

    // A click on the section's sidebar entry at its centre, delivered to
    // the window; scrolled into view first where the sidebar scrolls.
    bool click(EditorSection section) {
        SidebarDestination* destination = entry(section);
        if (destination == nullptr) return false;
        if (auto* scroll = view->workspace().sidebar().findChild<QScrollArea*>())
            scroll->ensureWidgetVisible(destination, 0, 0);
        const QPoint at = destination->mapTo(view.get(), destination->rect().center());
        QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, at);
        return true;
    }

    // Shows the section (not measured), waiting for the drawing too.
    bool open(EditorSection section) {
        if (!click(section)) return false;
        runUntilIdle();
        waitForDrawing(view->drawingPanel());
        runUntilIdle();
        return page.selectedSection() == section;
    }
};

ShownWindow& shownWindow(std::size_t wires) {
    // Live until the process ends, as the application does: taken down at
    // exit, after the application's own statics, they would crash.
    static auto* windows = new std::map<std::size_t, std::unique_ptr<ShownWindow>>;
    std::unique_ptr<ShownWindow>& window = (*windows)[wires];
    if (!window) window = std::make_unique<ShownWindow>(wires);
    return *window;
}

// What happened since the section was last open.
enum class SinceLastOpen {
    nothing,
    // The test specification was edited (the section before the click).
    edit,
    // Nothing is kept of an earlier open: the section's panel and the texts
    // it measures are new, as at the program's start.
    firstOpen,
};

void BM_MainPageSectionOpen(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("needs a widget application");
    const auto section = static_cast<EditorSection>(state.range(0));
    ShownWindow& window = shownWindow(static_cast<std::size_t>(state.range(1)));
    const auto since = static_cast<SinceLastOpen>(state.range(2));
    // Each click comes from another section with a light panel.
    const EditorSection from =
        section == EditorSection::testSpecification ? EditorSection::generalNotes : EditorSection::testSpecification;
    // The section was open before, unless nothing is to be kept of that.
    if (since != SinceLastOpen::firstOpen && !window.open(section))
        return state.SkipWithError("the section did not open");
    bool edited = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (!window.open(from)) return state.SkipWithError("the first section did not open");
        if (since == SinceLastOpen::edit) {
            edited = !edited;
            window.page.applyEdit([edited](CableProject& project) {
                if (edited)
                    project.testSpecification += u'.';
                else
                    project.testSpecification.chop(1);
            });
        } else if (since == SinceLastOpen::firstOpen) {
            window.view->panels().forgetKeptPanels();
            forgetCardTextMeasures();
        }
        runUntilIdle();
        waitForDrawing(window.view->drawingPanel());
        runUntilIdle();
        state.ResumeTiming();
        if (!window.click(section)) return state.SkipWithError("the sidebar offers no entry for the section");
        runUntilIdle();
        state.PauseTiming();
        if (window.page.selectedSection() != section || window.view->panels().panel() == nullptr)
            return state.SkipWithError("the section was not shown");
        waitForDrawing(window.view->drawingPanel());
        runUntilIdle();
        state.ResumeTiming();
    }
    const char* sinceText[] = {"", ", after an edit", ", first open"};
    state.SetLabel(enumName(section).toStdString() + sinceText[state.range(2)]);
}

void sectionArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"section", "wires", "since"});
    for (const long wires : {500L, 2000L})
        for (EditorSection section : enumValues<EditorSection>())
            benchmark->Args({static_cast<long>(section), wires, static_cast<long>(SinceLastOpen::nothing)});
    for (const long wires : {500L, 2000L})
        for (EditorSection section :
             {EditorSection::partsList, EditorSection::cutList, EditorSection::wiring, EditorSection::designCheck})
            for (SinceLastOpen since : {SinceLastOpen::edit, SinceLastOpen::firstOpen})
                benchmark->Args({static_cast<long>(section), wires, static_cast<long>(since)});
}
BENCHMARK(BM_MainPageSectionOpen)
    ->Apply(sectionArguments)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The fields typed into: the cable ID (marking), the selected wire's label
// in its details, and the selected wire's side A breakout length (a draft
// until Enter).
enum class TypedField { cableId, wireLabel, wireLength };

struct FieldPlace {
    EditorSection section;
    QString key;
    const char* name;
};

FieldPlace fieldPlace(TypedField field, const CableProject& project) {
    switch (field) {
    case TypedField::cableId:
        return {EditorSection::marking, QStringLiteral("cable-id"), "cable ID"};
    case TypedField::wireLabel:
        return {EditorSection::wires, QStringLiteral("wire-label-0"), "wire label"};
    case TypedField::wireLength:
        break;
    }
    const QString wireId = project.cable()->wires.front()->id();
    return {EditorSection::wires, QStringLiteral("wire-left-editor-") + wireId, "wire length"};
}

QLineEdit* typedField(const MainPageView& view, const QString& key) {
    QObject* found = view.findChild<QObject*>(key);
    if (auto* field = qobject_cast<QLineEdit*>(found)) return field;
    return found ? found->findChild<QLineEdit*>() : nullptr;
}

void BM_MainPageSectionKeystroke(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("needs a widget application");
    ShownWindow& window = shownWindow(static_cast<std::size_t>(state.range(1)));
    const FieldPlace place = fieldPlace(static_cast<TypedField>(state.range(0)), window.page.project());
    const bool drawingShown = state.range(2) != 0;
    if (!window.open(place.section)) return state.SkipWithError("the section did not open");
    window.page.setDrawingShown(drawingShown);
    runUntilIdle();
    waitForDrawing(window.view->drawingPanel());
    QLineEdit* field = typedField(*window.view, place.key);
    if (field == nullptr) return state.SkipWithError("the field is not on screen");
    window.view->activateWindow();
    field->setFocus(Qt::MouseFocusReason);
    field->end(false);
    runUntilIdle();
    const QString original = field->text();
    bool typed = false;
    // From the key until the drawing shows it: made on workers after the
    // field has shown the key, so not in the measured time.
    double drawnTotal = 0;
    for (auto _ : state) {
        typed = !typed;
        QElapsedTimer sinceKey;
        sinceKey.start();
        QTest::keyClick(window.view->windowHandle(), typed ? Qt::Key_7 : Qt::Key_Backspace);
        runUntilIdle();
        state.PauseTiming();
        // The field may have been replaced by the rebuild; the one on
        // screen must show the key.
        field = typedField(*window.view, place.key);
        if (field == nullptr || field->text() != (typed ? original + u'7' : original))
            return state.SkipWithError("the field does not show the key");
        waitForDrawing(window.view->drawingPanel());
        drawnTotal += double(sinceKey.nsecsElapsed()) / 1e6;
        runUntilIdle();
        state.ResumeTiming();
    }
    state.counters["drawn_ms"] = drawnTotal / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (typed) {
        QTest::keyClick(window.view->windowHandle(), Qt::Key_Backspace);
        runUntilIdle();
    }
    // A draft is committed by Enter; the project is left as it was.
    QTest::keyClick(window.view->windowHandle(), Qt::Key_Escape);
    field->clearFocus();
    window.page.setDrawingShown(true);
    runUntilIdle();
    waitForDrawing(window.view->drawingPanel());
    state.SetLabel(std::string(place.name) + (drawingShown ? ", drawing shown" : ", drawing hidden"));
}
BENCHMARK(BM_MainPageSectionKeystroke)
    ->ArgNames({"field", "wires", "drawing"})
    ->Args({static_cast<long>(TypedField::cableId), 2000, 0})
    ->Args({static_cast<long>(TypedField::cableId), 2000, 1})
    ->Args({static_cast<long>(TypedField::wireLabel), 2000, 0})
    ->Args({static_cast<long>(TypedField::wireLabel), 2000, 1})
    ->Args({static_cast<long>(TypedField::wireLength), 2000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
