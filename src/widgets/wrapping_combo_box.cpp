/*
 * Lets a dropdown become narrower than its entries by wrapping the shown text. heightForWidth
 * measures the entries and paintEvent draws the current one, both with the width from textRectAt
 * and the same text flags, so the measured and the painted wrapping agree. An editable dropdown,
 * and an entry that fits in one line, are left to QComboBox.
 */
#include "widgets/wrapping_combo_box.h"

#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace veltrion {

namespace {

constexpr int comboTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

}  // namespace

// Preferred lets a layout shrink the dropdown below its size hint, down to minimumSizeHint;
// Minimum lets it grow taller than one line but not shorter.
WrappingComboBox::WrappingComboBox(QWidget* parent) : QComboBox(parent) {
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    policy.setVerticalPolicy(QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Takes the size as an argument because the size hints and heightForWidth ask about sizes the
// widget does not have yet.
QRect WrappingComboBox::textRectAt(QSize size) const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), size);
    // The style draws the text one unit in from either side of the field.
    return style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
        .adjusted(1, 0, -1, 0);
}

bool WrappingComboBox::fitsInOneLine(const QString& text, int textWidth) const {
    return fontMetrics().horizontalAdvance(text) <= textWidth;
}

// The frame is what the style needs besides the text. If the one-line hint is 200 wide with 170
// for text, the frame is 30, and a longest word of 60 gives 30 + 60 + 1 = 91. The hint is the
// upper limit.
QSize WrappingComboBox::minimumSizeHint() const {
    if (isEditable()) return QComboBox::minimumSizeHint();
    int longestWord = 0;
    for (int i = 0; i < count(); ++i)
        for (const QString& word : itemText(i).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            longestWord = std::max(longestWord, fontMetrics().horizontalAdvance(word));
    const QSize oneLine = QComboBox::sizeHint();
    const int frame = oneLine.width() - textRectAt(oneLine).width();
    return {std::min(oneLine.width(), frame + longestWord + 1), oneLine.height()};
}

bool WrappingComboBox::hasHeightForWidth() const {
    return !isEditable();
}

// Adds the extra text height to the one-line height: with a hint of 28, a font height of 16 and a
// tallest entry of 32, the result is 28 + 32 - 16 = 44.
int WrappingComboBox::heightForWidth(int width) const {
    const QSize oneLine = QComboBox::sizeHint();
    if (isEditable() || width >= oneLine.width()) return oneLine.height();
    const int textWidth = textRectAt(QSize(width, oneLine.height())).width();
    // Starting from one line makes an empty dropdown, or one whose entries all fit, come out at
    // the one-line height.
    int tallest = fontMetrics().height();
    for (int i = 0; i < count(); ++i) {
        if (fitsInOneLine(itemText(i), textWidth)) continue;
        tallest = std::max(tallest, fontMetrics()
                                        .boundingRect(QRect(0, 0, std::max(1, textWidth), 1 << 20), comboTextFlags,
                                                      itemText(i))
                                        .height());
    }
    return oneLine.height() + tallest - fontMetrics().height();
}

void WrappingComboBox::paintEvent(QPaintEvent* event) {
    const QRect textRect = textRectAt(size());
    if (isEditable() || currentIndex() < 0 || fitsInOneLine(currentText(), textRect.width())) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // This draws the frame and the arrow but not the current entry, which follows separately.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The entry's icon as the style places it, then the text wrapped in
    // the rest of the field.
    QRect wrapped = textRect;
    if (!option.currentIcon.isNull()) {
        QStyleOptionComboBox iconOnly = option;
        // With its text left in, the style would also draw the entry in one line beneath the
        // wrapped one.
        iconOnly.currentText.clear();
        painter.drawControl(QStyle::CE_ComboBoxLabel, iconOnly);
        // The text starts 4 pixels after the icon. heightForWidth does not count the icon's width.
        wrapped.setLeft(wrapped.left() + option.iconSize.width() + 4);
    }
    style()->drawItemText(&painter, wrapped, comboTextFlags, option.palette, isEnabled(), option.currentText,
                          QPalette::ButtonText);
}

}  // namespace veltrion
