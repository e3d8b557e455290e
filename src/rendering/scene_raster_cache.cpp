#include "rendering/scene_raster_cache.h"

#include "rendering/drawing_paint.h"


#include <QPaintDevice>
#include <QPaintEngine>


#include <algorithm>
#include <cmath>
#include <cstring>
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

namespace {

// The image a painter draws into, when its pixels can be read in a format a
// scene drawn over them keeps exactly; none for every other device.
const QImage* readableUnderlay(const QPainter& canvas) {
    const QPaintDevice* device = canvas.device();
    if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    const QImage::Format format = image->format();
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32 ? image : nullptr;
}

bool samePixels(const QImage& underlay, const QImage& canvasImage, QPoint origin) {
    const std::size_t rowBytes = std::size_t(underlay.width()) * 4;
    for (int y = 0; y < underlay.height(); ++y) {
        const uchar* kept = underlay.constScanLine(y);
        const uchar* now = canvasImage.constScanLine(origin.y() + y) + std::size_t(origin.x()) * 4;
        if (std::memcmp(kept, now, rowBytes) != 0) return false;
    }
    return true;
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
    // On an image the scene is drawn over a copy of what lies under it, so
    // the kept pixels are exactly those a direct paint gives: hundreds of
    // antialiased edges drawn over a transparent layer and then composed
    // round differently from the same edges drawn over the sheet. The copy
    // is part of the key.
    const QImage* canvasImage = readableUnderlay(canvas);

    std::shared_ptr<const Entry> entry;
    {
        std::lock_guard lock(mutex_);
        if (entry_ && entry_->key == key) entry = entry_;
    }
    if (entry && (canvasImage != nullptr) != !entry->underlay.isNull()) entry.reset();
    if (entry && canvasImage && !samePixels(entry->underlay, *canvasImage, region.topLeft())) entry.reset();
    const bool hit = entry != nullptr;
    if (!hit) {
        auto fresh = std::make_shared<Entry>();
        fresh->key = key;
        if (canvasImage) {
            fresh->underlay = canvasImage->copy(region);
            fresh->image = fresh->underlay.copy();
        } else {
            fresh->image = QImage(region.size(), QImage::Format_ARGB32_Premultiplied);
            fresh->image.fill(Qt::transparent);
        }
        // Drawing code that scales by the device's resolution must see the
        // canvas's resolution.
        const QPaintDevice* device = canvas.device();
        fresh->image.setDevicePixelRatio(1);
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
    {
        const PainterStateScope state(canvas);
        canvas.resetTransform();
        canvas.setWorldTransform(canvas.deviceTransform().inverted());
        // Drawn over its underlay, the raster replaces it.
        if (!entry->underlay.isNull()) canvas.setCompositionMode(QPainter::CompositionMode_Source);
        canvas.drawImage(region.topLeft(), entry->image);
    }
    return hit;
}

}  // namespace veltrion
