#pragma once

// Large page images that QPdfWriter embeds only slowly: it converts an
// image pixel by pixel on the thread that paints the page and deflates it
// there, and it cannot take an image that is already compressed. Such an
// image is instead deflated on any thread into a stream of its own, the page
// draws a small stand-in where the image goes, and once the writer is done
// each stand-in's image object in the file is given the stream's pixels.
// The page then shows the image exactly where it would have shown it.

#include <QByteArray>
#include <QImage>

#include <vector>

namespace veltrion {

// An image's pixels as a PDF image stream: 8-bit DeviceRGB samples, rows top
// to bottom, zlib-deflated (the FlateDecode filter).
struct PdfImageStream {
    int width = 0;
    int height = 0;
    QByteArray deflated;
};

// The stream of an opaque image (RGB32, or ARGB32 either way with every
// pixel opaque: alpha is dropped), deflated at zlib's level (1 fastest to
// 9 smallest). Row by row, so nothing of the image's size is allocated.
// Raises a StateError when zlib fails.
PdfImageStream deflatePdfImage(const QImage& image, int level);

// The stand-in of image `index` (0 to 2^24 - 1): a 4 x 1 image whose pixels
// say so. Drawn with QPainter::drawImage into the rectangle the image is to
// fill, on a painter whose LosslessImageRendering hint is set (the writer
// keeps the stand-in's pixels exact).
QImage pdfImageStandIn(int index);

// The file with the image object of each stand-in `i` holding images[i]
// (its size, its stream and the stream's length), and the cross-reference
// table moved to match. Every stand-in must appear exactly once, deflated
// (its dictionary declaring the FlateDecode filter that the image given in
// its place needs); a file not laid out so, or where that fails, raises a
// StateError rather than giving a damaged file.
QByteArray replacePdfImageStandIns(const QByteArray& pdf, const std::vector<PdfImageStream>& images);

}  // namespace veltrion
