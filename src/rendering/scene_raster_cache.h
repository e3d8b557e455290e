#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace veltrion {

// The last raster of an unchanged scene, for repaints on screen: a view
// that repaints the same scene at the same place (a window uncovered, a
// hover elsewhere) blits the pixels instead of replaying every path.
//
// Only raster devices (images, pixmaps, widgets) ever take the cached
// pixels; a PDF, a recording or any other vector device always gets the
// scene drawn afresh, so vector output stays vector. The raster is keyed
// on the painter's device transform, the caller's target size, the device
// pixel ratio, the device's visible pixels and the render hints; any
// difference draws the scene again (into a new raster). On an image the
// raster holds the canvas's own pixels under the scene as well, and is kept
// only while those are unchanged, so a blit gives exactly the pixels a
// direct paint gives. The painter's opacity and composition mode must be
// the defaults, else the scene is drawn directly.
//
// Safe to use from several threads; one raster is kept. `draw` runs
// outside the cache's lock, on every thread that paints at once: whatever
// it replays must be safe for that.
class SceneRasterCache {
public:
    using Draw = std::function<void(QPainter&)>;

    // The cache of an earlier scene that differs from this one only in a
    // few places: a raster it keeps at the same key, over the same pixels,
    // is this scene's but there. Such a raster is copied and only those
    // places are painted again.
    struct Earlier {
        const SceneRasterCache* raster = nullptr;
        // Where the two scenes may paint other pixels, in the coordinates
        // the scene is drawn in; none when that cannot be told. Asked
        // only when the earlier raster is at the same key.
        std::function<std::optional<std::vector<QRectF>>()> changed;
        // Draws, whole and in order, every operation of this scene that
        // meets an area (in the same coordinates).
        std::function<void(QPainter&, const QRectF&)> drawArea;
    };

    // Paints the scene that `draw` draws in the canvas's current
    // coordinates; `bounds` holds all it draws, in those coordinates.
    // Returns whether the pixels came from the cache.
    bool paint(QPainter& canvas, const QRectF& bounds, QSizeF targetSize, const Draw& draw,
               const Earlier* earlier = nullptr) const;

    // Whether a raster is kept, and whether it was made from an earlier
    // scene's raster (tests).
    bool hasRaster() const;
    bool derived() const;

    // Largest raster kept, in pixels (a 4K screen's worth).
    static constexpr qint64 maximumPixels = qint64(3840) * 2160;

private:
    struct Key {
        QTransform transform;
        QSizeF targetSize;
        qreal devicePixelRatio = 1;
        QRect region;
        QPainter::RenderHints hints;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        // On an image canvas: its pixels under the region before the scene
        // was drawn over them (null on other devices, where the raster is
        // a transparent layer composed over the canvas).
        QImage underlay;
        QImage image;
        // Made from an earlier scene's raster.
        bool derived = false;
    };
    // The raster of an earlier scene's cache made this scene's, or none
    // where it cannot be.
    std::shared_ptr<const Entry> derivedEntry(const Earlier& earlier, const Key& key, const QImage* canvasImage,
                                              QPainter::RenderHints hints) const;
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const Entry> entry_;
};

}  // namespace veltrion
