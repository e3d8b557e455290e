/*
 * Checks how a WrappingComboBox lays itself out, by showing it in a real window and measuring the
 * result. In a column too narrow for its longest entry, it must be tall enough for that entry and
 * keep that height whichever entry is current. Given room for one line, it must match a QComboBox
 * in size and pixels. Both tests run the event loop after show(), so that layout is settled before
 * anything is measured.
 */
#include "widgets/wrapping_combo_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QVBoxLayout>

namespace veltrion {
namespace {

// The last entry is the longest and has two words, so it can break at the space; the first two are
// single words and stay on one line.
const QStringList entries{QStringLiteral("Zahlen"), QStringLiteral("Buchstaben"),
                          QStringLiteral("Benutzerdefinierte Beschriftungen")};

// Where the style draws the entry's text.
QRect textField(const QComboBox& box) {
    // Filled from outside the widget, since QComboBox keeps its own initStyleOption protected.
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.rect = box.rect();
    return box.style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box)
        .adjusted(1, 0, -1, 0);
}

TEST(WrappingComboBoxTest, InANarrowColumnEveryEntryShowsWholeAndChoosingOneMovesNothing) {
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = new WrappingComboBox(&column);
    box->addItems(entries);
    layout->addWidget(box);
    // Room for the longest word, not the longest entry; as tall as the
    // content needs at that width (as the properties column's scroll area
    // makes it).
    ASSERT_LT(box->minimumSizeHint().width(), box->sizeHint().width());
    // Halfway between the two hints: wide enough for the minimum, too narrow for the longest entry
    // on one line.
    const int width = (box->minimumSizeHint().width() + box->sizeHint().width()) / 2;
    column.setFixedSize(width, column.heightForWidth(width));
    column.show();
    QApplication::processEvents();
    ASSERT_EQ(box->width(), width);
    // Taken while the first, short entry is current, so the loop shows that the height already
    // allows for the long one.
    const int height = box->height();
    EXPECT_GT(height, box->sizeHint().height());
    for (int i = 0; i < box->count(); ++i) {
        // Chosen by the keyboard, as a user may.
        box->setFocus();
        // Adding items to an empty combo box makes index 0 current, so the first pass needs no key
        // and each later one moves down by one.
        if (i > 0) QTest::keyClick(box, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(box->currentIndex(), i);
        EXPECT_EQ(box->height(), height) << entries[i].toStdString();
        const QRect field = textField(*box);
        // The huge height leaves the width as the limit: a word too long for the field makes the
        // rectangle wider, extra lines make it taller.
        const QRect wrapped = box->fontMetrics().boundingRect(QRect(0, 0, field.width(), 1 << 20), Qt::TextWordWrap,
                                                              box->currentText());
        EXPECT_LE(wrapped.width(), field.width()) << entries[i].toStdString();
        EXPECT_LE(wrapped.height(), field.height()) << entries[i].toStdString();
    }
}

TEST(WrappingComboBoxTest, WhereItsEntriesFitInOneLineItIsAPlainDropdown) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* wrapping = new WrappingComboBox(&row);
    auto* plain = new QComboBox(&row);
    wrapping->addItems(entries);
    plain->addItems(entries);
    // The longest entry is the one that would wrap first, so both boxes show it when compared.
    wrapping->setCurrentIndex(2);
    plain->setCurrentIndex(2);
    layout->addWidget(wrapping);
    layout->addWidget(plain);
    row.show();
    QApplication::processEvents();
    EXPECT_EQ(wrapping->size(), plain->size());
    EXPECT_EQ(wrapping->grab().toImage(), plain->grab().toImage());
}

}  // namespace
}  // namespace veltrion
