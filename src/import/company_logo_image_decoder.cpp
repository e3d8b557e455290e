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
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

CompanyLogoImageRead stoppedRead() { return {{}, CompanyLogoImportError::unreadable, true}; }

// Raised by stopCompanyLogoDecoding: a decoding or check started under an
// earlier value stops.
std::atomic<std::uint64_t> decodingEpoch{0};

std::atomic<int> decodingsStarted{0};

}  // namespace

CompanyLogoImageRead readCompanyLogoImage(const QByteArray& bytes, const std::function<bool()>& stopped) {
    CompanyLogoImageReader logo(bytes, CompanyLogoImageReader::ImageData::counted, stopped);
    if (logo.stopped()) return stoppedRead();
    if (const auto refused = refusedByHeader(logo)) return {{}, refused};
    const QSize size = logo.size();
    QImage image = hugePageDecodeTarget(logo.reader(), size);
    const bool read = logo.reader().read(&image);
    // A JPEG codec takes a stopped read for data that ended early and
    // decodes the rest from nothing.
    if (logo.stopped()) return stoppedRead();
    if (!read || image.isNull() || image.size() != size) return {{}, CompanyLogoImportError::unreadable};
    return {std::move(image), std::nullopt};
}

namespace {

CompanyLogoImageRead readCatchingCodecErrors(const QByteArray& bytes, const std::function<bool()>& stopped) {
    try {
        return readCompanyLogoImage(bytes, stopped);
    } catch (...) {
        // A codec that throws counts as unreadable data.
        return {{}, CompanyLogoImportError::unreadable};
    }
}

// Whether two byte arrays hold the same logo: shared bytes without
// comparing up to 10 MB.
bool sameLogoBytes(const QByteArray& a, const QByteArray& b) {
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// The images of the logos held now. An image is found here while a holder
// lives; the list keeps none alive. An image's going never takes the
// list's lock (it may go while of() holds it), so the expired are dropped
// on the next look.
struct HeldLogoImages {
    std::mutex mutex;
    std::vector<std::weak_ptr<const CompanyLogoImage>> images;
};

HeldLogoImages& heldLogoImages() {
    static HeldLogoImages* const held = new HeldLogoImages;
    return *held;
}

}  // namespace

// What the decoding reaches: the bytes and whether it is still wanted. The
// decoding holds this, never the image's holder, so that the last holder's
// going stops it.
struct CompanyLogoImage::State {
    explicit State(const QByteArray& logoBytes) : bytes(logoBytes) {}

    const QByteArray bytes;
    std::atomic<bool> unwanted{false};
    std::mutex mutex;
    // Started on first need.
    std::optional<QFuture<std::shared_ptr<const QImage>>> decoding;
    QSize previewBox;
    QImage previewImage;

    // The decoding, started on the worker pool unless under way.
    QFuture<std::shared_ptr<const QImage>> decoded(const std::shared_ptr<State>& self) {
        const std::lock_guard lock(mutex);
        if (!decoding) {
            const std::uint64_t epoch = decodingEpoch.load();
            decoding = startOnPool([self, epoch]() -> std::shared_ptr<const QImage> {
                const std::function<bool()> stopped = [state = self.get(), epoch] {
                    return state->unwanted.load(std::memory_order_relaxed) ||
                           decodingEpoch.load(std::memory_order_relaxed) != epoch;
                };
                if (stopped()) return nullptr;
                ++decodingsStarted;
                CompanyLogoImageRead read = readCatchingCodecErrors(self->bytes, stopped);
                if (read.error) return nullptr;
                return std::make_shared<const QImage>(std::move(read.image));
            });
        }
        return *decoding;
    }
};

std::shared_ptr<const CompanyLogoImage> CompanyLogoImage::of(const QByteArray& bytes) {
    HeldLogoImages& held = heldLogoImages();
    // Released after the lock: the last holder of an image found expiring
    // here is this one.
    std::vector<std::shared_ptr<const CompanyLogoImage>> seen;
    const std::lock_guard lock(held.mutex);
    std::erase_if(held.images, [](const std::weak_ptr<const CompanyLogoImage>& image) { return image.expired(); });
    for (const std::weak_ptr<const CompanyLogoImage>& weak : held.images) {
        std::shared_ptr<const CompanyLogoImage> image = weak.lock();
        if (image && image->isOf(bytes)) return image;
        seen.push_back(std::move(image));
    }
    auto image = std::make_shared<const CompanyLogoImage>(Private{}, bytes);
    held.images.push_back(image);
    return image;
}

CompanyLogoImage::CompanyLogoImage(Private, const QByteArray& bytes) : state_(std::make_shared<State>(bytes)) {}

CompanyLogoImage::~CompanyLogoImage() { state_->unwanted = true; }

const QByteArray& CompanyLogoImage::bytes() const { return state_->bytes; }

bool CompanyLogoImage::isOf(const QByteArray& bytes) const { return sameLogoBytes(state_->bytes, bytes); }

std::shared_ptr<const QImage> CompanyLogoImage::image() const { return poolResult(state_->decoded(state_)); }

void CompanyLogoImage::whenDecoded(QObject* context, std::function<void(std::shared_ptr<const QImage>)> done) const {
    onPoolWorkFinished(context, state_->decoded(state_),
                       [done = std::move(done)](const QFuture<std::shared_ptr<const QImage>>& decoded) {
                           done(decoded.resultCount() > 0 ? decoded.result() : nullptr);
                       });
}

QImage CompanyLogoImage::preview(QSize box) const {
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->previewBox == box && !state_->previewImage.isNull()) return state_->previewImage;
    }
    const std::shared_ptr<const QImage> whole = image();
    if (!whole || box.isEmpty()) return {};
    const QSize size = whole->size();
    QImage scaled = size.width() <= box.width() && size.height() <= box.height()
                        ? *whole
                        : whole->scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const std::lock_guard lock(state_->mutex);
    state_->previewBox = box;
    state_->previewImage = scaled;
    return scaled;
}

std::optional<QImage> decodeCompanyLogoImage(const QByteArray& bytes) {
    const std::shared_ptr<const QImage> image = CompanyLogoImage::of(bytes)->image();
    if (!image) return std::nullopt;
    return *image;
}

void stopCompanyLogoDecoding() { ++decodingEpoch; }

int companyLogoDecodingCount() { return decodingsStarted.load(); }

namespace {

// Logos up to this size cost little to decode whole (4 MB of 8-bit colour).
constexpr std::int64_t wholeCheckedLogoPixels = 1000000;

CompanyLogoImageCheck checkReducedOrWhole(const QByteArray& bytes, const std::function<bool()>& stopped) {
    // The image data is inflated by the read below, within the same bound.
    CompanyLogoImageReader logo(bytes, CompanyLogoImageReader::ImageData::checkedByCaller, stopped);
    if (const auto refused = refusedByHeader(logo)) return {{}, refused};
    const QSize size = logo.size();
    if (std::int64_t(size.width()) * size.height() <= wholeCheckedLogoPixels) {
        const std::shared_ptr<const QImage> image = CompanyLogoImage::of(bytes)->image();
        if (!image) return {{}, CompanyLogoImportError::unreadable};
        return {image->size(), std::nullopt};
    }
    const bool decodes = logo.format() == CompanyLogoFormat::jpeg ? jpegLogoDecodes(bytes, stopped)
                                                                  : pngLogoDecodes(bytes, stopped);
    if (!decodes) return {{}, CompanyLogoImportError::unreadable};
    return {size, std::nullopt};
}

}  // namespace

CompanyLogoImageCheck checkCompanyLogoImage(const QByteArray& bytes) {
    const std::uint64_t epoch = decodingEpoch.load();
    const std::function<bool()> stopped = [epoch] { return decodingEpoch.load(std::memory_order_relaxed) != epoch; };
    try {
        const CompanyLogoImageCheck check = checkReducedOrWhole(bytes, stopped);
        if (stopped()) return {{}, CompanyLogoImportError::unreadable};
        return check;
    } catch (...) {
        // A codec that throws counts as unreadable data.
        return {{}, CompanyLogoImportError::unreadable};
    }
}

}  // namespace veltrion
