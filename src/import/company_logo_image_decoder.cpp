#include "import/company_logo_image_decoder.h"

#include "utils/pool_hand_over.h"

#include <QImageReader>
#include <QObject>

#include <algorithm>
#include <cstdint>
#include <future>
#include <mutex>
#include <vector>

namespace veltrion {

CompanyLogoImageRead readCompanyLogoImage(const QByteArray& bytes) {
    CompanyLogoImageReader logo(bytes);
    // The header's promise of costly work refuses the logo even where the
    // codec could not tell its size.
    if (logo.exceedsDecodeLimits()) return {{}, CompanyLogoImportError::tooLarge};
    const QSize size = logo.size();
    if (size.isEmpty()) return {{}, CompanyLogoImportError::unreadable};
    QImage image = logo.reader().read();
    if (image.isNull() || image.size() != size) return {{}, CompanyLogoImportError::unreadable};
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

// The size a large logo is proven readable at, or nothing where the codec
// would hold the whole image first. An eighth is libjpeg's smallest scale;
// asked for no more than that, Qt's reader decodes at it. Qt's PNG reader
// averages rows as libpng delivers them only for 8-bit samples read as
// 32-bit pixels and not interlaced; any other PNG it reads whole and then
// scales.
std::optional<QSize> reducedCheckSize(CompanyLogoImageReader& logo) {
    const QSize size = logo.size();
    if (std::int64_t(size.width()) * size.height() <= wholeCheckedLogoPixels) return std::nullopt;
    if (logo.format() == CompanyLogoFormat::png) {
        const QImage::Format pixels = logo.reader().imageFormat();
        if (logo.interlaced() || (pixels != QImage::Format_ARGB32 && pixels != QImage::Format_RGB32))
            return std::nullopt;
    }
    return QSize(std::max(1, size.width() / 8), std::max(1, size.height() / 8));
}

CompanyLogoImageCheck checkReducedOrWhole(const QByteArray& bytes) {
    CompanyLogoImageReader logo(bytes);
    if (logo.exceedsDecodeLimits()) return {{}, CompanyLogoImportError::tooLarge};
    const QSize size = logo.size();
    if (size.isEmpty()) return {{}, CompanyLogoImportError::unreadable};
    const std::optional<QSize> reduced = reducedCheckSize(logo);
    if (!reduced) {
        const CompanyLogoImageRead read = cachedCompanyLogoImageRead(bytes);
        return {read.image.size(), read.error};
    }
    logo.reader().setScaledSize(*reduced);
    const QImage image = logo.reader().read();
    if (image.isNull() || image.size() != *reduced) return {{}, CompanyLogoImportError::unreadable};
    return {size, std::nullopt};
}

}  // namespace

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
