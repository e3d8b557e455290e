/*
 * Builds the parts that dialogs share: buttons, a scroll area, an action row and a guard that
 * turns exceptions into a message box. The scroll area and the action row are returned without a
 * parent, so the caller has to place them in a layout or widget.
 */
#include "widgets/dialog_parts.h"

#include "utils/errors.h"
#include "widgets/app_theme.h"

#include <QColor>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>

namespace veltrion {

QPushButton* keyedButton(const QString& text, const QString& key, bool filled, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(key);
    button->setAutoDefault(false);
    if (filled) {
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                             " border-radius: 16px; padding: 7px 20px; }"
                                             " QPushButton:disabled { background: %3; color: %4; }")
                                  .arg(QColor::fromRgba(appLightColorScheme.primary).name(),
                                       QColor::fromRgba(appLightColorScheme.onPrimary).name(),
                                       QColor::fromRgba(appLightColorScheme.surfaceContainerHighest).name(),
                                       QColor::fromRgba(appLightColorScheme.outline).name()));
    }
    return button;
}

QScrollArea* makeDialogScrollArea(QWidget* content, int minimumHeight) {
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Reads the content's minimum width now, so the caller must have set it before. With the
    // horizontal scroll bar off, content wider than the view would be cut.
    scroll->setMinimumWidth(content->minimumWidth() + 4);
    scroll->setMinimumHeight(minimumHeight);
    return scroll;
}

QHBoxLayout* makeDialogActions(std::initializer_list<QWidget*> buttons) {
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    for (QWidget* button : buttons) actions->addWidget(button);
    return actions;
}

bool runGuarded(QWidget* parent, const std::function<void()>& command) {
    // Filled inside the handlers, so that the box is built after the exception has been dealt
    // with.
    QString message;
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        message = errorText(error);
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Veltrion"), message, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("dialog-error-message"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the caller gets false while the message is still showing; the box
    // deletes itself when closed.
    box->open();
    return false;
}

}  // namespace veltrion
