#include "gui_application.h"

#include "rendering/drawing_fonts.h"

#include <QGuiApplication>

namespace veltrion::bench {

void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "veltrion_bench";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Lives until the process ends.
        static auto* app = new QGuiApplication(argc, argv);
        (void)app;
    }
    ensureDrawingFontsRegistered();
}

}  // namespace veltrion::bench
