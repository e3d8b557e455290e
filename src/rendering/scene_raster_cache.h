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

    // Paints the scene that `draw` draws in the canvas's current
    // coordinates; `bounds` holds all it draws, in those coordinates.
    // Returns whether the pixels came from the cache.
    bool paint(QPainter& canvas, const QRectF& bounds, QSizeF targetSize, const Draw& draw) const;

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
    };
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const Entry> entry_;
};

}  // namespace veltrion
