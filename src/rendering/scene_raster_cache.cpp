#include "rendering/scene_raster_cache.h"

#include "rendering/drawing_paint.h"
#include "rendering/recording_paint_device.h"

#include <QMetaObject>

#include <QPaintDevice>
#include <QPaintEngine>

#include <QThread>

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

// --- Tiles.

SceneTileCache::SceneTileCache(QObject* parent, qint64 maximumBytes) : QObject(parent), maximumBytes_(maximumBytes) {
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

SceneTileCache::~SceneTileCache() {
    pool_.clear();
    pool_.waitForDone();
}

void SceneTileCache::setScene(std::shared_ptr<const IndexedRecording> scene, QColor background) {
    pool_.clear();
    std::lock_guard lock(mutex_);
    ++generation_;
    levels_.clear();
    currentLevel_.reset();
    currentView_.reset();
    scene_ = std::move(scene);
    background_ = background;
}

void SceneTileCache::clear() { setScene(nullptr, background_); }

bool SceneTileCache::tileable(const QTransform& matrix) {
    return matrix.type() <= QTransform::TxScale && matrix.m11() > 0 && matrix.m11() == matrix.m22() &&
           std::isfinite(matrix.m11()) && std::isfinite(matrix.dx()) && std::isfinite(matrix.dy());
}

std::optional<SceneTileCache::View> SceneTileCache::viewOf(const QTransform& matrix, QSize size, qreal pixelRatio) {
    if (!tileable(matrix) || size.isEmpty() || !(pixelRatio > 0)) return std::nullopt;
    const double originX = std::floor(matrix.dx() * pixelRatio);
    const double originY = std::floor(matrix.dy() * pixelRatio);
    // Far beyond any screen: no grid anchored there.
    if (std::abs(originX) > 1e8 || std::abs(originY) > 1e8) return std::nullopt;
    View view;
    view.key = {matrix.m11() * pixelRatio, matrix.dx() * pixelRatio - originX, matrix.dy() * pixelRatio - originY};
    view.origin = QPoint(static_cast<int>(originX), static_cast<int>(originY));
    const int width = static_cast<int>(std::ceil(size.width() * pixelRatio));
    const int height = static_cast<int>(std::ceil(size.height() * pixelRatio));
    const auto tileOf = [](int pixel) { return static_cast<int>(std::floor(double(pixel) / tileSize)); };
    view.firstColumn = tileOf(-view.origin.x());
    view.lastColumn = tileOf(width - 1 - view.origin.x());
    view.firstRow = tileOf(-view.origin.y());
    view.lastRow = tileOf(height - 1 - view.origin.y());
    return view;
}

QImage SceneTileCache::paintTile(const IndexedRecording& scene, QColor background, double scale, QPointF fraction,
                                 QPoint tile) {
    QImage image(tileSize, tileSize, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF shift(fraction.x() - double(tile.x()) * tileSize, fraction.y() - double(tile.y()) * tileSize);
    painter.setTransform(QTransform::fromScale(scale, scale) * QTransform::fromTranslate(shift.x(), shift.y()));
    // The tile in the recording's coordinates, a pixel more all round.
    const QRectF area((-shift.x() - 1) / scale, (-shift.y() - 1) / scale, (tileSize + 2) / scale,
                      (tileSize + 2) / scale);
    scene.replay(painter, area);
    return image;
}

bool SceneTileCache::request(const QTransform& matrix, QSize size, qreal pixelRatio) {
    const std::optional<View> view = viewOf(matrix, size, pixelRatio);
    if (!view || !scene_) return false;
    std::lock_guard lock(mutex_);
    Level& level = levels_[view->key];
    level.lastShown = ++showCounter_;
    currentLevel_ = view->key;
    currentView_ = view;
    bool complete = true;
    // The tiles nearest the view's centre first.
    std::vector<std::pair<int, int>> missing;
    for (int row = view->firstRow; row <= view->lastRow; ++row)
        for (int column = view->firstColumn; column <= view->lastColumn; ++column) {
            const std::pair tile(column, row);
            if (level.tiles.contains(tile)) continue;
            complete = false;
            if (!level.queued.contains(tile)) missing.push_back(tile);
        }
    const double centreColumn = (view->firstColumn + view->lastColumn) / 2.0;
    const double centreRow = (view->firstRow + view->lastRow) / 2.0;
    std::sort(missing.begin(), missing.end(), [&](const auto& a, const auto& b) {
        return std::hypot(a.first - centreColumn, a.second - centreRow) <
               std::hypot(b.first - centreColumn, b.second - centreRow);
    });
    for (const auto& tile : missing) {
        level.queued.insert(tile);
        pool_.start([this, generation = generation_, key = view->key, tile, scene = scene_,
                     background = background_] {
            {
                // A tile of a level no longer shown is left unpainted.
                std::lock_guard check(mutex_);
                if (generation != generation_ || currentLevel_ != key) {
                    const auto level = levels_.find(key);
                    if (level != levels_.end()) level->second.queued.erase(tile);
                    return;
                }
            }
            QImage image;
            try {
                image = paintTile(*scene, background, key.scale, QPointF(key.fractionX, key.fractionY),
                                  QPoint(tile.first, tile.second));
            } catch (...) {
                image = QImage();
            }
            store(generation, key, tile, std::move(image));
        });
    }
    trim(view->key, *view);
    return complete;
}

void SceneTileCache::store(std::uint64_t generation, const LevelKey& key, std::pair<int, int> tile, QImage image) {
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_) return;
        const auto level = levels_.find(key);
        if (level == levels_.end()) return;
        level->second.queued.erase(tile);
        if (image.isNull()) return;
        level->second.tiles[tile] = std::move(image);
        if (currentLevel_ && currentView_) trim(*currentLevel_, *currentView_);
    }
    QMetaObject::invokeMethod(this, &SceneTileCache::tileReady, Qt::QueuedConnection);
}

void SceneTileCache::trim(const LevelKey& current, const View& view) {
    constexpr qint64 tileBytes = qint64(tileSize) * tileSize * 4;
    qint64 total = 0;
    for (const auto& [key, level] : levels_) total += qint64(level.tiles.size()) * tileBytes;
    if (total <= maximumBytes_) return;
    // Other levels first, the least recently shown first.
    std::vector<std::map<LevelKey, Level>::iterator> others;
    for (auto level = levels_.begin(); level != levels_.end(); ++level)
        if (level->first != current) others.push_back(level);
    std::sort(others.begin(), others.end(),
              [](const auto& a, const auto& b) { return a->second.lastShown < b->second.lastShown; });
    for (const auto& level : others) {
        if (total <= maximumBytes_) return;
        total -= qint64(level->second.tiles.size()) * tileBytes;
        levels_.erase(level);
    }
    // Then the current level's tiles farthest from the view.
    const auto found = levels_.find(current);
    if (found == levels_.end()) return;
    auto& tiles = found->second.tiles;
    const double centreColumn = (view.firstColumn + view.lastColumn) / 2.0;
    const double centreRow = (view.firstRow + view.lastRow) / 2.0;
    std::vector<std::pair<int, int>> order;
    for (const auto& [tile, image] : tiles)
        if (tile.first < view.firstColumn || tile.first > view.lastColumn || tile.second < view.firstRow ||
            tile.second > view.lastRow)
            order.push_back(tile);
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        return std::hypot(a.first - centreColumn, a.second - centreRow) >
               std::hypot(b.first - centreColumn, b.second - centreRow);
    });
    for (const auto& tile : order) {
        if (total <= maximumBytes_) return;
        tiles.erase(tile);
        total -= tileBytes;
    }
}

bool SceneTileCache::paintReady(QPainter& painter, const QTransform& matrix, QSize size, qreal pixelRatio) {
    const std::optional<View> view = viewOf(matrix, size, pixelRatio);
    if (!view) return false;
    std::lock_guard lock(mutex_);
    const auto level = levels_.find(view->key);
    if (level == levels_.end()) return false;
    bool complete = true;
    {
        const PainterStateScope state(painter);
        // Blit at whole device pixels.
        painter.resetTransform();
        painter.setWorldTransform(painter.deviceTransform().inverted());
        for (int row = view->firstRow; row <= view->lastRow; ++row)
            for (int column = view->firstColumn; column <= view->lastColumn; ++column) {
                const auto tile = level->second.tiles.find({column, row});
                if (tile == level->second.tiles.end()) {
                    complete = false;
                    continue;
                }
                painter.drawImage(QPoint(view->origin.x() + column * tileSize, view->origin.y() + row * tileSize),
                                  tile->second);
            }
    }
    return complete;
}

QImage SceneTileCache::compose(const QTransform& matrix, QSize size, qreal pixelRatio) {
    const std::optional<View> view = viewOf(matrix, size, pixelRatio);
    if (!view) return {};
    std::lock_guard lock(mutex_);
    const auto level = levels_.find(view->key);
    if (level == levels_.end()) return {};
    const auto& tiles = level->second.tiles;
    for (int row = view->firstRow; row <= view->lastRow; ++row)
        for (int column = view->firstColumn; column <= view->lastColumn; ++column)
            if (!tiles.contains({column, row})) return {};
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (int row = view->firstRow; row <= view->lastRow; ++row)
            for (int column = view->firstColumn; column <= view->lastColumn; ++column)
                painter.drawImage(QPoint(view->origin.x() + column * tileSize, view->origin.y() + row * tileSize),
                                  tiles.at({column, row}));
    }
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

int SceneTileCache::tileCount() const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& [key, level] : levels_) count += static_cast<int>(level.tiles.size());
    return count;
}

qint64 SceneTileCache::bytes() const { return qint64(tileCount()) * tileSize * tileSize * 4; }

int SceneTileCache::levelCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(levels_.size());
}

}  // namespace veltrion
