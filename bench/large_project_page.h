#pragma once

#include "large_project_generator.h"

namespace veltrion {
class DrawingPanel;
class MainPageController;
}

namespace veltrion::bench {

// Starts the page and installs the large benchmark project as its clean,
// shown project, every cable end breakout-eligible.
void loadLargeProjectIntoPage(MainPageController& page, const LargeProjectShape& shape = {});

// Delivers the posted events and then whatever they post in turn once.
void deliverEvents();

// Runs the event loop until the drawing panel has its pending drawing.
void waitForDrawing(DrawingPanel& drawing);

}  // namespace veltrion::bench
