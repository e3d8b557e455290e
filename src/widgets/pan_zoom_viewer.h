#pragma once

#include <QObject>
#include <QPointF>
#include <QTransform>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace veltrion {

// The view matrix of a pan-and-zoom viewer: a uniform scale and a
// translation, applied on top of the content's own fit. Emits `changed`
// whenever the matrix takes another value.
class ViewTransformController final : public QObject {
    Q_OBJECT

public:
    explicit ViewTransformController(QObject* parent = nullptr) : QObject(parent) {}

    const QTransform& value() const { return value_; }
    void setValue(const QTransform& value);
    // The largest scale on an axis.
    double scale() const { return scaleOf(value_); }
    static double scaleOf(const QTransform& transform);

Q_SIGNALS:
    void changed();

private:
    QTransform value_;
};

// A box whose child widgets (the content) fill it and are shown through the
// view matrix of a ViewTransformController; the children paint and hit-test
// with it themselves. While interactive, a primary-button drag pans and the
// wheel zooms about the pointer, within the scale limits and with the
// content kept covering the box. Presses and wheel turns that a child
// leaves unaccepted arrive here.
class PanZoomViewer final : public QWidget {
    Q_OBJECT

public:
    // The zoom of one wheel notch.
    static constexpr double kWheelZoomStep = 1.2;

    explicit PanZoomViewer(ViewTransformController& transform, QWidget* parent = nullptr);

    ViewTransformController& transformController() const { return *transform_; }

    void setScaleLimits(double minimum, double maximum);
    double minimumScale() const { return minimumScale_; }
    double maximumScale() const { return maximumScale_; }

    // Panning and zooming by the pointer; switching off ends a pan.
    void setInteractive(bool interactive);
    bool interactive() const { return interactive_; }
    bool panning() const { return panning_; }

    // The transform with its translation clamped so that content of the
    // box's size still covers the box at that scale.
    QTransform constrained(const QTransform& transform) const;

    // Key presses while the box has the focus; answer true for a handled
    // key, which is then accepted.
    void setKeyHandler(std::function<bool(QKeyEvent*)> handler) { keyHandler_ = std::move(handler); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillWithChildren();

    ViewTransformController* transform_;
    double minimumScale_ = 1.0;
    double maximumScale_ = 4.0;
    bool interactive_ = true;
    bool panning_ = false;
    QPointF panStart_;
    QTransform panStartTransform_;
    std::function<bool(QKeyEvent*)> keyHandler_;
};

}  // namespace veltrion
