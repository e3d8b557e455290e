#include "widgets/lazy_row_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>

namespace veltrion {
namespace {

// A row: a field whose text follows the element's value.
class TextRow final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int updates = 0;
};

// A list of 40-pixel rows in a box of six, over values the test changes.
class LazyRowListTest : public ::testing::Test {
protected:
    LazyRowListTest() {
        area = new QScrollArea(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(area);
        area->setFixedHeight(240);
        rows = std::make_unique<LazyKeyedRowList<TextRow>>(
            *area, 40, 40,
            [this](const QString& id, QWidget* parent) {
                ++made;
                auto* row = new TextRow(parent);
                row->setObjectName(id);
                return row;
            },
            [this](TextRow& row, int index) {
                ++row.updates;
                row.setText(values.at(std::size_t(index)));
            });
        window.resize(300, 300);
        window.show();
    }

    void setCount(int count, const QString& suffix = {}) {
        values.clear();
        std::vector<QString> ids;
        for (int i = 0; i < count; ++i) {
            ids.push_back(QStringLiteral("w%1").arg(i));
            values.push_back(QStringLiteral("v%1").arg(i) + suffix);
        }
        rows->sync(std::move(ids));
    }
    TextRow* row(int index) const { return window.findChild<TextRow*>(QStringLiteral("w%1").arg(index)); }
    // Layouts done, dropped rows deleted.
    void dropRemoved() const {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget window;
    QScrollArea* area = nullptr;
    std::vector<QString> values;
    int made = 0;
    std::unique_ptr<LazyKeyedRowList<TextRow>> rows;
};

TEST_F(LazyRowListTest, ThousandsOfRowsMakeOnlyTheRowsNearTheView) {
    setCount(2000);
    dropRemoved();
    // Six in view and a viewful below.
    EXPECT_LE(made, 20);
    EXPECT_EQ(rows->placement().rows().height(), 2000 * 40);
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->geometry(), QRect(0, 0, area->viewport()->width(), 40));
    EXPECT_EQ(row(5)->text(), u"v5");
    EXPECT_EQ(row(100), nullptr);

    // Scrolled to the end: the last rows are made, at their place, the
    // first ones go.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    dropRemoved();
    ASSERT_NE(row(1999), nullptr);
    EXPECT_EQ(row(1999)->text(), u"v1999");
    EXPECT_EQ(row(1999)->y(), 1999 * 40);
    EXPECT_EQ(row(0), nullptr);
    EXPECT_LE(window.findChildren<TextRow*>().size(), 20);

    // reveal scrolls a row into view and makes it.
    TextRow* revealed = rows->reveal(1000);
    ASSERT_NE(revealed, nullptr);
    EXPECT_EQ(revealed, row(1000));
    const int top = area->verticalScrollBar()->value();
    EXPECT_LE(top, 1000 * 40);
    EXPECT_GE(top + area->viewport()->height(), 1001 * 40);
}

TEST_F(LazyRowListTest, RowsStayInPlaceAcrossSyncsAndTheFocusedRowIsKept) {
    setCount(50);
    QPointer<TextRow> first = row(0);
    ASSERT_NE(first, nullptr);
    first->setFocus();
    first->setCursorPosition(1);
    setCount(50, QStringLiteral("x"));
    // The same widget, updated in place.
    EXPECT_EQ(row(0), first.data());
    EXPECT_EQ(first->text(), u"v0x");

    // Scrolled far away, the row with the focus stays (the user is typing
    // into it); the other rows out of view go.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    setCount(50, QStringLiteral("y"));
    dropRemoved();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->text(), u"v0y");
    EXPECT_EQ(row(1), nullptr);

    // Its element gone, it goes too.
    std::vector<QString> ids;
    values.clear();
    for (int i = 1; i < 50; ++i) {
        ids.push_back(QStringLiteral("w%1").arg(i));
        values.push_back(QString());
    }
    rows->sync(std::move(ids));
    dropRemoved();
    EXPECT_TRUE(first.isNull());

    // No rows: nothing made, no height.
    setCount(0);
    dropRemoved();
    EXPECT_TRUE(window.findChildren<TextRow*>().empty());
    EXPECT_EQ(rows->placement().rows().height(), 0);
}

}  // namespace
}  // namespace veltrion
