#include "rendering/scene_raster_cache.h"

#include <QPaintDevice>
#include <QPaintEngine>

#include <cmath>
#include <optional>

namespace veltrion {

namespace {

// The device's pixels, for the devices whose pixels a blit may stand in
// for; none for every other device.
std::optional<QRect> rasterDevicePixels(const QPainter& canvas) {
    const QPaintDevice* device = canvas.device();
    const QPaintEngine* engine = canvas.paintEngine();
    if (device == nullptr || engine == nullptr || engine->type() != QPaintEngine::Raster) return std::nullopt;
    switch (device->devType()) {
    case QInternal::Image:
    case QInternal::Pixmap:
        // Sized in pixels.
        return QRect(0, 0, device->width(), device->height());
    case QInternal::Widget: {
        // Sized in device-independent units.
        const qreal ratio = device->devicePixelRatio();
        return QRect(0, 0, static_cast<int>(std::ceil(device->width() * ratio)),
                     static_cast<int>(std::ceil(device->height() * ratio)));
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

bool SceneRasterCache::paint(QPainter& canvas, const QRectF& bounds, QSizeF targetSize, const Draw& draw) const {
    const std::optional<QRect> pixels = rasterDevicePixels(canvas);
    if (!pixels || canvas.opacity() != 1 || canvas.compositionMode() != QPainter::CompositionMode_SourceOver) {
        draw(canvas);
        return false;
    }
    const QTransform transform = canvas.deviceTransform();
    // Two pixels more on every side for antialiased edges.
    const QRect region = transform.mapRect(bounds).toAlignedRect().adjusted(-2, -2, 2, 2) & *pixels;
    if (region.isEmpty()) return false;
    if (static_cast<qint64>(region.width()) * region.height() > maximumPixels) {
        draw(canvas);
        return false;
    }
    const Key key{transform, targetSize, canvas.device()->devicePixelRatio(), region, canvas.renderHints()};

    std::shared_ptr<const Entry> entry;
    {
        std::lock_guard lock(mutex_);
        if (entry_ && entry_->key == key) entry = entry_;
    }
    const bool hit = entry != nullptr;
    if (!hit) {
        auto fresh = std::make_shared<Entry>();
        fresh->key = key;
        fresh->image = QImage(region.size(), QImage::Format_ARGB32_Premultiplied);
        fresh->image.fill(Qt::transparent);
        // Drawing code that scales by the device's resolution must see the
        // canvas's resolution.
        const QPaintDevice* device = canvas.device();
        fresh->image.setDotsPerMeterX(static_cast<int>(std::lround(device->logicalDpiX() / 0.0254)));
        fresh->image.setDotsPerMeterY(static_cast<int>(std::lround(device->logicalDpiY() / 0.0254)));
        {
            QPainter raster(&fresh->image);
            raster.setRenderHints(canvas.renderHints());
            raster.setTransform(transform * QTransform::fromTranslate(-region.left(), -region.top()));
            draw(raster);
        }
        std::lock_guard lock(mutex_);
        entry_ = fresh;
        entry = std::move(fresh);
    }

    // Blit at whole device pixels: undo everything between the world and
    // the device (a high-resolution device's scale, a window or viewport).
    canvas.save();
    canvas.resetTransform();
    canvas.setWorldTransform(canvas.deviceTransform().inverted());
    canvas.drawImage(region.topLeft(), entry->image);
    canvas.restore();
    return hit;
}

}  // namespace veltrion
