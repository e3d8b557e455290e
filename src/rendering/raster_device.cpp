/*
 * Works out from a painter's device and engine whether pixels are painted and over what area. The
 * functions look at the painter as it is now, and one without a device or an engine gets none.
 */
#include "rendering/raster_device.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace veltrion {

bool paintsPixels(const QPainter& painter) {
    return devicePixels(painter).has_value();
}

QImage* paintedImage(const QPainter& painter) {
    QPaintDevice* device = painter.device();
    const QPaintEngine* engine = painter.paintEngine();
    if (device == nullptr || engine == nullptr || engine->type() != QPaintEngine::Raster ||
        device->devType() != QInternal::Image)
        return nullptr;
    // Valid only because the device type was tested above.
    return static_cast<QImage*>(device);
}

std::optional<QRect> devicePixels(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const QPaintEngine* engine = painter.paintEngine();
    if (device == nullptr || engine == nullptr || engine->type() != QPaintEngine::Raster) return std::nullopt;
    switch (device->devType()) {
    case QInternal::Image:
    case QInternal::Pixmap:
        return QRect(0, 0, device->width(), device->height());
    case QInternal::Widget: {
        const qreal ratio = device->devicePixelRatio();
        // Rounded up to whole pixels: 101 units at a ratio of 1.5 make 151.5, given as 152.
        return QRect(0, 0, static_cast<int>(std::ceil(device->width() * ratio)),
                     static_cast<int>(std::ceil(device->height() * ratio)));
    }
    default:
        return std::nullopt;
    }
}

}  // namespace veltrion
