/*
 * Drives the cable settings panel in two ways: against callbacks that write down what they
 * receive, and against a real page controller. In the first fixture values go in through the
 * constructor or setValues, user input is simulated on child widgets found by key, and the
 * callbacks append text to one list which the tests compare. Nothing feeds those reports back, so
 * the panel keeps the values it was given. The second fixture closes the loop: edits change the
 * project, and the controller's change signal refreshes the panel one event loop turn later. The
 * last part renders a filled panel to a picture file.
 */
#include "widgets/panels/cable_settings_panel.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "pages/cable_settings_callbacks.h"
#include "pages/main_page_controller.h"
#include "preferences/preference_test_stores.h"
#include "support/pictures.h"
#include "widgets/app_theme.h"
#include "widgets/color_pickers.h"
#include "widgets/dialogs/confirmation_dialog.h"
#include "widgets/editor_test_support.h"
#include "widgets/length_editor.h"
#include "widgets/panels/editor_section.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QApplication>
#include <QTimer>

#include <memory>
#include <vector>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::typeInto;

// Every report of the panel, as text, in order.
class CableSettingsPanelTest : public ::testing::Test {
protected:
    // The record lambda is copied into each callback but holds the fixture's this pointer, so they
    // share one list and its order is the order of the calls. Callbacks not named here, such as
    // updateJacketWindow, stay at their defaults; jacket window edits are tested with the page
    // fixture instead.
    CableSettingsCallbacks recordingCallbacks() {
        auto record = [this](QString text) { reports.push_back(std::move(text)); };
        return {
            .setJacketColor = [record](const WireColor& color) { record(u"jacket "_qs + color.name()); },
            .setShieldMode = [record](ShieldMode mode) { record(u"mode "_qs + enumName(mode)); },
            .setOverallShieldType = [record](OverallShieldType type) { record(u"type "_qs + enumName(type)); },
            .setInnerJacketEnabled = [record](bool on) { record(on ? u"inner on"_qs : u"inner off"_qs); },
            .setInnerJacketColor = [record](const WireColor& color) { record(u"inner "_qs + color.name()); },
            .addInternalElement = [record] { record(u"add element"_qs); },
            .updateInternalElement =
                [record](const QString& id, const std::shared_ptr<CableInternalElement>& element) {
                    record(u"element "_qs + id + u' ' + enumName(element->type) + u' ' + element->color.name());
                },
            .removeInternalElement = [record](const QString& id) { record(u"remove element "_qs + id); },
            .addHarnessCovering = [record] { record(u"add covering"_qs); },
            .updateHarnessCovering =
                [record](const QString& id, const HarnessCovering& covering) {
                    // The start is written before the length, so the sample covering, which starts
                    // at 10 and is 200 long, reads "covering hc1 conduit 10 200" while unchanged.
                    record(u"covering "_qs + id + u' ' + enumName(covering.type()) + u' ' +
                           QString::number(covering.startOffsetMm()) + u' ' + QString::number(covering.lengthMm()));
                },
            .removeHarnessCovering = [record](const QString& id) { record(u"remove covering "_qs + id); },
            .setCableLength = [record](double value) { record(u"length "_qs + QString::number(value)); },
            .setCableShieldLeft = [record](double value) { record(u"shield left "_qs + QString::number(value)); },
            .setCableShieldRight = [record](double value) { record(u"shield right "_qs + QString::number(value)); },
            .removePrimaryCable = [record] { record(u"remove cable"_qs); },
        };
    }

    // Builds a new set on each call, including a new shared internal element, so a test can alter
    // its copy without touching another one. HarnessCovering takes the length first and the start
    // second: 200 long, starting at 10. hasIndividualWires is not set here, which leaves the
    // remove button disabled until a test sets it.
    static CableSettingsValues sampleValues() {
        CableSettingsValues values{
            .shieldMode = ShieldMode::normal,
            .overallShieldType = OverallShieldType::braid,
            .harnessCoverings = {HarnessCovering(HarnessCoveringType::conduit, 200, 10, {.id = u"hc1"_qs})},
            .cableLengthMm = 1000,
            .jacketBodyLengthMm = 940,
            .shieldLeftLengthMm = 20,
            .shieldRightLengthMm = 25,
        };
        values.internalElements.push_back(std::make_shared<CableInternalElement>(
            CableInternalElementOptions{.id = u"ie1"_qs, .type = CableInternalElementType::strengthMember}));
        return values;
    }

    // Replaces a panel made earlier in the same test. It must run before child, shown or errorOf,
    // since these work on the current panel.
    void makePanel(CableSettingsValues values) {
        panel = std::make_unique<CableSettingsPanel>(std::move(values), recordingCallbacks());
        panel->resize(420, 1400);
        panel->show();
    }

    template <typename T>
    T* child(const QString& key) {
        return testing_support::keyedChild<T>(panel.get(), key);
    }
    // isVisibleTo asks whether the widget would be visible if the panel were, so it notices a
    // hidden parent between the two but not the state of the panel itself. The lookup result is
    // used without a check: the key must exist even when the widget is expected to be hidden.
    bool shown(const QString& key) { return child<QWidget>(key)->isVisibleTo(panel.get()); }
    QString errorOf(const QString& fieldKey) { return testing_support::lengthErrorOf(panel.get(), fieldKey); }

    std::vector<QString> reports;
    // Declared after reports so that it is destroyed first; the callbacks it holds write into that
    // list.
    std::unique_ptr<CableSettingsPanel> panel;
};

// Takes one panel through three sets of values: shield type and mode both set, the mode none, then
// the type none as well. Reusing the panel shows that setValues hides and shows fields both ways,
// not just at construction.
TEST_F(CableSettingsPanelTest, ShowsTheValuesAndTheShieldFieldsOnlyWithTypeAndMode) {
    makePanel(sampleValues());
    EXPECT_EQ(child<QLineEdit>(u"raw-cable-length"_qs)->text(), u"1000");
    // A length has two keys: the one ending in "-editor" names the whole LengthEditor, whose
    // visibility is tested, and the bare one names the line edit inside, which is read and typed
    // into.
    EXPECT_EQ(child<LengthEditor>(u"cable-shield-left-editor"_qs)->field()->objectName(), u"cable-shield-left");
    EXPECT_EQ(child<QLineEdit>(u"cable-shield-right"_qs)->text(), u"25");
    EXPECT_EQ(child<QLabel>(u"jacket-body-length"_qs)->text(), u"940 mm");
    EXPECT_TRUE(shown(u"cable-shield-left-editor"_qs));
    EXPECT_TRUE(shown(u"shield-mode"_qs));
    EXPECT_EQ(child<QComboBox>(u"overall-shield-type"_qs)->currentText(), u"Braid");
    EXPECT_FALSE(shown(u"inner-jacket-color"_qs));
    EXPECT_FALSE(shown(u"harness-coverings-empty"_qs));
    EXPECT_EQ(child<QComboBox>(u"internal-element-type-ie1"_qs)->currentText(), u"Strength Member");
    EXPECT_EQ(child<QComboBox>(u"harness-covering-type-hc1"_qs)->currentText(), u"Conduit");
    EXPECT_EQ(panel->harnessCoveringNumberField(u"hc1"_qs, u"start"_qs)->objectName(),
              u"harness-covering-start-editor-hc1");
    // The sample has no individual wires, and in that state the cable may not be removed.
    EXPECT_FALSE(child<QPushButton>(u"remove-cable"_qs)->isEnabled());

    CableSettingsValues values = sampleValues();
    values.shieldMode = ShieldMode::none;
    values.innerJacketEnabled = true;
    values.harnessCoverings.clear();
    values.lengthDisplaySystem = LengthDisplaySystem::imperial;
    panel->setValues(values);
    EXPECT_FALSE(shown(u"cable-shield-left-editor"_qs));
    EXPECT_FALSE(shown(u"cable-shield-right-editor"_qs));
    EXPECT_TRUE(shown(u"shield-mode"_qs));
    EXPECT_EQ(child<QComboBox>(u"shield-mode"_qs)->currentText(), u"No shield");
    EXPECT_TRUE(shown(u"inner-jacket-color"_qs));
    EXPECT_TRUE(shown(u"harness-coverings-empty"_qs));
    // The row of a dropped covering may be gone already or merely hidden while it waits for
    // deletion, so both states pass.
    EXPECT_EQ(panel->findChild<QWidget*>(u"harness-covering-hc1"_qs) == nullptr ||
                  panel->findChild<QWidget*>(u"harness-covering-hc1"_qs)->isHidden(),
              true);
    // The stored length stays in millimetres and only its display changes: 1000 / 25.4 = 39.3701,
    // shown with two decimals as 39.37.
    EXPECT_EQ(child<QLineEdit>(u"raw-cable-length"_qs)->text(), u"39.37");

    // The mode dropdown stayed visible with the mode none, because the user needs it to choose
    // another. Without an overall shield there is no mode to choose, so now it goes too.
    values.overallShieldType = OverallShieldType::none;
    panel->setValues(values);
    EXPECT_FALSE(shown(u"shield-mode"_qs));
    EXPECT_FALSE(shown(u"cable-shield-left-editor"_qs));
    // Setting the dropdowns from the model reported nothing.
    EXPECT_TRUE(reports.empty());
}

// Types the refused inputs first and checks that the list is still empty, so that the exact
// comparison at the end covers the accepted values alone.
TEST_F(CableSettingsPanelTest, LengthFieldsReportOnlyValuesTheirValidatorsAccept) {
    makePanel(sampleValues());
    for (const char* refused : {"0", "-3"}) {
        typeInto(child<QLineEdit>(u"raw-cable-length"_qs), QString::fromUtf8(refused));
        EXPECT_EQ(errorOf(u"raw-cable-length"_qs), u"Length must be greater than zero.");
    }
    // Text that is no number gets a different message from a number out of range.
    typeInto(child<QLineEdit>(u"raw-cable-length"_qs), u"abc"_qs);
    EXPECT_EQ(errorOf(u"raw-cable-length"_qs), u"Enter a valid length.");
    typeInto(child<QLineEdit>(u"harness-covering-start-hc1"_qs), u"-1"_qs);
    EXPECT_EQ(errorOf(u"harness-covering-start-hc1"_qs), u"Start must not be negative.");
    typeInto(child<QLineEdit>(u"harness-covering-length-hc1"_qs), u"0"_qs);
    EXPECT_EQ(errorOf(u"harness-covering-length-hc1"_qs), u"Length must be greater than zero.");
    // A shield length may be 0 but never less.
    for (const QString& key : {u"cable-shield-left"_qs, u"cable-shield-right"_qs}) {
        typeInto(child<QLineEdit>(key), u"-5"_qs);
        EXPECT_EQ(errorOf(key), u"Enter a length of at least 0 mm.") << key.toStdString();
        // Refused text stays in the field for the user to correct; it is neither clamped to 0 nor
        // reset to the stored value.
        EXPECT_EQ(child<QLineEdit>(key)->text(), u"-5") << key.toStdString();
    }
    EXPECT_TRUE(reports.empty());

    typeInto(child<QLineEdit>(u"raw-cable-length"_qs), u"1200"_qs);
    typeInto(child<QLineEdit>(u"cable-shield-left"_qs), u"30"_qs);
    typeInto(child<QLineEdit>(u"cable-shield-right"_qs), u"0"_qs);
    typeInto(child<QLineEdit>(u"harness-covering-start-hc1"_qs), u"0"_qs);
    // A decimal comma is accepted as well as a point: "150,5" is reported as 150.5.
    typeInto(child<QLineEdit>(u"harness-covering-length-hc1"_qs), u"150,5"_qs);
    // Each covering report starts from the covering the panel was given, as no new values come
    // back in this fixture. Typing start 0 gives "0 200"; typing the length afterwards gives "10
    // 150.5", with the stored start 10 and not the 0 typed before.
    EXPECT_EQ(reports, (std::vector<QString>{u"length 1200"_qs, u"shield left 30"_qs, u"shield right 0"_qs,
                                             u"covering hc1 conduit 0 200"_qs, u"covering hc1 conduit 10 150.5"_qs}));
    // The refused -5 had left an error on this field; the accepted 30 must clear it.
    EXPECT_TRUE(errorOf(u"cable-shield-left"_qs).isEmpty());
}

// The lower limit of 0 applies to what the user types, not to what the project holds. A stored -5
// has to appear as it is, and typing 12 over it is reported like an ordinary edit.
TEST_F(CableSettingsPanelTest, AStoredNegativeShieldLengthIsShownAsItIs) {
    CableSettingsValues values = sampleValues();
    values.shieldLeftLengthMm = -5;
    makePanel(values);
    EXPECT_EQ(child<QLineEdit>(u"cable-shield-left"_qs)->text(), u"-5");
    typeInto(child<QLineEdit>(u"cable-shield-left"_qs), u"12"_qs);
    EXPECT_EQ(reports, std::vector<QString>{u"shield left 12"_qs});
}

TEST_F(CableSettingsPanelTest, ChoicesCheckboxAndButtonsReportTheUsersActions) {
    makePanel(sampleValues());
    // Emitting activated imitates a choice by the user without opening the popup. The signal
    // carries the index but leaves the combo box's current index alone, so the expected reports
    // rest on the order of the entries: 3 is foilAndBraid here, and 4 in the next dropdown is
    // both. Reordering the entries breaks this test.
    Q_EMIT child<QComboBox>(u"overall-shield-type"_qs)->activated(3);
    Q_EMIT child<QComboBox>(u"shield-mode"_qs)->activated(4);
    // The space key toggles a focused or directly addressed check box wherever its indicator is
    // drawn, while a click in the middle of a wide one could miss it.
    QTest::keyClick(child<QCheckBox>(u"inner-jacket-enabled"_qs), Qt::Key_Space);
    Q_EMIT child<CableColorPicker>(u"jacket-color"_qs)->comboBox()->activated(6);
    Q_EMIT child<QComboBox>(u"internal-element-type-ie1"_qs)->activated(0);
    // The colour report still says strengthMember although filler was chosen just before: an
    // element update, too, starts from the stored element and changes one property.
    Q_EMIT child<CableColorPicker>(u"internal-element-color-ie1"_qs)->comboBox()->activated(7);
    Q_EMIT child<QComboBox>(u"harness-covering-type-hc1"_qs)->activated(2);
    QTest::mouseClick(child<QPushButton>(u"add-internal-element"_qs), Qt::LeftButton);
    QTest::mouseClick(child<QWidget>(u"remove-internal-element-ie1"_qs), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(u"add-harness-covering"_qs), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(u"remove-harness-covering-hc1"_qs), Qt::LeftButton);
    EXPECT_EQ(reports, (std::vector<QString>{
                           u"type foilAndBraid"_qs, u"mode both"_qs, u"inner on"_qs, u"jacket Blue"_qs,
                           u"element ie1 filler Grey"_qs, u"element ie1 strengthMember Red"_qs,
                           u"covering hc1 spiralWrap 10 200"_qs, u"add element"_qs, u"remove element ie1"_qs,
                           u"add covering"_qs, u"remove covering hc1"_qs}));
}

// Opens the dialog three times and leaves it by the cancel button, by reject and by the confirm
// button. One report at the end proves that the first two ways removed nothing.
TEST_F(CableSettingsPanelTest, RemoveCableAsksFirstAndOnlyTheConfirmButtonRemoves) {
    CableSettingsValues values = sampleValues();
    values.hasIndividualWires = true;
    makePanel(values);
    auto* remove = child<QPushButton>(u"remove-cable"_qs);
    ASSERT_TRUE(remove->isEnabled());

    QTest::mouseClick(remove, Qt::LeftButton);
    // The dialog can be looked up right after the click, so opening it must not block. A dialog
    // run with exec would hold the test inside mouseClick.
    auto* dialog = child<ConfirmationDialog>(u"remove-cable-dialog"_qs);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), u"Remove cable?");
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // Pending events run before the check, so a removal reported later than the click would be
    // noticed too.
    deliverPendingEvents();
    EXPECT_TRUE(reports.empty());

    QTest::mouseClick(remove, Qt::LeftButton);
    dialog = child<ConfirmationDialog>(u"remove-cable-dialog"_qs);
    // This is the way out that the Escape key takes in a QDialog.
    dialog->reject();
    EXPECT_TRUE(reports.empty());
    deliverPendingEvents();

    QTest::mouseClick(remove, Qt::LeftButton);
    dialog = child<ConfirmationDialog>(u"remove-cable-dialog"_qs);
    EXPECT_EQ(dialog->confirmButton()->text(), u"Remove cable");
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(reports, std::vector<QString>{u"remove cable"_qs});
}

TEST_F(CableSettingsPanelTest, GermanTextsLeaveTheValidationMessagesInEnglish) {
    // The localizations are shared by the whole application, so they are set before the panel is
    // built and cleared before the checks. The texts are copied into locals first because the
    // panel is destroyed in between.
    AppLocalizationsContext::setApplicationLocalizations(lookupAppLocalizations(QLocale(QLocale::German)));
    makePanel(sampleValues());
    const QString addCovering = child<QPushButton>(u"add-harness-covering"_qs)->text();
    const QString removeCable = child<QPushButton>(u"remove-cable"_qs)->text();
    typeInto(child<QLineEdit>(u"raw-cable-length"_qs), u"0"_qs);
    const QString refused = errorOf(u"raw-cable-length"_qs);
    panel.reset();
    AppLocalizationsContext::setApplicationLocalizations(nullptr);
    EXPECT_EQ(addCovering, u"Umhüllung hinzufügen");
    EXPECT_NE(removeCable, u"Remove cable");
    EXPECT_EQ(refused, u"Length must be greater than zero.");
}

// The panel bound to the real main page, rebuilt on the turn after the page
// changed, as the page's view does.
class CableSettingsPanelOnPageTest : public ::testing::Test {
protected:
    // The project is prepared before the panel exists, so the panel starts from the finished state
    // and gets no signal for this setup. The clean baseline lets the test see that a later edit is
    // what makes the project dirty.
    CableSettingsPanelOnPageTest() {
        controller.start();
        controller.update([this] {
            controller.project().addSingleWire(MainPageController::createDefaultSingleWire(u"SW1"_qs));
            controller.establishCleanBaseline();
        });
        panel = std::make_unique<CableSettingsPanel>(currentValues(), cableSettingsCallbacks(controller));
        panel->show();
        QObject::connect(&controller, &MainPageController::changed, panel.get(), [this] {
            // The change signal can arrive while a field of the panel is still handling its own
            // edit. Waiting one turn keeps setValues from altering widgets in the middle of that.
            // With the panel as context, a pending call is dropped when the panel is destroyed.
            QTimer::singleShot(0, panel.get(), [this] {
                // After the cable is removed there is no cable run to show, so the panel keeps its
                // last values.
                if (controller.hasCableRun()) panel->setValues(currentValues());
            });
        });
    }

    CableSettingsValues currentValues() {
        return cableSettingsValues(controller.project(), controller.lengthDisplaySystem());
    }

    QLineEdit* field(const QString& key) { return panel->findChild<QLineEdit*>(key); }

    MainPageController controller;
    // Declared after the controller so that it is destroyed first, while the controller its
    // callbacks refer to still exists.
    std::unique_ptr<CableSettingsPanel> panel;
};

TEST_F(CableSettingsPanelOnPageTest, TypedLengthWindowEditsAndCableRemovalReachTheProject) {
    ASSERT_FALSE(controller.isDirty());
    const double jacketBody = controller.project().primaryCableRun()->jacketBodyLengthMm();

    typeInto(field(u"raw-cable-length"_qs), u"1750"_qs);
    EXPECT_DOUBLE_EQ(controller.project().cable()->length, 1750);
    EXPECT_TRUE(controller.isDirty());
    // Runs the delayed refresh, so the text checked next has made the round trip through the
    // project.
    deliverPendingEvents();
    EXPECT_EQ(field(u"raw-cable-length"_qs)->text(), u"1750");
    EXPECT_GT(controller.project().primaryCableRun()->jacketBodyLengthMm(), jacketBody);

    QTest::mouseClick(panel->findChild<QPushButton*>(u"add-jacket-window"_qs), Qt::LeftButton);
    deliverPendingEvents();
    const std::vector<JacketWindow> windows = controller.project().primaryCableRun()->jacketWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_DOUBLE_EQ(windows[0].startOffsetMm(), 0);
    EXPECT_DOUBLE_EQ(windows[0].lengthMm(), 20);
    // The project gives the new window its id, and the keys of the window's fields end in it, so
    // it has to be read from the model.
    const QString id = windows[0].id();
    typeInto(field(u"jacket-window-start-"_qs + id), u"100"_qs);
    // Pending events are delivered only after both edits. The length edit must therefore keep the
    // new start of 100 even though the panel has not been refreshed on purpose in between.
    typeInto(field(u"jacket-window-length-"_qs + id), u"35"_qs);
    deliverPendingEvents();
    const JacketWindow edited = controller.project().primaryCableRun()->jacketWindows().at(0);
    EXPECT_DOUBLE_EQ(edited.startOffsetMm(), 100);
    EXPECT_DOUBLE_EQ(edited.lengthMm(), 35);
    // The end is derived from start and length: 100 + 35 = 135.
    EXPECT_EQ(panel->findChild<QLabel*>(u"jacket-window-end-"_qs + id)->text(), u"End position: 135 mm");

    // A refused length reports nothing; a window the model refuses leaves
    // the project as it was and shows the page's message.
    typeInto(field(u"raw-cable-length"_qs), u"0"_qs);
    EXPECT_DOUBLE_EQ(controller.project().cable()->length, 1750);
    QSignalSpy messages(&controller, &MainPageController::projectMessageRequested);
    // The window itself is valid, having just been read from the project, so the id is the sole
    // reason for the refusal.
    cableSettingsCallbacks(controller).updateJacketWindow(u"unknown"_qs, edited);
    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(controller.project().primaryCableRun()->jacketWindows().at(0), edited);

    auto* remove = panel->findChild<QPushButton*>(u"remove-cable"_qs);
    ASSERT_TRUE(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    auto* dialog = panel->findChild<ConfirmationDialog*>(u"remove-cable-dialog"_qs);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    deliverPendingEvents();
    EXPECT_FALSE(controller.hasCableRun());
    // The single wire added in the constructor outlives the cable, and the page moves to its
    // section.
    EXPECT_EQ(controller.project().singleWires().size(), 1u);
    EXPECT_EQ(controller.selectedSection(), EditorSection::singleWires);
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// A picture of the panel to look at.
VELTRION_FIXTURE_PICTURE(CableSettingsPanelTest, cable_settings_panel) {
    applyAppTheme(*qApp);
    CableSettingsValues values = sampleValues();
    values.innerJacketEnabled = true;
    values.hasIndividualWires = true;
    values.jacketWindows = {JacketWindow(10, 20, {.id = u"jw1"_qs}), JacketWindow(100, 40, {.id = u"jw2"_qs}),
                            JacketWindow(900, 80, {.id = u"jw3"_qs})};
    makePanel(values);
    panel->setStyleSheet(QStringLiteral("#cable-settings-panel { background: #f1f3f5; }"));
    // A plain QWidget subclass does not paint a style sheet background by itself; this attribute
    // makes Qt draw it.
    panel->setAttribute(Qt::WA_StyledBackground);
    // Takes the height the content asks for instead of the fixed 1400, so the picture is neither
    // cut off nor padded with empty space.
    panel->resize(420, panel->sizeHint().height());
    // A refused length puts an error message into the picture as well.
    typeInto(child<QLineEdit>(u"raw-cable-length"_qs), u"-4"_qs);
    deliverPendingEvents();
    EXPECT_TRUE(panel->grab().save(folder.file(QStringLiteral("cable_settings_panel.png"))));
}

}  // namespace
}  // namespace veltrion
