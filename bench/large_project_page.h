#pragma once

#include "large_project_generator.h"

namespace veltrion {
class MainPageController;
}

namespace veltrion::bench {

// Starts the page and installs the large benchmark project as its clean,
// shown project, every cable end breakout-eligible.
void loadLargeProjectIntoPage(MainPageController& page, const LargeProjectShape& shape = {});

}  // namespace veltrion::bench
