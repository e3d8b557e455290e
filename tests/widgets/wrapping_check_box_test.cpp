#include "widgets/wrapping_check_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>

namespace veltrion {
namespace {

// Rows of the image from `firstRow` on that hold anything but the colour of
// its top-left corner.
int inkedRowsFrom(const QImage& image, int firstRow) {
    const QRgb background = image.pixel(0, 0);
    int rows = 0;
    for (int y = firstRow; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// Wrapped over two or three lines in a narrow column, as the cards hold
// their options, the checkbox is as tall as its painted text: drawn taller,
// nothing more of the text shows below the height the column gave it (the
// last line's descenders were cut before).
TEST(WrappingCheckBoxTest, WrappedTextIsWholeWithinTheHeightTheLayoutGivesIt) {
    for (const int width : {150, 200, 260}) {
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* box = new WrappingCheckBox(QStringLiteral("Abisolier- und Verzinnungslängen anzeigen"), &column);
        layout->addWidget(box);
        layout->addStretch();
        column.setFixedSize(width, column.heightForWidth(width) + 40);
        column.show();
        QApplication::processEvents();
        const int given = box->height();
        ASSERT_GT(given, box->fontMetrics().height() * 3 / 2) << width << " px: the text should wrap";

        box->setFixedHeight(given + 30);
        QApplication::processEvents();
        const QImage taller = box->grab().toImage();
        EXPECT_EQ(inkedRowsFrom(taller, given), 0) << width << " px: text painted below the given height " << given;
    }
}

}  // namespace
}  // namespace veltrion
