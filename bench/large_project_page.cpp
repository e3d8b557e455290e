/*
 * Loads the large project into a main page, shows it at a fixed size, and runs Qt's event handling
 * until the drawing is ready.
 */
#include "large_project_page.h"

#include "large_project_generator.h"

#include "models/cable_project.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_view.h"
#include "widgets/panels/drawing_panel.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace veltrion::bench {

void loadLargeProjectIntoPage(MainPageController& page, const LargeProjectShape& shape) {
    page.start();
    // The baseline is set after the replacement, so it describes the new project.
    page.update([&] {
        page.replaceProject(buildLargeProject(shape), false, true);
        page.establishCleanBaseline();
    });
}

std::unique_ptr<MainPageView> showLargeProjectPage(MainPageController& page, const LargeProjectShape& shape) {
    loadLargeProjectIntoPage(page, shape);
    auto view = std::make_unique<MainPageView>(page);
    view->resize(1600, 1000);
    view->show();
    page.setDrawingShown(true);
    return view;
}

void deliverEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The early return matters: with nothing pending, no ready signal might come to end the loop.
void waitForDrawing(DrawingPanel& drawing) {
    if (!drawing.drawingPending()) return;
    QEventLoop loop;
    QObject::connect(&drawing, &DrawingPanel::drawingReady, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace veltrion::bench
