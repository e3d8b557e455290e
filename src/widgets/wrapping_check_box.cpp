/*
 * Lays out and paints a checkbox by hand so that its text can run over several lines.
 * heightForWidth and paintEvent take the text's position from textOffset and textTop and wrap with
 * the same wrappedTextFlags; a change to one must be made in the other, or the last line is cut
 * off. The style still draws the box, the text and the focus frame.
 */
#include "widgets/wrapping_check_box.h"

#include "widgets/wrapping_layouts.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace veltrion {

WrappingCheckBox::WrappingCheckBox(QWidget* parent) : WrappingCheckBox(QString(), parent) {}

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum, QSizePolicy::CheckBox);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappingCheckBox::textOffset() const {
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
}

int WrappingCheckBox::lineHeight() const {
    return std::max(fontMetrics().height(), style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this));
}

// At least as tall as a plain checkbox, so one with a single line of text keeps the usual height.
int WrappingCheckBox::firstRowHeight() const {
    return std::max(lineHeight(), QCheckBox::sizeHint().height());
}

// Centres one text line in the first row: a row of 24 and a font height of 16 start the text at 4.
int WrappingCheckBox::textTop() const {
    return (firstRowHeight() - fontMetrics().height()) / 2;
}

// The text can wrap down to one word per line, so the longest word sets the narrowest width, with
// 2 pixels to spare. The height is that of one line; heightForWidth tells what a given width
// really needs.
QSize WrappingCheckBox::minimumSizeHint() const {
    int longestWord = 0;
    for (const QString& word : text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        longestWord = std::max(longestWord, fontMetrics().horizontalAdvance(word));
    return {textOffset() + longestWord + 2, lineHeight()};
}

bool WrappingCheckBox::hasHeightForWidth() const {
    return true;
}

// With a first row of 24, a text top of 4 and wrapped text 48 high, the result is max(24, 4 + 48)
// = 52. The width is kept at 1 or more, and the tall rectangle leaves the text room for all its
// lines.
int WrappingCheckBox::heightForWidth(int width) const {
    const int textWidth = std::max(1, width - textOffset());
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, textWidth, 1 << 20), wrappedTextFlags, this->text());
    // The text starts where it is painted, so its last line's descenders
    // are inside the height asked for.
    return std::max(firstRowHeight(), textTop() + text.height());
}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The box beside the first line of text.
    QStyleOptionButton box = option;
    box.text.clear();
    // The style places the box within the rectangle it is given. Limited to the first row, the box
    // stays by the first line instead of moving to the middle of a tall text.
    box.rect = QRect(0, 0, width(), firstRowHeight());
    box.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, this);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);

    const int top = textTop();
    const QRect textRect(textOffset(), top, width() - textOffset(), height() - top);
    style()->drawItemText(&painter, textRect, wrappedTextFlags, palette(), isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = fontMetrics().boundingRect(textRect, wrappedTextFlags, text()).adjusted(-1, 0, 1, 0);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

bool WrappingCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

}  // namespace veltrion
