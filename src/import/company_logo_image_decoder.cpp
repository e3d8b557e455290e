#include "import/company_logo_image_decoder.h"

#include "import/company_logo_stream_reads.h"
#include "utils/pool_hand_over.h"

#include <QImageReader>
#include <QObject>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <mutex>
#include <vector>

namespace veltrion {

namespace {

#ifdef Q_OS_LINUX
constexpr std::size_t logoHugePageBytes = std::size_t{2} << 20;
#endif

// A blank image of the size and pixel format the codec will decode into,
// its memory advised for huge pages; a null image where that does not
// apply. Left to itself the codec takes fresh memory that the kernel hands
// over 4 KB at a time on first touch, and for a large logo (160 MB at the
// pixel limit) the tens of thousands of page faults cost more than the
// decoding itself; 2 MB pages take a five-hundredth of them. Where the
// codec's own size or format turns out different it allocates as before.
QImage hugePageDecodeTarget(QImageReader& reader, QSize size) {
#ifdef Q_OS_LINUX
    const QImage::Format format = reader.imageFormat();
    if (format == QImage::Format_Invalid) return {};
    const qsizetype bitsPerPixel = QImage::toPixelFormat(format).bitsPerPixel();
    // Lines 32-bit aligned, as QImage's own.
    const qsizetype bytesPerLine = (qsizetype{size.width()} * bitsPerPixel + 31) / 32 * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    if (bytes < 8 * logoHugePageBytes) return {};
    const std::size_t rounded = (bytes + logoHugePageBytes - 1) / logoHugePageBytes * logoHugePageBytes;
    void* memory = std::aligned_alloc(logoHugePageBytes, rounded);
    if (!memory) return {};
    // Only advice: refused, the pages are ordinary ones.
    madvise(memory, rounded, MADV_HUGEPAGE);
    QImage image(static_cast<uchar*>(memory), size.width(), size.height(), bytesPerLine, format,
                 [](void* pixels) { std::free(pixels); }, memory);
    // An image QImage refuses never owns the memory.
    if (image.isNull()) std::free(memory);
    return image;
#else
    Q_UNUSED(reader);
    Q_UNUSED(size);
    return {};
#endif
}

// Why the header alone refuses the logo, if it does. The header's promise
// of costly work refuses it even where the codec could not tell its size.
std::optional<CompanyLogoImportError> refusedByHeader(const CompanyLogoImageReader& logo) {
    if (logo.exceedsDecodeLimits()) return CompanyLogoImportError::tooLarge;
    if (logo.size().isEmpty()) return CompanyLogoImportError::unreadable;
    return std::nullopt;
}

}  // namespace

CompanyLogoImageRead readCompanyLogoImage(const QByteArray& bytes) {
    CompanyLogoImageReader logo(bytes);
    if (const auto refused = refusedByHeader(logo)) return {{}, refused};
    const QSize size = logo.size();
    QImage image = hugePageDecodeTarget(logo.reader(), size);
    if (!logo.reader().read(&image) || image.isNull() || image.size() != size)
        return {{}, CompanyLogoImportError::unreadable};
    return {std::move(image), std::nullopt};
}

namespace {

CompanyLogoImageRead readCatchingCodecErrors(const QByteArray& bytes) {
    try {
        return readCompanyLogoImage(bytes);
    } catch (...) {
        // A codec that throws counts as unreadable data.
        return {{}, CompanyLogoImportError::unreadable};
    }
}

// The reads of the last few logos, newest first. An entry holds the logo's
// bytes (shared, not copied) to recognise them, and the read, pending while
// the thread that inserted it decodes. A decoded logo is at most 160 MB,
// so only a few are kept: the project's logo and the one it replaced.
class CompanyLogoImageCache {
public:
    CompanyLogoImageRead read(const QByteArray& bytes) {
        std::promise<CompanyLogoImageRead> promise;
        std::shared_future<CompanyLogoImageRead> pending;
        bool decodeHere = false;
        {
            std::lock_guard lock(mutex_);
            const auto found = std::find_if(entries_.begin(), entries_.end(),
                                            [&](const Entry& entry) { return sameBytes(entry.bytes, bytes); });
            if (found != entries_.end()) {
                std::rotate(entries_.begin(), found, found + 1);
                pending = entries_.front().read;
            } else {
                pending = promise.get_future().share();
                entries_.insert(entries_.begin(), Entry{bytes, pending});
                if (entries_.size() > capacity) entries_.pop_back();
                decodeHere = true;
            }
        }
        if (decodeHere) promise.set_value(readCatchingCodecErrors(bytes));
        return pending.get();
    }

private:
    static constexpr std::size_t capacity = 2;

    struct Entry {
        QByteArray bytes;
        std::shared_future<CompanyLogoImageRead> read;
    };

    static bool sameBytes(const QByteArray& a, const QByteArray& b) {
        return a.size() == b.size() && (a.constData() == b.constData() || a == b);
    }

    std::mutex mutex_;
    std::vector<Entry> entries_;
};

CompanyLogoImageCache& logoImageCache() {
    static CompanyLogoImageCache cache;
    return cache;
}

}  // namespace

CompanyLogoImageRead cachedCompanyLogoImageRead(const QByteArray& bytes) { return logoImageCache().read(bytes); }

namespace {

// Logos up to this size cost little to decode whole (4 MB of 8-bit colour).
constexpr std::int64_t wholeCheckedLogoPixels = 1000000;

CompanyLogoImageCheck checkReducedOrWhole(const QByteArray& bytes) {
    CompanyLogoImageReader logo(bytes);
    if (const auto refused = refusedByHeader(logo)) return {{}, refused};
    const QSize size = logo.size();
    if (std::int64_t(size.width()) * size.height() <= wholeCheckedLogoPixels) {
        const CompanyLogoImageRead read = cachedCompanyLogoImageRead(bytes);
        return {read.image.size(), read.error};
    }
    const bool decodes = logo.format() == CompanyLogoFormat::jpeg ? jpegLogoDecodes(bytes) : pngLogoDecodes(bytes);
    if (!decodes) return {{}, CompanyLogoImportError::unreadable};
    return {size, std::nullopt};
}

}  // namespace

QImage readCompanyLogoPreview(const QByteArray& bytes, QSize box) {
    try {
        CompanyLogoImageReader logo(bytes);
        const QSize size = logo.size();
        if (size.isEmpty() || logo.exceedsDecodeLimits()) return {};
        const double scale =
            std::min({1.0, double(box.width()) / size.width(), double(box.height()) / size.height()});
        const QSize scaled(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
        if (std::int64_t(size.width()) * size.height() <= wholeCheckedLogoPixels) {
            logo.reader().setScaledSize(scaled);
            return logo.reader().read();
        }
        if (logo.format() == CompanyLogoFormat::png) return reducedPngLogo(bytes, scaled);
        const QImage reduced = reducedJpegLogo(bytes, scaled);
        if (reduced.isNull() || reduced.size() == scaled) return reduced;
        return reduced.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } catch (...) {
        // A codec that throws counts as unreadable data.
        return {};
    }
}

CompanyLogoImageCheck checkCompanyLogoImage(const QByteArray& bytes) {
    try {
        return checkReducedOrWhole(bytes);
    } catch (...) {
        // A codec that throws counts as unreadable data.
        return {{}, CompanyLogoImportError::unreadable};
    }
}

std::optional<QImage> decodeCompanyLogoImage(const QByteArray& bytes) {
    CompanyLogoImageRead read = cachedCompanyLogoImageRead(bytes);
    if (read.error) return std::nullopt;
    return std::move(read.image);
}

void decodeCompanyLogoImageAsync(QByteArray bytes, QObject* context,
                                 std::function<void(std::optional<QImage>)> done) {
    onPoolWorkFinished(context, startOnPool([bytes = std::move(bytes)] { return decodeCompanyLogoImage(bytes); }),
                       [done = std::move(done)](const QFuture<std::optional<QImage>>& decoded) {
                           done(decoded.result());
                       });
}

}  // namespace veltrion
