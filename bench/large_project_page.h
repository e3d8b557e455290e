#pragma once

#include "large_project_generator.h"

#include <memory>

namespace veltrion {
class DrawingPanel;
class MainPageController;
class MainPageView;
}

namespace veltrion::bench {

// Starts the page and installs the large benchmark project as its clean,
// shown project, every cable end breakout-eligible.
void loadLargeProjectIntoPage(MainPageController& page, const LargeProjectShape& shape = {});

// The page's view at 1600 x 1000, shown with its drawing: what a user who
// opened the large benchmark project on the page looks at.
std::unique_ptr<MainPageView> showLargeProjectPage(MainPageController& page, const LargeProjectShape& shape = {});

// Delivers the posted events and then whatever they post in turn once.
void deliverEvents();

// Runs the event loop until the drawing panel has its pending drawing.
void waitForDrawing(DrawingPanel& drawing);

}  // namespace veltrion::bench
