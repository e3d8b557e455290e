#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QWidget;

namespace veltrion {

// A dialog's push button with its key; a filled button carries the primary
// colour. Never a default button, so Enter stays with the focused field.
QPushButton* keyedButton(const QString& text, const QString& key, bool filled, QWidget* parent = nullptr);

// A frameless, vertically scrolling area around a dialog's fixed-width
// content, at least minimumHeight high.
QScrollArea* makeDialogScrollArea(QWidget* content, int minimumHeight);

// A dialog's action row: the buttons at its right end, in this order.
QHBoxLayout* makeDialogActions(std::initializer_list<QWidget*> buttons);

// Runs a command of a dialog or section; an error it raises stays inside the
// event handler, is shown in a message box over parent, and the command
// counts as not done.
bool runGuarded(QWidget* parent, const std::function<void()>& command);

}  // namespace veltrion
