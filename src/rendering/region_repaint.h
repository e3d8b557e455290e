#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QTransform>

#include <functional>
#include <optional>
#include <vector>

namespace veltrion {

// What a raster made from an earlier raster paints again: only the
// regions where the two drawings differ, each on an image as large as the
// raster under the same transform (painted clipped or on a smaller image,
// the raster engine covers other pixels with thin strokes).

// The pixels `changed` (mapped by `toPixels`) may cover, two more on every
// side for antialiased edges, within `all`: overlapping regions as one, and
// many as their bounds (an operation meeting several is painted for each).
// None where a rectangle is not finite.
std::optional<std::vector<QRect>> changedPixelRegions(const std::vector<QRectF>& changed, const QTransform& toPixels,
                                                      const QRect& all);

// How the regions of a raster are painted again.
struct RegionRepaint {
    // The painter's transform on an image of the raster's size and pixel
    // ratio, and the one from the drawing's coordinates to its pixels.
    QTransform transform;
    QTransform toPixels;
    qreal pixelRatio = 1;
    QPainter::RenderHints hints;
    // Lays what lies under the drawing within `region` of `scratch`.
    std::function<void(QImage& scratch, const QRect& region)> layUnder;
    // Paints, whole and in order, every operation of the drawing that
    // meets `area` (the drawing's coordinates).
    std::function<void(QPainter& painter, const QRectF& area)> paint;
};

// Paints each of `regions` of `pixels` again, one after the other: on an
// image as large as `pixels` (kept from one repaint to the next: a new one
// would be paged in each time) what lies under is laid, the operations
// meeting the region (a pixel more all round) are painted, and the
// region's pixels are copied into `pixels`. False, with `pixels` partly
// painted, where no image could be had or the transform is not invertible.
bool repaintRegions(QImage& pixels, const std::vector<QRect>& regions, const RegionRepaint& how);

// Copies `region` of `from` into `to`, both 32-bit images of one size.
void copyRegion(QImage& to, const QImage& from, const QRect& region);

// Whether `canvas` holds the pixels of `kept` where `kept` lies with its
// top left at `origin`, and copies them there (32-bit images; `kept` lies
// within `canvas`).
bool samePixelsAt(const QImage& canvas, QPoint origin, const QImage& kept);
void copyPixelsAt(QImage& canvas, QPoint origin, const QImage& kept);

}  // namespace veltrion
