/*
 * Small builders and helpers for panels made of cards: a column takes cards, and a card hands back
 * the layout its rows go into. Choice boxes and wires are addressed by position, which wireIndex
 * finds from an ID.
 */
#include "widgets/panels/panel_parts.h"

#include "models/wire.h"
#include "widgets/editor_text.h"
#include "widgets/wrapping_combo_box.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace veltrion {

QVBoxLayout* makePanelColumn(QWidget* panel, const QString& key) {
    panel->setObjectName(key);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    return column;
}

QFrame* makeCard(const QString& key, const QString& title, QVBoxLayout* column, QVBoxLayout*& content) {
    auto* card = new QFrame;
    card->setObjectName(key);
    card->setStyleSheet(cardStyleSheet(key));
    content = new QVBoxLayout(card);
    content->setContentsMargins(16, 14, 16, 16);
    content->setSpacing(10);
    if (!title.isEmpty()) {
        content->addWidget(makeCardTitle(title, card));
    }
    // The card was made without a parent; adding it here hands it to the widget that carries the
    // column.
    column->addWidget(card);
    return card;
}

QComboBox* makeChoiceBox(const QString& key, const std::vector<QString>& englishItems, QWidget* parent) {
    auto* box = new WrappingComboBox(parent);
    box->setObjectName(key);
    for (const QString& item : englishItems) box->addItem(screenText(item));
    return box;
}

QLabel* makeBoxTitle(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

void showChoice(QComboBox* box, int index) {
    // Setting the index emits currentIndexChanged but not activated, the signal QComboBox keeps
    // for a user's choice.
    if (box->currentIndex() != index) box->setCurrentIndex(index);
}

std::optional<int> wireIndex(const std::vector<std::shared_ptr<Wire>>& wires, const QString& wireId) {
    for (std::size_t i = 0; i < wires.size(); ++i) {
        // The first match wins: for the IDs a, b, c, looking up b gives 1. The pointers must not
        // be null.
        if (wires[i]->id() == wireId) return int(i);
    }
    return std::nullopt;
}

}  // namespace veltrion
