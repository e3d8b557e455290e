// A window paints while every thread of our worker pool is busy: Qt's
// raster engine hands parts of a large fill to Qt's own thread pool and the
// painting thread waits for them, so our long work must never take the
// threads Qt has for itself.

#include "support/held_workers.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace veltrion {
namespace {

// A window painted white, then tinted with a translucent colour and given a
// smoothly scaled picture: a blended fill over many lines and an image
// transform, both of which the raster engine splits over Qt's pool.
class TintedWindow final : public QWidget {
public:
    TintedWindow() : picture_(60, 45, QImage::Format_ARGB32_Premultiplied) { picture_.fill(QColor(200, 40, 40)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(rect(), QColor(0, 90, 160, 128));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width(), height() / 2), picture_);
    }

private:
    QImage picture_;
};

TEST(WindowPaintWhileWorkersBusyTest, AWindowPaintsWhileEveryWorkerIsHeld) {
    const testing_support::HeldWorkers all;
    TintedWindow window;
    window.resize(1200, 900);
    const QImage painted = window.grab().toImage();
    EXPECT_FALSE(all.gaveUp()) << "the paint waited for our workers";
    ASSERT_EQ(painted.size(), QSize(1200, 900));
    EXPECT_EQ(QColor(painted.pixel(600, 200)), QColor(200, 40, 40));
    const QColor tinted(painted.pixel(600, 700));
    EXPECT_NEAR(tinted.red(), 127, 2);
    EXPECT_NEAR(tinted.blue(), 207, 2);
}

}  // namespace
}  // namespace veltrion
