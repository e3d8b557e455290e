// Every kind of edit the panels make, from the panel's callback (the same
// edit operation its field or button runs) until the drawing on screen has
// been recorded again and painted: a wire's breakout length, colour and
// termination, the cable's length, a twisted pair's lay length, a heat
// shrink, an electrical splice, a connector cavity, an end marker and a
// drawing note. Measured on the benchmark project's shape with 50, 500 and
// 2,000 cable wires and with 500 whose side B is seated in reverse. Each
// edit alternates between two values, so every step changes the drawing.
//
// Before measuring, each row checks that the drawing on screen after its
// edit gives the pixels a fresh panel gives for the edited project
// (counter "wrong_px", expected 0). Besides wall time and CPU summed over
// every thread, "ui_ms" is the mean and "ui_max_ms" the longest time the
// UI thread spent before it was free again after the edit (the page's
// update, the panels and the drawing panel's build, over the turns of the
// event loop they take). After measuring, a few more edits are taken turn
// by turn, as the event loop runs them, the time between turns spent
// waiting for the worker: "turn_max_ms" is the longest turn of the UI
// thread from the edit until its drawing is painted (the edit's own turn,
// the page's rebuild with the panels and the drawing's inputs, the
// drawing taken over, the paint), which is how long a click or a key
// waits at most; "edit_turn_ms", "rebuild_turn_ms", "later_turn_ms" and
// "paint_ms" are the longest of each kind.
//
// What stays on the UI thread, which owns the project (two cores, at 2,000
// wires; at 500 about a quarter): the edit itself with the unsaved-changes
// check of the parts it changed (up to some 5 ms); on the next turn the
// page's rebuild, 5 to 8 ms (the panels' values, the copy of what the
// drawing needs of the project, about 1 ms, and the start of its build,
// which waits up to 4 ms for a worker only when the last build was that
// quick), and after a section change the mapping of the project to its
// file's values for the state a failing change is undone to, 6 to 9 ms
// (its text, three times that, is written on a worker); then the drawing
// taken over and painted, a blit of about 1 ms. The longest turn measured
// so: 12.5 ms at 500 wires, 22.5 ms at 2,000.
//
// Widgets need a widget application: run these on their own
// (--benchmark_filter=MainPageEditKinds).

#include "gui_application.h"
#include "large_project_page.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_end_marker.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/connector.h"
#include "models/connector_cavity.h"
#include "models/drawing_note.h"
#include "models/electrical_splice.h"
#include "models/heat_shrink.h"
#include "models/wire.h"
#include "models/wire_color.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"
#include "pages/cable_edits.h"
#include "pages/cable_end_edits.h"
#include "pages/drawing_note_edits.h"
#include "pages/heat_shrink_edits.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_view.h"
#include "pages/splice_edits.h"
#include "pages/wire_edits.h"
#include "widgets/panels/drawing_panel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace {

using namespace veltrion;
using bench::deliverEvents;
using bench::waitForDrawing;

// Runs the event loop until done answers yes (a minute at most).
void waitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

enum class EditKind {
    wireBreakout,
    wireColor,
    wireTermination,
    cableLength,
    groupLayLength,
    heatShrink,
    splice,
    connectorCavity,
    endMarker,
    note,
};

constexpr std::array<const char*, 10> kindNames{"wire breakout",   "wire colour", "wire termination",
                                                "cable length",    "pair lay length", "heat shrink",
                                                "splice",          "connector cavity", "end marker",
                                                "note"};

struct Shape {
    std::size_t wires;
    bool reversed;
};
constexpr std::array<Shape, 4> shapes{{{50, false}, {500, false}, {500, true}, {2000, false}}};

const QString benchHeatShrinkId = QStringLiteral("bench-hs");
const QString benchSpliceId = QStringLiteral("bench-sp");
const QString benchMarkerId = QStringLiteral("bench-mk");

// The wire an edit of one wire touches: one in the middle of the cable.
int editedWire(const CableProject& project) {
    return int(project.primaryCableRunOrNull()->cable()->wires.size() / 2);
}

// The parts the edits change that the benchmark project lacks: a heat
// shrink over one wire and an end marker at side A, and a splice of two
// wires at side B.
void addEditedParts(MainPageController& page) {
    const CableProject& project = page.project();
    const auto& wires = project.primaryCableRunOrNull()->cable()->wires;
    const QString wire = wires[std::size_t(editedWire(project))]->id();
    page.runEdit([&] {
        page.heatShrinkEdits().addHeatShrink(CableSide::a, HeatShrink({.id = benchHeatShrinkId,
                                                                       .targetType = HeatShrinkTargetType::wire,
                                                                       .wireIds = {wire},
                                                                       .lengthMm = 20,
                                                                       .label = QStringLiteral("HS")}));
    });
    page.runEdit([&] {
        page.cableEndEdits().addEndMarker(CableSide::a);
        const auto& markers = page.project().endFor(CableSide::a)->markers;
        page.cableEndEdits().updateEndMarker(CableSide::a, markers.back().id(),
                                             CableEndMarker({.id = benchMarkerId, .text = QStringLiteral("A1")}));
    });
    page.runEdit([&] {
        page.spliceEdits().addElectricalSplice(ElectricalSplice(
            {SpliceConnection(CableSide::b, wires[0]->id()), SpliceConnection(CableSide::b, wires[1]->id())},
            QStringLiteral("SP1"), {.id = benchSpliceId}));
    });
}

// One step of the edit: the first value on odd steps, the second on even
// ones. Answers whether the edit took.
bool applyEdit(MainPageController& page, EditKind kind, bool second) {
    const CableProject& project = page.project();
    const auto run = project.primaryCableRunOrNull();
    const Cable& cable = *run->cable();
    const int wire = editedWire(project);
    switch (kind) {
        case EditKind::wireBreakout: {
            const double length = second ? 61 : 60;
            return page.runEdit([&] { page.wireEdits().setWireLeftLength(wire, length); });
        }
        case EditKind::wireColor: {
            std::vector<WireColor> colors;
            for (const auto& each : cable.wires) colors.push_back(each->color);
            colors[std::size_t(wire)] = basicWireColor(second ? u"Red" : u"Blue");
            return page.runEdit([&] { page.wireEdits().updateWireConfig(int(colors.size()), colors, false); });
        }
        case EditKind::wireTermination: {
            const TerminationType type = second ? TerminationType::ferrule : TerminationType::stripped;
            return page.runEdit([&] { page.cableEndEdits().setWireTermination(CableSide::a, wire, type); });
        }
        case EditKind::cableLength:
            return page.runEdit([&] { page.cableEdits().setCableLength(second ? 5100 : 5000); });
        case EditKind::groupLayLength: {
            const auto& group = *cable.wireGroups[std::size_t(wire / 2)];
            const WireGroupConstruction construction(WireGroupConstructionMode::twisted, second ? 30 : 25);
            return page.runEdit([&] {
                page.wireEdits().updateWireGroup(group.id(), group.type, group.name, group.wireIds, group.shieldType,
                                                 group.shieldLengthLeft, group.shieldLengthRight, group.drainWireId,
                                                 construction);
            });
        }
        case EditKind::heatShrink: {
            const auto& sleeves = project.endFor(CableSide::a)->heatShrinks;
            const auto sleeve = std::find_if(sleeves.begin(), sleeves.end(),
                                             [](const HeatShrink& each) { return each.id() == benchHeatShrinkId; });
            if (sleeve == sleeves.end()) return false;
            const HeatShrink changed = sleeve->copyWith({.lengthMm = second ? 25.0 : 20.0});
            return page.runEdit(
                [&] { page.heatShrinkEdits().updateHeatShrink(CableSide::a, benchHeatShrinkId, changed); });
        }
        case EditKind::splice: {
            const auto& splices = project.electricalSplices;
            const auto splice = std::find_if(splices.begin(), splices.end(),
                                             [](const ElectricalSplice& each) { return each.id() == benchSpliceId; });
            if (splice == splices.end()) return false;
            const ElectricalSplice changed =
                splice->copyWith({.reference = second ? QStringLiteral("SP2") : QStringLiteral("SP1")});
            return page.runEdit([&] { page.spliceEdits().updateElectricalSplice(benchSpliceId, changed); });
        }
        case EditKind::connectorCavity: {
            const std::optional<Connector> connector = project.endFor(CableSide::a)->connector();
            if (!connector) return false;
            std::vector<ConnectorCavity> cavities = connector->cavities();
            const ConnectorCavity& old = cavities[std::size_t(wire)];
            const QString designation = QString::number(wire + 1) + (second ? QStringLiteral("a") : QString());
            cavities[std::size_t(wire)] = ConnectorCavity(
                designation, {.id = old.id(), .endpoint = old.endpoint(), .contact = old.contact()});
            const Connector changed = connector->copyWith({.cavities = std::move(cavities)});
            return page.runEdit([&] { page.cableEndEdits().setConnector(CableSide::a, changed); });
        }
        case EditKind::endMarker: {
            const CableEndMarker changed(
                {.id = benchMarkerId, .text = second ? QStringLiteral("A2") : QStringLiteral("A1")});
            return page.runEdit([&] { page.cableEndEdits().updateEndMarker(CableSide::a, benchMarkerId, changed); });
        }
        case EditKind::note: {
            const std::vector<DrawingNote> notes = project.drawingNotes();
            if (notes.empty()) return false;
            const DrawingNote& first = notes.front();
            const DrawingNote changed = first.copyWith({.textBoxOffsetXMm = second ? 45.0 : 40.0});
            return page.runEdit([&] { page.drawingNoteEdits().updateDrawingNote(first.id(), changed); });
        }
    }
    return false;
}

// How many pixels of the drawing on screen differ from those a fresh panel
// shows for the same project at the same size; -1 when the sizes differ.
long long pixelsUnlikeFreshPanel(DrawingPanel& shown) {
    DrawingPanelConfig config = shown.config();
    config.viewController = nullptr;
    config.onUpdateDrawingNote = {};
    config.canDragDrawingNote = {};
    DrawingPanel fresh;
    fresh.resize(shown.size());
    fresh.show();
    fresh.setConfig(config);
    // With its configuration the panel sets its strip for the units note
    // aside; then its canvas is given the shown one's size.
    waitUntil([&] { return !fresh.drawingPending(); });
    fresh.resize(fresh.size() + (shown.canvas().size() - fresh.canvas().size()));
    waitUntil([&] { return (fresh.logoImage() || !shown.logoImage()) && !fresh.drawingPending(); });
    const QImage expected = fresh.canvas().grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage actual = shown.canvas().grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (expected.size() != actual.size()) return -1;
    long long differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) differing += a[x] != e[x];
    }
    return differing;
}

void BM_MainPageEditKinds(benchmark::State& state) {
    if (!bench::ensureWidgetApplication()) return state.SkipWithError("needs a widget application");
    const auto kind = static_cast<EditKind>(state.range(0));
    const Shape shape = shapes[static_cast<std::size_t>(state.range(1))];
    state.SetLabel(QStringLiteral("%1, %2 wires%3")
                       .arg(QString::fromLatin1(kindNames[std::size_t(kind)]))
                       .arg(shape.wires)
                       .arg(shape.reversed ? QStringLiteral(" reversed") : QString())
                       .toStdString());
    MainPageController page;
    auto view = bench::showLargeProjectPage(page, {.cableWires = shape.wires, .sideBReversed = shape.reversed});
    deliverEvents();
    DrawingPanel& drawing = view->drawingPanel();
    waitForDrawing(drawing);
    addEditedParts(page);
    deliverEvents();
    waitForDrawing(drawing);
    waitUntil([&] { return drawing.logoImage() && !drawing.drawingPending(); });

    const auto step = [&](bool second) {
        QElapsedTimer ui;
        ui.start();
        if (!applyEdit(page, kind, second)) return -1.0;
        // The page's rebuild hands the panels and the drawing the new values.
        deliverEvents();
        const double uiMs = double(ui.nsecsElapsed()) / 1e6;
        waitForDrawing(drawing);
        drawing.canvas().repaint();
        return uiMs;
    };
    // Each value once before measuring; the second one is checked.
    if (step(false) < 0 || step(true) < 0) return state.SkipWithError("the edit was refused");
    state.counters["wrong_px"] = double(pixelsUnlikeFreshPanel(drawing));

    bool second = true;
    double uiTotal = 0;
    double uiMax = 0;
    for (auto _ : state) {
        second = !second;
        const double uiMs = step(second);
        if (uiMs < 0) return state.SkipWithError("the edit was refused");
        uiTotal += uiMs;
        uiMax = std::max(uiMax, uiMs);
    }
    state.counters["ui_ms"] = uiTotal / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ui_max_ms"] = uiMax;

    // Turn by turn: the edit as a field's callback runs it, then each turn
    // of the event loop on its own until the drawing is in place, then its
    // paint.
    const auto timed = [](const std::function<void()>& work) {
        QElapsedTimer clock;
        clock.start();
        work();
        return double(clock.nsecsElapsed()) / 1e6;
    };
    double editTurn = 0;
    double rebuildTurn = 0;
    double laterTurn = 0;
    double paint = 0;
    constexpr int turnEdits = 4;
    for (int edit = 0; edit < turnEdits; ++edit) {
        second = !second;
        bool applied = false;
        editTurn = std::max(editTurn, timed([&] { applied = applyEdit(page, kind, second); }));
        if (!applied) return state.SkipWithError("the edit was refused");
        // The rebuild the edit scheduled, with whatever it runs on the same
        // turn (events posted before it).
        rebuildTurn = std::max(rebuildTurn, timed([] { QCoreApplication::processEvents(); }));
        QElapsedTimer patience;
        patience.start();
        while ((drawing.drawingPending() || patience.elapsed() < 2) && patience.elapsed() < 60000) {
            laterTurn = std::max(laterTurn, timed([] { QCoreApplication::processEvents(); }));
            // Waiting for the worker is not a turn of the UI thread.
            QThread::usleep(100);
        }
        paint = std::max(paint, timed([&] { drawing.canvas().repaint(); }));
    }
    state.counters["edit_turn_ms"] = editTurn;
    state.counters["rebuild_turn_ms"] = rebuildTurn;
    state.counters["later_turn_ms"] = laterTurn;
    state.counters["paint_ms"] = paint;
    state.counters["turn_max_ms"] = std::max({editTurn, rebuildTurn, laterTurn, paint});
    if (drawing.failureText()) state.SkipWithError("the drawing failed");
}
BENCHMARK(BM_MainPageEditKinds)
    ->ArgNames({"kind", "shape"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), benchmark::CreateDenseRange(0, 3, 1)})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
