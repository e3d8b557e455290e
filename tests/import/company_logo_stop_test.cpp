// A logo's decoding that is no longer wanted (its project closed, another
// opened, the program ending) stops at its next row or chunk of data, so
// that no worker is held by a file nobody waits for.

#include "import/company_logo_image_decoder.h"
#include "import/company_logo_stream_reads.h"

#include "support/costly_logo_files.h"
#include "utils/worker_pools.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace veltrion {
namespace {

using testing_support::costlyPng;
using testing_support::costlyRefiningJpeg;

// A stop that answers true from its `after` + 1st question on, and counts
// every question.
struct CountedStop {
    int after;
    int asked = 0;

    std::function<bool()> function() {
        return [this] { return ++asked > after; };
    }
};

// How often a whole read of the bytes asks whether it is still wanted.
int questionsOfAWholeRead(const QByteArray& bytes) {
    CountedStop never{1 << 30};
    EXPECT_FALSE(readCompanyLogoImage(bytes, never.function()).error);
    return never.asked;
}

TEST(CompanyLogoStopTest, AReadNoLongerWantedAsksOnceMoreAndStops) {
    // Large files that the codec reads a piece at a time: 10-megapixel
    // PNGs of one stream, plain and interlaced, and a progressive JPEG of
    // many scans of data.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"PNG", costlyPng(4000, 2500, 8, 6, false, true)},
        {"interlaced PNG", costlyPng(4000, 2500, 8, 6, true, true)},
        {"progressive JPEG", costlyRefiningJpeg(4000, 2500, 3, 8, 0x22)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const int questions = questionsOfAWholeRead(bytes);
        ASSERT_GT(questions, 8);
        // Stopped early (in the walk over a PNG's chunks), half-way (while
        // the codec reads) and at the last question.
        for (const int after : {2, questions / 2, questions - 1}) {
            SCOPED_TRACE(after);
            CountedStop stop{after};
            const CompanyLogoImageRead read = readCompanyLogoImage(bytes, stop.function());
            EXPECT_TRUE(read.stopped);
            EXPECT_EQ(read.error, CompanyLogoImportError::unreadable);
            EXPECT_TRUE(read.image.isNull());
            // It asks once more, hears it is no longer wanted, and ends.
            EXPECT_EQ(stop.asked, after + 1);
        }
    }
    // The import's proofs stop the same way.
    const QByteArray png = costlyPng(8000, 5000, 8, 6, true, true);
    CountedStop pngStop{3};
    EXPECT_FALSE(pngLogoDecodes(png, pngStop.function()));
    EXPECT_EQ(pngStop.asked, 4);
    const QByteArray jpeg = costlyRefiningJpeg(8000, 5000, 3, 8, 0x22);
    CountedStop jpegStop{3};
    EXPECT_FALSE(jpegLogoDecodes(jpeg, jpegStop.function()));
    EXPECT_EQ(jpegStop.asked, 4);
}

TEST(CompanyLogoStopTest, TheLastHolderLettingGoStopsTheDecodingAndFreesTheWorker) {
    // Decoded whole, this logo holds a worker for the better part of a
    // second (160 MB of pixels, interlaced).
    const QByteArray bytes = costlyPng(8000, 5000, 8, 6, true, true);
    QObject context;
    std::optional<std::shared_ptr<const QImage>> delivered;
    QElapsedTimer clock;
    clock.start();
    {
        const std::shared_ptr<const CompanyLogoImage> held = CompanyLogoImage::of(bytes);
        held->whenDecoded(&context, [&](std::shared_ptr<const QImage> image) { delivered = std::move(image); });
    }
    workerPool().waitForDone();
    const qint64 stopped = clock.elapsed();
    QTRY_VERIFY(delivered.has_value());
    EXPECT_EQ(*delivered, nullptr);
    // Held again, the logo is decoded anew, whole.
    clock.restart();
    const std::shared_ptr<const QImage> image = CompanyLogoImage::of(bytes)->image();
    const qint64 whole = clock.elapsed();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(8000, 5000));
    EXPECT_LT(stopped, whole);
}

}  // namespace
}  // namespace veltrion
