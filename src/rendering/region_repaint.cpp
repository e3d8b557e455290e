#include "rendering/region_repaint.h"

#include "rendering/drawing_rect.h"

#include <mutex>
#include <utility>

namespace veltrion {

namespace {

struct Scratch {
    std::mutex mutex;
    QImage image;
};

Scratch& scratch() {
    static Scratch kept;
    return kept;
}

}  // namespace

QImage takeScratchImage(QSize size, QImage::Format format) {
    {
        std::lock_guard lock(scratch().mutex);
        if (scratch().image.size() == size && scratch().image.format() == format)
            return std::exchange(scratch().image, QImage());
    }
    return QImage(size, format);
}

void giveBackScratchImage(QImage image) {
    std::lock_guard lock(scratch().mutex);
    scratch().image = std::move(image);
}

std::optional<std::vector<QRect>> changedPixelRegions(const std::vector<QRectF>& changed, const QTransform& toPixels,
                                                      const QRect& all) {
    std::vector<QRect> regions;
    for (const QRectF& rect : changed) {
        const QRectF mapped = toPixels.mapRect(rect);
        if (!isFiniteRect(mapped)) return std::nullopt;
        const QRect region = mapped.toAlignedRect().adjusted(-2, -2, 2, 2) & all;
        if (!region.isEmpty()) regions.push_back(region);
    }
    for (std::size_t i = 0; i < regions.size(); ++i) {
        for (std::size_t j = i + 1; j < regions.size(); ++j) {
            if (!regions[i].intersects(regions[j])) continue;
            regions[i] |= regions[j];
            regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
            j = i;
        }
    }
    constexpr std::size_t kMostRegions = 8;
    if (regions.size() > kMostRegions) {
        QRect bounds;
        for (const QRect& region : regions) bounds |= region;
        regions = {bounds};
    }
    return regions;
}

}  // namespace veltrion
