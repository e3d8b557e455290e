#pragma once

#include "pages/main_page_controller.h"

#include <functional>

namespace veltrion {

// An edit operation of the page as a panel callback that shows its failure
// in the page's message bar instead of raising it.
template <typename... Arguments>
std::function<void(Arguments...)> guardedEdit(MainPageController& page,
                                              void (MainPageController::*operation)(Arguments...)) {
    return [&page, operation](Arguments... arguments) { page.runEdit([&] { (page.*operation)(arguments...); }); };
}

}  // namespace veltrion
