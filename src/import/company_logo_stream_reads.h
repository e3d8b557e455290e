#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

namespace veltrion {

// Proofs that logo bytes decode, made with libjpeg and libpng directly and
// costing far less than decoding the image whole. Each reads the file as
// Qt's reader for its format does when it decodes the image whole (the
// same library, options and input handling: a JPEG's data ended early is
// ended with a fake end-of-image marker, a PNG's missing final checksum is
// supplied) and refuses exactly what that whole read refuses. Both expect
// bytes within the import's bounds (checked from the header first) and are
// safe on any thread.

// Reads the JPEG through to its end at an eighth of its size: every marker
// and every scan is decoded as at full size, only the output is small. A
// progressive or multi-scan image's coefficients, which the library keeps
// whole until its last scan (120 MB at the pixel limit), are held in
// memory taken already zeroed and advised for large pages, and smoothing
// of the output is left out (it only estimates missing detail). Of a
// plainly laid out progressive file, the data of the AC scans of the
// components put out from their DC coefficients alone at that size (luma,
// or all of a file not subsampled) is left out: nothing in it can be
// refused or change the output, and it is most of a photograph's data.
bool jpegLogoDecodes(QByteArrayView bytes);

// Reads the PNG as libpng reads every row of every pass and then the
// chunks after the image data, without holding the image: the image data
// is inflated and checked as libpng takes it (every checksum, the stream,
// each row's filter type), without undoing the filters, on which nothing
// that is refused depends; all else libpng reads itself.
bool pngLogoDecodes(QByteArrayView bytes);

// Small renderings of a large logo for previews, read as the proofs above
// read it, so that they cost about what the import's check does; a null
// image where that read refuses the bytes.
// The JPEG at the smallest of the library's scales (eighths of its size)
// no smaller than `leastSize` where one is, else at full size; AC data is
// left out as jpegLogoDecodes leaves it out, where that scale is an eighth.
QImage reducedJpegLogo(QByteArrayView bytes, QSize leastSize);
// The PNG at `size`: each pixel the mean of the image's pixels that fall
// on it (colour weighted by alpha), premultiplied.
QImage reducedPngLogo(QByteArrayView bytes, QSize size);

}  // namespace veltrion
