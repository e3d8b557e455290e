#include "project_io/company_logo_checks.h"

#include "project_io/project_file_exception.h"
#include "project_io/v1/document_settings_v1.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace veltrion {

namespace {

std::uint8_t byteAt(QByteArrayView bytes, std::size_t index) {
    return static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(index)]);
}

// Callers make sure that index + 1 lies inside the bytes.
std::uint32_t bigEndian16(QByteArrayView bytes, std::size_t index) {
    return (std::uint32_t{byteAt(bytes, index)} << 8) | byteAt(bytes, index + 1);
}

// Callers make sure that index + 3 lies inside the bytes.
std::uint32_t bigEndian32(QByteArrayView bytes, std::size_t index) {
    return (bigEndian16(bytes, index) << 16) | bigEndian16(bytes, index + 2);
}

constexpr std::array<std::uint8_t, 8> pngSignature{137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::array<std::uint8_t, 3> jpegSignature{0xFF, 0xD8, 0xFF};

template <std::size_t N>
bool startsWith(QByteArrayView bytes, const std::array<std::uint8_t, N>& prefix) {
    if (static_cast<std::size_t>(bytes.size()) < N) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (byteAt(bytes, i) != prefix[i]) return false;
    return true;
}

std::optional<LogoDimensions> pngDimensions(QByteArrayView bytes) {
    if (bytes.size() < 24) return std::nullopt;
    // The first chunk must be the 13-byte image header.
    if (bigEndian32(bytes, 8) != 13) return std::nullopt;
    if (byteAt(bytes, 12) != 'I' || byteAt(bytes, 13) != 'H' || byteAt(bytes, 14) != 'D' ||
        byteAt(bytes, 15) != 'R')
        return std::nullopt;
    const LogoDimensions dimensions{bigEndian32(bytes, 16), bigEndian32(bytes, 20)};
    if (dimensions.width == 0 || dimensions.height == 0) return std::nullopt;
    return dimensions;
}

bool isStartOfFrame(std::uint8_t code) {
    // 0xC4 (Huffman tables), 0xC8 (reserved) and 0xCC (arithmetic coding
    // conditions) share the range but describe no frame.
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Markers without a segment: the start of the image, restart markers and
// the temporary marker.
bool isStandaloneMarker(std::uint8_t code) { return code == 0x01 || (code >= 0xD0 && code <= 0xD8); }

std::optional<LogoDimensions> jpegDimensions(QByteArrayView bytes) {
    const auto n = static_cast<std::size_t>(bytes.size());
    std::size_t i = 2;  // just after the start-of-image marker
    while (true) {
        if (i + 3 >= n) return std::nullopt;
        while (i < n && byteAt(bytes, i) != 0xFF) ++i;
        // Any number of 0xFF fill bytes may precede a marker code.
        while (i < n && byteAt(bytes, i) == 0xFF) ++i;
        if (i >= n) return std::nullopt;
        const std::uint8_t code = byteAt(bytes, i);
        if (code == 0xD9 || code == 0xDA) return std::nullopt;  // end of image, start of scan
        if (isStandaloneMarker(code)) {                         // markers without a segment
            ++i;
            continue;
        }
        if (i + 2 >= n) return std::nullopt;
        const std::size_t length = bigEndian16(bytes, i + 1);
        if (length < 2 || i + 1 + length > n) return std::nullopt;
        if (isStartOfFrame(code)) {
            // The segment holds at least the precision, height and width,
            // so bytes i + 4 to i + 7 lie inside it.
            if (length < 7) return std::nullopt;
            const LogoDimensions dimensions{bigEndian16(bytes, i + 6), bigEndian16(bytes, i + 4)};
            if (dimensions.width == 0 || dimensions.height == 0) return std::nullopt;
            return dimensions;
        }
        i += 1 + length;
    }
}

// The scans and the components they cover, as the header declares them.
struct JpegScanCount {
    std::int64_t scans = 0;
    std::int64_t componentScans = 0;
};

// Counts the start-of-scan markers as a decoder meets them: it passes over
// every byte up to the next 0xFF, over fill bytes, over a stuffed zero and
// over markers without a segment (restart markers inside entropy-coded
// data among them), and skips a segment by its length. A length below 2
// skips only the length field itself, as decoders do for the segments they
// pass over, so such a segment cannot hide the markers after it; the count
// ends only where a decoder would stop too: the end of the image or of
// the bytes. Each scan's components are read from its header.
JpegScanCount jpegScans(QByteArrayView bytes) {
    const auto n = static_cast<std::size_t>(bytes.size());
    const char* const data = bytes.data();
    JpegScanCount count;
    std::size_t i = 2;
    while (i < n) {
        const void* next = std::memchr(data + i, 0xFF, n - i);
        if (!next) break;
        i = static_cast<std::size_t>(static_cast<const char*>(next) - data);
        while (i < n && byteAt(bytes, i) == 0xFF) ++i;
        if (i >= n) break;
        const std::uint8_t code = byteAt(bytes, i);
        if (code == 0xD9) break;
        if (code == 0x00 || isStandaloneMarker(code)) {
            ++i;
            continue;
        }
        if (code == 0xDA) {
            ++count.scans;
            // A scan covers one to four components; a decoder refuses any
            // other count, so clamping only ever counts more work.
            const int components = i + 3 < n ? byteAt(bytes, i + 3) : 1;
            count.componentScans += std::clamp(components, 1, 4);
        }
        if (i + 2 >= n) break;
        const std::size_t length = bigEndian16(bytes, i + 1);
        i += 1 + (length < 2 ? 2 : length);
    }
    return count;
}

[[noreturn]] void invalidAsset(const QString& message, const QString& assetPath) {
    throw ProjectFileException(ProjectFileErrorKind::invalidAsset, message, {.path = assetPath});
}

}  // namespace

bool matchesLogoFormat(QByteArrayView bytes, CompanyLogoFormat format) {
    switch (format) {
    case CompanyLogoFormat::png:
        return startsWith(bytes, pngSignature);
    case CompanyLogoFormat::jpeg:
        return startsWith(bytes, jpegSignature);
    }
    return false;
}

std::optional<LogoDimensions> logoDimensions(QByteArrayView bytes, CompanyLogoFormat format) {
    switch (format) {
    case CompanyLogoFormat::png:
        return pngDimensions(bytes);
    case CompanyLogoFormat::jpeg:
        return jpegDimensions(bytes);
    }
    return std::nullopt;
}

LogoHeader readLogoHeader(QByteArrayView bytes, CompanyLogoFormat format) {
    LogoHeader header;
    header.dimensions = logoDimensions(bytes, format);
    if (format == CompanyLogoFormat::jpeg && matchesLogoFormat(bytes, format)) {
        const JpegScanCount count = jpegScans(bytes);
        header.jpegScans = count.scans;
        header.jpegComponentScans = count.componentScans;
    }
    // The image header's bit depth and interlace method follow the size
    // (the colour type, compression and filter method between them).
    if (format == CompanyLogoFormat::png && header.dimensions && bytes.size() >= 29) {
        header.pngBitDepth = byteAt(bytes, 24);
        header.pngInterlaced = byteAt(bytes, 28) != 0;
    }
    return header;
}

void validateLogo(const std::optional<CompanyLogoMetadataV1>& logo, const ProjectAssetMap& assets) {
    if (!logo) return;
    const QString& assetPath = logo->assetPath();
    const QByteArray* bytes = assets.find(assetPath);
    if (!bytes || bytes->isEmpty() || !matchesLogoFormat(*bytes, logo->format()))
        invalidAsset(QStringLiteral("Company logo asset is missing or has an invalid signature."),
                     assetPath);
    const std::optional<LogoDimensions> dimensions = logoDimensions(*bytes, logo->format());
    if (!dimensions || static_cast<std::int64_t>(dimensions->width) != logo->pixelWidth() ||
        static_cast<std::int64_t>(dimensions->height) != logo->pixelHeight())
        invalidAsset(QStringLiteral("Company logo dimensions do not match its metadata."), assetPath);
}

}  // namespace veltrion
