#pragma once

#include <QString>

#include <functional>

class QPushButton;
class QWidget;

namespace veltrion {

// A dialog's push button with its key; a filled button carries the primary
// colour. Never a default button, so Enter stays with the focused field.
QPushButton* keyedButton(const QString& text, const QString& key, bool filled, QWidget* parent = nullptr);

// Runs a command of a dialog or section; an error it raises stays inside the
// event handler, is shown in a message box over parent, and the command
// counts as not done.
bool runGuarded(QWidget* parent, const std::function<void()>& command);

}  // namespace veltrion
