#include "rendering/scene_raster_cache.h"

#include "rendering/raster_device.h"
#include "rendering/drawing_paint.h"
#include "rendering/region_repaint.h"


#include <QPaintDevice>


#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace veltrion {

namespace {

// The image a painter draws into, when its pixels can be read in a format a
// scene drawn over them keeps exactly; none for every other device.
const QImage* readableUnderlay(const QPainter& canvas) {
    const QImage* image = paintedImage(canvas);
    if (image == nullptr) return nullptr;
    const QImage::Format format = image->format();
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32 ? image : nullptr;
}

}  // namespace

bool SceneRasterCache::hasRaster() const {
    std::lock_guard lock(mutex_);
    return entry_ != nullptr;
}

bool SceneRasterCache::derived() const {
    std::lock_guard lock(mutex_);
    return entry_ && entry_->derived;
}

// Outside the changed regions, the operations that paint a pixel are, in
// both scenes, equal ones in the same order, over the same underlay: the
// earlier raster's pixel is this scene's. Within each region the underlay
// is laid again and every operation meeting it painted whole, in order,
// unclipped, on an image as large as the raster under the same transform
// (painted clipped or on a smaller image, strokes would cover other
// pixels), and the region's pixels copied over before the next region is
// painted.
std::shared_ptr<const SceneRasterCache::Entry> SceneRasterCache::derivedEntry(const Earlier& earlier, const Key& key,
                                                                              const QImage* canvasImage,
                                                                              QPainter::RenderHints hints) const {
    if (earlier.raster == nullptr || earlier.raster == this) return nullptr;
    std::shared_ptr<const Entry> before;
    {
        std::lock_guard lock(earlier.raster->mutex_);
        before = earlier.raster->entry_;
    }
    if (!before || !(before->key == key) || (canvasImage != nullptr) == before->underlay.isNull()) return nullptr;
    if (canvasImage && !samePixelsAt(*canvasImage, key.region.topLeft(), before->underlay)) return nullptr;
    const std::optional<std::vector<QRectF>> changed = earlier.changed();
    if (!changed) return nullptr;
    const QTransform toRaster = key.transform * QTransform::fromTranslate(-key.region.left(), -key.region.top());
    const std::optional<std::vector<QRect>> regions = changedPixelRegions(*changed, toRaster, before->image.rect());
    if (!regions || !toRaster.isInvertible()) return nullptr;
    auto made = std::make_shared<Entry>();
    made->key = key;
    made->underlay = before->underlay;
    made->image = before->image;
    made->derived = true;
    const RegionRepaint how{
        .transform = toRaster,
        .toPixels = toRaster,
        .pixelRatio = 1,
        .hints = hints,
        .layUnder =
            [&made](QImage& scratch, const QRect& region) {
                if (!made->underlay.isNull()) return copyRegion(scratch, made->underlay, region);
                for (int y = region.top(); y <= region.bottom(); ++y) {
                    auto* row = reinterpret_cast<QRgb*>(scratch.scanLine(y));
                    std::fill(row + region.left(), row + region.right() + 1, QRgb(0));
                }
            },
        .paint = earlier.drawArea,
    };
    if (!repaintRegions(made->image, *regions, how)) return nullptr;
    return made;
}

bool SceneRasterCache::paint(QPainter& canvas, const QRectF& bounds, QSizeF targetSize, const Draw& draw,
                             const Earlier* earlier) const {
    const std::optional<QRect> pixels = devicePixels(canvas);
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
    if (entry && canvasImage && !samePixelsAt(*canvasImage, region.topLeft(), entry->underlay)) entry.reset();
    const bool hit = entry != nullptr;
    if (!hit && earlier) {
        if (std::shared_ptr<const Entry> made = derivedEntry(*earlier, key, canvasImage, canvas.renderHints())) {
            std::lock_guard lock(mutex_);
            entry_ = made;
            entry = std::move(made);
        }
    }
    if (!entry) {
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
