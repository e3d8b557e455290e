#include "import/company_logo_stream_reads.h"

#include "support/costly_logo_files.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace veltrion {
namespace {

QByteArray progressivePhoto(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

TEST(CompanyLogoStreamReadsTest, WhatCannotBeReadIsRefused) {
    const QByteArray jpeg = progressivePhoto(64, 48);
    const QByteArray png = testing_support::costlyPng(64, 48, 8, 2, true, true);
    EXPECT_TRUE(jpegLogoDecodes(jpeg));
    EXPECT_TRUE(pngLogoDecodes(png));
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not an image"), jpeg.left(2), png.left(20)}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(jpegLogoDecodes(bytes));
        EXPECT_FALSE(pngLogoDecodes(bytes));
    }
    // A PNG whose image data ends before its last row.
    const QByteArray header = testing_support::costlyPng(64, 48, 8, 2, true, false);
    EXPECT_FALSE(pngLogoDecodes(header));
}

#ifdef Q_OS_LINUX
// The process's mapped memory in kB.
qint64 mappedKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:")) return line.mid(7).trimmed().split(' ').first().toLongLong();
    return -1;
}

TEST(CompanyLogoStreamReadsTest, AProgressiveJpegRefusedAfterItsCoefficientsWereTakenLeavesNoMemoryBehind) {
    // Every coefficient is kept (here 12 MB or more), then the last scan's band is
    // impossible: the decoder gives up after the memory was taken.
    QByteArray damaged = progressivePhoto(2048, 2048);
    const qsizetype lastScan = damaged.lastIndexOf("\xFF\xDA");
    ASSERT_GT(lastScan, 0);
    damaged[lastScan + 4 + 1 + 2 * int(uchar(damaged[lastScan + 4]))] = '\x50';
    ASSERT_FALSE(jpegLogoDecodes(damaged));
    const qint64 before = mappedKilobytes();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(jpegLogoDecodes(damaged));
    EXPECT_LT(mappedKilobytes() - before, 16 * 1024);
}

TEST(CompanyLogoStreamReadsTest, CoefficientsWhosePagesThreadsFaultInAreReadOrRefusedAndLeaveNothingBehind) {
    // 24 MB of coefficients: enough for threads to fault their pages in
    // while the decoder writes them. Read through, or refused once its
    // last scan is reached, the reader leaves neither memory nor threads.
    const QByteArray read = testing_support::costlyJpeg(0xC2, 4000, 3000, 1, 2);
    QByteArray refused = read;
    const qsizetype lastScan = refused.lastIndexOf("\xFF\xDA");
    ASSERT_GT(lastScan, 0);
    refused[lastScan + 4 + 1 + 2] = '\x50';  // its first band: impossible
    EXPECT_TRUE(jpegLogoDecodes(read));
    EXPECT_FALSE(jpegLogoDecodes(refused));
    const qint64 before = mappedKilobytes();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(jpegLogoDecodes(read));
        EXPECT_FALSE(jpegLogoDecodes(refused));
    }
    EXPECT_LT(mappedKilobytes() - before, 16 * 1024);
}
#endif

}  // namespace
}  // namespace veltrion
