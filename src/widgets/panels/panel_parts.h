#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace veltrion {

class Wire;

// The panel's top-level column: the panel gets the object name key, the
// column no margins and 16 units between its cards.
QVBoxLayout* makePanelColumn(QWidget* panel, const QString& key);

// A white, outlined card with the object name key, appended to the column;
// its content layout is handed back in content. A non-empty title is shown
// in bold at the top.
QFrame* makeCard(const QString& key, const QString& title, QVBoxLayout* column, QVBoxLayout*& content);

// A dropdown with the object name key and the English items shown in the
// active language.
QComboBox* makeChoiceBox(const QString& key, const std::vector<QString>& englishItems, QWidget* parent);

// The semi-bold title of a bordered box inside a card.
QLabel* makeBoxTitle(QWidget* parent);

// Selects the item at index without reporting it: programmatic changes are
// never a user's choice, and an unchanged index is left alone.
void showChoice(QComboBox* box, int index);

// The position of the wire with the ID in the list, or none.
std::optional<int> wireIndex(const std::vector<std::shared_ptr<Wire>>& wires, const QString& wireId);

}  // namespace veltrion
