/*
 * Checks the naming rules for custom fields twice: as a plain function over a list of rows, and
 * through the part assignment dialog, where a failed save shows the message and keeps the dialog
 * open. Rows are addressed by a number that is part of their widgets' object names, so the tests
 * depend on how numbers are handed out. The remaining tests look at the order of the buttons and
 * at which texts are trimmed in the saved assignment.
 */
#include "widgets/dialogs/part_assignment_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace veltrion {
namespace {

// Builds rows numbered from 0 in the order given. The names are decoded as UTF-8, which the cases
// with umlauts rely on.
std::vector<CustomFieldDraft> drafts(std::initializer_list<const char*> names) {
    std::vector<CustomFieldDraft> rows;
    int number = 0;
    for (const char* name : names) rows.push_back({.rowNumber = number++, .name = QString::fromUtf8(name)});
    return rows;
}

// Rows are examined from the top and the first one that is blank or repeats an earlier name
// decides the message. Names are compared without outer spaces and without regard to case.
TEST(CustomFieldValidationTest, FirstFailingRowDecides) {
    const QString empty = QStringLiteral("Custom field names must not be empty.");
    const QString unique = QStringLiteral("Custom field names must be unique.");
    struct Case {
        std::vector<CustomFieldDraft> rows;
        std::optional<QString> expected;
    };
    // The last two cases fix the order. In "A", "a", "" the repeat in the second row comes before
    // the blank third one, so the answer is unique; in "A", "", "a" the blank row comes first, so
    // it is empty. An empty list is valid, and "ÄRA" against "ära" requires case folding beyond
    // ASCII.
    const Case cases[] = {
        {{}, std::nullopt},
        {drafts({"Color", "Batch"}), std::nullopt},
        {drafts({"Color", " color "}), unique},
        {drafts({"ÄRA", "ära"}), unique},
        {drafts({"  "}), empty},
        {drafts({"A", "a", ""}), unique},
        {drafts({"A", "", "a"}), empty},
    };
    for (const Case& c : cases) EXPECT_EQ(customFieldValidation(c.rows), c.expected);
}

// Googletest's ASSERT macros work only in functions returning void, so this one uses EXPECT and
// returns the pointer even when it is null. The key in the message tells which widget was not
// found.
template <typename T>
T* child(QWidget& parent, const QString& key) {
    T* widget = parent.findChild<T*>(key);
    EXPECT_NE(widget, nullptr) << key.toStdString();
    return widget;
}

// The existing field takes row 0, the first added one row 1. After row 1 is removed the next one
// gets 2, so a number stays tied to one row for the life of the dialog.
TEST(PartAssignmentDialogTest, RowsAreNumberedNeverReusedAndValidationClearsOnAddOrRemove) {
    PartAssignmentDialog dialog(PartAssignmentDialogContent{
        .categoryName = QStringLiteral("Cable"),
        .assignment = PurchasedPartAssignment({.customFields = {CustomPartField(QStringLiteral("Color"), {})}})});
    dialog.open();
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("assignment-custom-field-add")), Qt::LeftButton);
    // Equal to the existing "Color" once spaces and case are ignored, so the save is refused.
    QTest::keyClicks(child<QLineEdit>(dialog, QStringLiteral("assignment-custom-field-name-1")), QStringLiteral(" color "));
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("assignment-save")), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.validationMessage(), u"Custom field names must be unique.");
    EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("assignment-custom-field-validation"))->text(),
              u"Custom field names must be unique.");

    // Removing a row drops the message at once, without another save.
    QTest::mouseClick(child<QToolButton>(dialog, QStringLiteral("assignment-custom-field-remove-1")), Qt::LeftButton);
    EXPECT_FALSE(dialog.validationMessage());
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("assignment-custom-field-add")), Qt::LeftButton);
    ASSERT_EQ(dialog.customFieldRows().size(), 2u);
    // Index and row number differ from here on: the row at index 1 carries number 2.
    EXPECT_EQ(dialog.customFieldRows()[1].rowNumber, 2) << "row 1 is not reused";
    // Queued work is run before checking that the widgets of row 1 are gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("assignment-custom-field-name-1")), nullptr);

    // The new row was left blank, so this save fails for a different reason than the first one.
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("assignment-save")), Qt::LeftButton);
    EXPECT_EQ(dialog.validationMessage(), u"Custom field names must not be empty.");
    QTest::mouseClick(child<QToolButton>(dialog, QStringLiteral("assignment-custom-field-remove-2")), Qt::LeftButton);
    EXPECT_FALSE(dialog.validationMessage());
}

// Positions exist only after layout, hence the fixed size, show() and the event run before
// measuring.
TEST(PartAssignmentDialogTest, CancelStandsBeforeSaveAsInEveryDialog) {
    PartAssignmentDialog dialog(PartAssignmentDialogContent{.categoryName = QStringLiteral("Cable")});
    dialog.resize(470, 620);
    dialog.show();
    QCoreApplication::processEvents();
    const QPushButton* cancel = child<QPushButton>(dialog, QStringLiteral("assignment-cancel"));
    const QPushButton* save = child<QPushButton>(dialog, QStringLiteral("assignment-save"));
    // Both buttons are mapped to the dialog's coordinates, so the comparison holds even if they
    // sit in nested containers.
    EXPECT_LT(cancel->mapTo(&dialog, QPoint(0, 0)).x(), save->mapTo(&dialog, QPoint(0, 0)).x());
    EXPECT_GT(cancel->mapTo(&dialog, QPoint(0, 0)).y(), dialog.height() / 2) << "at the bottom";
}

// Spaces survive in the product name and the field value, but "  Batch " is saved as "Batch", in
// line with the comparison that ignores outer spaces.
TEST(PartAssignmentDialogTest, SaveKeepsTextsAsTypedAndTrimsOnlyFieldNames) {
    PartAssignmentDialog dialog(PartAssignmentDialogContent{.categoryName = QStringLiteral("Cable"), .sourceCount = 3});
    dialog.open();
    QTest::keyClicks(child<QLineEdit>(dialog, QStringLiteral("assignment-product-name")), QStringLiteral(" LiYY "));
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("assignment-custom-field-add")), Qt::LeftButton);
    // The assignment starts without custom fields, so the first added row has number 0.
    QTest::keyClicks(child<QLineEdit>(dialog, QStringLiteral("assignment-custom-field-name-0")), QStringLiteral("  Batch "));
    QTest::keyClicks(child<QLineEdit>(dialog, QStringLiteral("assignment-custom-field-value-0")), QStringLiteral(" 42 "));
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("assignment-save")), Qt::LeftButton);
    // result() gives an optional assignment here rather than QDialog's integer code, and it has to
    // be filled before it is dereferenced.
    ASSERT_TRUE(dialog.result());
    EXPECT_EQ(dialog.result()->productName(), u" LiYY ");
    ASSERT_EQ(dialog.result()->customFields().size(), 1u);
    EXPECT_EQ(dialog.result()->customFields()[0].name(), u"Batch");
    EXPECT_EQ(dialog.result()->customFields()[0].value(), u" 42 ");
}

}  // namespace
}  // namespace veltrion
