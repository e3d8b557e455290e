// The unsaved-changes check of a typed edit on the main page: each
// iteration is one keystroke in a wire's label, a wire length, a wire end's
// termination length, the general notes, the document metadata or the raw
// cable length, or one more wire and one less, alternating between a change
// and its undo, so that the dirty flag flips every time. The check follows
// the edit, not the size of the project: 50, 500 and 2,000 wires.

#include "large_project_page.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/wire.h"
#include "pages/cable_edits.h"
#include "pages/cable_end_edits.h"
#include "pages/document_edits.h"
#include "pages/main_page_controller.h"
#include "pages/wire_edits.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <functional>
#include <optional>

namespace {

using namespace veltrion;

void ensureApplication() {
    static int argc = 1;
    static char name[] = "veltrion_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// Runs the edit with `changed` alternating and checks the dirty flag.
void runTypedEdits(benchmark::State& state, const std::function<void(MainPageController&, bool changed)>& edit) {
    ensureApplication();
    MainPageController page;
    bench::loadLargeProjectIntoPage(page, {.cableWires = static_cast<std::size_t>(state.range(0))});
    bool changed = false;
    for (auto _ : state) {
        changed = !changed;
        edit(page, changed);
        if (page.isDirty() != changed) {
            state.SkipWithError("the dirty flag does not follow the edits");
            return;
        }
    }
    state.counters["wires"] = static_cast<double>(state.range(0));
}

void BM_UnsavedCheckOfAWireLabelKeystroke(benchmark::State& state) {
    std::optional<QString> label;
    runTypedEdits(state, [&](MainPageController& page, bool changed) {
        if (!label) label = page.project().cable()->wires[7]->customLabel;
        page.wireEdits().setWireLabel(7, changed ? *label + u'X' : *label);
    });
}
BENCHMARK(BM_UnsavedCheckOfAWireLabelKeystroke)
    ->Arg(50)->Arg(500)->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_UnsavedCheckOfAWireLengthKeystroke(benchmark::State& state) {
    double length = -1;
    runTypedEdits(state, [&](MainPageController& page, bool changed) {
        if (length < 0) length = page.project().cable()->wires[7]->left;
        page.wireEdits().setWireLeftLength(7, changed ? length + 1 : length);
    });
}
BENCHMARK(BM_UnsavedCheckOfAWireLengthKeystroke)
    ->Arg(50)->Arg(500)->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_UnsavedCheckOfATerminationLengthKeystroke(benchmark::State& state) {
    double length = -1;
    runTypedEdits(state, [&](MainPageController& page, bool changed) {
        if (length < 0) length = page.project().endFor(CableSide::b)->wireEnds[7]->terminationLengthMm;
        page.cableEndEdits().setWireTerminationLength(CableSide::b, 7, changed ? length + 1 : length);
    });
}
BENCHMARK(BM_UnsavedCheckOfATerminationLengthKeystroke)
    ->Arg(50)->Arg(500)->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_UnsavedCheckOfANotesKeystroke(benchmark::State& state) {
    std::optional<QString> notes;
    runTypedEdits(state, [&](MainPageController& page, bool changed) {
        if (!notes) notes = page.project().generalNotes;
        page.documentEdits().setGeneralNotes(changed ? *notes + u'X' : *notes);
    });
}
BENCHMARK(BM_UnsavedCheckOfANotesKeystroke)
    ->Arg(50)->Arg(500)->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_UnsavedCheckOfADocumentMetadataKeystroke(benchmark::State& state) {
    std::optional<DocumentMetadata> metadata;
    runTypedEdits(state, [&](MainPageController& page, bool changed) {
        if (!metadata) metadata = page.project().documentMetadata;
        DocumentMetadata typed = *metadata;
        if (changed) typed.title += u'X';
        page.documentEdits().setDocumentMetadata(typed);
    });
}
BENCHMARK(BM_UnsavedCheckOfADocumentMetadataKeystroke)
    ->Arg(50)->Arg(500)->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_UnsavedCheckOfACableLengthKeystroke(benchmark::State& state) {
    double length = -1;
    runTypedEdits(state, [&](MainPageController& page, bool changed) {
        if (length < 0) length = page.project().cable()->length;
        page.cableEdits().setCableLength(changed ? length + 1 : length);
    });
}
BENCHMARK(BM_UnsavedCheckOfACableLengthKeystroke)
    ->Arg(50)->Arg(500)->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// A structural edit: the wire count one up and back, which also brings
// the ends, the connectors and the splices in line with the wires. The
// figure includes the edit itself, which touches every wire.
void BM_UnsavedCheckOfAWireCountStep(benchmark::State& state) {
    int count = -1;
    runTypedEdits(state, [&](MainPageController& page, bool changed) {
        if (count < 0) count = static_cast<int>(page.project().cable()->wires.size());
        page.wireEdits().setWireCount(changed ? count + 1 : count);
    });
}
BENCHMARK(BM_UnsavedCheckOfAWireCountStep)
    ->Arg(50)->Arg(500)->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// For comparison: an edit that may write anywhere, checked by writing the
// whole project.
void BM_UnsavedCheckOfAnEditAnywhere(benchmark::State& state) {
    double length = -1;
    runTypedEdits(state, [&](MainPageController& page, bool changed) {
        Wire& wire = *page.project().cable()->wires[7];
        if (length < 0) length = wire.left;
        page.updateDrawing([&](CableProject&) { wire.left = changed ? length + 1 : length; });
    });
}
BENCHMARK(BM_UnsavedCheckOfAnEditAnywhere)
    ->Arg(50)->Arg(500)->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
