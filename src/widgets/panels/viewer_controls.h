#pragma once

#include <QFont>
#include <QFrame>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QLabel;
class QToolButton;

namespace veltrion {

// The zoom buttons floating over a drawing: zoom out, the zoom value, zoom
// in, a divider, fit and 100 %. A raised strip 36 high; every button an
// icon button 36 × 36 with a tooltip.
class ViewerControls final : public QFrame {
    Q_OBJECT

public:
    static constexpr int kHeight = 36;
    static constexpr int kButtonSize = 36;
    static constexpr int kValueWidth = 58;
    static constexpr double kMinimumPercentage = 100;
    static constexpr double kMaximumPercentage = 400;
    static constexpr double kDimmedOpacity = 0.38;

    explicit ViewerControls(QWidget* parent = nullptr);

    // The tooltips in the application's current language.
    void applyTexts();
    // The strip's size at its natural scale.
    static QSize naturalSize();
    // Shrinks the strip uniformly (1: natural size; more is not offered).
    void setScale(double scale);
    double scale() const { return scale_; }

    // The zoom shown as a whole percentage and whether the drawing can be
    // zoomed at all; the buttons follow.
    void setState(int zoomPercentage, bool interactive);

    QToolButton& zoomOutButton() const { return *zoomOut_; }
    QToolButton& zoomInButton() const { return *zoomIn_; }
    QToolButton& fitButton() const { return *fit_; }
    QToolButton& actualSizeButton() const { return *actualSize_; }
    QLabel& zoomValue() const { return *value_; }
    double zoomValueOpacity() const { return valueOpacity_; }

Q_SIGNALS:
    void zoomOutRequested();
    void zoomInRequested();
    void fitRequested();
    void actualSizeRequested();

private:
    double scale_ = 1.0;
    QFont valueFont_;
    QFrame* divider_;
    QToolButton* zoomOut_;
    QLabel* value_;
    double valueOpacity_ = 1.0;
    QToolButton* zoomIn_;
    QToolButton* fit_;
    QToolButton* actualSize_;
};

// Where the controls strip of `controls` goes in a viewer of `viewer`: the
// bottom right corner (12 from the edges) unless it would cover the title
// block rectangle (viewer coordinates); then above the block at its right
// edge, above it at its left edge, the top right, the top left, in this
// order, each clamped into the viewer less 12 on every side; the first
// that lies inside the viewer and does not cover the block. The bottom
// right corner when none does, and also when the viewer is too small to
// clamp into.
QPointF viewerControlsPosition(QSizeF viewer, QSizeF controls, const std::optional<QRectF>& titleBlock);

}  // namespace veltrion
