#include "project_io/company_logo_checks.h"

#include "project_io/project_file_exception.h"
#include "project_io/v1/document_settings_v1.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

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

// A frame component: its identifier and the samples it holds.
struct JpegFrameComponent {
    std::uint8_t id = 0;
    std::int64_t samples = 0;
};

// The scans and the samples they cover, as the headers declare them.
struct JpegScanCount {
    std::int64_t scans = 0;
    bool buffered = false;
    bool arithmetic = false;
    std::int64_t samples = 0;
    std::int64_t sampleScans = 0;
};

// A hostile file could hold enough scans for the sums to overflow; a sum
// that large is refused whatever its exact value.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    return a > most - b ? most : a + b;
}

// The components of the frame header whose segment starts at `marker` (the
// marker code) and spans `length` bytes after it. Each component holds
// ceil(width × h / hmax) × ceil(height × v / vmax) samples, as a decoder
// sizes it; sampling factors outside 1 to 4, which a decoder refuses, are
// clamped. A header cut short gives the components it holds whole.
std::vector<JpegFrameComponent> jpegFrameComponents(QByteArrayView bytes, std::size_t marker, std::size_t length) {
    const std::size_t end = std::min(static_cast<std::size_t>(bytes.size()), marker + 1 + length);
    const std::size_t first = marker + 9;  // after precision, height, width and the count
    if (first > end) return {};
    const std::int64_t height = bigEndian16(bytes, marker + 4);
    const std::int64_t width = bigEndian16(bytes, marker + 6);
    const std::size_t declared = byteAt(bytes, marker + 8);
    const std::size_t count = std::min(declared, (end - first) / 3);
    const auto factor = [](int value) { return std::clamp(value, 1, 4); };
    int maxH = 1;
    int maxV = 1;
    for (std::size_t c = 0; c < count; ++c) {
        const int sampling = byteAt(bytes, first + 3 * c + 1);
        maxH = std::max(maxH, factor(sampling >> 4));
        maxV = std::max(maxV, factor(sampling & 0x0F));
    }
    std::vector<JpegFrameComponent> components;
    components.reserve(count);
    for (std::size_t c = 0; c < count; ++c) {
        const int sampling = byteAt(bytes, first + 3 * c + 1);
        const std::int64_t columns = (width * factor(sampling >> 4) + maxH - 1) / maxH;
        const std::int64_t rows = (height * factor(sampling & 0x0F) + maxV - 1) / maxV;
        components.push_back({byteAt(bytes, first + 3 * c), columns * rows});
    }
    return components;
}

// Counts the start-of-scan markers as a decoder meets them: it passes over
// every byte up to the next 0xFF, over fill bytes, over a stuffed zero and
// over markers without a segment (restart markers inside entropy-coded
// data among them), and skips a segment by its length. A length below 2
// skips only the length field itself, as decoders do for the segments they
// pass over, so such a segment cannot hide the markers after it; the count
// ends only where a decoder would stop too: the end of the image or of
// the bytes. The first frame header gives the components, as a decoder
// takes it; each scan's components are read from its header.
JpegScanCount jpegScans(QByteArrayView bytes) {
    const auto n = static_cast<std::size_t>(bytes.size());
    const char* const data = bytes.data();
    JpegScanCount count;
    std::vector<JpegFrameComponent> components;
    bool frameSeen = false;
    bool progressive = false;
    // The components the first scan names; a decoder keeps the whole image
    // when it names fewer than the frame holds.
    std::size_t firstScanComponents = 0;
    // Components named before the frame header or not found in it, weighed
    // once the largest component is known.
    std::int64_t unresolved = 0;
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
        const std::size_t length = i + 2 < n ? bigEndian16(bytes, i + 1) : 0;
        if (isStartOfFrame(code) && !frameSeen) {
            frameSeen = true;
            // 0xC2, 0xC6, 0xCA and 0xCE are the progressive frames.
            progressive = (code & 0x03) == 0x02;
            // 0xC9 to 0xCF (0xCC, the coding conditions, is no frame).
            count.arithmetic = (code & 0x08) != 0;
            components = jpegFrameComponents(bytes, i, length);
            for (const JpegFrameComponent& component : components)
                count.samples = saturatingAdd(count.samples, component.samples);
        }
        if (code == 0xDA) {
            ++count.scans;
            const int named = std::clamp(i + 3 < n ? int{byteAt(bytes, i + 3)} : 1, 1, 4);
            if (count.scans == 1) firstScanComponents = std::size_t(named);
            for (int c = 0; c < named; ++c) {
                const std::size_t at = i + 4 + 2 * std::size_t(c);
                const auto found =
                    at < n && at < i + 1 + length
                        ? std::find_if(components.begin(), components.end(),
                                       [&](const JpegFrameComponent& component) { return component.id == byteAt(bytes, at); })
                        : components.end();
                if (found == components.end())
                    ++unresolved;
                else
                    count.sampleScans = saturatingAdd(count.sampleScans, found->samples);
            }
        }
        if (i + 2 >= n) break;
        i += 1 + (length < 2 ? 2 : length);
    }
    count.buffered = progressive || count.scans > 1 || firstScanComponents < components.size();
    std::int64_t largest = 0;
    for (const JpegFrameComponent& component : components) largest = std::max(largest, component.samples);
    if (largest > 0 && unresolved > 0) {
        const std::int64_t room = std::numeric_limits<std::int64_t>::max() - count.sampleScans;
        count.sampleScans = unresolved > room / largest ? std::numeric_limits<std::int64_t>::max()
                                                         : count.sampleScans + unresolved * largest;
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
        header.jpegBuffered = count.buffered;
        header.jpegSamples = count.samples;
        header.jpegSampleScans = count.sampleScans;
        header.jpegArithmetic = count.arithmetic;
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
