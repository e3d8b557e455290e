#include "rendering/recycled_images.h"

#include "utils/heap_memory.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace veltrion {

namespace {

// A drawing on screen keeps a layer's pixels, the one being made needs
// another, and one let go of (freed on a worker) may still be on its way
// back: a few more than that cover a window resized meanwhile.
constexpr std::size_t kKeptBuffers = 4;

struct Buffer {
    void* data = nullptr;
    std::size_t bytes = 0;
};

struct RecycledBuffers {
    std::mutex mutex;
    // Oldest given back first.
    std::vector<Buffer> kept;
    std::size_t made = 0;

    // A kept buffer of exactly `bytes`, the one given back last; none when
    // none is of that size.
    void* take(std::size_t bytes) {
        const std::lock_guard lock(mutex);
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
            if (it->bytes != bytes) continue;
            void* data = it->data;
            kept.erase(std::next(it).base());
            return data;
        }
        ++made;
        return nullptr;
    }

    std::size_t keptOf(std::size_t bytes) {
        const std::lock_guard lock(mutex);
        return std::size_t(std::count_if(kept.begin(), kept.end(), [bytes](const Buffer& b) { return b.bytes == bytes; }));
    }

    void giveBack(Buffer buffer) {
        Buffer dropped;
        {
            const std::lock_guard lock(mutex);
            if (kept.size() >= kKeptBuffers) {
                dropped = kept.front();
                kept.erase(kept.begin());
            }
            kept.push_back(buffer);
        }
        std::free(dropped.data);
    }
};

RecycledBuffers& recycledBuffers() {
    // Never destroyed: images let go of at exit still give their buffers back.
    static auto* buffers = new RecycledBuffers;
    return *buffers;
}

struct BufferOwner {
    Buffer buffer;
};

void giveBufferBack(void* info) {
    auto* owner = static_cast<BufferOwner*>(info);
    recycledBuffers().giveBack(owner->buffer);
    delete owner;
}

// Rows as QImage lays them out for itself: whole 32-bit words. None when
// the image is empty or too large to address.
std::optional<qsizetype> bytesPerLineOf(QSize size, QImage::Format format) {
    if (size.isEmpty() || format == QImage::Format_Invalid) return std::nullopt;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const qsizetype total = bytesPerLine * size.height();
    if (total <= 0 || total / bytesPerLine != size.height()) return std::nullopt;
    return bytesPerLine;
}

}  // namespace

QImage recycledImage(QSize size, QImage::Format format) {
    const std::optional<qsizetype> bytesPerLine = bytesPerLineOf(size, format);
    if (!bytesPerLine) return QImage();
    const auto bytes = static_cast<std::size_t>(*bytesPerLine * size.height());

    void* data = recycledBuffers().take(bytes);
    if (!data) data = std::malloc(bytes);
    if (!data) return QImage();
    auto* owner = new (std::nothrow) BufferOwner{{data, bytes}};
    if (!owner) {
        std::free(data);
        return QImage();
    }
    try {
        return QImage(static_cast<uchar*>(data), size.width(), size.height(), *bytesPerLine, format, giveBufferBack,
                      owner);
    } catch (...) {
        delete owner;
        std::free(data);
        throw;
    }
}

void reserveRecycledImages(QSize size, QImage::Format format, std::size_t count) {
    const std::optional<qsizetype> bytesPerLine = bytesPerLineOf(size, format);
    if (!bytesPerLine) return;
    const auto bytes = static_cast<std::size_t>(*bytesPerLine * size.height());
    RecycledBuffers& buffers = recycledBuffers();
    for (std::size_t kept = buffers.keptOf(bytes); kept < std::min(count, kKeptBuffers); ++kept) {
        void* data = std::malloc(bytes);
        if (!data) return;
        // Every page in place now, not at the first fill.
        touchEveryPage(data, bytes);
        buffers.giveBack({data, bytes});
    }
}

RecycledImageCounts recycledImageCounts() {
    RecycledBuffers& buffers = recycledBuffers();
    const std::lock_guard lock(buffers.mutex);
    RecycledImageCounts counts{.keptBuffers = buffers.kept.size(), .keptBytes = 0, .buffersMade = buffers.made};
    for (const Buffer& buffer : buffers.kept) counts.keptBytes += buffer.bytes;
    return counts;
}

}  // namespace veltrion
