#include "widgets/lazy_row_list.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace veltrion {

LazyRowPlacement::LazyRowPlacement(QScrollArea& area, int pitch, int height)
    : area_(area), rows_(new QWidget), pitch_(std::max(pitch, 1)), height_(height) {
    area_.setWidgetResizable(true);
    area_.setWidget(rows_);
    rows_->setFixedHeight(0);
    QObject::connect(area_.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { viewChanged(); });
    area_.viewport()->installEventFilter(this);
    rows_->installEventFilter(this);
}

void LazyRowPlacement::setCount(int count) {
    count_ = std::max(count, 0);
    // The last row needs no gap below it.
    const int height = count_ == 0 ? 0 : (count_ - 1) * pitch_ + height_;
    if (rows_->minimumHeight() != height || rows_->maximumHeight() != height) rows_->setFixedHeight(height);
}

void LazyRowPlacement::setRowGeometry(int pitch, int height) {
    pitch = std::max(pitch, 1);
    if (pitch == pitch_ && height == height_) return;
    pitch_ = pitch;
    height_ = height;
    setCount(count_);
    viewChanged();
}

std::pair<int, int> LazyRowPlacement::wantedRange() const {
    if (count_ == 0) return {0, 0};
    // Before the first layout the viewport may still be empty, or as tall
    // as a new window: a viewful of the area's own height is assumed, and
    // never more than the area may take (a box of fixed height).
    const int viewHeight =
        std::min(std::max({area_.viewport()->height(), area_.height(), pitch_}), std::max(area_.maximumHeight(), pitch_));
    const int top = area_.verticalScrollBar()->value();
    const int firstInView = std::clamp(top / pitch_, 0, count_);
    const int lastInView = std::clamp((top + viewHeight + pitch_ - 1) / pitch_, firstInView, count_);
    const int viewful = lastInView - firstInView + 1;
    return {std::max(0, firstInView - viewful), std::min(count_, lastInView + viewful)};
}

void LazyRowPlacement::ensureVisible(int index) {
    if (index < 0 || index >= count_) return;
    area_.ensureVisible(0, index * pitch_ + height_ / 2, 0, height_ / 2 + 1);
}

void LazyRowPlacement::place(QWidget& row, int index) const {
    const QRect geometry(0, index * pitch_, rows_->width(), height_);
    if (row.geometry() != geometry) row.setGeometry(geometry);
}

bool LazyRowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == rows_ && event->type() == QEvent::Resize) ||
        (watched == area_.viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)))
        viewChanged();
    return QObject::eventFilter(watched, event);
}

void LazyRowPlacement::viewChanged() {
    if (onViewChanged_) onViewChanged_();
}

}  // namespace veltrion
