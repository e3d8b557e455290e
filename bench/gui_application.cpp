#include "gui_application.h"

#include "rendering/drawing_fonts.h"
#include "utils/heap_thresholds.h"

#include <QApplication>

namespace veltrion::bench {

namespace {

// As the program does, before main() and so before any thread runs.
[[maybe_unused]] const bool heapThresholdsSettled = (settleHeapThresholds(), true);

}  // namespace

void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "veltrion_bench";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // A widget application serves the painting benchmarks too, and the
        // panel benchmarks that run after them in the same process need one.
        // Lives until the process ends.
        static auto* app = new QApplication(argc, argv);
        (void)app;
    }
    ensureDrawingFontsRegistered();
}

bool ensureWidgetApplication() {
    static int argc = 1;
    static char name[] = "veltrion_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Lives until the process ends.
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace veltrion::bench
