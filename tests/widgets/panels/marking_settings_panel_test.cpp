/*
 * Tests the marking settings: the checks on positions, starts and repeat distances, the panel with
 * recording callbacks, and the panel connected to a real page controller. The checks are static
 * functions of the panel's state that return a message or nothing, and the panel shows the same
 * messages beside its fields. In the fixture, user input becomes a line in the reports and is not
 * stored, so a test that needs a changed value passes it to setValues itself. The last part saves
 * a picture of the panel.
 */
#include "widgets/panels/marking_settings_panel.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "pages/main_page_controller.h"
#include "pages/marking_settings_callbacks.h"
#include "pages/panel_on_page_support.h"
#include "preferences/preference_test_stores.h"
#include "support/error_matchers.h"
#include "support/non_finite.h"
#include "support/pictures.h"
#include "widgets/app_theme.h"
#include "widgets/editor_test_support.h"
#include "widgets/length_editor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <limits>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::dropRemovedWidgets;
using testing_support::press;
using testing_support::ScopedCatalogue;
using testing_support::typeInto;

using State = MarkingSettingsPanelState;
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr auto metric = LengthDisplaySystem::metric;

// Gives an empty optional of the type the checks return, so the tables can list "no message" next
// to real messages.
std::optional<QString> none() { return std::nullopt; }
std::optional<QString> text(const char* message) { return QString::fromUtf8(message); }

// The rules apply in a fixed order: the value must be finite, then not negative, then the body
// length must be positive, and last the value must not exceed the body. Both checks follow this
// order and differ in their wording.
TEST(MarkingChecksTest, PositionAndStartChecksTakeTheFirstMatchingRule) {
    struct Case {
        double value;
        double body;
        std::optional<QString> position;
        std::optional<QString> start;
    };
    // The pair -1 and 0 breaks two rules and gets the message about the value, since that rule
    // comes first. A body of NaN counts as not positive, although NaN compares false with
    // everything. The upper limit is inclusive: 200 on a body of 200 passes and 250 does not.
    const std::vector<Case> cases{
        {nan, 200, text("Enter a valid number"), text("Enter a valid number")},
        {infinity, 200, text("Enter a valid number"), text("Enter a valid number")},
        {-1, 0, text("Position must be 0 mm or greater"), text("Start must be 0 mm or greater")},
        {10, 0, text("Jacket body length must be greater than 0 mm"),
         text("Jacket body length must be greater than 0 mm")},
        {10, nan, text("Jacket body length must be greater than 0 mm"),
         text("Jacket body length must be greater than 0 mm")},
        {250, 200, text("Position must not exceed 200 mm"), text("Start must not exceed jacket body length")},
        {200, 200, none(), none()},
        {0, 200, none(), none()},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(State::positionValueError(test.value, test.body, metric), test.position) << test.value;
        EXPECT_EQ(State::repeatStartValueError(test.value, test.body, metric), test.start) << test.value;
    }
    // Values are passed in millimetres in both systems and only the message is converted: 127 mm
    // divided by 25.4 is 5 in.
    EXPECT_EQ(State::positionValueError(254, 127, LengthDisplaySystem::imperial),
              u"Position must not exceed 5 in"_qs);
}

// Reports a problem of the distance itself first. The print count is looked at only if start and
// body are usable, so that one wrong start does not put messages on two fields.
TEST(MarkingChecksTest, DistanceCheckCountsPrintsOnlyWhenTheStartIsFine) {
    struct Case {
        double distance;
        double start;
        double body;
        std::optional<QString> message;
    };
    const auto exceeds = text("Configuration exceeds 500 repeated prints");
    // The print at the start counts too: 1000 / 2 + 1 = 501, one over the limit, while 1000 / 2.5
    // + 1 = 401 fits. A body of 0 or a start of -5 gives no message here, because those belong to
    // the other checks.
    const std::vector<Case> cases{
        {nan, 0, 1000, text("Enter a valid number")},
        {0, 0, 1000, text("Repeat distance must be greater than 0 mm")},
        {-2, 0, 1000, text("Repeat distance must be greater than 0 mm")},
        {1, 0, 1000, exceeds},    // 1001 prints
        {2, 0, 1000, exceeds},    // 501 prints
        {2.5, 0, 1000, none()},   // 401 prints
        {1, 1200, 1000, none()},  // the start field has the message
        {1, 0, 0, none()},
        {1, -5, 1000, none()},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(State::repeatDistanceValueError(test.distance, test.start, test.body, metric), test.message)
            << test.distance << " " << test.start << " " << test.body;
    }
}

// Builds panels whose callbacks log what they are told and store nothing. Reports therefore always
// start from the values last given to the panel, not from what was typed before.
class MarkingSettingsPanelTest : public ::testing::Test {
protected:
    MarkingSettingsCallbacks recordingCallbacks() {
        // Each callback copies this lambda, since the local one is gone when the function returns.
        // The copies still point to the fixture, which has to outlive the panel's use of them.
        auto record = [this](QString line) { reports.push_back(std::move(line)); };
        return {
            .setCableId = [record](const QString& id) { record(u"id "_qs + id); },
            .setShowCableIdOnDrawing = [record](bool show) { record(show ? u"show"_qs : u"hide"_qs); },
            .addJacketMarking = [record] { record(u"add marking"_qs); },
            .updateJacketMarking =
                [record](const QString& id, const std::shared_ptr<CableJacketMarking>& marking) {
                    // Writes the id that was passed and the marking's own id, which shows that an
                    // edited marking keeps its identity. After the text, mode and preset position
                    // come the exact position, the repeat start and the repeat distance in that
                    // order, then the orientation.
                    record(u"marking "_qs + id + u' ' + marking->id() + u" \""_qs + marking->text + u"\" "_qs +
                           enumName(marking->placementMode) + u' ' + enumName(marking->position) + u' ' +
                           QString::number(marking->positionMm) + u' ' + QString::number(marking->repeatStartMm) +
                           u' ' + QString::number(marking->repeatDistanceMm) + u' ' + enumName(marking->orientation));
                },
            .removeJacketMarking = [record](const QString& id) { record(u"remove marking "_qs + id); },
            .addEndIdentification = [record](CableSide side) { record(u"add identification "_qs + enumName(side)); },
            .updateEndIdentification =
                [record](CableSide side, const QString& id, const QString& value) {
                    record(u"identification "_qs + enumName(side) + u' ' + id + u' ' + value);
                },
            .removeEndIdentification =
                [record](CableSide side, const QString& id) {
                    record(u"remove identification "_qs + enumName(side) + u' ' + id);
                },
            .addEndMarker = [record](CableSide side) { record(u"add marker "_qs + enumName(side)); },
            .updateEndMarker =
                [record](CableSide side, const QString& id, const CableEndMarker& marker) {
                    record(u"marker "_qs + enumName(side) + u' ' + id + u' ' + marker.text());
                },
            .removeEndMarker =
                [record](CableSide side, const QString& id) { record(u"remove marker "_qs + enumName(side) + u' ' + id); },
        };
    }

    // Returns a pointer to const, the form in which the panel gets its markings. An edit therefore
    // arrives as another marking object in the update callback.
    static std::shared_ptr<const CableJacketMarking> marking(CableJacketMarkingOptions options) {
        return std::make_shared<CableJacketMarking>(std::move(options));
    }

    // Gives both sides an end for two wires. The default body of 1000 mm leaves room for the usual
    // positions; tests of the limits pass their own.
    MarkingSettingsValues sampleValues(std::vector<std::shared_ptr<const CableJacketMarking>> markings,
                                       double body = 1000) {
        return {.cableId = u"C-1"_qs,
                .jacketMarkings = std::move(markings),
                .jacketBodyLengthMm = body,
                .sideAEnd = CableEnd::forWireCount(2),
                .sideBEnd = CableEnd::forWireCount(2)};
    }

    void makePanel(MarkingSettingsValues values) {
        panel = std::make_unique<MarkingSettingsPanel>(std::move(values), recordingCallbacks());
        panel->resize(400, 1400);
        panel->show();
    }

    template <typename T>
    T* child(const QString& key) {
        return testing_support::keyedChild<T>(panel.get(), key);
    }
    // Only for widgets that exist: a missing one would be dereferenced. Tests for absence use
    // findChild and compare with null.
    bool visible(const QString& key) { return child<QWidget>(key)->isVisibleTo(panel.get()); }
    QString errorOf(const QString& fieldKey) { return testing_support::lengthErrorOf(panel.get(), fieldKey); }

    std::vector<QString> reports;
    // Declared after the reports so that it is destroyed before them, as its callbacks write
    // there.
    std::unique_ptr<MarkingSettingsPanel> panel;
};

// The limit of 32 characters applies to input, not to what is stored. A longer id from a project
// is shown in full and can be shortened, but not extended.
TEST_F(MarkingSettingsPanelTest, CableIdShowsALongStoredIdWholeAndStopsTypingAtTheLimit) {
    const QString stored(40, u'X');
    MarkingSettingsValues values = sampleValues({});
    values.cableId = stored;
    makePanel(values);
    auto* field = child<QLineEdit>(u"cable-id"_qs);
    EXPECT_EQ(field->text(), stored);

    // Typing more into a long ID changes nothing; deleting is reported.
    field->setFocus();
    field->end(false);
    // At 40 characters the field is already over the limit, so the key is dropped without a
    // report.
    QTest::keyClick(field, Qt::Key_Y);
    EXPECT_EQ(field->text(), stored);
    EXPECT_TRUE(reports.empty());
    QTest::keyClick(field, Qt::Key_Backspace);
    // 39 characters are still too many, yet the deletion goes through: a long id can be shortened
    // step by step.
    EXPECT_EQ(reports, std::vector<QString>{u"id "_qs + QString(39, u'X')});

    // From a short ID typing reports every whole text and stops at 32.
    reports.clear();
    values.cableId = QString(30, u'a');
    panel->setValues(values);
    field->end(false);
    // Of the three keys, b and c bring the text from 30 to 32 characters and d no longer fits.
    // That leaves two reports, each with the whole text.
    QTest::keyClicks(field, u"bcd"_qs);
    EXPECT_EQ(field->text(), QString(30, u'a') + u"bc"_qs);
    EXPECT_EQ(reports, (std::vector<QString>{u"id "_qs + QString(30, u'a') + u'b', u"id "_qs + QString(30, u'a') + u"bc"_qs}));

    // A paste keeps what fits, before the cursor's text.
    reports.clear();
    values.cableId = u"AB"_qs;
    panel->setValues(values);
    field->setCursorPosition(1);
    // The two characters already there leave room for 30 of the 40 inserted. They go between A and
    // B, so the cursor ends at 1 + 30 = 31, and the insertion makes a single report.
    field->insert(QString(40, u'x'));
    const QString pasted = u"A"_qs + QString(30, u'x') + u"B"_qs;
    EXPECT_EQ(field->text(), pasted);
    EXPECT_EQ(field->cursorPosition(), 31);
    EXPECT_EQ(reports, std::vector<QString>{u"id "_qs + pasted});
    values.cableId = pasted;
    panel->setValues(values);

    // A rebuild with the reported text keeps the cursor where it is.
    field->setCursorPosition(5);
    // The same text comes back, as it does after a page has stored a report. Setting it again
    // would move the cursor to the end, at 32, so the field must notice that nothing changed.
    values.cableId = field->text();
    panel->setValues(values);
    EXPECT_EQ(field->cursorPosition(), 5);

    reports.clear();
    press(child<QCheckBox>(u"show-cable-id-on-drawing"_qs));
    // The first press is stored by hand so that the panel knows the id is hidden and the second
    // press reports the opposite.
    values.showCableIdOnDrawing = false;
    panel->setValues(values);
    press(child<QCheckBox>(u"show-cable-id-on-drawing"_qs));
    EXPECT_EQ(reports, (std::vector<QString>{u"hide"_qs, u"show"_qs}));
}

// Uses one marking per placement mode on a body of 200 mm. Each card shows the fields of its own
// mode, and the values of m2 and m3 are out of range from the start.
TEST_F(MarkingSettingsPanelTest, MarkingFieldsFollowThePlacementAndCheckTheirValues) {
    ScopedCatalogue english("en");
    makePanel(sampleValues(
        {marking({.id = u"m1"_qs, .text = u"ABC"_qs}),
         marking({.id = u"m2"_qs, .placementMode = CableJacketMarkingPlacementMode::exact, .positionMm = 250}),
         marking({.id = u"m3"_qs,
                  .placementMode = CableJacketMarkingPlacementMode::repeated,
                  .repeatStartMm = 1200,
                  .repeatDistanceMm = 1})},
        200));
    EXPECT_EQ(child<QWidget>(u"jacket-marking-m2"_qs)->findChildren<QLabel*>().at(0)->text(), u"Jacket marking 2");
    EXPECT_TRUE(visible(u"jacket-marking-position-m1"_qs));
    EXPECT_FALSE(visible(u"jacket-marking-exact-position-m1"_qs));
    EXPECT_FALSE(visible(u"jacket-marking-repeat-start-m1"_qs));
    EXPECT_TRUE(visible(u"jacket-marking-exact-position-m2"_qs));
    EXPECT_FALSE(visible(u"jacket-marking-position-m2"_qs));
    // The message is there before anything is typed, so stored values are checked when the panel
    // is built.
    EXPECT_EQ(errorOf(u"jacket-marking-exact-position-m2"_qs), u"Position must not exceed 200 mm");
    EXPECT_EQ(errorOf(u"jacket-marking-repeat-start-m3"_qs), u"Start must not exceed jacket body length");
    // The start of 1200 lies beyond the body and has the message, so the distance field stays
    // without one.
    EXPECT_EQ(errorOf(u"jacket-marking-repeat-distance-m3"_qs), QString());

    typeInto(child<QLineEdit>(u"jacket-marking-exact-position-m2"_qs), u"150"_qs);
    // A start of -1 changes the message and is not reported. The next input, 0, is valid and gives
    // the line for m3 below; with a distance of 1 mm that means 201 prints, within the limit.
    typeInto(child<QLineEdit>(u"jacket-marking-repeat-start-m3"_qs), u"-1"_qs);
    EXPECT_EQ(errorOf(u"jacket-marking-repeat-start-m3"_qs), u"Start must be 0 mm or greater");
    typeInto(child<QLineEdit>(u"jacket-marking-repeat-start-m3"_qs), u"0"_qs);
    typeInto(child<QLineEdit>(u"jacket-marking-text-m1"_qs), u"AB"_qs, false);
    auto* placement = child<QComboBox>(u"jacket-marking-placement-m1"_qs);
    placement->setFocus();
    // End selects the last placement, repeated.
    QTest::keyClick(placement, Qt::Key_End);
    auto* orientation = child<QComboBox>(u"jacket-marking-orientation-m1"_qs);
    orientation->setFocus();
    QTest::keyClick(orientation, Qt::Key_Down);
    QTest::mouseClick(child<QToolButton>(u"remove-jacket-marking-m2"_qs), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(u"add-jacket-marking"_qs), Qt::LeftButton);
    // Text is reported at each step: emptied first, then A, then AB. The line for the placement
    // shows ABC again, and the one for the orientation shows preset, because neither earlier
    // change was stored and both start from the marking the panel was given.
    EXPECT_EQ(reports, (std::vector<QString>{
                           u"marking m2 m2 \"\" exact center 150 0 100 horizontal"_qs,
                           u"marking m3 m3 \"\" repeated center 0 0 1 horizontal"_qs,
                           u"marking m1 m1 \"\" preset center 0 0 100 horizontal"_qs,
                           u"marking m1 m1 \"A\" preset center 0 0 100 horizontal"_qs,
                           u"marking m1 m1 \"AB\" preset center 0 0 100 horizontal"_qs,
                           u"marking m1 m1 \"ABC\" repeated center 0 0 100 horizontal"_qs,
                           u"marking m1 m1 \"ABC\" preset center 0 0 100 clockwise90"_qs,
                           u"remove marking m2"_qs,
                           u"add marking"_qs,
                       }));

    // Switching to repeated keeps the stored start and distance.
    MarkingSettingsValues values = sampleValues(
        {marking({.id = u"m1"_qs, .placementMode = CableJacketMarkingPlacementMode::repeated, .repeatStartMm = 7})},
        200);
    // The new list has m1 alone, so the cards of m2 and m3 have to go while the card of m1 takes
    // on the new mode.
    panel->setValues(values);
    EXPECT_FALSE(visible(u"jacket-marking-position-m1"_qs));
    EXPECT_EQ(child<QLineEdit>(u"jacket-marking-repeat-start-m1"_qs)->text(), u"7");
    // The marking was given no distance, so this is the default of 100.
    EXPECT_EQ(child<QLineEdit>(u"jacket-marking-repeat-distance-m1"_qs)->text(), u"100");
    // Removed cards may still be in the widget tree until this call, so the check for null has to
    // come after it.
    dropRemovedWidgets();
    EXPECT_EQ(panel->findChild<QWidget*>(u"jacket-marking-m2"_qs), nullptr);
}

// Card titles follow the catalogue, while the check messages stay in English. On a body of 0 mm
// the default position of 0 is not negative, so the rule about the body length supplies the
// message.
TEST_F(MarkingSettingsPanelTest, GermanTitlesKeepTheMessagesInEnglish) {
    ScopedCatalogue german("de");
    makePanel(sampleValues({marking({.id = u"m1"_qs, .placementMode = CableJacketMarkingPlacementMode::exact})}, 0));
    EXPECT_EQ(child<QWidget>(u"jacket-marking-m1"_qs)->findChildren<QLabel*>().at(0)->text(), u"Mantelmarkierung 1");
    EXPECT_EQ(errorOf(u"jacket-marking-exact-position-m1"_qs), u"Jacket body length must be greater than 0 mm");
}

// A starts open and B closed, and each header flips its own side: opening B leaves A as it was
// until its own toggle is clicked.
TEST_F(MarkingSettingsPanelTest, SideCardsStartWithAOpenAndFlipOnTheirHeader) {
    MarkingSettingsValues values = sampleValues({});
    // Keeps its own pointer to the end, because the test needs the identification's id later to
    // find the field.
    auto sideB = CableEnd::forWireCount(2);
    sideB->identifications.push_back(CableEndIdentification(u"B-ID"_qs));
    values.sideBEnd = sideB;
    makePanel(values);
    EXPECT_TRUE(panel->state().sideAOpen);
    EXPECT_FALSE(panel->state().sideBOpen);
    EXPECT_TRUE(visible(u"a-end-identification-section"_qs));
    EXPECT_TRUE(visible(u"a-end-marker-section"_qs));
    EXPECT_EQ(panel->findChild<QWidget*>(u"a-connector-enabled"_qs), nullptr);
    // A closed side has no section widgets at all, so this looks for null and not for a hidden
    // widget.
    EXPECT_EQ(panel->findChild<QWidget*>(u"b-end-identification-section"_qs), nullptr);

    QTest::mouseClick(child<QPushButton>(u"marking-side-b-toggle"_qs), Qt::LeftButton);
    EXPECT_TRUE(panel->state().sideBOpen);
    const QString identification = sideB->identifications[0].id();
    // Opening the side builds its section from the stored end, so the existing identification
    // appears with its text.
    EXPECT_EQ(child<QLineEdit>(u"b-end-identification-"_qs + identification)->text(), u"B-ID");
    QTest::mouseClick(child<QPushButton>(u"b-add-end-identification"_qs), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(u"b-add-end-marker"_qs), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(u"marking-side-a-toggle"_qs), Qt::LeftButton);
    EXPECT_FALSE(panel->state().sideAOpen);
    // As with removed cards, the section of the closed side is looked for only after this call.
    dropRemovedWidgets();
    EXPECT_EQ(panel->findChild<QWidget*>(u"a-end-identification-section"_qs), nullptr);
    // Opening and closing the sides leaves no line here: it is state of the panel and not a change
    // to the cable.
    EXPECT_EQ(reports, (std::vector<QString>{u"add identification b"_qs, u"add marker b"_qs}));
}

// Runs the panel with the callbacks of the page. Events are delivered after an edit so that the
// panel is rebuilt from the project before the next widget is used.
TEST_F(MarkingSettingsPanelTest, MarksTheCableOfThePage) {
    MainPageController controller;
    controller.start();
    panel = std::make_unique<MarkingSettingsPanel>(
        markingSettingsValues(controller.project(), controller.lengthDisplaySystem()),
        markingSettingsCallbacks(controller));
    panel->show();
    // Reads the project again for each rebuild, so the panel follows the edits it caused itself.
    testing_support::rebuildAfterPageChanges(controller, *panel, [&controller] { return markingSettingsValues(controller.project(), controller.lengthDisplaySystem()); });
    // The reference is kept for the whole test, so the edits must change this cable in place; a
    // replaced cable would leave the reference behind.
    const Cable& cable = *controller.project().cable();

    typeInto(child<QLineEdit>(u"cable-id"_qs), u"W-100"_qs, false);
    deliverPendingEvents();
    EXPECT_EQ(cable.cableId, u"W-100");
    press(child<QCheckBox>(u"show-cable-id-on-drawing"_qs));
    deliverPendingEvents();
    // The project starts with the id shown, so a single press hides it.
    EXPECT_FALSE(cable.showCableIdOnDrawing);

    QTest::mouseClick(child<QPushButton>(u"add-jacket-marking"_qs), Qt::LeftButton);
    deliverPendingEvents();
    // The id is read from the first element, so the test stops here if no marking was added.
    ASSERT_EQ(cable.jacketMarkings.size(), 1u);
    const QString id = cable.jacketMarkings[0]->id();
    auto* placement = child<QComboBox>(u"jacket-marking-placement-"_qs + id);
    placement->setFocus();
    // One step down leads to exact, which makes the exact position the field to fill in next.
    QTest::keyClick(placement, Qt::Key_Down);
    deliverPendingEvents();
    EXPECT_EQ(cable.jacketMarkings[0]->placementMode, CableJacketMarkingPlacementMode::exact);
    typeInto(child<QLineEdit>(u"jacket-marking-exact-position-"_qs + id), u"60"_qs);
    // No message means that 60 mm lies within the jacket body of the controller's starting
    // project.
    EXPECT_EQ(errorOf(u"jacket-marking-exact-position-"_qs + id), QString());
    deliverPendingEvents();
    EXPECT_EQ(cable.jacketMarkings[0]->positionMm, 60);
    EXPECT_TRUE(controller.isDirty());
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// A picture of the panel to look at.
VELTRION_FIXTURE_PICTURE(MarkingSettingsPanelTest, marking_settings_panel) {
    // Applied before the panel is built, so the size hint below already reflects the theme.
    applyAppTheme(*qApp);
    // The second marking has a print every 1 mm on 1000 mm, which makes 1001 prints and is over
    // the limit of 500. The picture therefore includes a message as well as plain fields.
    makePanel(sampleValues(
        {marking({.id = u"m1"_qs, .text = u"ACME 4x0.5"_qs}),
         marking({.id = u"m2"_qs,
                  .placementMode = CableJacketMarkingPlacementMode::repeated,
                  .repeatStartMm = 0,
                  .repeatDistanceMm = 1})},
        1000));
    // Takes the full height the content asks for, so that the lower cards are not cut off.
    panel->resize(360, panel->sizeHint().height());
    deliverPendingEvents();
    EXPECT_TRUE(panel->grab().save(folder.file(QStringLiteral("marking_settings_panel.png"))));
}

}  // namespace
}  // namespace veltrion
