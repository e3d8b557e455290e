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

}  // namespace
}  // namespace veltrion
