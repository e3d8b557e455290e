#pragma once

#include "widgets/layout/app_header.h"

namespace veltrion {

class MainPageController;

// The header's values from the page. The busy flags take commands away:
// no file commands and no Draw / Clear while an export runs, no exports
// while a file action runs or the drawing is hidden, no Draw / Clear while
// a file action runs. A command that outlives the page does nothing.
AppHeaderFields mainPageHeaderFields(MainPageController& page);

}  // namespace veltrion
