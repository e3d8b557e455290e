#include "widgets/wrapping_push_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace veltrion {
namespace {

QIcon squareIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkBlue);
    return QIcon(pixmap);
}

// A column of the width holding the button at the left, as the cards hold
// their add buttons, as tall as its content needs at that width (as the
// properties column's scroll area makes it).
struct NarrowColumn {
    explicit NarrowColumn(int width, QPushButton* button) {
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        button->setParent(&column);
        layout->addWidget(button, 0, Qt::AlignLeft);
        column.setFixedSize(width, column.heightForWidth(width));
        column.show();
        QApplication::processEvents();
    }
    QWidget column;
};

const QString longText = QStringLiteral("Mantelkennzeichnung hinzufügen");

TEST(WrappingPushButtonTest, InANarrowColumnTheTextWrapsWithinTheColumnAndTheWholeButtonTakesClicks) {
    auto* button = new WrappingPushButton(squareIcon(), longText);
    const int oneLineHeight = button->sizeHint().height();
    // Room for its longest word, not for the whole text.
    ASSERT_LT(button->minimumSizeHint().width(), button->sizeHint().width());
    NarrowColumn narrow((button->minimumSizeHint().width() + button->sizeHint().width()) / 2, button);
    EXPECT_EQ(button->width(), narrow.column.width());
    // Two lines of text, and the button grown to hold them.
    EXPECT_GE(button->height(), oneLineHeight + button->fontMetrics().lineSpacing() - 2);

    // A click through the window on the second line, near the button's
    // right edge, as a user's pointer meets it.
    QSignalSpy clicks(button, &QPushButton::clicked);
    const QPoint secondLine = button->mapTo(&narrow.column, QPoint(button->width() - 6, button->height() - 8));
    QTest::mouseClick(narrow.column.windowHandle(), Qt::LeftButton, {}, secondLine);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(WrappingPushButtonTest, WhereItsTextFitsInOneLineItIsAPlainButton) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* wrapping = new WrappingPushButton(squareIcon(), longText, &row);
    auto* plain = new QPushButton(squareIcon(), longText, &row);
    layout->addWidget(wrapping);
    layout->addWidget(plain);
    row.show();
    QApplication::processEvents();
    EXPECT_EQ(wrapping->size(), plain->size());
    EXPECT_EQ(wrapping->heightForWidth(wrapping->width()), plain->sizeHint().height());
    EXPECT_EQ(wrapping->grab().toImage(), plain->grab().toImage());
}

// Beside a taller neighbour in a row, as a remove button beside a caption
// of two lines: drawn and clickable at its own height, centred.
TEST(WrappingPushButtonTest, BesideSomethingTallerItKeepsTheHeightItsTextNeeds) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tall = new QWidget(&row);
    tall->setFixedSize(100, 120);
    auto* button = new WrappingPushButton(squareIcon(), QStringLiteral("Remove"), &row);
    const auto plain = std::make_unique<QPushButton>(squareIcon(), QStringLiteral("Remove"));
    layout->addWidget(tall);
    layout->addWidget(button);
    row.show();
    QApplication::processEvents();
    ASSERT_GT(button->height(), plain->sizeHint().height());

    QSignalSpy clicks(button, &QPushButton::clicked);
    QTest::mouseClick(row.windowHandle(), Qt::LeftButton, {}, button->geometry().topLeft() + QPoint(8, 4));
    EXPECT_EQ(clicks.count(), 0) << "above the button as drawn";
    QTest::mouseClick(row.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    EXPECT_EQ(clicks.count(), 1);

    // Drawn at its own height in the middle: nothing above or below it.
    const QImage drawn = button->grab().toImage();
    const auto rowIsEmpty = [&drawn](int y) {
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != drawn.pixel(0, 0)) return false;
        return true;
    };
    const int top = (button->height() - plain->sizeHint().height()) / 2;
    EXPECT_TRUE(rowIsEmpty(top - 2));
    EXPECT_FALSE(rowIsEmpty(button->height() / 2));
    EXPECT_TRUE(rowIsEmpty(top + plain->sizeHint().height() + 2));
}

}  // namespace
}  // namespace veltrion
