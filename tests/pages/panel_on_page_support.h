#pragma once

#include "pages/main_page_controller.h"

#include <QObject>
#include <QTimer>

namespace veltrion::testing_support {

// Hands the panel fresh values from the page on the turn after every page
// change, as the page's view does.
template <typename Panel, typename MakeValues>
void rebuildAfterPageChanges(MainPageController& page, Panel& panel, MakeValues makeValues) {
    QObject::connect(&page, &MainPageController::changed, &panel, [&panel, makeValues] {
        QTimer::singleShot(0, &panel, [&panel, makeValues] { panel.setValues(makeValues()); });
    });
}

}  // namespace veltrion::testing_support
