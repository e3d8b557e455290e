#pragma once

#include "import/company_logo_importer.h"

#include <QByteArray>
#include <QImage>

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

// readCompanyLogoImage through a small process-wide cache of the logos
// read last: a logo is decoded once, however many views, dialogs and
// exports show it, and a read of bytes that another thread is decoding
// waits for that result. Codec exceptions count as unreadable. Safe on any
// thread, but it may block until a decoding ends: never on the UI thread.
CompanyLogoImageRead cachedCompanyLogoImageRead(const QByteArray& bytes);

// The decoded logo for display (through the cache), or none when the bytes
// cannot be read within the limits.
std::optional<QImage> decodeCompanyLogoImage(const QByteArray& bytes);

// Decodes the bytes on a worker thread (Qt's thread pool) and hands the result
// to `done` on the thread of `context`, unless `context` is gone by then.
// Callers that may start a newer decoding before an older one ends count
// generations and drop results that arrive late.
void decodeCompanyLogoImageAsync(QByteArray bytes, QObject* context,
                                 std::function<void(std::optional<QImage>)> done);

}  // namespace veltrion
