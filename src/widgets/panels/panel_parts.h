#pragma once

#include <QString>

#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace veltrion {

// A white, outlined card with the object name key, appended to the column;
// its content layout is handed back in content. A non-empty title is shown
// in bold at the top.
QFrame* makeCard(const QString& key, const QString& title, QVBoxLayout* column, QVBoxLayout*& content);

// A dropdown with the object name key and the English items shown in the
// active language.
QComboBox* makeChoiceBox(const QString& key, const std::vector<QString>& englishItems, QWidget* parent);

// A labelled field: the caption above the field.
QWidget* labelled(const QString& caption, QWidget* field, QWidget* parent);

// The semi-bold title of a bordered box inside a card.
QLabel* makeBoxTitle(QWidget* parent);

// Selects the item at index without reporting it: programmatic changes are
// never a user's choice, and an unchanged index is left alone.
void showChoice(QComboBox* box, int index);

}  // namespace veltrion
