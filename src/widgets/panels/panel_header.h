#pragma once

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace veltrion {

// The header of a property panel: a bold title over a muted subtitle.
struct PanelHeader {
    QLabel* title;
    QLabel* subtitle;
};

// Adds the header (with its margins) to the layout; the texts are set by
// the caller, since they follow the language.
PanelHeader addPanelHeader(QVBoxLayout* layout, QWidget* parent);

// A one-pixel line in the divider colour across the layout's width.
QWidget* makePanelDivider(QWidget* parent);

// The panel's right border in the divider colour; call from paintEvent.
void paintPanelRightBorder(QWidget& panel);

// A label in the muted text colour.
void setMutedText(QLabel* label);

}  // namespace veltrion
