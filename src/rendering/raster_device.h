#pragma once

#include <QRect>

#include <optional>

class QImage;
class QPainter;

namespace veltrion {

// Whether the painter paints pixels: an image, a pixmap or a widget through
// Qt's raster engine. There a replay may skip what lies outside the device,
// draw a text from its glyphs and copy pixels kept from an earlier paint;
// every other device (a PDF, a recording) is given each operation whole.
bool paintsPixels(const QPainter& painter);

// The image the painter paints into through Qt's raster engine, whose pixels
// may be read and written directly; none for every other device (a pixmap
// or a widget paints pixels too, but not into an image at hand).
QImage* paintedImage(const QPainter& painter);

// The pixels of a device that paints pixels, from the origin; none for every
// other device. A widget tells its size in device-independent units, an image
// or a pixmap in pixels.
std::optional<QRect> devicePixels(const QPainter& painter);

}  // namespace veltrion
