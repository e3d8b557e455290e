#pragma once

#include "import/company_logo_importer.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>
#include <optional>

class QObject;

namespace veltrion {

// An image read from logo bytes, or why it could not be.
struct CompanyLogoImageRead {
    QImage image;
    std::optional<CompanyLogoImportError> error;
};

// Reads the first frame of PNG or JPEG bytes with Qt's image readers,
// bounded by the import's limits: the size comes from the header first, and
// an image without a size is unreadable and one over maxCompanyLogoPixels
// or the decoding-work bounds tooLarge before any pixel is decoded. A
// decoded size other than the header's is unreadable. Safe on any thread.
CompanyLogoImageRead readCompanyLogoImage(const QByteArray& bytes);

// What proving logo bytes readable found: the image's size, or why they
// cannot be read.
struct CompanyLogoImageCheck {
    QSize size;
    std::optional<CompanyLogoImportError> error;
};

// Proves the bytes readable with the same bounds as readCompanyLogoImage,
// refusing exactly what it refuses, as the import does. A logo of up to a
// megapixel is read whole through the cache, where the views that show it
// next find it. A larger one is read by the codec libraries directly
// (company_logo_stream_reads.h): a JPEG decoded to the end at an eighth of
// its size, a PNG's image data inflated and checked as it streams. Held
// whole, a 40-megapixel logo is 160 MB of fresh memory, which costs more
// than all of its decoding; the views decode it whole later, off the UI
// thread.
// Codec exceptions count as unreadable. Safe on any thread; it may wait
// for another thread's decoding of the same bytes: never on the UI thread.
CompanyLogoImageCheck checkCompanyLogoImage(const QByteArray& bytes);

// The logo scaled to fit `box` (never enlarged), for a small preview; a
// null image when the bytes cannot be read within the limits. A logo of up
// to a megapixel is read by Qt's reader at that size; a larger one as the
// import's check reads it (checkCompanyLogoImage), a JPEG at a reduced DCT
// scale and a PNG row by row, so that no preview costs more than that
// check: Qt's reader decodes a large PNG whole, and a progressive JPEG's
// coefficients into fresh memory, which costs many times the check. Safe
// on any thread.
QImage readCompanyLogoPreview(const QByteArray& bytes, QSize box);

// readCompanyLogoImage through a small process-wide cache of the logos
// read last: a logo is decoded once, however many views, dialogs and
// exports show it, and a read of bytes that another thread is decoding
// waits for that result. Codec exceptions count as unreadable. Safe on any
// thread, but it may block until a decoding ends: never on the UI thread.
CompanyLogoImageRead cachedCompanyLogoImageRead(const QByteArray& bytes);

// The decoded logo for display (through the cache), or none when the bytes
// cannot be read within the limits.
std::optional<QImage> decodeCompanyLogoImage(const QByteArray& bytes);

// Decodes the bytes on a worker thread (the worker pool) and hands the result
// to `done` on the thread of `context`, unless `context` is gone by then.
// Callers that may start a newer decoding before an older one ends count
// generations and drop results that arrive late.
void decodeCompanyLogoImageAsync(QByteArray bytes, QObject* context,
                                 std::function<void(std::optional<QImage>)> done);

}  // namespace veltrion
