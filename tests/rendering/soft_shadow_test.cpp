/*
 * Draws soft shadows through a painter on a recording device and examines the images that reach
 * it. Each test ends the painter before it asks the device for its recorded images. The cases
 * cover where the shadow lies and how it fades, input for which no image may be drawn, and the
 * bound on the image's size at a very large scale.
 */
#include "rendering/soft_shadow.h"

#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <limits>

namespace veltrion {
namespace {

QPainterPath rect(double x, double y, double w, double h) {
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

TEST(SoftShadowTest, IsABlurredImageAtTheDeviceResolution) {
    RecordingPaintDevice device;
    QPainter painter(&device);
    painter.scale(3, 3);
    drawSoftShadow(painter, rect(10, 10, 30, 106), materialShadowColor(), 3);
    painter.end();

    const auto images = device.operations(RecordedOperation::Kind::image);
    ASSERT_EQ(images.size(), 1u);
    const RecordedOperation& shadow = images.front();
    // Offset down by 1.5, grown by 3 sigma + 1 = 5.5 on every side.
    EXPECT_NEAR(shadow.rect.left(), 10 - 5.5, 0.01);
    EXPECT_NEAR(shadow.rect.top(), 10 + 1.5 - 5.5, 0.01);
    // The tolerance is just over one device pixel, 1 / 3 = 0.333 at scale 3, so a width in whole
    // pixels passes.
    EXPECT_NEAR(shadow.rect.width(), 30 + 11, 0.34);
    EXPECT_NEAR(shadow.image.width() / shadow.rect.width(), 3.0, 1e-9);  // device pixels

    const QImage& image = shadow.image;
    // The centre lies 15 units from the nearest edge, ten times the sigma of 1.5, so the blur
    // takes nothing from it.
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    EXPECT_EQ(qAlpha(centre), 0x8A);  // black at 54 % inside the shape
    EXPECT_EQ(qRed(centre), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);  // faded out at the margin
    // Soft edge: at the shape's left edge about half the inside's opacity.
    const int edge = static_cast<int>(5.5 * 3);
    // 5.5 * 3 = 16.5 is cut to column 16; the middle row is far from the corners, so only the left
    // edge fades it.
    const int half = qAlpha(image.pixel(edge, image.height() / 2));
    EXPECT_GT(half, 0x8A / 2 - 12);
    EXPECT_LT(half, 0x8A / 2 + 12);
}

TEST(SoftShadowTest, DrawsNothingForEmptyShapesOrNoElevation) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    RecordingPaintDevice device;
    QPainter painter(&device);
    drawSoftShadow(painter, QPainterPath(), materialShadowColor(), 3);
    // Unlike the empty path above, this one has elements but encloses no area.
    drawSoftShadow(painter, rect(0, 0, 0, 10), materialShadowColor(), 3);
    drawSoftShadow(painter, rect(0, 0, 10, 10), materialShadowColor(), 0);
    // Every ordered comparison with NaN is false, so a check for elevation <= 0 alone would let it
    // through.
    drawSoftShadow(painter, rect(0, 0, 10, 10), materialShadowColor(), nan);
    drawSoftShadow(painter, rect(0, 0, 10, 10), Qt::transparent, 3);
    painter.end();
    EXPECT_TRUE(device.operations(RecordedOperation::Kind::image).empty());
}

TEST(SoftShadowTest, StaysWithinItsPixelLimitWhenHugelyScaled) {
    RecordingPaintDevice device;
    QPainter painter(&device);
    painter.scale(1000, 1000);
    // 50 units at scale 1000 are 50000 device pixels before any margin, so here the image has to
    // be coarser than the device.
    drawSoftShadow(painter, rect(0, 0, 50, 1), materialShadowColor(), 3);
    painter.end();
    const auto images = device.operations(RecordedOperation::Kind::image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_LE(std::max(images.front().image.width(), images.front().image.height()), 2048);
}

}  // namespace
}  // namespace veltrion
