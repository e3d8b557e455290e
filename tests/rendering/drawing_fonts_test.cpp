/*
 * Checks that the drawing fonts are there without being installed, and that text really uses them.
 * Registration is raced first and the families looked up afterwards; a PDF written to memory then
 * shows which fonts a mixed text draws from. The last test covers the conversion from point to
 * pixel size.
 */
#include "rendering/drawing_fonts.h"

#include "rendering/drawing_text.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>

#include <thread>
#include <vector>

namespace veltrion {
namespace {

TEST(DrawingFontsTest, ShippedFontsAndLicenceAreCompiledInAndRegisteredOnce) {
    // Registration races from several threads end with one registration.
    std::vector<std::thread> threads;
    // Sized before the threads start, so no element moves, and each thread writes only its own.
    std::vector<int> results(4, 0);
    for (std::size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&results, i] { results[i] = ensureDrawingFontsRegistered() ? 1 : 0; });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(results, std::vector<int>(4, 1));
    EXPECT_TRUE(QFontDatabase::families().contains("Noto Sans"));
    EXPECT_TRUE(QFontDatabase::families().contains("Noto Sans Math"));
    EXPECT_EQ(drawingFontFamilies(), (QStringList{"Noto Sans", "Noto Sans Math"}));

    QFile licence(":/veltrion/fonts/OFL.txt");
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    EXPECT_TRUE(licence.readAll().contains("SIL OPEN FONT LICENSE"));
}

TEST(DrawingFontsTest, SymbolsNotoSansLacksComeFromNotoSansMath) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(72);
    {
        // The painter has to end before the buffer is read, as that completes the PDF.
        QPainter painter(&pdf);
        DrawingTextStyle style;
        style.color = Qt::black;
        DrawingTextLayout("A \u2192 B", style).paint(painter, QPointF(10, 10));
    }
    EXPECT_TRUE(buffer.data().contains("NotoSans-Regular"));
    EXPECT_TRUE(buffer.data().contains("NotoSansMath-Regular"));
}

TEST(DrawingFontsTest, PixelSizesOfFontsLaidOutWithoutADevice) {
    QFont font;
    font.setPixelSize(12);
    EXPECT_EQ(fontPixelSize(font), 12);
    font.setPointSizeF(9);
    // Points are 1/72 inch: at 96 dpi, 9 points would give 12 pixels.
    EXPECT_DOUBLE_EQ(fontPixelSize(font), 9 * defaultFontDpi() / 72);
}

}  // namespace
}  // namespace veltrion
