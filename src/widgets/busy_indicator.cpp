/*
 * Draws an open arc and turns it by a fixed angle on each timer tick. The show and hide events
 * start and stop the timer, and the tick only advances the angle and asks for a repaint.
 */
#include "widgets/busy_indicator.h"

#include <QPainter>
#include <QTimer>

namespace veltrion {

namespace {
constexpr int frameMs = 40;
constexpr int stepDegrees = 24;
constexpr int arcDegrees = 270;
}  // namespace

BusyIndicator::BusyIndicator(int diameter, QWidget* parent)
    : QWidget(parent), diameter_(diameter), color_(Qt::black), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("busy-indicator"));
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_->setInterval(frameMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        // At 24 degrees every 40 ms a turn takes 15 ticks, about 0.6 s; the remainder keeps the
        // angle below 360.
        angle_ = (angle_ + stepDegrees) % 360;
        update();
    });
}

void BusyIndicator::setColor(const QColor& color) {
    color_ = color;
    update();
}

QSize BusyIndicator::sizeHint() const { return {diameter_, diameter_}; }

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An eighth of the diameter but at least 1.5: 24 gives 3, while 8 would give 1 and gets 1.5.
    const qreal stroke = std::max<qreal>(1.5, diameter_ / 8.0);
    painter.setPen(QPen(color_, stroke, Qt::SolidLine, Qt::RoundCap));
    // The pen straddles the arc's line, so the box is inset to keep the round stroke inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise.
    painter.drawArc(box, -angle_ * 16, arcDegrees * 16);
}

void BusyIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_->start();
}

void BusyIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_->stop();
}

}  // namespace veltrion
