/*
 * Runs the wire settings panel against a real MainPageController and checks both directions:
 * actions on widgets change the project, and changes of the project show in the widgets. Values go
 * in through wireSettingsValues and edits come out through wireSettingsCallbacks. In the fixture,
 * the controller's changed signal schedules a setValues for the next turn of the event loop, so
 * pending events have to be delivered between an edit and a look at the panel. The tests without
 * the fixture build their own panel and have no such loop.
 */
#include "widgets/panels/wire_settings_panel.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/wire.h"
#include "pages/main_page_controller.h"
#include "pages/wire_edits.h"
#include "pages/wire_settings_callbacks.h"
#include "preferences/preference_test_stores.h"
#include "support/pictures.h"
#include "utils/wire_gauge_conversion.h"
#include "widgets/app_theme.h"
#include "widgets/panels/cable_end_wire_list.h"
#include "widgets/color_pickers.h"
#include "widgets/cross_section_editor.h"
#include "widgets/editor_test_support.h"
#include "widgets/individual_shield_editor.h"
#include "widgets/length_display_system_value.h"
#include "widgets/length_editor.h"
#include "widgets/panels/settings_section.h"
#include "widgets/panels/wire_groups_section.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::typeInto;

// The wire panel's palette entry of that name.
WireColor paletteColor(QStringView name) {
    // The match is by exact name. The shades in this list may differ from what basicWireColor
    // gives for the same name.
    for (const WireColor& color : selectableWireColors())
        if (color.name() == name) return color;
    // ADD_FAILURE marks the test as failed without leaving the function, so a colour still has to
    // be returned. The ASSERT macros cannot be used in a function that returns a value.
    ADD_FAILURE() << "no palette colour " << name.toString().toStdString();
    return basicWireColor(u"White");
}

// The panel bound to the real main page and rebuilt on the turn after the
// page changed, as the page's view does.
class WireSettingsPanelOnPageTest : public ::testing::Test {
protected:
    // The order matters: the controller is started and the stored preferences have arrived before
    // the panel takes its first values, so no late answer changes the panel in the middle of a
    // test.
    WireSettingsPanelOnPageTest() {
        controller.start();
        // The stored preferences answer first.
        deliverPendingEvents();
        panel = std::make_unique<WireSettingsPanel>(wireSettingsValues(controller), wireSettingsCallbacks(controller));
        panel->resize(420, 1600);
        panel->show();
        // The panel is the context object of both the connection and the timer, so Qt drops them
        // when it is destroyed. One test resets the panel with such an update pending and relies
        // on this.
        QObject::connect(&controller, &MainPageController::changed, panel.get(), [this] {
            QTimer::singleShot(0, panel.get(), [this] { panel->setValues(wireSettingsValues(controller)); });
        });
    }

    // A missing widget is reported with its key before the null goes back to the caller. Where a
    // test expects a widget to be absent, it calls findChild on the panel directly.
    template <typename T>
    T* child(const QString& key) const {
        T* found = panel->findChild<T*>(key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }
    // isVisibleTo asks whether the widget or a parent below the panel is hidden. A row scrolled
    // out of view still counts as shown.
    bool shown(const QString& key) const { return child<QWidget>(key)->isVisibleTo(panel.get()); }
    // setCurrentIndex alone does not emit activated, which Qt keeps for a user's choice. The
    // events are delivered afterwards so that the panel already has the new values when this
    // returns.
    void choose(const QString& key, int index) {
        auto* box = child<QComboBox>(key);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
        deliverPendingEvents();
    }
    void click(const QString& key) {
        // A QCheckBox reacts only to clicks on its indicator and text, and a wide one can be
        // missed at its centre, where mouseClick aims by default. A point near the top left corner
        // avoids that.
        QTest::mouseClick(child<QWidget>(key), Qt::LeftButton, {}, QPoint(4, 4));
        deliverPendingEvents();
    }
    // Takes the key of the line edit, not of the editor around it, and relies on the LengthEditor
    // being the field's direct parent.
    QString errorOf(const QString& fieldKey) const {
        return dynamic_cast<LengthEditor*>(child<QLineEdit>(fieldKey)->parentWidget())->shownError();
    }
    // The text at the right end of the wire list's title row.
    QString wireListCount() const {
        // The count has no key of its own, so it is found as the section's direct child label
        // whose text is not the title. An empty string means there is no such label.
        auto* section = child<SettingsSection>(u"wire-list-section"_qs);
        for (QLabel* label : section->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->text() != section->title()) return label->text();
        return {};
    }
    // Read from the project on each call, so the tests see the wires after an edit and not a list
    // kept from before it.
    const std::vector<std::shared_ptr<Wire>>& wires() const { return controller.project().cable()->wires; }
    QString wireId(int index) const { return wires().at(std::size_t(index))->id(); }

    // Declared before the panel, which is therefore destroyed first, while the controller behind
    // its callbacks still exists.
    MainPageController controller;
    std::unique_ptr<WireSettingsPanel> panel;
};

// The entry at index i stands for i + 1 wires, so index 4 gives five wires and index 1 gives two.
// The test shrinks the list below the selection, goes beyond the 20 choices and ends with no
// wires.
TEST_F(WireSettingsPanelOnPageTest, WireCountChoicesSelectionAndEmptyPanel) {
    ASSERT_EQ(wires().size(), 3u);
    EXPECT_EQ(child<QComboBox>(u"wire-count"_qs)->count(), 20);
    EXPECT_EQ(child<QComboBox>(u"wire-count"_qs)->currentText(), u"3");
    EXPECT_EQ(wireListCount(), u"3");

    choose(u"wire-count"_qs, 4);
    ASSERT_EQ(wires().size(), 5u);
    click(u"wire-row-4"_qs);
    EXPECT_EQ(panel->selectedIndex(), 4);
    EXPECT_NE(panel->findChild<QWidget*>(u"wire-details-4"_qs), nullptr);
    // The id is taken before the wire is removed, since wireId(4) would throw once only two wires
    // are left. The QPointer turns null when its field is destroyed.
    const QString removedId = wireId(4);
    QPointer<QLineEdit> removedField = panel->listLabelField(removedId);
    ASSERT_FALSE(removedField.isNull());

    // Fewer wires than the selected one's number: the last remaining wire
    // is selected and the removed wires' fields go.
    choose(u"wire-count"_qs, 1);
    ASSERT_EQ(wires().size(), 2u);
    EXPECT_EQ(panel->selectedIndex(), 1);
    EXPECT_NE(panel->findChild<QWidget*>(u"wire-details-1"_qs), nullptr);
    EXPECT_EQ(panel->listLabelField(removedId), nullptr);
    // The panel lets go of the field at once, but a widget removed with deleteLater lives until
    // its DeferredDelete event, which is sent here explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(removedField.isNull());

    // A count beyond the choices is an entry of its own after them, the
    // selected one; choosing it changes nothing, and a smaller count takes
    // it away again.
    controller.runEdit([&] { controller.wireEdits().setWireCount(25); });
    deliverPendingEvents();
    auto* count = child<QComboBox>(u"wire-count"_qs);
    EXPECT_EQ(count->count(), 21);
    EXPECT_EQ(count->currentText(), u"25");
    EXPECT_EQ(wireListCount(), u"25");
    EXPECT_EQ(wires().size(), 25u);
    // Index 20 is the additional entry for 25 wires. Read like the other entries it would mean 21
    // wires, so the count staying at 25 shows that it is treated apart.
    choose(u"wire-count"_qs, 20);
    EXPECT_EQ(wires().size(), 25u);
    controller.runEdit([&] { controller.wireEdits().setWireCount(40); });
    deliverPendingEvents();
    // The entry for 40 takes the place of the one for 25, so there are still 20 choices and one
    // more.
    EXPECT_EQ(count->count(), 21);
    EXPECT_EQ(count->currentText(), u"40");
    choose(u"wire-count"_qs, 7);
    EXPECT_EQ(wires().size(), 8u);
    EXPECT_EQ(count->count(), 20);
    EXPECT_EQ(count->currentText(), u"8");

    // Zero is not among the choices, so it is set through the edits. Without a wire there is
    // nothing to select, and both the general section and the list are hidden.
    controller.runEdit([&] { controller.wireEdits().setWireCount(0); });
    deliverPendingEvents();
    EXPECT_FALSE(shown(u"wire-general-section"_qs));
    EXPECT_FALSE(shown(u"wire-list"_qs));
}

// Starts from a project whose wires share one colour, splits them, then joins them again. Only one
// of the common and the per-wire pickers is shown at a time.
TEST_F(WireSettingsPanelOnPageTest, SameColourPickersAndTheColourLists) {
    const WireColor red = paletteColor(u"Red");
    const WireColor blue = paletteColor(u"Blue");
    ASSERT_TRUE(controller.wireEdits().allWiresSameColor());
    EXPECT_TRUE(shown(u"common-wire-color"_qs));
    EXPECT_FALSE(shown(u"wire-color-0"_qs));

    // The common picker gives every wire the colour.
    auto* common = child<WireColorPicker>(u"common-wire-color"_qs)->comboBox();
    const int redIndex = common->findText(u"Red"_qs);
    ASSERT_GE(redIndex, 0);
    // Only the signal is sent and the box itself is not moved, so the index carried by the signal
    // is what decides the colour.
    Q_EMIT common->activated(redIndex);
    deliverPendingEvents();
    for (const auto& wire : wires()) EXPECT_EQ(wire->color, red);

    // Off: one picker per selected wire, changing only that wire.
    click(u"same-wire-color"_qs);
    EXPECT_FALSE(controller.wireEdits().allWiresSameColor());
    EXPECT_FALSE(shown(u"common-wire-color"_qs));
    click(u"wire-row-1"_qs);
    auto* own = child<WireColorPicker>(u"wire-color-1"_qs)->comboBox();
    Q_EMIT own->activated(own->findText(u"Blue"_qs));
    deliverPendingEvents();
    // Wires 1 and 3 staying red shows that the picker acts on the selected wire alone.
    EXPECT_EQ(wires()[0]->color, red);
    EXPECT_EQ(wires()[1]->color, blue);
    EXPECT_EQ(wires()[2]->color, red);

    // On again: every wire takes the first wire's colour.
    click(u"wire-row-0"_qs);
    // The first wire is made green so that the outcome of the next switch is clear: red or blue
    // anywhere would mean another wire had been taken as the model.
    Q_EMIT child<WireColorPicker>(u"wire-color-0"_qs)->comboBox()->activated(own->findText(u"Green"_qs));
    deliverPendingEvents();
    click(u"same-wire-color"_qs);
    EXPECT_TRUE(controller.wireEdits().allWiresSameColor());
    for (const auto& wire : wires()) EXPECT_EQ(wire->color, paletteColor(u"Green"));
}

// With the switch on, the wire's own field on that side is disabled but still shown, and the other
// side stays editable.
TEST_F(WireSettingsPanelOnPageTest, SameLengthSwitchesGlobalValuesAndNegativeLengths) {
    EXPECT_FALSE(shown(u"global-wire-left-editor"_qs));
    EXPECT_TRUE(child<QLineEdit>(u"wire-left-0"_qs)->isEnabled());
    click(u"same-wire-left"_qs);
    EXPECT_TRUE(controller.wireEdits().globalLengths().sameWireLeft);
    EXPECT_TRUE(shown(u"global-wire-left-editor"_qs));
    EXPECT_FALSE(child<QLineEdit>(u"wire-left-0"_qs)->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(u"wire-right-0"_qs)->isEnabled());
    // The field's key ends in the wire's index while the editor's key ends in the wire's id.
    EXPECT_NE(panel->findChild<LengthEditor*>(u"wire-left-editor-"_qs + wireId(0)), nullptr);

    typeInto(child<QLineEdit>(u"global-wire-left"_qs), u"120"_qs);
    deliverPendingEvents();
    for (const auto& wire : wires()) EXPECT_DOUBLE_EQ(wire->left, 120);
    // The disabled field follows the global value, so the user sees the length that applies to the
    // wire.
    EXPECT_EQ(child<QLineEdit>(u"wire-left-0"_qs)->text(), u"120");

    // A negative length is refused in every length field.
    for (const QString& key : {u"global-wire-left"_qs, u"wire-right-0"_qs, u"core-left-0"_qs, u"core-right-0"_qs}) {
        // One global field and three fields of the first wire are tried. The refused text stays in
        // the editor and the message is read straight away, before any events are delivered.
        typeInto(child<QLineEdit>(key), u"-5"_qs);
        EXPECT_EQ(errorOf(key), u"Length cannot be negative.") << key.toStdString();
    }
    deliverPendingEvents();
    // The refused entries have left the project alone: 120 is the global value from above, while
    // 80 and 15 are the lengths the project started with.
    EXPECT_DOUBLE_EQ(wires()[0]->left, 120);
    EXPECT_DOUBLE_EQ(wires()[0]->right, 80);
    EXPECT_DOUBLE_EQ(wires()[0]->coreLeft, 15);

    // There is no switch for this length in play, so 12 reaches the first wire only and the second
    // keeps 15.
    typeInto(child<QLineEdit>(u"core-right-0"_qs), u"12"_qs);
    deliverPendingEvents();
    EXPECT_DOUBLE_EQ(wires()[0]->coreRight, 12);
    EXPECT_DOUBLE_EQ(wires()[1]->coreRight, 15);
}

// Unlike the length switches, this one hides the wire's own editor and shows the global one in its
// place.
TEST_F(WireSettingsPanelOnPageTest, SameCrossSectionHidesTheWireEditorAndRoutesGaugeAndArea) {
    EXPECT_TRUE(shown(u"wire-cross-section-editor-"_qs + wireId(0)));
    EXPECT_FALSE(shown(u"global-cross-section-editor"_qs));
    click(u"same-cross-section"_qs);
    EXPECT_TRUE(controller.wireEdits().sameCrossSection());
    EXPECT_TRUE(shown(u"global-cross-section-editor"_qs));
    EXPECT_FALSE(shown(u"wire-cross-section-editor-"_qs + wireId(0)));

    // A decimal comma is accepted, so 0,75 is stored as 0.75.
    typeInto(child<QLineEdit>(u"global-cross-section"_qs), u"0,75"_qs);
    deliverPendingEvents();
    EXPECT_DOUBLE_EQ(controller.wireEdits().globalCrossSectionMm2(), 0.75);
    for (const auto& wire : wires()) EXPECT_DOUBLE_EQ(wire->crossSectionMm2, 0.75);

    // The same field now takes gauge numbers: 20 is stored as AWG 20 on each wire, not as 20 mm².
    controller.setWireGaugeDisplaySystem(WireGaugeDisplaySystem::awg);
    deliverPendingEvents();
    typeInto(child<QLineEdit>(u"global-cross-section"_qs), u"20"_qs);
    deliverPendingEvents();
    EXPECT_EQ(controller.wireEdits().globalAwg(), 20);
    for (const auto& wire : wires()) {
        EXPECT_TRUE(wire->useAwg());
        EXPECT_EQ(wire->awg(), 20);
    }
    EXPECT_EQ(child<QLineEdit>(u"global-cross-section"_qs)->text(), u"20");
}

// Index 7 gives eight wires, 320 pixels of rows in a box of six times 40, or 240, so the list has
// to scroll. With one wire the box shrinks to a single row.
TEST_F(WireSettingsPanelOnPageTest, EightWiresShowSixRowsAndScroll) {
    choose(u"wire-count"_qs, 7);
    auto* list = child<QScrollArea>(u"wire-list"_qs);
    EXPECT_EQ(list->height(), 6 * 40);
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(child<QWidget>(u"wire-row-7"_qs)->height(), 40);
    choose(u"wire-count"_qs, 0);
    EXPECT_EQ(list->height(), 40);
}

TEST_F(WireSettingsPanelOnPageTest, ManyWiresMakeRowsForTheListsViewOnly) {
    // 300 is beyond the choices of the wire count box, so it is set through the controller's
    // edits.
    controller.runEdit([&] { controller.wireEdits().setWireCount(300); });
    deliverPendingEvents();
    // Index 2 is the custom label mode, in which rows have a label field. It is set first so that
    // the missing field of wire 300 below means its row was not made.
    choose(u"wire-label-mode"_qs, 2);
    // Counts widgets by the prefix of their object name, hidden ones included. Rows that are
    // removed but not yet destroyed count too, which is why they are dropped before the second
    // count.
    const auto rowCount = [this] {
        int count = 0;
        for (QWidget* widget : panel->findChildren<QWidget*>())
            if (widget->objectName().startsWith(u"wire-row-")) ++count;
        return count;
    };
    EXPECT_LE(rowCount(), 20);
    EXPECT_EQ(wireListCount(), u"300");
    EXPECT_EQ(panel->listLabelField(wireId(299)), nullptr);

    // Scrolled to the end: the last wire's row is there, selects its wire
    // and takes its label.
    auto* list = child<QScrollArea>(u"wire-list"_qs);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    testing_support::dropRemovedWidgets();
    EXPECT_LE(rowCount(), 20);
    click(u"wire-row-299"_qs);
    EXPECT_EQ(panel->selectedIndex(), 299);
    // The details follow the selection and do not depend on the row having existed when the panel
    // was first filled.
    EXPECT_NE(panel->findChild<QWidget*>(u"wire-details-299"_qs), nullptr);
    typeInto(panel->listLabelField(wireId(299)), u"LAST"_qs, false);
    deliverPendingEvents();
    EXPECT_EQ(wires().at(299)->customLabel, u"LAST");
    // The label typed in the list reaches the project and comes back to both fields with the next
    // setValues.
    EXPECT_EQ(panel->wireLabelField()->text(), u"LAST");
    EXPECT_EQ(panel->listLabelField(wireId(299))->text(), u"LAST");

    // A panel made anew (a section opened) makes, before its first layout,
    // only the rows of its list's box and a boxful below.
    const WireSettingsPanel opened(wireSettingsValues(controller), wireSettingsCallbacks(controller));
    // This second panel is never shown, so its list has not been laid out and must decide from the
    // size of its box alone. For a box of six rows the limit is 13 out of 300. The lower bound
    // keeps a panel without rows from passing.
    int made = 0;
    for (QWidget* widget : opened.findChildren<QWidget*>())
        if (widget->objectName().startsWith(u"wire-row-")) ++made;
    EXPECT_GT(made, 0);
    EXPECT_LE(made, 2 * wireListVisibleRows + 1);
}

// Index 1 selects letters and index 2 custom labels. Without a custom label the title falls back
// to the number, so the third wire reads 3, then C, then 3 again.
TEST_F(WireSettingsPanelOnPageTest, LabelModesAndTheDetailsTitle) {
    click(u"wire-row-2"_qs);
    // Looks the section up on each call, so the title is read from the widget that exists at that
    // moment.
    const auto title = [this] { return child<SettingsSection>(u"wire-details-2"_qs)->title(); };
    EXPECT_EQ(title(), u"Wire 3 details");
    choose(u"wire-label-mode"_qs, 1);
    EXPECT_EQ(controller.project().drawingPresentation.wireLabelMode, WireLabelMode::letters);
    EXPECT_EQ(title(), u"Wire C details");
    // The field exists in this mode as well and is only hidden; a missing widget would fail inside
    // child.
    EXPECT_FALSE(shown(u"wire-custom-label-"_qs + wireId(0)));
    choose(u"wire-label-mode"_qs, 2);
    EXPECT_EQ(title(), u"Wire 3 details");
    EXPECT_TRUE(shown(u"wire-custom-label-"_qs + wireId(0)));
    EXPECT_EQ(child<QLineEdit>(u"wire-custom-label-"_qs + wireId(0))->placeholderText(), u"Label");

    click(u"wires-shielded"_qs);
    click(u"show-strip-tinning-lengths"_qs);
    click(u"show-dimensions"_qs);
    EXPECT_TRUE(controller.project().cable()->wiresAreShielded);
    EXPECT_TRUE(controller.project().drawingPresentation.showStripTinningLengths);
    // Each click toggles. The dimension labels were on from the start, so the same kind of click
    // that turned the other two on turns this one off.
    EXPECT_FALSE(controller.project().drawingPresentation.showDimensionLabels);
    EXPECT_EQ(child<QLabel>(u"strip-tinning-note"_qs)->text(),
              u"Stripping and tinning lengths are always included in the cut list.\n"
              u"Additional dimensions may overlap other drawing elements.");
}

// A dialog may be open while the panel takes new values, so the unit is passed on only after the
// current event. Until then the panel and the dialog both still report metric.
TEST_F(WireSettingsPanelOnPageTest, TheLengthUnitReachesAnOpenDialogAfterTheCurrentEvent) {
    panel->wireGroupsSection()->editGroup(nullptr);
    WireGroupDialog* dialog = panel->wireGroupsSection()->openDialog();
    ASSERT_NE(dialog, nullptr);
    controller.setLengthDisplaySystem(LengthDisplaySystem::imperial);
    // Called directly and not left to the fixture's timer, so that the panel already has the new
    // values while the shared unit is still the old one.
    panel->setValues(wireSettingsValues(controller));
    EXPECT_EQ(panel->lengthDisplaySystemValue()->value(), LengthDisplaySystem::metric);
    EXPECT_EQ(dialog->state().lengthDisplaySystem, LengthDisplaySystem::metric);
    deliverPendingEvents();
    EXPECT_EQ(panel->lengthDisplaySystemValue()->value(), LengthDisplaySystem::imperial);
    EXPECT_EQ(dialog->state().lengthDisplaySystem, LengthDisplaySystem::imperial);
    dialog->reject();

    // A panel gone before the turn ends leaves nothing behind to run.
    controller.setLengthDisplaySystem(LengthDisplaySystem::metric);
    panel->setValues(wireSettingsValues(controller));
    // Two updates are pending here, the fixture's timer and the panel's own change of unit.
    // Delivering events must run neither on the destroyed panel.
    panel.reset();
    deliverPendingEvents();
}

// The whole path a user takes: a pair through the dialog, an individual
// shield edited, a review resolved, and custom labels typed in both fields
// with the cursor staying where it was.
TEST_F(WireSettingsPanelOnPageTest, GroupShieldReviewAndCustomLabelsEndToEnd) {
    // The review is tied to the run and to the second wire's id, so it is still found after the
    // number of wires is raised to four.
    const QString runId = controller.project().primaryCableRun()->id();
    controller.update([&] {
        controller.project().registerEngineeringReview(legacyIndividualShieldReviewCode, u"Unclear shield."_qs,
                                                       EngineeringReviewSource::cableCore(runId, wireId(1)));
    });
    choose(u"wire-count"_qs, 3);

    // A pair of wires 2 and 3, ticked in reverse order.
    click(u"create-wire-group"_qs);
    WireGroupDialog* dialog = panel->wireGroupsSection()->openDialog();
    ASSERT_NE(dialog, nullptr);
    // The boxes count from 0, so these are wires 3 and 2. The stored group lists them by their
    // place in the cable all the same.
    dialog->findChild<QCheckBox*>(u"wire-group-member-2"_qs)->click();
    dialog->findChild<QCheckBox*>(u"wire-group-member-1"_qs)->click();
    auto* save = dialog->findChild<QPushButton*>(u"save-wire-group"_qs);
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    deliverPendingEvents();
    ASSERT_EQ(controller.project().cable()->wireGroups.size(), 1u);
    EXPECT_EQ(controller.project().cable()->wireGroups[0]->wireIds, (std::vector<QString>{wireId(1), wireId(2)}));
    // No group is left out of the question here, so both members of the new pair count as taken.
    EXPECT_EQ(panel->wireGroupsSection()->unavailableWireIds(std::nullopt).size(), 2u);

    // The shield of wire 2: on, side A exposed with a length; then its review.
    click(u"wire-row-1"_qs);
    IndividualShieldEditor* shield = panel->individualShieldEditor();
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->arguments().wireId, wireId(1));
    // The switch is worked with the space bar, which toggles it without depending on where a click
    // would land.
    QTest::keyClick(shield->presentSwitch(), Qt::Key_Space);
    deliverPendingEvents();
    ASSERT_TRUE(wires()[1]->individualShield.has_value());
    // Mode box 0 belongs to side A, and index 1 is the exposed mode, as the check after the length
    // entry shows.
    Q_EMIT shield->modeBox(0)->activated(1);
    deliverPendingEvents();
    typeInto(shield->lengthEditor(0)->field(), u"8"_qs);
    deliverPendingEvents();
    EXPECT_EQ(wires()[1]->individualShield->sideA().mode(), IndividualWireShieldMode::exposed);
    EXPECT_EQ(wires()[1]->individualShield->sideA().lengthMm(), std::optional(8.0));
    const QString reviewId = controller.project().engineeringReviews().at(0).id();
    LegacyShieldReviewCard* card = shield->reviewCard(reviewId);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->resolveButton()->isEnabled());
    QTest::mouseClick(card->resolveButton(), Qt::LeftButton);
    deliverPendingEvents();
    EXPECT_EQ(controller.project().engineeringReviews().at(0).status(), EngineeringReviewStatus::resolved);
    // The card is asked for again after the update. It is still there for the resolved review, but
    // its button is hidden.
    EXPECT_FALSE(shield->reviewCard(reviewId)->resolveButton()->isVisibleTo(panel.get()));
    EXPECT_FALSE(wires()[0]->individualShield.has_value());

    // Custom labels: typing in the list field of wire 2 fills its details
    // field; the cursor of the list field stays where the user put it.
    choose(u"wire-label-mode"_qs, 2);
    // Both pointers are kept through the edits below on purpose. If the panel made new fields on
    // each change, focus and cursor would be lost, and the comparison with listField further down
    // would fail.
    QLineEdit* listField = panel->listLabelField(wireId(1));
    QLineEdit* detailsField = panel->wireLabelField();
    ASSERT_NE(listField, nullptr);
    EXPECT_EQ(detailsField->objectName(), u"wire-label-1");
    listField->setFocus();
    QTest::keyClicks(listField, u"SIG"_qs);
    deliverPendingEvents();
    // After SIG the cursor is at 3 and the left key moves it to 2. The plus sign goes in there,
    // which gives SI+G with the cursor at 3. Setting the text again without care would move the
    // cursor to the end, at 4.
    QTest::keyClick(listField, Qt::Key_Left);
    QTest::keyClicks(listField, u"+"_qs);
    deliverPendingEvents();
    EXPECT_EQ(wires()[1]->customLabel, u"SI+G");
    EXPECT_EQ(listField->text(), u"SI+G");
    EXPECT_EQ(listField->cursorPosition(), 3);
    EXPECT_EQ(detailsField->text(), u"SI+G");
    EXPECT_EQ(panel->listLabelField(wireId(1)), listField);

    // And the other way: the details field edits the list field of the wire.
    detailsField->setFocus();
    // From position 0 the X moves the cursor to 1. The details field keeps its cursor just as the
    // list field did.
    detailsField->setCursorPosition(0);
    QTest::keyClicks(detailsField, u"X"_qs);
    deliverPendingEvents();
    EXPECT_EQ(wires()[1]->customLabel, u"XSI+G");
    EXPECT_EQ(detailsField->cursorPosition(), 1);
    EXPECT_EQ(listField->text(), u"XSI+G");
    EXPECT_EQ(panel->listLabelField(wireId(0))->text(), u"");

    // Tapping another wire's label field selects that wire.
    QTest::mouseClick(panel->listLabelField(wireId(0)), Qt::LeftButton);
    deliverPendingEvents();
    EXPECT_EQ(panel->selectedIndex(), 0);
    // The details field is the same widget as before, now bound to the first wire: its object name
    // and its text change with the selection.
    EXPECT_EQ(detailsField->objectName(), u"wire-label-0");
    EXPECT_EQ(detailsField->text(), u"");
    EXPECT_TRUE(controller.isDirty());
}

// A project file's colours need not be the list's: the "Red" of the older
// files and of the other palettes is another shade than the list's red.
// The wire's own and the common dropdown show such a colour by name and
// swatch, never blank, in both languages, and keep it until the user
// picks another.
TEST(WireSettingsPanelTest, AColourOutsideTheListIsShownNotBlank) {
    // language selects the catalogue, sameColor chooses between the common dropdown and the wire's
    // own, and shown is the colour name expected in that language.
    struct Case {
        const char* language;
        bool sameColor;
        const char16_t* shown;
    };
    for (const Case& c : {Case{"en", false, u"Red"}, Case{"de", false, u"Rot"}, Case{"de", true, u"Rot"},
                          Case{"en", true, u"Red"}}) {
        SCOPED_TRACE(std::string(c.language) + (c.sameColor ? " common" : " own"));
        testing_support::ScopedCatalogue catalogue(c.language);
        MainPageController controller;
        controller.start();
        const WireColor fileRed = basicWireColor(u"Red");
        // Guards the test's own premise: if this red were in the list, the dropdown would show it
        // anyway and the checks below would prove nothing.
        ASSERT_EQ(std::count(selectableWireColors().begin(), selectableWireColors().end(), fileRed), 0);
        // The colours are set before the panel is built. This panel is not connected to the
        // controller's changes, so it would not pick up a later edit.
        controller.runEdit([&] {
            controller.wireEdits().updateWireConfig(3, {fileRed, fileRed, paletteColor(u"Blue")}, c.sameColor);
        });
        deliverPendingEvents();
        WireSettingsPanel panel(wireSettingsValues(controller), wireSettingsCallbacks(controller));
        panel.show();
        deliverPendingEvents();
        const auto* picker =
            panel.findChild<WireColorPicker*>(c.sameColor ? u"common-wire-color"_qs : u"wire-color-0"_qs);
        ASSERT_NE(picker, nullptr);
        const QComboBox* box = picker->comboBox();
        EXPECT_TRUE(box->isVisibleTo(&panel));
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(box->currentText(), QString::fromUtf16(c.shown));
        // The icon is the swatch. The name alone would not show that the entry was made for this
        // very colour.
        EXPECT_FALSE(box->itemIcon(box->currentIndex()).isNull());
        // Shown, not stored: the wire keeps the file's colour.
        EXPECT_EQ(controller.project().cable()->wires.front()->color, fileRed);
    }
}

// The panel gets an empty set of callbacks, so its setters have nowhere to report to and must cope
// with that.
TEST(WireSettingsPanelTest, GermanTextsByTheActiveLanguage) {
    testing_support::ScopedCatalogue de("de");
    MainPageController controller;
    controller.start();
    WireSettingsPanel panel(wireSettingsValues(controller), {});
    EXPECT_EQ(panel.findChild<QCheckBox*>(u"same-wire-color"_qs)->text(), u"Alle Adern haben dieselbe Farbe");
    EXPECT_EQ(panel.findChild<QCheckBox*>(u"same-wire-left"_qs)->text(), u"Gleiche Aderlängen auf Seite A");
    EXPECT_EQ(panel.findChild<SettingsSection*>(u"wire-details-0"_qs)->title(), u"Details zu Ader 1");
    // Nothing reports without callbacks, and nothing raises.
    panel.setColor(basicWireColor(u"Red"));
    panel.changeSelectedWireLabel(0, u"A"_qs);
}

// A picture of the panel to look at.
VELTRION_FIXTURE_PICTURE(WireSettingsPanelOnPageTest, wire_settings_panel) {
    // The theme is applied to the whole application before the controls are set. The steps turn on
    // several switches and type a label, so that the picture shows the panel in use with eight
    // wires.
    applyAppTheme(*qApp);
    choose(u"wire-count"_qs, 7);
    click(u"same-wire-color"_qs);
    click(u"same-wire-left"_qs);
    choose(u"wire-label-mode"_qs, 2);
    typeInto(panel->listLabelField(wireId(0)), u"PWR+"_qs, false);
    click(u"wire-row-1"_qs);
    QTest::keyClick(panel->individualShieldEditor()->presentSwitch(), Qt::Key_Space);
    deliverPendingEvents();
    // The panel is made as tall as its contents ask for, so that the grab includes them down to
    // the end. This comes after the edits, because they change which editors are shown.
    panel->resize(420, panel->sizeHint().height());
    deliverPendingEvents();
    EXPECT_TRUE(panel->grab().save(folder.file(QStringLiteral("wire_settings_panel.png"))));
}

}  // namespace
}  // namespace veltrion
