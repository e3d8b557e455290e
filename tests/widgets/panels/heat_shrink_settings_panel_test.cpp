/*
 * Tests heat shrink sleeves at three levels: the functions that change a sleeve's target, members
 * and summary, the settings panel with recording callbacks, and the panel connected to a real page
 * controller. In the fixture, user input reaches a callback, which writes a line to the reports;
 * the test then compares those lines. An added sleeve flows back into the panel by itself, whereas
 * updates have to be stored and passed to setValues by the test. The last part saves a picture of
 * the panel.
 */
#include "widgets/panels/heat_shrink_settings_panel.h"

#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/wire_color.h"
#include "pages/heat_shrink_settings_callbacks.h"
#include "pages/main_page_controller.h"
#include "pages/panel_on_page_support.h"
#include "preferences/preference_test_stores.h"
#include "support/error_matchers.h"
#include "support/pictures.h"
#include "widgets/app_theme.h"
#include "widgets/editor_test_support.h"
#include "widgets/length_editor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::dropRemovedWidgets;
using testing_support::press;
using testing_support::ScopedCatalogue;
using testing_support::typeInto;

// Builds equal wires with the ids w1, w2 and so on, counted from 1, so that tests can refer to a
// wire by its id. A count of 0 gives an empty list.
std::vector<std::shared_ptr<Wire>> brownWires(int count) {
    std::vector<std::shared_ptr<Wire>> wires;
    for (int i = 1; i <= count; ++i) {
        wires.push_back(std::make_shared<Wire>(basicWireColor(u"Brown"), 10, 10, 30, 30,
                                               WireOptions{.id = u"w"_qs + QString::number(i)}));
    }
    return wires;
}

std::vector<QString> ids(std::initializer_list<const char*> names) {
    std::vector<QString> result;
    for (const char* name : names) result.push_back(QString::fromLatin1(name));
    return result;
}

// Wires come either from the sleeve itself or from the front of the wire list, depending on the
// direction of the change. The offset survives a change of target unless it is negative and the
// new target is not the cable.
TEST(HeatShrinkTargetTest, TargetChangesTakeWiresAndResetOnlyANegativeOffsetOffTheCable) {
    const auto wires = brownWires(3);
    struct Case {
        const char* name;
        HeatShrinkOptions from;
        HeatShrinkTargetType to;
        std::vector<QString> wireIds;
        double offset;
    };
    using T = HeatShrinkTargetType;
    // An offset of -5 becomes 0 on the way to a wire, while 5 stays 5. Group to wire keeps w3, the
    // first id the sleeve had, but wire to group ignores the stored w3 and takes w1 and w2 from
    // the front of the list.
    const std::vector<Case> cases{
        {"cable to group takes the first two", {.offsetFromCableBodyMm = 4}, T::group, ids({"w1", "w2"}), 4},
        {"cable to wire takes the first wire", {}, T::wire, ids({"w1"}), 0},
        {"negative cable offset to wire", {.offsetFromCableBodyMm = -5}, T::wire, ids({"w1"}), 0},
        {"positive cable offset to wire", {.offsetFromCableBodyMm = 5}, T::wire, ids({"w1"}), 5},
        {"group to wire keeps its first wire",
         {.targetType = T::group, .wireIds = ids({"w3", "w2"})},
         T::wire,
         ids({"w3"}),
         0},
        {"wire to cable drops the wires", {.targetType = T::wire, .wireIds = ids({"w2"})}, T::cable, {}, 0},
        {"wire to group", {.targetType = T::wire, .wireIds = ids({"w3"})}, T::group, ids({"w1", "w2"}), 0},
    };
    for (const Case& test : cases) {
        const HeatShrink from(test.from);
        const HeatShrink to = heatShrinkWithTarget(from, test.to, wires);
        // The id has to survive the change, since the panel's update callback uses it to say which
        // sleeve is meant.
        EXPECT_EQ(to.id(), from.id()) << test.name;
        EXPECT_EQ(to.targetType(), test.to) << test.name;
        EXPECT_EQ(to.wireIds(), test.wireIds) << test.name;
        EXPECT_EQ(to.offsetFromCableBodyMm(), test.offset) << test.name;
    }
    // A negative offset stays on the cable.
    EXPECT_EQ(heatShrinkWithTarget(HeatShrink({.offsetFromCableBodyMm = -5}), T::cable, wires).offsetFromCableBodyMm(),
              -5);
}

TEST(HeatShrinkTargetTest, GroupMembersNeverDropBelowTwo) {
    const HeatShrink three({.targetType = HeatShrinkTargetType::group, .wireIds = ids({"w1", "w2", "w3"})});
    // Three members minus w2 leaves w1 and w3, which is the minimum.
    const HeatShrink two = heatShrinkWithMember(three, u"w2"_qs, false);
    EXPECT_EQ(two.wireIds(), ids({"w1", "w3"}));
    // Going from two members to one is refused by returning the same members, not by an error.
    EXPECT_EQ(heatShrinkWithMember(two, u"w1"_qs, false).wireIds(), ids({"w1", "w3"}));
    // A new member goes to the end, so w2 follows w3 here instead of taking its place in wire
    // order.
    EXPECT_EQ(heatShrinkWithMember(two, u"w2"_qs, true).wireIds(), ids({"w1", "w3", "w2"}));
    // Adding a wire that is already a member leaves the list as it is, without a duplicate.
    EXPECT_EQ(heatShrinkWithMember(two, u"w3"_qs, true).wireIds(), ids({"w1", "w3"}));
}

TEST(HeatShrinkSummaryTest, JoinsTargetColourLengthAndTheTrimmedLabel) {
    const auto wires = brownWires(3);
    {
        ScopedCatalogue english("en");
        // A default sleeve sits on the cable, is black and 25 mm long. With no label there is no
        // fourth part and no trailing separator.
        EXPECT_EQ(heatShrinkSummary(HeatShrink(), wires, WireLabelMode::numbers, LengthDisplaySystem::metric),
                  u"Cable · Black · 25 mm");
        // A label of blanks is empty after trimming and so counts as no label.
        EXPECT_EQ(heatShrinkSummary(HeatShrink({.label = u"   "_qs}), wires, WireLabelMode::numbers,
                                    LengthDisplaySystem::metric),
                  u"Cable · Black · 25 mm");
        // The wire is named by its place in the wire list: w2 is the second, hence B in letter
        // mode. The label loses its outer blanks.
        EXPECT_EQ(heatShrinkSummary(HeatShrink({.targetType = HeatShrinkTargetType::wire,
                                                .wireIds = ids({"w2"}),
                                                .color = HeatShrinkColor::red,
                                                .label = u" L1 "_qs}),
                                    wires, WireLabelMode::letters, LengthDisplaySystem::metric),
                  u"Wire B · Red · 25 mm · L1");
        // A wire id that is not in the list leaves the target word without a number or letter.
        EXPECT_EQ(heatShrinkSummary(HeatShrink({.targetType = HeatShrinkTargetType::wire, .wireIds = ids({"gone"})}),
                                    wires, WireLabelMode::numbers, LengthDisplaySystem::metric),
                  u"Wire · Black · 25 mm");
        EXPECT_EQ(heatShrinkSummary(HeatShrink({.targetType = HeatShrinkTargetType::group, .wireIds = ids({"w1", "w3"})}),
                                    wires, WireLabelMode::numbers, LengthDisplaySystem::metric),
                  u"2 wires · Black · 25 mm");
    }
    // The block above ends the English catalogue's lifetime before the German one is created, so
    // the two do not overlap. Taking the first field keeps the check on the plural target text and
    // leaves the colour and length out.
    ScopedCatalogue german("de");
    EXPECT_EQ(heatShrinkSummary(HeatShrink({.targetType = HeatShrinkTargetType::group, .wireIds = ids({"w1", "w3"})}),
                                wires, WireLabelMode::numbers, LengthDisplaySystem::metric)
                  .section(u" · "_qs, 0, 0),
              u"2 Adern");
}

// Holds the panel together with the values it displays and a log of what it reports. Updates and
// removals are logged but not stored, so until a test changes the values itself, further reports
// still start from the old sleeve.
class HeatShrinkSettingsPanelTest : public ::testing::Test {
protected:
    // Stores the values before the panel is built from them, because the add callback later
    // extends the stored copy and hands it back.
    void makePanel(HeatShrinkSettingsValues values) {
        shown = std::move(values);
        panel = std::make_unique<HeatShrinkSettingsPanel>(
            shown, HeatShrinkSettingsCallbacks{
                       .onAddHeatShrink =
                           [this](CableSide side, const HeatShrink& heatShrink) {
                               reports.push_back(u"add "_qs + enumName(side));
                               // The page's rebuild shows the new sleeve.
                               (side == CableSide::a ? shown.sideAHeatShrinks : shown.sideBHeatShrinks)
                                   .push_back(heatShrink);
                               // This runs while the panel is still handling the click that added
                               // the sleeve, so setValues has to work from inside the panel's own
                               // callback.
                               panel->setValues(shown);
                           },
                       .onUpdateHeatShrink =
                           [this](CableSide side, const QString& id, const HeatShrink& heatShrink) {
                               QStringList wires;
                               for (const QString& wireId : heatShrink.wireIds()) wires << wireId;
                               // Puts the whole sleeve on one line: side, id, target, wire ids,
                               // length, offset, colour and quoted label. A field changed by
                               // mistake then shows up in the comparison, and the quotes make a
                               // trailing blank in the label visible.
                               reports.push_back(u"update "_qs + enumName(side) + u' ' + id + u' ' +
                                                 enumName(heatShrink.targetType()) + u" ["_qs + wires.join(u',') +
                                                 u"] "_qs + QString::number(heatShrink.lengthMm()) + u' ' +
                                                 QString::number(heatShrink.offsetFromCableBodyMm()) + u' ' +
                                                 enumName(heatShrink.color()) + u" \""_qs + heatShrink.label() + u'"');
                           },
                       .onRemoveHeatShrink =
                           [this](CableSide side, const QString& id) {
                               // The sleeve stays in the stored values after this, so whatever the
                               // panel forgets on removal it has to forget on its own.
                               reports.push_back(u"remove "_qs + enumName(side) + u' ' + id);
                           },
                   });
        panel->resize(400, 1200);
        panel->show();
    }

    template <typename T>
    T* child(const QString& key) {
        return testing_support::keyedChild<T>(panel.get(), key);
    }
    // Asks whether the widget would be seen if the panel were, so the answer does not depend on
    // the window being on screen. The widget itself must exist, because the result is
    // dereferenced.
    bool visible(const QString& key) { return child<QWidget>(key)->isVisibleTo(panel.get()); }
    // Reads the flag from the combo box's item model, as QComboBox has no getter for it. The cast
    // relies on the standard item model that a QComboBox uses by default.
    bool itemEnabled(QComboBox* box, int item) {
        return qobject_cast<QStandardItemModel*>(box->model())->item(item)->isEnabled();
    }
    QString errorOf(const QString& fieldKey) { return testing_support::lengthErrorOf(panel.get(), fieldKey); }

    // The callbacks write to the values and the reports through the fixture. Members are destroyed
    // in reverse order, so declaring the panel last makes it go first, while both still exist.
    HeatShrinkSettingsValues shown;
    std::vector<QString> reports;
    std::unique_ptr<HeatShrinkSettingsPanel> panel;
};

// Follows the open cards through adding, switching sides, closing and removing. Open cards are
// remembered by sleeve id in one set for both sides, which is why a card is still open after a
// visit to the other side.
TEST_F(HeatShrinkSettingsPanelTest, NewSleevesOpenAndSidesKeepTheirOpenCards) {
    ScopedCatalogue english("en");
    makePanel({.sideAHeatShrinks = {HeatShrink({.id = u"hs1"_qs})}, .wires = brownWires(2)});
    EXPECT_FALSE(visible(u"heat-shrink-empty"_qs));
    // A closed card keeps its editor in the widget tree and hides it, so the lookup succeeds and
    // the visibility is false.
    EXPECT_FALSE(child<QWidget>(u"a-heat-shrink-target-hs1"_qs)->isVisibleTo(panel.get()));
    QTest::mouseClick(child<QPushButton>(u"heat-shrink-expansion-hs1"_qs), Qt::LeftButton);
    EXPECT_TRUE(panel->expandedHeatShrinkIds().contains(u"hs1"_qs));
    EXPECT_TRUE(visible(u"a-heat-shrink-target-hs1"_qs));

    QTest::mouseClick(child<QPushButton>(u"heat-shrink-side-selector-b"_qs), Qt::LeftButton);
    EXPECT_EQ(panel->selectedSide(), CableSide::b);
    EXPECT_TRUE(visible(u"heat-shrink-empty"_qs));
    QTest::mouseClick(child<QPushButton>(u"b-add-heat-shrink"_qs), Qt::LeftButton);
    // Stops the test here if nothing was added, since the next line reads the first element.
    ASSERT_EQ(shown.sideBHeatShrinks.size(), 1u);
    // The test does not choose the new sleeve's id, so it reads the id back to build the widget
    // keys below.
    const QString added = shown.sideBHeatShrinks[0].id();
    EXPECT_EQ(reports, std::vector<QString>{u"add b"_qs});
    // No click on the expansion button came before this: adding a sleeve opens its card.
    EXPECT_TRUE(visible(u"b-heat-shrink-target-"_qs + added));
    // The summary is expected as the tooltip of the first widget inside the header button, so a
    // widget placed before it breaks this lookup.
    EXPECT_EQ(child<QPushButton>(u"heat-shrink-expansion-"_qs + added)->findChildren<QWidget*>().at(0)->toolTip(),
              u"Cable · Black · 25 mm");

    QTest::mouseClick(child<QPushButton>(u"heat-shrink-side-selector-a"_qs), Qt::LeftButton);
    dropRemovedWidgets();
    EXPECT_TRUE(visible(u"a-heat-shrink-target-hs1"_qs));
    QTest::mouseClick(child<QPushButton>(u"heat-shrink-expansion-hs1"_qs), Qt::LeftButton);
    // Closing the card on side A must take out that one id and leave the sleeve of side B open.
    EXPECT_FALSE(panel->expandedHeatShrinkIds().contains(u"hs1"_qs));
    EXPECT_TRUE(panel->expandedHeatShrinkIds().contains(added));

    // Opens the card again before removing the sleeve. With the card closed, the id would already
    // be missing and the last check would pass without proving anything.
    QTest::mouseClick(child<QPushButton>(u"heat-shrink-expansion-hs1"_qs), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(u"a-remove-heat-shrink-hs1"_qs), Qt::LeftButton);
    EXPECT_EQ(reports.back(), u"remove a hs1");
    EXPECT_FALSE(panel->expandedHeatShrinkIds().contains(u"hs1"_qs));
}

// A wire target needs at least one wire and a group at least two, so with one wire items 0 and 1
// are enabled and item 2 is not. The items stay in the list in all three cases, which keeps the
// indices stable.
TEST_F(HeatShrinkSettingsPanelTest, TargetsOfferedByWireCount) {
    for (int count : {0, 1, 2}) {
        makePanel({.sideAHeatShrinks = {HeatShrink({.id = u"hs1"_qs})}, .wires = brownWires(count)});
        panel->setExpanded(u"hs1"_qs, true);
        auto* target = child<QComboBox>(u"a-heat-shrink-target-hs1"_qs);
        EXPECT_TRUE(itemEnabled(target, 0)) << count;
        EXPECT_EQ(itemEnabled(target, 1), count >= 1) << count;
        EXPECT_EQ(itemEnabled(target, 2), count >= 2) << count;
    }
}

// Setting values or opening a card from code must not produce a report. The expected list further
// down also covers rejected input, because a value that failed its check has no line there.
TEST_F(HeatShrinkSettingsPanelTest, EditorReportsUserChangesOnly) {
    ScopedCatalogue english("en");
    // Starts with three members so that one can be taken away before the minimum of two applies.
    // Length, colour and label keep their defaults: 25 mm, black and empty.
    const HeatShrink group({.id = u"hs1"_qs,
                            .targetType = HeatShrinkTargetType::group,
                            .wireIds = ids({"w1", "w2", "w3"}),
                            .offsetFromCableBodyMm = 2});
    makePanel({.sideAHeatShrinks = {group}, .wires = brownWires(3)});
    panel->setExpanded(u"hs1"_qs, true);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(visible(u"a-heat-shrink-member-hs1-0"_qs));
    EXPECT_FALSE(visible(u"a-heat-shrink-wire-hs1"_qs));
    // Member keys count from 0 and the visible names from 1, so index 2 is Wire 3.
    EXPECT_EQ(child<QCheckBox>(u"a-heat-shrink-member-hs1-2"_qs)->text(), u"Wire 3");

    // Three members: one off leaves two; a further switch-off is reported
    // unchanged and the toggle shows the member again.
    press(child<QCheckBox>(u"a-heat-shrink-member-hs1-1"_qs));
    // The fixture does not store updates, so the test does it. Without this the panel would still
    // hold three members and the next switch-off would be accepted.
    shown.sideAHeatShrinks = {group.copyWith({.wireIds = ids({"w1", "w3"})})};
    panel->setValues(shown);
    press(child<QCheckBox>(u"a-heat-shrink-member-hs1-0"_qs));
    EXPECT_TRUE(child<QCheckBox>(u"a-heat-shrink-member-hs1-0"_qs)->isChecked());

    // Zero shows its message and is not reported.
    typeInto(child<QLineEdit>(u"a-heat-shrink-length-hs1"_qs), u"0"_qs);
    EXPECT_EQ(errorOf(u"a-heat-shrink-length-hs1"_qs), u"Length must be greater than zero.");
    // The sleeve is on a group here, where a negative offset is an error. The same -3 is accepted
    // for a sleeve on the cable in the next test.
    typeInto(child<QLineEdit>(u"a-heat-shrink-offset-hs1"_qs), u"-3"_qs);
    EXPECT_EQ(errorOf(u"a-heat-shrink-offset-hs1"_qs), u"Offset must not be negative.");
    typeInto(child<QLineEdit>(u"a-heat-shrink-length-hs1"_qs), u"40"_qs);
    // The label reports each step of typing, first "A" and then "A " with its blank: trimming is
    // left to the summary.
    typeInto(child<QLineEdit>(u"a-heat-shrink-label-hs1"_qs), u"A "_qs, false);

    QComboBox* color = child<QComboBox>(u"a-heat-shrink-color-hs1"_qs);
    EXPECT_EQ(color->count(), 13);
    EXPECT_EQ(color->itemText(7), u"Green / Yellow");
    color->setFocus();
    // End selects the last entry of the closed combo box, which is pink.
    QTest::keyClick(color, Qt::Key_End);
    // The first line is w2 switched off, the second the refused switch-off of w1. After the length
    // of 40 the later lines show 25 again, because the reported length was not stored and each
    // edit starts from the stored sleeve.
    EXPECT_EQ(reports, (std::vector<QString>{
                           u"update a hs1 group [w1,w3] 25 2 black \"\""_qs,
                           u"update a hs1 group [w1,w3] 25 2 black \"\""_qs,
                           u"update a hs1 group [w1,w3] 40 2 black \"\""_qs,
                           u"update a hs1 group [w1,w3] 25 2 black \"A\""_qs,
                           u"update a hs1 group [w1,w3] 25 2 black \"A \""_qs,
                           u"update a hs1 group [w1,w3] 25 2 pink \"\""_qs,
                       }));

    // A rebuild while typing keeps the label's text and cursor.
    auto* label = child<QLineEdit>(u"a-heat-shrink-label-hs1"_qs);
    // Position 1 lies before the blank in "A ". Calling setText on the field would move the cursor
    // to the end, position 2, so a rebuild has to leave an unchanged text alone.
    label->setCursorPosition(1);
    shown.sideAHeatShrinks = {shown.sideAHeatShrinks[0].copyWith({.label = u"A "_qs})};
    panel->setValues(shown);
    EXPECT_EQ(label->cursorPosition(), 1);

    // Target: wire shows the wire dropdown, a choice reports just that wire.
    reports.clear();
    auto* target = child<QComboBox>(u"a-heat-shrink-target-hs1"_qs);
    target->setFocus();
    // One step up from group is wire. Of the stored members w1 and w3 the first is kept, and the
    // offset of 2 stays because it is not negative.
    QTest::keyClick(target, Qt::Key_Up);
    EXPECT_EQ(reports, std::vector<QString>{u"update a hs1 wire [w1] 25 2 black \"A \""_qs});
}

// The counterpart to the group case above: on the cable a negative offset has no error and is
// reported as typed, and the note beside the field is visible.
TEST_F(HeatShrinkSettingsPanelTest, CableOffsetMayBeNegativeAndCarriesItsNote) {
    ScopedCatalogue english("en");
    makePanel({.sideAHeatShrinks = {HeatShrink({.id = u"hs1"_qs})}, .wires = brownWires(2)});
    panel->setExpanded(u"hs1"_qs, true);
    EXPECT_TRUE(visible(u"a-heat-shrink-offset-note-hs1"_qs));
    typeInto(child<QLineEdit>(u"a-heat-shrink-offset-hs1"_qs), u"-3"_qs);
    EXPECT_EQ(errorOf(u"a-heat-shrink-offset-hs1"_qs), QString());
    // Exactly one report is expected, and the size is checked first because the next line reads it
    // by index.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], u"update a hs1 cable [] 25 -3 black \"\"");
}

// Replaces the recording callbacks with those of the page, so an edit passes from the widget
// through the controller into the project and back into the panel. The checks read the project,
// not the panel.
TEST_F(HeatShrinkSettingsPanelTest, SleevesAtBothEndsReachTheProject) {
    MainPageController controller;
    controller.start();
    panel = std::make_unique<HeatShrinkSettingsPanel>(
        heatShrinkSettingsValues(controller.project(), controller.lengthDisplaySystem()),
        heatShrinkSettingsCallbacks(controller));
    panel->show();
    // The values are read from the controller again at each rebuild, so the panel shows the
    // project's present state and not the one it was built with.
    testing_support::rebuildAfterPageChanges(controller, *panel, [&controller] { return heatShrinkSettingsValues(controller.project(), controller.lengthDisplaySystem()); });
    // The run is fetched once and read after each edit below, so the edits have to change this
    // object and not replace it with a copy.
    const auto run = controller.project().primaryCableRun();

    QTest::mouseClick(child<QPushButton>(u"a-add-heat-shrink"_qs), Qt::LeftButton);
    // The rebuild after a page change has to run before the new sleeve's fields can be found by
    // key.
    deliverPendingEvents();
    ASSERT_EQ(run->sideA()->heatShrinks.size(), 1u);
    const QString a = run->sideA()->heatShrinks[0].id();
    typeInto(child<QLineEdit>(u"a-heat-shrink-length-"_qs + a), u"30"_qs);
    deliverPendingEvents();
    EXPECT_EQ(run->sideA()->heatShrinks[0].lengthMm(), 30);

    QTest::mouseClick(child<QPushButton>(u"heat-shrink-side-selector-b"_qs), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(u"b-add-heat-shrink"_qs), Qt::LeftButton);
    deliverPendingEvents();
    ASSERT_EQ(run->sideB()->heatShrinks.size(), 1u);
    const QString b = run->sideB()->heatShrinks[0].id();
    auto* target = child<QComboBox>(u"b-heat-shrink-target-"_qs + b);
    target->setFocus();
    // End selects group, the last target. The sleeve then takes the first two wires, so the
    // controller's starting project needs at least two.
    QTest::keyClick(target, Qt::Key_End);
    deliverPendingEvents();
    EXPECT_EQ(run->sideB()->heatShrinks[0].targetType(), HeatShrinkTargetType::group);
    EXPECT_EQ(run->sideB()->heatShrinks[0].wireIds().size(), 2u);
    EXPECT_TRUE(controller.isDirty());

    QTest::mouseClick(child<QPushButton>(u"b-remove-heat-shrink-"_qs + b), Qt::LeftButton);
    deliverPendingEvents();
    EXPECT_TRUE(run->sideB()->heatShrinks.empty());
    // Removing the sleeve on side B must not touch the one on side A.
    EXPECT_EQ(run->sideA()->heatShrinks.size(), 1u);
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// A picture of the panel to look at.
VELTRION_FIXTURE_PICTURE(HeatShrinkSettingsPanelTest, heat_shrink_settings_panel) {
    // The theme comes first, so the size hint used below is already that of the themed widgets.
    applyAppTheme(*qApp);
    makePanel({.sideAHeatShrinks = {HeatShrink({.id = u"hs1"_qs, .label = u"Sleeve with a rather long label text"_qs}),
                                    HeatShrink({.id = u"hs2"_qs,
                                                .targetType = HeatShrinkTargetType::group,
                                                .wireIds = ids({"w1", "w2"}),
                                                .color = HeatShrinkColor::red})},
               .wires = brownWires(3)});
    panel->setExpanded(u"hs1"_qs, true);
    panel->setExpanded(u"hs2"_qs, true);
    // The height is taken after both cards are open, as a closed card would give a smaller hint
    // and cut the picture off. At 360 the panel is narrower than the 400 used by the tests.
    panel->resize(360, panel->sizeHint().height());
    // Lets pending layout work finish before the panel is grabbed.
    deliverPendingEvents();
    EXPECT_TRUE(panel->grab().save(folder.file(QStringLiteral("heat_shrink_settings_panel.png"))));
}

}  // namespace
}  // namespace veltrion
