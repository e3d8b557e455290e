#pragma once

#include "pages/main_page_controller.h"

#include <QPointer>

#include <functional>

namespace veltrion {

// An edit operation of one of the page's edit parts as a panel's callback:
// a refused operation leaves the project as it was and shows its message in
// the page's message bar; no error reaches the panel. A callback that
// outlives the page (a panel's last report, a late result) does nothing;
// the part lives exactly as long as the page that owns it.
template <typename Part, typename... Arguments>
std::function<void(Arguments...)> guardedEdit(MainPageController& page, Part& part,
                                              void (Part::*operation)(Arguments...)) {
    return [page = QPointer<MainPageController>(&page), part = &part, operation](Arguments... arguments) {
        if (page) page->runEdit([&] { (part->*operation)(arguments...); });
    };
}

// Binds the operations of one edit part as guarded callbacks:
// `const EditBinding bind(page, page.wireEdits());` then
// `bind(&WireEdits::setWireCount)`.
template <typename Part>
class EditBinding {
public:
    EditBinding(MainPageController& page, Part& part) : page_(page), part_(part) {}

    template <typename... Arguments>
    std::function<void(Arguments...)> operator()(void (Part::*operation)(Arguments...)) const {
        return guardedEdit(page_, part_, operation);
    }

private:
    MainPageController& page_;
    Part& part_;
};

}  // namespace veltrion
