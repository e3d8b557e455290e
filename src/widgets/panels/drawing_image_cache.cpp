/*
 * Paints a drawing into an off-screen image and keeps up to three such images for reuse. For a
 * view matrix none of them was painted under, paintPreview draws the fitted image first and the
 * sharp one over it, both mapped to the wanted view. takeImages empties the cache and hands the
 * pixels to the caller.
 */
#include "widgets/panels/drawing_image_cache.h"

#include "rendering/drawing_paint.h"
#include "rendering/production_drawing_painter.h"
#include "rendering/recycled_images.h"
#include "widgets/app_theme.h"

#include <QColor>
#include <QPainter>

#include <utility>

namespace veltrion {

bool DrawingCanvasImage::matches(const ProductionDrawingPainter* painter, const QTransform& matrix, QSize size,
                                 qreal pixelRatio, const QString& omittedNoteId) const {
    return !image.isNull() && this->painter == painter && this->matrix == matrix && this->size == size &&
           this->pixelRatio == pixelRatio && this->omittedNoteId == omittedNoteId;
}

QImage paintDrawingCanvasImage(const ProductionDrawingPainter& drawing, const QTransform& matrix, QSize size,
                               qreal pixelRatio) {
    // Made for every drawing an edit brings, often on another worker than
    // the last: a buffer given back by an earlier canvas spares the first
    // touch of fresh pages.
    QImage image = recycledImage(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    // Painting runs in logical units: a 400 x 300 canvas at ratio 2 asks for 800 x 600 pixels but
    // is still painted as 400 x 300.
    image.setDevicePixelRatio(pixelRatio);
    // The buffer may still hold an earlier canvas, so it is filled before anything is painted.
    image.fill(QColor::fromRgba(appLightColorScheme.surfaceContainerLowest));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(matrix, true);
    drawing.paint(painter, QSizeF(size));
    return image;
}

void DrawingImageCache::setSharp(DrawingCanvasImage image) {
    sharp_ = std::move(image);
    // Reads the member, since the parameter has been moved from. QImage shares its pixels
    // implicitly, so this copies no picture.
    if (sharp_.matrix.isIdentity()) fitted_ = sharp_;
}

bool DrawingImageCache::sharpScalable(const ProductionDrawingPainter* painter, QSize size, qreal pixelRatio) const {
    return sharp_.painter == painter && !sharp_.image.isNull() && sharp_.size == size &&
           sharp_.pixelRatio == pixelRatio && sharp_.omittedNoteId.isEmpty();
}

bool DrawingImageCache::paintPreview(QPainter& painter, const ProductionDrawingPainter* current,
                                     const QTransform& matrix, QSize size, qreal pixelRatio) const {
    const bool fitted = fitted_.matches(current, QTransform(), size, pixelRatio);
    const bool sharp = sharpScalable(current, size, pixelRatio);
    {
        const PainterStateScope state(painter);
        if (!fitted) painter.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgba(appLightColorScheme.surfaceContainerLowest));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (fitted) {
            painter.setTransform(matrix);
            painter.drawImage(QPointF(0, 0), fitted_.image);
        }
        if (sharp) {
            // Undoes the matrix the picture was painted under, then applies the wanted one:
            // painted at scale 2 and shown at scale 3, it is drawn at 1.5.
            painter.setTransform(sharp_.matrix.inverted() * matrix);
            painter.drawImage(QPointF(0, 0), sharp_.image);
        }
    }
    return fitted || sharp;
}

std::array<QImage, 3> DrawingImageCache::takeImages() {
    std::array<QImage, 3> images{std::move(sharp_.image), std::move(fitted_.image), std::move(dragBase_.image)};
    // Resetting the whole entries also clears their painter pointers and matrices, not just the
    // images.
    sharp_ = {};
    fitted_ = {};
    dragBase_ = {};
    return images;
}

}  // namespace veltrion
