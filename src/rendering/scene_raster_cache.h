#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QThreadPool>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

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

class IndexedRecording;

// Sharp tiles of a recorded scene for a view that pans and zooms: painted
// on worker threads from the operations that meet each tile, kept per zoom
// level and handed out when ready.
//
// The view maps the recording's coordinates to the screen's logical ones by
// a uniform scale and a translation (`matrix`), and those to device pixels
// by `pixelRatio`. Tiles lie on a grid of device pixels anchored where the
// drawing lies at that scale, with the translation's fraction of a pixel
// painted in, so that a pan by whole pixels reuses them and tiles laid
// side by side give the pixels of the whole frame painted at once.
//
// A level is a scale with its fraction of a pixel. Memory is bounded: when
// the tiles outgrow it, other levels are dropped first (least recently
// shown first), then the current level's tiles farthest from the view.
//
// Used from the UI thread; tileReady() is emitted there.
class SceneTileCache final : public QObject {
    Q_OBJECT

public:
    static constexpr int tileSize = 256;
    // 96 MB of tiles: some 2.7 screens of 4K.
    static constexpr qint64 defaultMaximumBytes = qint64(96) << 20;

    explicit SceneTileCache(QObject* parent = nullptr, qint64 maximumBytes = defaultMaximumBytes);
    // Drops queued tiles and waits for those being painted.
    ~SceneTileCache() override;

    // The scene the tiles show, on `background`; every tile of the previous
    // scene is dropped (tiles still being painted for it are discarded).
    void setScene(std::shared_ptr<const IndexedRecording> scene, QColor background);
    const std::shared_ptr<const IndexedRecording>& scene() const { return scene_; }
    void clear();

    // Whether the view can be tiled (a uniform scale and a translation).
    static bool tileable(const QTransform& matrix);

    // Asks the workers for the view's tiles that are neither ready nor
    // queued; returns whether all of them are ready.
    bool request(const QTransform& matrix, QSize size, qreal pixelRatio);
    // Draws the view's ready tiles onto `painter` (a canvas of `size`
    // logical pixels at `pixelRatio`); returns whether all were ready.
    bool paintReady(QPainter& painter, const QTransform& matrix, QSize size, qreal pixelRatio);
    // The whole view as one image (device pixel ratio set), when all its
    // tiles are ready; a null image otherwise.
    QImage compose(const QTransform& matrix, QSize size, qreal pixelRatio);

    // Painting a tile: the background, then the operations meeting it, with
    // antialiasing as the canvas paints.
    static QImage paintTile(const IndexedRecording& scene, QColor background, double scale, QPointF fraction,
                            QPoint tile);

    // Tiles held, over every level, and their bytes (tests).
    int tileCount() const;
    qint64 bytes() const;
    int levelCount() const;

Q_SIGNALS:
    // A requested tile became ready.
    void tileReady();

private:
    struct LevelKey {
        double scale = 1;
        double fractionX = 0;
        double fractionY = 0;
        auto operator<=>(const LevelKey&) const = default;
    };
    struct Level {
        std::map<std::pair<int, int>, QImage> tiles;
        std::set<std::pair<int, int>> queued;
        std::uint64_t lastShown = 0;
    };
    // The view in device pixels: the level and the tile grid's origin on
    // the device; the tiles it shows.
    struct View {
        LevelKey key;
        QPoint origin;
        int firstColumn = 0, lastColumn = -1, firstRow = 0, lastRow = -1;
    };
    static std::optional<View> viewOf(const QTransform& matrix, QSize size, qreal pixelRatio);
    void store(std::uint64_t generation, const LevelKey& key, std::pair<int, int> tile, QImage image);
    void trim(const LevelKey& current, const View& view);

    qint64 maximumBytes_;
    QThreadPool pool_;
    std::shared_ptr<const IndexedRecording> scene_;
    QColor background_;
    // Guards the levels, which the workers fill.
    mutable std::mutex mutex_;
    std::map<LevelKey, Level> levels_;
    std::uint64_t generation_ = 0;
    std::uint64_t showCounter_ = 0;
    std::optional<LevelKey> currentLevel_;
    std::optional<View> currentView_;
};

}  // namespace veltrion
