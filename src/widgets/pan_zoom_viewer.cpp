/*
 * Pans and zooms a box of child widgets by changing a shared matrix, not the widgets themselves.
 * The mouse and wheel handlers derive a new matrix from the controller's, pass it through
 * constrained() and store it with setValue(), whose signal announces it. The controller is only
 * pointed to, so it must outlive the box. Children get the box's size whenever it resizes or gains
 * a child.
 */
#include "widgets/pan_zoom_viewer.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace veltrion {

void ViewTransformController::setValue(const QTransform& value) {
    // An equal matrix emits nothing, so a drag held against an edge, which clamps to the same
    // value again, sends no further signals.
    if (value == value_) return;
    value_ = value;
    Q_EMIT changed();
}

double ViewTransformController::scaleOf(const QTransform& transform) {
    const double x = std::hypot(transform.m11(), transform.m12());
    const double y = std::hypot(transform.m21(), transform.m22());
    return std::max(x, y);
}

PanZoomViewer::PanZoomViewer(ViewTransformController& transform, QWidget* parent)
    : QWidget(parent), transform_(&transform) {
    setFocusPolicy(Qt::ClickFocus);
}

void PanZoomViewer::setScaleLimits(double minimum, double maximum) {
    minimumScale_ = minimum;
    // std::clamp in wheelEvent() needs ordered bounds, so a maximum below the minimum is raised to
    // it. The current matrix is not rescaled to new limits.
    maximumScale_ = std::max(minimum, maximum);
}

void PanZoomViewer::setInteractive(bool interactive) {
    interactive_ = interactive;
    if (!interactive) panning_ = false;
}

QTransform PanZoomViewer::constrained(const QTransform& transform) const {
    const double scale = ViewTransformController::scaleOf(transform);
    const double width = this->width();
    const double height = this->height();
    const auto clampAxis = [](double translation, double extent, double scale) {
        // At scale 2 a box 100 wide allows translations from -100 to 0; below scale 1 the lower
        // bound is 0 too, which pins the content to the top left.
        const double low = std::min(0.0, extent - scale * extent);
        return std::clamp(translation, low, 0.0);
    };
    return QTransform::fromScale(scale, scale) *
           QTransform::fromTranslate(clampAxis(transform.dx(), width, scale), clampAxis(transform.dy(), height, scale));
}

void PanZoomViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fillWithChildren();
}

void PanZoomViewer::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    if (event->added() && event->child()->isWidgetType()) fillWithChildren();
}

void PanZoomViewer::fillWithChildren() {
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            widget->setGeometry(rect());
}

void PanZoomViewer::mousePressEvent(QMouseEvent* event) {
    if (!interactive_ || event->buttons() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    panning_ = true;
    panStart_ = event->position();
    panStartTransform_ = transform_->value();
    event->accept();
}

void PanZoomViewer::mouseMoveEvent(QMouseEvent* event) {
    if (!panning_) {
        event->ignore();
        return;
    }
    // Measured from the press and not from the last move, so clamped steps add up no error: after
    // an overshoot the content moves again only once the pointer is back in range.
    const QPointF delta = event->position() - panStart_;
    transform_->setValue(constrained(panStartTransform_ * QTransform::fromTranslate(delta.x(), delta.y())));
    event->accept();
}

void PanZoomViewer::mouseReleaseEvent(QMouseEvent* event) {
    if (!panning_) {
        event->ignore();
        return;
    }
    panning_ = false;
    event->accept();
}

void PanZoomViewer::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (!interactive_ || notches == 0) {
        event->ignore();
        return;
    }
    const QTransform current = transform_->value();
    const double scale = ViewTransformController::scaleOf(current);
    const double target = std::clamp(scale * std::pow(kWheelZoomStep, notches), minimumScale_, maximumScale_);
    if (scale > 0 && target != scale) {
        // The content point under the pointer stays under the pointer.
        const QPointF pointer = event->position();
        const QPointF translation(current.dx(), current.dy());
        // Going from scale 1 to 1.2 with the pointer at 100 and no translation gives 100 - 100 *
        // 1.2 = -20, and content point 100 lands at 120 - 20 = 100 again.
        const QPointF moved = pointer - (pointer - translation) * (target / scale);
        transform_->setValue(
            constrained(QTransform::fromScale(target, target) * QTransform::fromTranslate(moved.x(), moved.y())));
    }
    event->accept();
}

void PanZoomViewer::keyPressEvent(QKeyEvent* event) {
    if (keyHandler_ && keyHandler_(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace veltrion
