/*
 * Lets a push button grow taller instead of cutting off its text. A layout asks heightForWidth
 * what a width needs, and painting and click testing reuse that answer through face(). wrapsAt
 * chooses between the one-line button, whose drawing is left to Qt, and the wrapped one, put
 * together here from bevel, icon, text and focus frame. Measuring and painting both take their
 * line width from textWidthAt and use the same text flags, so the height asked for matches the
 * lines drawn.
 */
#include "widgets/wrapping_push_button.h"

#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace veltrion {

namespace {

// Lines of a wrapped button text stand centred under each other.
constexpr int buttonTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// Wide enough that no style's smallest button width comes into the
// measure of its frame.
constexpr int frameProbeWidth = 400;

}  // namespace

WrappingPushButton::WrappingPushButton(QWidget* parent) : WrappingPushButton(QString(), parent) {}

WrappingPushButton::WrappingPushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    // Preferred lets a layout make the button narrower than its one-line hint, down to
    // minimumSizeHint, and only then does the text wrap. Minimum keeps the hinted height as the
    // lower bound but lets the button grow.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum, QSizePolicy::PushButton);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

WrappingPushButton::WrappingPushButton(const QIcon& icon, const QString& text, QWidget* parent)
    : WrappingPushButton(text, parent) {
    setIcon(icon);
}

QSize WrappingPushButton::sizeAround(QSize contents) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect.setSize(contents);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
}

int WrappingPushButton::iconRoom() const {
    // As QPushButton measures it: the icon and 4 units before the text.
    return icon().isNull() ? 0 : iconSize().width() + 4;
}

int WrappingPushButton::textWidthAt(int width) const {
    // The style is asked for a button around contents 400 wide, and what it adds is the frame. If
    // it answers 424, the frame is 24, and a button 200 wide with a 16 wide icon leaves 200 - 24 -
    // 20 = 156 for the text. The lower bound of 1 keeps the measuring rectangle valid in very
    // narrow buttons.
    const int frame = sizeAround(QSize(frameProbeWidth, fontMetrics().height())).width() - frameProbeWidth;
    return std::max(1, width - frame - iconRoom());
}

bool WrappingPushButton::wrapsAt(int width) const {
    // Being narrower than the hint is not enough, as the hint can be wider than the text needs;
    // the text must also overrun its room.
    return width < sizeHint().width() && fontMetrics().horizontalAdvance(text()) > textWidthAt(width);
}

QSize WrappingPushButton::minimumSizeHint() const {
    int longestWord = 0;
    for (const QString& word : text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        longestWord = std::max(longestWord, fontMetrics().horizontalAdvance(word));
    const int frame = sizeAround(QSize(frameProbeWidth, fontMetrics().height())).width() - frameProbeWidth;
    // Lines break only between words, so the longest word sets the least width. At this width
    // textWidthAt gives longestWord + 1, which holds that word with one unit to spare.
    return {frame + iconRoom() + longestWord + 1, QPushButton::minimumSizeHint().height()};
}

bool WrappingPushButton::hasHeightForWidth() const {
    return true;
}

int WrappingPushButton::heightForWidth(int width) const {
    if (!wrapsAt(width)) return sizeHint().height();
    // The rectangle is far taller than any label, so only its width shapes the result.
    const QRect text =
        fontMetrics().boundingRect(QRect(0, 0, textWidthAt(width), 1 << 20), buttonTextFlags, this->text());
    const int iconHeight = icon().isNull() ? 0 : iconSize().height();
    // A wrapped button is never lower than the one-line hint, and an icon taller than the text
    // still gets its full height.
    return std::max(sizeHint().height(),
                    sizeAround(QSize(iconRoom() + text.width(), std::max(text.height(), iconHeight))).height());
}

QRect WrappingPushButton::face() const {
    // With a height of 60 and a need of 32 the face starts at 14. A button lower than its need
    // uses its whole height from 0.
    const int needed = std::min(height(), heightForWidth(width()));
    return {0, (height() - needed) / 2, width(), needed};
}

bool WrappingPushButton::hitButton(const QPoint& pos) const {
    return face().contains(pos);
}

void WrappingPushButton::paintEvent(QPaintEvent* event) {
    const bool wraps = wrapsAt(width());
    if (!wraps && face() == rect()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Everything below is placed from this rectangle, so the drawing stays within the face that
    // takes the clicks.
    option.rect = face();
    if (!wraps) {
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    // Only the bevel, as the full control would also draw the label in its own way; the icon, text
    // and focus frame therefore follow by hand.
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // The icon and the wrapped lines as one block, centred in the contents.
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QRect measured = fontMetrics().boundingRect(QRect(0, 0, textWidthAt(width()), 1 << 20),
                                                      buttonTextFlags, text());
    const int blockWidth = iconRoom() + measured.width();
    // Contents too small for the block give a negative margin; the bound of 0 then pins the block
    // to their left and top edges.
    const int left = contents.x() + std::max(0, (contents.width() - blockWidth) / 2);
    const int top = contents.y() + std::max(0, (contents.height() - measured.height()) / 2);
    if (!icon().isNull()) {
        // Beside the first line.
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QPixmap pixmap = icon().pixmap(iconSize(), devicePixelRatio(), mode);
        // Centred on the height of one line: an icon 24 high beside a line of 16 starts 4 above
        // the text.
        const int iconTop = top + (fontMetrics().height() - iconSize().height()) / 2;
        painter.drawPixmap(left, iconTop, pixmap);
    }
    const QRect textRect(left + iconRoom(), top, measured.width(), measured.height());
    style()->drawItemText(&painter, textRect, buttonTextFlags, option.palette, isEnabled(), text(),
                          QPalette::ButtonText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        // initFrom sets the rectangle to the whole widget, so the face's focus rectangle must be
        // assigned after it.
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

}  // namespace veltrion
