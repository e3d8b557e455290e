#include "rendering/recycled_images.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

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

// However many images are let go of, only a few buffers are kept.
TEST(RecycledImages, OnlyAFewBuffersAreKept) {
    std::vector<QImage> images;
    for (int i = 0; i < 12; ++i) images.push_back(recycledImage(QSize(97 + i, 41), QImage::Format_ARGB32));
    images.clear();
    EXPECT_LE(recycledImageCounts().keptBuffers, 4u);
}

}  // namespace
}  // namespace veltrion
