#include "large_project_page.h"

#include "large_project_generator.h"

#include "models/cable_project.h"
#include "pages/main_page_controller.h"

namespace veltrion::bench {

void loadLargeProjectIntoPage(MainPageController& page, const LargeProjectShape& shape) {
    page.start();
    page.update([&] {
        page.replaceProject(buildLargeProject(shape), false, true);
        page.establishCleanBaseline();
    });
}

}  // namespace veltrion::bench
