/*
 * Each case opens a painter on one kind of paint device and checks what `paintsPixels` and
 * `devicePixels` say about it. Images and pixmaps must count as pixel devices and report their
 * rectangle; a PDF writer, a picture and a recording must report none. The device lives inside the
 * case's function, so the checks run as a callback while the painter is still active.
 */
#include "rendering/raster_device.h"

#include "rendering/recording_paint_device.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace veltrion {
namespace {

struct DeviceCase {
    const char* name;
    // Builds the device and its painter, then calls the check with it; both are gone once the call
    // returns.
    std::function<void(const std::function<void(QPainter&)>&)> paintOn;
    // Empty for a device without pixels, so the one field gives the expected answer for both
    // functions.
    std::optional<QRect> pixels;
};

TEST(RasterDeviceTest, OnlyDevicesThatPaintPixelsCountAndTellTheirPixels) {
    const auto onImage = [](QSize size, qreal ratio) {
        return [size, ratio](const std::function<void(QPainter&)>& check) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            QPainter painter(&image);
            check(painter);
        };
    };
    const DeviceCase cases[] = {
        {"image", onImage(QSize(40, 30), 1), QRect(0, 0, 40, 30)},
        // An image is sized in pixels whatever its ratio.
        {"image at ratio 2", onImage(QSize(40, 30), 2), QRect(0, 0, 40, 30)},
        {"pixmap",
         [](const std::function<void(QPainter&)>& check) {
             QPixmap pixmap(25, 15);
             QPainter painter(&pixmap);
             check(painter);
         },
         QRect(0, 0, 25, 15)},
        {"pdf",
         [](const std::function<void(QPainter&)>& check) {
             QBuffer buffer;
             buffer.open(QIODevice::WriteOnly);
             QPdfWriter writer(&buffer);
             QPainter painter(&writer);
             check(painter);
         },
         std::nullopt},
        {"picture",
         [](const std::function<void(QPainter&)>& check) {
             QPicture picture;
             QPainter painter(&picture);
             check(painter);
         },
         std::nullopt},
        {"recording",
         [](const std::function<void(QPainter&)>& check) {
             RecordingPaintDevice recording(QSize(100, 100));
             QPainter painter(&recording);
             check(painter);
         },
         std::nullopt},
    };
    for (const DeviceCase& each : cases) {
        SCOPED_TRACE(each.name);
        // Shows that the callback ran; a case that never called it would otherwise pass without
        // checking anything.
        bool checked = false;
        each.paintOn([&](QPainter& painter) {
            EXPECT_EQ(paintsPixels(painter), each.pixels.has_value());
            EXPECT_EQ(devicePixels(painter), each.pixels);
            checked = true;
        });
        EXPECT_TRUE(checked);
    }
    // A painter that was never begun has no device to ask, and the answer must be no.
    QPainter inactive;
    EXPECT_FALSE(paintsPixels(inactive));
}

}  // namespace
}  // namespace veltrion
