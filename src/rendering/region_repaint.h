#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QTransform>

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

// An image of `size` and `format` to paint regions on, kept from one
// derivation to the next (a new one would be paged in each time): one
// paint at a time has the kept one, another makes its own. Its pixels are
// whatever the last user left.
QImage takeScratchImage(QSize size, QImage::Format format);
void giveBackScratchImage(QImage image);

}  // namespace veltrion
