// The cavity editor on the 500-cavity connector of the large project:
// opening it (cards built, laid out and shown) has to stay within 15 frames
// (250 ms), and one keystroke in a designation (the report of the whole
// connector and the update of the dialog) within one frame (16 ms). Needs
// a QApplication: run it on its own, with --benchmark_filter=Cavity.

#include "large_project_generator.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "widgets/dialogs/cavity_editor_dialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

using namespace veltrion;

bool ensureWidgetApplication() {
    static int argc = 1;
    static char name[] = "veltrion_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

struct LargeConnector {
    std::unique_ptr<CableProject> project = bench::buildLargeProject();
    Connector connector = [this] {
        for (const Connector& candidate : project->connectors())
            if (candidate.cavities().size() == 500) return candidate;
        return Connector(QString());
    }();
};

CavityEditorDialogArguments argumentsFor(const CableProject& project, std::size_t& reports) {
    return {.wires = project.cable()->wires,
            .wireLabelMode = WireLabelMode::numbers,
            .onChanged = [&reports](const Connector&) { ++reports; },
            .showWireAssignment = true};
}

void BM_CavityEditorOpen(benchmark::State& state) {
    if (!ensureWidgetApplication()) {
        state.SkipWithError("another benchmark made a non-widget application first");
        return;
    }
    const LargeConnector large;
    std::size_t reports = 0;
    for (auto _ : state) {
        auto dialog = std::make_unique<CavityEditorDialog>(large.connector, argumentsFor(*large.project, reports));
        dialog->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dialog->isVisible());
        // Closing is not part of opening.
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CavityEditorOpen)->Unit(benchmark::kMillisecond);

void BM_CavityDesignationKeystroke(benchmark::State& state) {
    if (!ensureWidgetApplication()) {
        state.SkipWithError("another benchmark made a non-widget application first");
        return;
    }
    const LargeConnector large;
    std::size_t reports = 0;
    CavityEditorDialog dialog(large.connector, argumentsFor(*large.project, reports));
    dialog.show();
    QCoreApplication::processEvents();
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("cavity-designation-") +
                                               large.connector.cavities()[250].id());
    if (!field) {
        state.SkipWithError("no designation field");
        return;
    }
    field->setFocus();
    field->end(false);
    bool typeLetter = true;
    for (auto _ : state) {
        // A letter and its deletion, in turn, so the designation stays short.
        QKeyEvent press(QEvent::KeyPress, typeLetter ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                        typeLetter ? QStringLiteral("a") : QString());
        QCoreApplication::sendEvent(field, &press);
        typeLetter = !typeLetter;
    }
    if (reports != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("not every keystroke was reported");
}
BENCHMARK(BM_CavityDesignationKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
