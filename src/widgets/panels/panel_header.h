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

// The frame of a property panel: the fixed width, the header and the
// divider, with room for the right border. The caller adds the body to the
// layout.
struct PanelFrame {
    PanelHeader header;
    QVBoxLayout* layout;
};
PanelFrame buildPanelFrame(QWidget& panel, int width);

// A frameless vertical scroll area filling the rest of the layout, with the
// key (none when empty); answers the column of its content, 16 pixels in
// from the sides, with the spacing between its rows.
QVBoxLayout* addScrollingColumn(QVBoxLayout* layout, QWidget* panel, const QString& scrollKey, int spacing);

// A one-pixel line in the divider colour across the layout's width.
QWidget* makePanelDivider(QWidget* parent);

// The panel's right border in the divider colour; call from paintEvent.
void paintPanelRightBorder(QWidget& panel);

// A label in the muted text colour.
void setMutedText(QLabel* label);

}  // namespace veltrion
