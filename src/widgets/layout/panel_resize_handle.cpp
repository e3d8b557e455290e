/*
 * Turns mouse movement on a narrow strip into distances for a callback, and swaps the strip's grip
 * for a button when an expand callback is set. The callbacks in fields_ decide what is active, and
 * setFields brings cursor, button and drag state into line with them. A drag runs from press
 * through moves to release: pressed_ says that the left button went down here, dragging_ that a
 * distance has been reported since.
 */
#include "widgets/layout/panel_resize_handle.h"

#include "widgets/app_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <cmath>

namespace veltrion {

PanelResizeHandle::PanelResizeHandle(QWidget* parent) : QWidget(parent), expandButton_(new QToolButton(this)) {
    expandButton_->setAutoRaise(true);
    expandButton_->setIconSize(QSize(expandIconSize, expandIconSize));
    expandButton_->setFixedSize(expandIconSize + 12, expandIconSize + 12);
    expandButton_->setCursor(Qt::ArrowCursor);
    connect(expandButton_, &QToolButton::clicked, this, [this] {
        // A copy: the callback may set new fields on this handle.
        if (const std::function<void()> expand = fields_.onExpand) expand();
    });
    // Starts inert: no callbacks, the normal cursor and a hidden button.
    setFields({});
}

void PanelResizeHandle::setFields(PanelResizeHandleFields fields) {
    fields_ = std::move(fields);
    if (fields_.onDragDelta)
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
    // With both flags cleared, the later release no longer calls onDragEnd. New fields that still
    // carry onDragDelta let the drag go on.
    if (!fields_.onDragDelta) {
        // A drag in progress ends without further deltas.
        pressed_ = false;
        dragging_ = false;
    }
    const QString tooltip = fields_.tooltip.value_or(QString());
    expandButton_->setToolTip(tooltip);
    expandButton_->setAccessibleName(tooltip);
    expandButton_->setIcon(fields_.icon.value_or(QIcon()));
    expandButton_->setVisible(static_cast<bool>(fields_.onExpand));
    placeExpandButton();
    update();
}

void PanelResizeHandle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeExpandButton();
}

// Runs on resizing and from setFields, since no layout manages the button. In a strip 40 wide the
// button of 18 + 12 = 30 starts at 5.
void PanelResizeHandle::placeExpandButton() {
    const QSize size = expandButton_->size();
    expandButton_->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

void PanelResizeHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor line = QColor::fromRgba(appLightColorScheme.outlineVariant);
    painter.fillRect(rect(), QColor::fromRgba(appLightColorScheme.surface));
    painter.fillRect(QRect(0, 0, 1, height()), line);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), line);
    if (fields_.onExpand) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(line);
    const QRectF grip((width() - gripWidth) / 2.0, (height() - gripHeight) / 2.0, gripWidth, gripHeight);
    painter.drawRoundedRect(grip, 1, 1);
}

void PanelResizeHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !fields_.onDragDelta) return QWidget::mousePressEvent(event);
    pressed_ = true;
    dragging_ = false;
    // Screen positions: the handle itself moves while its column widens.
    lastX_ = event->globalPosition().x();
    event->accept();
}

void PanelResizeHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !fields_.onDragDelta) return QWidget::mouseMoveEvent(event);
    const double x = event->globalPosition().x();
    // The distance since the last move, not since the press: from 500 to 503 and then 501 reports
    // 3 and -2.
    const double delta = x - lastX_;
    lastX_ = x;
    event->accept();
    // A purely vertical move does not count as a drag, so a press without sideways movement ends
    // without onDragEnd.
    if (delta == 0 || !std::isfinite(delta)) return;
    dragging_ = true;
    // A copy: the callback may set new fields on this handle.
    const std::function<void(double)> onDragDelta = fields_.onDragDelta;
    onDragDelta(delta);
}

void PanelResizeHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    const bool dragged = dragging_;
    // The state is reset before the callback runs, so the callback finds the handle at rest.
    pressed_ = false;
    dragging_ = false;
    event->accept();
    if (dragged && fields_.onDragEnd) {
        const std::function<void()> onDragEnd = fields_.onDragEnd;
        onDragEnd();
    }
}

}  // namespace veltrion
