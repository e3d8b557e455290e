// The wheel edits only a control the user works in: a dropdown that kept the
// focus after a choice does not take the wheel while the properties column
// or a dialog scrolls over it; one the user tabs into again does.

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/wire_color.h"
#include "models/wire_group.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_panels.h"
#include "pages/main_page_view.h"
#include "preferences/preference_test_stores.h"
#include "support/scoped_app_localizations.h"
#include "support/scoped_app_theme.h"
#include "widgets/app_theme.h"
#include "widgets/panels/editor_section.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;

// Turns the wheel by a notch (positive: away from the user) over the point
// of the top-level widget, as the window system delivers a turn: to the
// window, which hands it to the widget under the point and on to that
// widget's parents while none accepts it.
void turnWheelAt(QWidget& top, QPoint point, int notches) {
    QWheelEvent wheel(QPointF(point), QPointF(top.mapToGlobal(point)), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(top.windowHandle(), &wheel);
    deliverPendingEvents();
}

// The middle of the control's part in view, in its window.
QPoint middleOf(const QWidget& control) {
    return control.mapTo(control.window(), control.visibleRegion().boundingRect().center());
}

// Chooses the entry as a user does: a click opens the popup, the pointer
// moves onto the entry and a click there chooses it.
void chooseWithThePointer(QComboBox& box, const QString& entry) {
    const int index = box.findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    QTest::mouseClick(&box, Qt::LeftButton);
    deliverPendingEvents();
    QAbstractItemView* list = box.view();
    ASSERT_TRUE(list->isVisible()) << "the popup did not open";
    const QPoint item = list->visualRect(list->model()->index(index, 0)).center();
    QTest::mouseMove(list->viewport(), item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
    deliverPendingEvents();
    ASSERT_FALSE(list->isVisible()) << "the popup did not close";
    ASSERT_EQ(box.currentIndex(), index);
}

// The page in the application's look, whose wheel rule comes with it.
class WheelAfterChoiceTest : public ::testing::Test {
protected:
    WheelAfterChoiceTest() {
        page.start();
        view = std::make_unique<MainPageView>(page);
        page.setDialogParent(view.get());
        view->resize(1280, 800);
        view->show();
        QApplication::setActiveWindow(view.get());
        deliverPendingEvents();
    }
    ~WheelAfterChoiceTest() override {
        view.reset();
    }

    testing_support::ScopedAppTheme theme;
    testing_support::ScopedAppLocalizations english{u"en"};
    MainPageController page;
    std::unique_ptr<MainPageView> view;
};

TEST_F(WheelAfterChoiceTest, ADropdownChosenFromDoesNotTakeTheWheelOfTheColumn) {
    page.setSelectedSection(EditorSection::cable);
    deliverPendingEvents();
    auto* colour = view->findChild<QWidget*>(QStringLiteral("jacket-color"))->findChild<QComboBox*>();
    ASSERT_NE(colour, nullptr);
    chooseWithThePointer(*colour, QStringLiteral("Violet"));
    ASSERT_EQ(page.project().cable()->construction()->outerJacket->color.name(), u"Violet");
    ASSERT_TRUE(colour->hasFocus()) << "the choice leaves the focus in the dropdown";

    // Over the dropdown at once, and again once the column has scrolled
    // elsewhere and comes back over it: the column scrolls, the colour stays.
    QSignalSpy changes(&page, &MainPageController::changed);
    const QPoint over = middleOf(*colour);
    turnWheelAt(*view, over, -1);
    turnWheelAt(*view, middleOf(*view->findChild<QWidget*>(QStringLiteral("cable-dimensions-section"))), 1);
    turnWheelAt(*view, middleOf(*colour), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(page.project().cable()->construction()->outerJacket->color.name(), u"Violet");

    // Tabbed into again, it is the control the user works in.
    view->setFocus(Qt::OtherFocusReason);
    colour->setFocus(Qt::TabFocusReason);
    const int index = colour->currentIndex();
    turnWheelAt(*view, middleOf(*colour), index > 0 ? 1 : -1);
    EXPECT_NE(colour->currentIndex(), index);
    EXPECT_NE(page.project().cable()->construction()->outerJacket->color.name(), u"Violet");
}

TEST_F(WheelAfterChoiceTest, ADropdownChosenFromDoesNotTakeTheWheelOfTheGroupDialog) {
    page.setSelectedSection(EditorSection::wires);
    deliverPendingEvents();
    auto* create = view->findChild<QPushButton*>(QStringLiteral("create-wire-group"));
    ASSERT_NE(create, nullptr);
    create->click();
    deliverPendingEvents();
    auto* dialog = view->findChild<QDialog*>(QStringLiteral("wire-group-dialog"));
    ASSERT_TRUE(dialog && dialog->isVisible());
    QApplication::setActiveWindow(dialog);
    deliverPendingEvents();
    for (const char* member : {"wire-group-member-0", "wire-group-member-1"}) {
        dialog->findChild<QCheckBox*>(QString::fromLatin1(member))->click();
        deliverPendingEvents();
    }
    auto* shield = dialog->findChild<QComboBox*>(QStringLiteral("group-shield-type"));
    ASSERT_NE(shield, nullptr);
    // The dialog's content is scrolled to the dropdown, as a user does.
    for (QWidget* around = shield->parentWidget(); around; around = around->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(around)) area->ensureWidgetVisible(shield, 0, 0);
    deliverPendingEvents();
    chooseWithThePointer(*shield, QStringLiteral("Foil"));
    // The choice may rebuild the dialog: the dropdown is looked up anew.
    shield = dialog->findChild<QComboBox*>(QStringLiteral("group-shield-type"));
    ASSERT_EQ(shield->currentText(), u"Foil");
    ASSERT_TRUE(shield->hasFocus()) << "the choice leaves the focus in the dropdown";
    for (const int notches : {-1, -1, 1}) {
        ASSERT_EQ(dialog->childAt(middleOf(*shield)), shield) << "the dropdown is not under the pointer";
        turnWheelAt(*dialog, middleOf(*shield), notches);
    }
    shield = dialog->findChild<QComboBox*>(QStringLiteral("group-shield-type"));
    EXPECT_EQ(shield->currentText(), u"Foil");

    dialog->findChild<QPushButton*>(QStringLiteral("save-wire-group"))->click();
    deliverPendingEvents();
    ASSERT_EQ(page.project().cable()->wireGroups.size(), 1u);
    EXPECT_EQ(page.project().cable()->wireGroups.front()->shieldType, GroupShieldType::foil);
}

}  // namespace
}  // namespace veltrion
