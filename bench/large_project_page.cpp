#include "large_project_page.h"

#include "large_project_generator.h"

#include "models/cable_project.h"
#include "pages/main_page_controller.h"
#include "widgets/panels/drawing_panel.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace veltrion::bench {

void loadLargeProjectIntoPage(MainPageController& page, const LargeProjectShape& shape) {
    page.start();
    page.update([&] {
        page.replaceProject(buildLargeProject(shape), false, true);
        page.establishCleanBaseline();
    });
}

void deliverEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void waitForDrawing(DrawingPanel& drawing) {
    if (!drawing.drawingPending()) return;
    QEventLoop loop;
    QObject::connect(&drawing, &DrawingPanel::drawingReady, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace veltrion::bench
