#pragma once

#include "pages/main_page_controller.h"

#include <functional>

namespace veltrion {

// A page edit operation as a panel callback: a refused operation leaves the
// project as it was and shows its message in the page's message bar, so no
// error reaches the panel.
template <typename... Arguments>
std::function<void(Arguments...)> guardedEdit(MainPageController& page,
                                              void (MainPageController::*operation)(Arguments...)) {
    return [&page, operation](Arguments... arguments) { page.runEdit([&] { (page.*operation)(arguments...); }); };
}

}  // namespace veltrion
