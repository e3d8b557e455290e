#pragma once

// The application's look (style, style sheet, palette, font) for a test's
// widgets, as the program sets it at start; what the application had
// before comes back when the scope ends, so later tests meet it unchanged.

#include "widgets/app_theme.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStyle>

namespace veltrion::testing_support {

class ScopedAppTheme {
public:
    ScopedAppTheme()
        : previousStyleSheet_(qApp->styleSheet()),
          previousStyle_(QApplication::style()->name()),
          previousPalette_(QApplication::palette()),
          previousFont_(QApplication::font()) {
        applyAppTheme(*qApp);
    }
    ~ScopedAppTheme() {
        qApp->setStyleSheet(previousStyleSheet_);
        QApplication::setStyle(previousStyle_);
        QApplication::setPalette(previousPalette_);
        QApplication::setFont(previousFont_);
    }
    ScopedAppTheme(const ScopedAppTheme&) = delete;
    ScopedAppTheme& operator=(const ScopedAppTheme&) = delete;

private:
    QString previousStyleSheet_;
    QString previousStyle_;
    QPalette previousPalette_;
    QFont previousFont_;
};

}  // namespace veltrion::testing_support
