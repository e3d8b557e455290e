#pragma once

#include <QByteArrayView>

#include <functional>

namespace veltrion {

// Proofs that logo bytes decode, made with libjpeg and libpng directly and
// costing far less than decoding the image whole. `stopped`, where given,
// is asked at every row or piece of data: once it answers true the proof
// ends there and answers false. Each reads the file as
// Qt's reader for its format does when it decodes the image whole (the
// same library, options and input handling: a JPEG's data ended early is
// ended with a fake end-of-image marker, a PNG's missing final checksum is
// supplied) and refuses exactly what that whole read refuses. Both expect
// bytes within the import's bounds (checked from the header first, and a
// PNG's chunks by pngLogoBounds) and are safe on any thread.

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
bool jpegLogoDecodes(QByteArrayView bytes, const std::function<bool()>& stopped = {});

// Reads the PNG as libpng reads every row of every pass and then the
// chunks after the image data, without holding the image: the image data
// is inflated and checked as libpng takes it (every checksum, the stream,
// each row's filter type), without undoing the filters, on which nothing
// that is refused depends; all else libpng reads itself, within the
// bounds' chunk limits. Image data that inflates past the margin the bounds
// allow after the last row is refused, as pngLogoBounds refuses it.
bool pngLogoDecodes(QByteArrayView bytes, const std::function<bool()>& stopped = {});

// How a PNG's chunks stand against the bounds of company_logo_importer.h.
enum class PngLogoBounds { within, beyond, stopped };

// Walks the PNG's chunks as libpng meets them, before any reader does:
// every chunk must fit in the bytes left (a chunk that claims more is
// beyond, whatever its kind), the ancillary chunks must stay within their
// count and, with their compressed texts and colour profiles inflated,
// within their bytes, and where `countImageData` the image data's stream
// may inflate to no more than its rows need and the small margin after
// them. Nothing is allocated by a declared length; inflating stops one byte
// past a bound. `stopped` (checked at every chunk and every piece of data
// inflated) ends the walk early. Bytes that are no PNG, and faults the
// readers refuse anyway, are within: the readers judge them.
PngLogoBounds pngLogoBounds(QByteArrayView bytes, bool countImageData, const std::function<bool()>& stopped = {});

}  // namespace veltrion
