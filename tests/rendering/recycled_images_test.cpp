#include "rendering/recycled_images.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace veltrion {
namespace {

// Sizes no other test of the program makes, so that buffers other tests
// gave back are not counted.
const QSize recycledTestSize(331, 217);

// An image let go of gives its buffer to the next one of its size, made
// on another thread than the one that let it go, and no new buffer is
// made for it; one of another size or format takes none of it.
TEST(RecycledImages, ABufferLetGoOfIsTakenByTheNextImageOfItsSize) {
    const struct {
        const char* what;
        QSize size;
        QImage::Format format;
        bool reused;
    } cases[] = {
        {"the same size", recycledTestSize, QImage::Format_ARGB32_Premultiplied, true},
        {"the same bytes in another format", recycledTestSize, QImage::Format_RGB32, true},
        {"another size", QSize(330, 217), QImage::Format_ARGB32_Premultiplied, false},
        {"fewer bits a pixel", recycledTestSize, QImage::Format_Grayscale8, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const uchar* first = nullptr;
        std::thread([&] {
            QImage image = recycledImage(recycledTestSize, QImage::Format_ARGB32_Premultiplied);
            ASSERT_FALSE(image.isNull());
            image.fill(Qt::red);
            first = image.constBits();
        }).join();
        const std::size_t madeBefore = recycledImageCounts().buffersMade;
        const QImage next = recycledImage(each.size, each.format);
        ASSERT_FALSE(next.isNull());
        EXPECT_EQ(next.size(), each.size);
        EXPECT_EQ(next.format(), each.format);
        EXPECT_EQ(next.constBits() == first, each.reused);
        EXPECT_EQ(recycledImageCounts().buffersMade, madeBefore + (each.reused ? 0 : 1));
    }
}

// Copies share the buffer as QImage's copies do: one changed gets pixels
// of its own, and the buffer is given back only with the last copy.
TEST(RecycledImages, CopiesShareTheBufferUntilTheLastIsLetGo) {
    QImage image = recycledImage(recycledTestSize, QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(image.isNull());
    image.fill(Qt::blue);
    const uchar* buffer = image.constBits();
    QImage copy = image;
    copy.setPixelColor(0, 0, Qt::green);
    EXPECT_NE(copy.constBits(), buffer);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::blue));

    QImage shared = image;
    image = QImage();
    const QImage whileShared = recycledImage(recycledTestSize, QImage::Format_ARGB32_Premultiplied);
    EXPECT_NE(whileShared.constBits(), buffer) << "a copy still uses it";
    shared = QImage();
    const QImage afterLast = recycledImage(recycledTestSize, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(afterLast.constBits(), buffer);
}

// How many pages of the image's pixels are in memory.
std::size_t residentPages(const QImage& image) {
    const auto pageSize = std::size_t(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(image.constBits()) / pageSize * pageSize;
    const auto end = reinterpret_cast<std::uintptr_t>(image.constBits()) + std::size_t(image.sizeInBytes());
    std::vector<unsigned char> resident((end - begin + pageSize - 1) / pageSize);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) != 0) return 0;
    return std::size_t(std::count_if(resident.begin(), resident.end(), [](unsigned char page) { return page & 1; }));
}

// Buffers reserved are taken by the next images of their size, with every
// page already in memory (a buffer merely allocated has none), and a
// reserve already kept makes none anew.
TEST(RecycledImages, ReservedBuffersAreTakenWithTheirPagesInPlace) {
    const QSize size(1021, 509);
    reserveRecycledImages(size, QImage::Format_ARGB32_Premultiplied, 2);
    const std::size_t made = recycledImageCounts().buffersMade;
    reserveRecycledImages(size, QImage::Format_ARGB32_Premultiplied, 2);
    std::vector<QImage> images;
    for (int i = 0; i < 2; ++i) {
        images.push_back(recycledImage(size, QImage::Format_ARGB32_Premultiplied));
        ASSERT_FALSE(images.back().isNull());
        const auto pages = std::size_t(images.back().sizeInBytes()) / std::size_t(sysconf(_SC_PAGESIZE));
        EXPECT_GE(residentPages(images.back()), pages) << "image " << i;
    }
    EXPECT_EQ(recycledImageCounts().buffersMade, made);
}

// However many images are let go of, only a few buffers are kept.
TEST(RecycledImages, OnlyAFewBuffersAreKept) {
    std::vector<QImage> images;
    for (int i = 0; i < 12; ++i) images.push_back(recycledImage(QSize(97 + i, 41), QImage::Format_ARGB32));
    images.clear();
    EXPECT_LE(recycledImageCounts().keptBuffers, 4u);
}

}  // namespace
}  // namespace veltrion
