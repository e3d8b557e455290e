/*
 * Repaints the changed parts of a raster in place. Changed rectangles are first mapped to pixel
 * regions clipped to the raster; each region is then painted on a full-size scratch image and its
 * rows copied back. Scratch images sit in a process-wide pool whose mutex is held only while one
 * is taken or returned, so painting itself runs unlocked. The row helpers check no bounds and
 * count four bytes a pixel.
 */
#include "rendering/region_repaint.h"

#include "rendering/drawing_rect.h"

#include <array>
#include <cstring>
#include <mutex>
#include <utility>

namespace veltrion {

namespace {

// Images to paint regions on, taken out under the lock, so that one
// paint at a time has each; a paint finding none of its size makes its
// own. Two: the single wires' layer is as large as the canvas, the cable
// scene's raster as large as the scene, and an edit repaints both.
struct Scratch {
    std::mutex mutex;
    std::array<QImage, 2> images;
    std::size_t next = 0;
};

Scratch& scratch() {
    static Scratch kept;
    return kept;
}

QImage takeScratchImage(QSize size, QImage::Format format) {
    {
        std::lock_guard lock(scratch().mutex);
        // The exchange leaves a null image behind, which marks the slot as free for
        // giveBackScratchImage.
        for (QImage& image : scratch().images)
            if (image.size() == size && image.format() == format) return std::exchange(image, QImage());
    }
    return QImage(size, format);
}

void giveBackScratchImage(QImage image) {
    std::lock_guard lock(scratch().mutex);
    for (QImage& slot : scratch().images) {
        if (slot.isNull()) {
            slot = std::move(image);
            return;
        }
    }
    // With both slots full, the returned image replaces slot 0, then slot 1, then slot 0 again.
    scratch().images[scratch().next] = std::move(image);
    scratch().next = (scratch().next + 1) % scratch().images.size();
}

}  // namespace

void copyRegion(QImage& to, const QImage& from, const QRect& region) {
    const std::size_t rowBytes = std::size_t(region.width()) * 4;
    // QRect's bottom() is the last row inside, hence `<=`. When `to` shares its pixels with
    // another image, scanLine detaches it first, so the raster it was copied from stays unchanged.
    for (int y = region.top(); y <= region.bottom(); ++y)
        std::memcpy(to.scanLine(y) + std::size_t(region.left()) * 4,
                    from.constScanLine(y) + std::size_t(region.left()) * 4, rowBytes);
}

bool samePixelsAt(const QImage& canvas, QPoint origin, const QImage& kept) {
    const std::size_t rowBytes = std::size_t(kept.width()) * 4;
    for (int y = 0; y < kept.height(); ++y)
        if (std::memcmp(kept.constScanLine(y), canvas.constScanLine(origin.y() + y) + std::size_t(origin.x()) * 4,
                        rowBytes) != 0)
            return false;
    return true;
}

void copyPixelsAt(QImage& canvas, QPoint origin, const QImage& kept) {
    const std::size_t rowBytes = std::size_t(kept.width()) * 4;
    for (int y = 0; y < kept.height(); ++y)
        std::memcpy(canvas.scanLine(origin.y() + y) + std::size_t(origin.x()) * 4, kept.constScanLine(y), rowBytes);
}

bool repaintRegions(QImage& pixels, const std::vector<QRect>& regions, const RegionRepaint& how) {
    if (regions.empty()) return true;
    if (!how.toPixels.isInvertible()) return false;
    // Only the regions are read back, so whatever the rest holds does not
    // matter.
    QImage scratch = takeScratchImage(pixels.size(), pixels.format());
    if (scratch.isNull()) return false;
    // A pooled image still carries the ratio and resolution of its last use.
    scratch.setDevicePixelRatio(how.pixelRatio);
    scratch.setDotsPerMeterX(pixels.dotsPerMeterX());
    scratch.setDotsPerMeterY(pixels.dotsPerMeterY());
    const QTransform toDrawing = how.toPixels.inverted();
    for (const QRect& region : regions) {
        // Painting is unclipped and spills past the region, so each region must be laid, painted
        // and copied before the next begins.
        how.layUnder(scratch, region);
        {
            QPainter painter(&scratch);
            painter.setRenderHints(how.hints);
            painter.setTransform(how.transform);
            how.paint(painter, toDrawing.mapRect(QRectF(region).adjusted(-1, -1, 1, 1)));
        }
        copyRegion(pixels, scratch, region);
    }
    giveBackScratchImage(std::move(scratch));
    return true;
}

std::optional<std::vector<QRect>> changedPixelRegions(const std::vector<QRectF>& changed, const QTransform& toPixels,
                                                      const QRect& all) {
    std::vector<QRect> regions;
    for (const QRectF& rect : changed) {
        const QRectF mapped = toPixels.mapRect(rect);
        if (!isFiniteRect(mapped)) return std::nullopt;
        // A mapped rectangle spanning x 10.4 to 20.1 aligns to pixels 10 to 20, then widens to 8
        // to 22. Clipping to `all` keeps copyRegion inside the image.
        const QRect region = mapped.toAlignedRect().adjusted(-2, -2, 2, 2) & all;
        if (!region.isEmpty()) regions.push_back(region);
    }
    for (std::size_t i = 0; i < regions.size(); ++i) {
        for (std::size_t j = i + 1; j < regions.size(); ++j) {
            if (!regions[i].intersects(regions[j])) continue;
            regions[i] |= regions[j];
            regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
            // The grown rectangle may now meet ones already passed over, so the scan resumes at i
            // + 1.
            j = i;
        }
    }
    constexpr std::size_t kMostRegions = 8;
    if (regions.size() > kMostRegions) {
        // Uniting a null QRect with a rectangle gives that rectangle, so the origin is not pulled
        // in.
        QRect bounds;
        for (const QRect& region : regions) bounds |= region;
        regions = {bounds};
    }
    return regions;
}

}  // namespace veltrion
