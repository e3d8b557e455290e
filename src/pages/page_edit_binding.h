#pragma once

#include "pages/main_page_controller.h"
#include "pages/main_page_edits.h"

#include <QPointer>

#include <functional>

namespace veltrion {

// An edit operation of the page's edits part as a panel's callback: a
// refused operation leaves the project as it was and shows its message in
// the page's message bar; no error reaches the panel. A callback that
// outlives the page (a panel's last report, a late result) does nothing.
template <typename... Arguments>
std::function<void(Arguments...)> guardedEdit(MainPageController& page,
                                              void (MainPageEdits::*operation)(Arguments...)) {
    return [page = QPointer<MainPageController>(&page), operation](Arguments... arguments) {
        if (page) page->runEdit([&] { (page->edits().*operation)(arguments...); });
    };
}

}  // namespace veltrion
