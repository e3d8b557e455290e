#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QColor;
class QLabel;
class QWidget;

namespace veltrion {

// The text shown for an English screen text in the application's active
// catalogue.
QString screenText(const QString& english);

// The bold title at the top of a card.
QLabel* makeCardTitle(const QString& text, QWidget* parent);
// Plain text in the bold weight of the widget's font.
QLabel* makeBoldLabel(const QString& text, QWidget* parent);

// Runs a user's change; an error it raises (a copy the model refuses) stays
// inside the event handler and goes to the log under the owner's name.
void runUserAction(const char* owner, const std::function<void()>& action);

// A label in semi-bold (titles of boxes, values of read-only rows).
QLabel* makeSemiBoldLabel(const QString& text, QWidget* parent = nullptr);

// The small caption above a field, in the theme's small label style.
QLabel* makeCaptionLabel(const QString& text, QWidget* parent);
// A field with its caption (shown as given) above it.
QWidget* makeCaptionedField(const QString& caption, QWidget* field, QWidget* parent);
// A line below a field: help in the muted colour, errors in the error colour.
QLabel* makeHelpLabel(QWidget* parent);
QLabel* makeErrorLabel(QWidget* parent);
// Shows the label with the text, or hides it when the text is empty.
void showLineText(QLabel* label, const QString& text);
// Sets the label's text only where it differs from the shown one.
void setTextIfChanged(QLabel* label, const QString& text);

// The colours of the theme that the editors use by role.
QString errorColorName();
QString mutedColorName();
QColor errorColor();

// The style sheets of a card (white, outlined, radius 12) and of a bordered
// box inside one (radius 8; the border in the error colour when asked), for
// the widget with the object name key.
QString cardStyleSheet(const QString& key);
QString boxStyleSheet(const QString& key, bool error = false);
QColor primaryColor();

}  // namespace veltrion


namespace veltrion {

// The small line icons of the editors' buttons, drawn in the colour given.
QIcon addIcon(const QColor& color);
QIcon deleteIcon(const QColor& color);
QIcon editIcon(const QColor& color);

}  // namespace veltrion
