/*
 * Drives a cable end settings panel with simulated clicks and typing, and checks what it shows and
 * which edits it reports. The fixture's callbacks turn a report into a line of text in reports and
 * keep the connector last handed out in lastConnector, but they change nothing in the end. A test
 * that needs an edit to take effect hands it to setConnector, which writes it to the end and gives
 * the panel its arguments again. The usual path is therefore: prepare the end, makePanel, act,
 * compare the reports, and perhaps feed the result back. Some cases do without a panel and ask the
 * controller, its state or free functions directly.
 */
#include "widgets/panels/cable_end_settings_panel.h"

#include "models/cable_end.h"
#include "models/wire.h"
#include "preferences/preference_test_stores.h"
#include "support/pictures.h"
#include "widgets/dialogs/cavity_editor_dialog.h"
#include "widgets/dialogs/confirmation_dialog.h"
#include "widgets/editor_test_support.h"
#include "widgets/length_editor.h"
#include "widgets/panels/cable_end_sections.h"
#include "widgets/panels/settings_section.h"
#include "widgets/panels/shield_termination_section.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <memory>
#include <vector>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::ScopedCatalogue;
using testing_support::typeInto;

// Ids count from 1, so a count of 3 gives w1, w2 and w3, and 0 gives an empty list. Two calls with
// the same count make different Wire objects with the same ids.
std::vector<std::shared_ptr<Wire>> blackWires(int count) {
    std::vector<std::shared_ptr<Wire>> wires;
    for (int index = 0; index < count; ++index) {
        wires.push_back(std::make_shared<Wire>(basicWireColor(u"Black"), 10, 10, 50, 50,
                                               WireOptions{.id = u"w"_qs + QString::number(index + 1)}));
    }
    return wires;
}

// A cable end panel over an end with wire ends whose every report is
// recorded as text.
class CableEndSettingsPanelTest : public ::testing::Test {
protected:
    // The tag goes in front of the recorded text, so that a test with two sets of callbacks can
    // tell which one was called. The lambdas copy the tag but reach the record through the
    // fixture, so they may be called as long as the fixture lives.
    CableEndSettingsCallbacks recordingCallbacks(const QString& tag = QString()) {
        auto record = [this, tag](const QString& text) { reports.push_back(tag + text); };
        return {
            .onJacketExposureEnabledChanged = [record](CableSide side, bool on) {
                record(enumName(side) + (on ? u" jacket on"_qs : u" jacket off"_qs));
            },
            .onJacketExposureLengthChanged = [record](CableSide side, double mm) {
                record(enumName(side) + u" jacket "_qs + QString::number(mm));
            },
            .onApplyJacketExposure = [record](CableSide side) { record(enumName(side) + u" apply"_qs); },
            .onChangeConnector = [this, record](CableSide side, const std::optional<Connector>& connector) {
                // The text names just the reference, so the whole connector is kept for tests that
                // compare its other parts. An empty optional stands for a removed connector and
                // replaces the one kept before.
                lastConnector = connector;
                record(enumName(side) + u" connector "_qs + (connector ? connector->reference() : u"none"_qs));
            },
            .onAddEndIdentification = [record](CableSide side) { record(enumName(side) + u" add id"_qs); },
            .onUpdateEndIdentification = [record](CableSide side, const QString& id, const QString& text) {
                record(enumName(side) + u" id "_qs + id + u" '"_qs + text + u'\'');
            },
            .onRemoveEndIdentification = [record](CableSide side, const QString& id) {
                record(enumName(side) + u" remove id "_qs + id);
            },
            .onAddEndMarker = [record](CableSide side) { record(enumName(side) + u" add marker"_qs); },
            .onUpdateEndMarker = [record](CableSide side, const QString& id, const CableEndMarker& marker) {
                // The id is passed twice, on its own and inside the marker. The text gains " other
                // id" when the two differ, so a mix-up fails a comparison of texts.
                record(enumName(side) + u" marker "_qs + id + u' ' + enumName(marker.type()) + u" '"_qs + marker.text() +
                       u"' "_qs + marker.color().name() + (marker.id() == id ? u""_qs : u" other id"_qs));
            },
            .onRemoveEndMarker = [record](CableSide side, const QString& id) {
                record(enumName(side) + u" remove marker "_qs + id);
            },
        };
    }

    // Every set made here points to the same end, so a change to it is also seen through arguments
    // handed out earlier. The wires are new objects on each call, and the default of three matches
    // the end's wire count.
    CableEndSettingsPanelArguments arguments(CableSide side = CableSide::a, int wireCount = 3) {
        return {
            .side = side,
            .cableEnd = end,
            .wires = blackWires(wireCount),
            .callbacks = recordingCallbacks(),
        };
    }

    // A second call in the same test replaces the panel, and the old one is destroyed after the
    // new one has been built. What was recorded so far stays, so a test that counts reports has to
    // clear them itself.
    void makePanel(CableEndSettingsPanelArguments panelArguments) {
        panel = std::make_unique<CableEndSettingsPanel>(std::move(panelArguments));
        panel->resize(420, 1600);
        panel->show();
    }

    template <typename T>
    T* child(const QString& key) {
        T* found = panel->findChild<T*>(key);
        // A wrong key is recorded as a failure that names it. This is not the fatal ASSERT form
        // because that cannot be used in a function that returns a value.
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }
    // Asks whether the widget would be visible once the panel is, so the answer does not hang on
    // the panel's own window. A null widget counts as not shown, which makes
    // EXPECT_FALSE(shown(key)) hold both for a hidden widget and for one that was not built.
    bool shown(QWidget* widget) { return widget != nullptr && widget->isVisibleTo(panel.get()); }
    bool shown(const QString& key) { return shown(panel->findChild<QWidget*>(key)); }
    // The error belongs to the length editor around the field, so this relies on the field being a
    // direct child of its LengthEditor.
    QString errorOf(const QString& fieldKey) {
        return dynamic_cast<LengthEditor*>(child<QLineEdit>(fieldKey)->parentWidget())->shownError();
    }
    // Works for check boxes and push buttons alike. As with a real click, a disabled button does
    // not react.
    void click(const QString& key) { child<QAbstractButton>(key)->click(); }
    // Plays the page applying an edit. The controller's current arguments are handed back, so
    // side, unit, wires and callbacks stay as last set and the change lies in the end they point
    // to. It needs a panel, so makePanel comes first.
    void setConnector(std::optional<Connector> connector) {
        std::const_pointer_cast<CableEnd>(end)->setConnector(connector);
        panel->setArguments(panel->controller().arguments());
    }

    std::shared_ptr<CableEnd> end = CableEnd::forWireCount(3);
    std::vector<QString> reports;
    std::optional<Connector> lastConnector;
    // Declared last and so destroyed first, while the members its callbacks write to still exist.
    std::unique_ptr<CableEndSettingsPanel> panel;
};

// The index is held between 0 and the last wire: 4 of 3 wires becomes 2, -2 becomes 0, and 2 of 5
// stays. With no wires there is no last one, and the answer is 0.
TEST(CableEndSettingsPanelStateTest, SelectionIsClampedToTheWires) {
    struct Case {
        int selected;
        std::size_t wires;
        int safe;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{4, 1, 0}, Case{-2, 1, 0}, Case{4, 3, 2}, Case{-1, 3, 0}, Case{2, 5, 2}}) {
        EXPECT_EQ(CableEndSettingsPanelState::safeSelectedIndex(c.selected, c.wires), c.safe)
            << c.selected << " of " << c.wires;
    }
}

TEST_F(CableEndSettingsPanelTest, ShrinkingTheCableSelectsTheLastRemainingWire) {
    CableEndSettingsPanelController controller(arguments(CableSide::a, 5));
    controller.selectWire(4);
    EXPECT_EQ(controller.safeSelectedIndex(), 4);
    controller.setArguments(arguments(CableSide::a, 3));
    EXPECT_EQ(controller.state().selectedWireIndex, 2);
    // Growing back to five wires does not bring back index 4. The clamped 2 was stored in the
    // state when the cable shrank, and the earlier choice is gone.
    controller.setArguments(arguments(CableSide::a, 5));
    EXPECT_EQ(controller.state().selectedWireIndex, 2);
}

TEST_F(CableEndSettingsPanelTest, JacketDraftSurvivesOnlyTheSameSideUnitAndLength) {
    struct Case {
        const char* name;
        CableSide side;
        LengthDisplaySystem system;
        double lengthMm;
        bool kept;
    };
    for (const Case& c : {Case{"unchanged", CableSide::a, LengthDisplaySystem::metric, 20, true},
                          Case{"other side", CableSide::b, LengthDisplaySystem::metric, 20, false},
                          Case{"other unit", CableSide::a, LengthDisplaySystem::imperial, 20, false},
                          Case{"other length", CableSide::a, LengthDisplaySystem::metric, 25, false}}) {
        // The end is shared by the cases and the last step of a case may have changed it, so each
        // one starts from 20 mm again.
        end->jacketExposure->setLengthMm(20);
        CableEndSettingsPanelController controller(arguments());
        controller.setJacketLengthDraftOpen(true);
        // The end is edited in place, as the page does.
        end->jacketExposure->setLengthMm(c.lengthMm);
        // Old and new arguments point to the same end, so by now both read the new length, 25 in
        // the last case. The change therefore cannot be found by comparing the two sets of
        // arguments.
        CableEndSettingsPanelArguments next = arguments(c.side);
        next.lengthDisplaySystem = c.system;
        controller.setArguments(std::move(next));
        EXPECT_EQ(controller.state().jacketLengthDraftOpen, c.kept) << c.name;
    }
}

TEST_F(CableEndSettingsPanelTest, ShowsTheSectionsInOrderAndOnlyMarkingsInMarkingsOnlyMode) {
    end->setConnector(Connector(u"X7"_qs));
    makePanel(arguments());
    EXPECT_TRUE(shown(panel->connectorSection()));
    EXPECT_TRUE(shown(panel->shieldTerminationSection()));
    EXPECT_TRUE(shown(panel->jacketExposureSection()));
    EXPECT_FALSE(shown(panel->endIdentificationSection()));
    EXPECT_FALSE(shown(panel->endMarkerSection()));
    // indexOf gives -1 for a widget that is not directly in this layout, so the comparisons of
    // order need the sections to be its immediate items.
    auto* column = panel->layout();
    EXPECT_LT(column->indexOf(panel->connectorSection()), column->indexOf(panel->shieldTerminationSection()));
    EXPECT_LT(column->indexOf(panel->shieldTerminationSection()), column->indexOf(panel->jacketExposureSection()));

    // No wires: no jacket removal and no wire list.
    CableEndSettingsPanelArguments noWires = arguments();
    noWires.wires.clear();
    panel->setArguments(noWires);
    EXPECT_FALSE(shown(panel->jacketExposureSection()));

    CableEndSettingsPanelArguments markings{.side = CableSide::b,
                                            .cableEnd = end,
                                            .callbacks = recordingCallbacks(),
                                            .markingsOnly = true};
    // A new panel is built for this mode. The three other sections are not merely hidden in it:
    // their accessors return null.
    makePanel(markings);
    EXPECT_EQ(panel->connectorSection(), nullptr);
    EXPECT_EQ(panel->shieldTerminationSection(), nullptr);
    EXPECT_EQ(panel->jacketExposureSection(), nullptr);
    EXPECT_TRUE(shown(panel->endIdentificationSection()));
    EXPECT_TRUE(shown(panel->endMarkerSection()));
    EXPECT_TRUE(shown(u"b-add-end-identification"_qs));
    EXPECT_TRUE(shown(u"b-add-end-marker"_qs));
    // Building, showing and rebuilding the panel are not edits, so none of the steps above may
    // report.
    EXPECT_TRUE(reports.empty());
}

TEST_F(CableEndSettingsPanelTest, AnotherSideStartsTheSectionsAfreshUnderItsKeys) {
    end->jacketExposure->enabled = true;
    makePanel(arguments(CableSide::a));
    click(u"a-connector-enabled"_qs);
    panel->setArguments(arguments(CableSide::b));
    // No event loop runs between these lines, so deletions put off with deleteLater are carried
    // out here. Otherwise the lookups below could still find side A's old widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel->findChild<QWidget*>(u"a-connector-enabled"_qs), nullptr);
    EXPECT_EQ(panel->findChild<QWidget*>(u"a-jacket-exposure-length"_qs), nullptr);
    // The connector reported for side A was recorded but not written to the end, so side B also
    // starts without one and this click creates X2.
    click(u"b-connector-enabled"_qs);
    EXPECT_EQ(child<QPushButton>(u"b-apply-jacket-exposure-to-wires"_qs)->text(), u"Apply to all Side B wires");
    EXPECT_EQ(reports, (std::vector<QString>{u"a connector X1"_qs, u"b connector X2"_qs}));
}

// Switching the box on reports one complete connector: reference X1 on side A or X2 on side B, the
// default type, and no cavities, backshell or boot. The end stays without a connector throughout,
// so the second side starts from the same state as the first.
TEST_F(CableEndSettingsPanelTest, UseConnectorCreatesTheSidesDefaultConnector) {
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        reports.clear();
        makePanel(arguments(side));
        const QString key = enumName(side) + u"-connector-enabled"_qs;
        EXPECT_FALSE(child<QCheckBox>(key)->isChecked());
        EXPECT_FALSE(shown(enumName(side) + u"-connector-type"_qs));
        click(key);
        ASSERT_TRUE(lastConnector.has_value());
        EXPECT_EQ(lastConnector->reference(), side == CableSide::a ? u"X1" : u"X2");
        EXPECT_EQ(lastConnector->type(), defaultConnectorType());
        EXPECT_TRUE(lastConnector->cavities().empty());
        EXPECT_FALSE(lastConnector->backshell().has_value());
        EXPECT_FALSE(lastConnector->boot().has_value());
        EXPECT_EQ(reports.size(), 1u);
    }
}

TEST_F(CableEndSettingsPanelTest, SwitchingTheConnectorOffAsksOnlyWhenItHasCavities) {
    end->setConnector(Connector(u"X1"_qs));
    makePanel(arguments());
    click(u"a-connector-enabled"_qs);
    EXPECT_EQ(reports, (std::vector<QString>{u"a connector none"_qs}));
    EXPECT_EQ(panel->findChild<ConfirmationDialog*>(u"remove-configured-connector-dialog"_qs), nullptr);

    reports.clear();
    // The removal above was just recorded and the end kept its connector. This one has a cavity,
    // which is what makes the next click ask before it reports.
    setConnector(Connector(u"X1"_qs, {.cavities = {ConnectorCavity(u"1"_qs)}}));
    click(u"a-connector-enabled"_qs);
    auto* dialog = child<ConfirmationDialog>(u"remove-configured-connector-dialog"_qs);
    EXPECT_EQ(dialog->windowTitle(), u"Remove connector?");
    // The box stays checked while the question is open, because nothing has been removed yet.
    EXPECT_TRUE(child<QCheckBox>(u"a-connector-enabled"_qs)->isChecked());
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    deliverPendingEvents();
    EXPECT_TRUE(reports.empty());

    // The answer goes to the callback the panel holds when it comes.
    click(u"a-connector-enabled"_qs);
    dialog = child<ConfirmationDialog>(u"remove-configured-connector-dialog"_qs);
    CableEndSettingsPanelArguments rebuilt = arguments();
    rebuilt.callbacks = recordingCallbacks(u"new: "_qs);
    panel->setArguments(rebuilt);
    QTest::mouseClick(child<QPushButton>(u"confirm-remove-connector"_qs), Qt::LeftButton);
    // Without the tag the text would read the same from either set of callbacks. The prefix proves
    // that the set given while the dialog was open received the answer.
    EXPECT_EQ(reports, (std::vector<QString>{u"new: a connector none"_qs}));

    // A panel that went away while asking reports nothing.
    reports.clear();
    // The confirmed removal was not applied to the end either, so the connector still has its
    // cavity and the click asks again.
    click(u"a-connector-enabled"_qs);
    dialog = child<ConfirmationDialog>(u"remove-configured-connector-dialog"_qs);
    // The dialog is found among the panel's descendants and is destroyed with it. Going away like
    // this must not count as an answer.
    panel.reset();
    EXPECT_TRUE(reports.empty());
}

// A report replaces the connector as a whole, so each one has to carry the parts that were not
// edited, with their ids. A copy that dropped the cavities or the boot would delete them once the
// page applied it.
TEST_F(CableEndSettingsPanelTest, ConnectorFieldsReportWholeCopiesOfTheConnector) {
    const Connector connector(u"X1"_qs, {.cavities = {ConnectorCavity(u"1"_qs), ConnectorCavity(u"2"_qs)},
                                         .backshell = ConnectorBackshell(12),
                                         .boot = ConnectorBoot(8)});
    end->setConnector(connector);
    makePanel(arguments());
    EXPECT_EQ(child<QLabel>(u"a-connector-cavity-summary"_qs)->text(), u"2 cavities");
    auto* reference = child<QLineEdit>(u"a-connector-reference-"_qs + connector.id());
    EXPECT_EQ(reference->text(), u"X1");

    typeInto(reference, u" P"_qs, false);
    // The field reports each change of its text as it stands: first empty when the old X1 is
    // cleared, then a space, then a space and P. Leading spaces are not trimmed.
    EXPECT_EQ(reports, (std::vector<QString>{u"a connector "_qs, u"a connector  "_qs, u"a connector  P"_qs}));
    ASSERT_TRUE(lastConnector.has_value());
    EXPECT_EQ(lastConnector->id(), connector.id());
    EXPECT_EQ(lastConnector->cavities(), connector.cavities());
    EXPECT_EQ(lastConnector->backshell(), connector.backshell());
    EXPECT_EQ(lastConnector->boot(), connector.boot());

    reports.clear();
    auto* type = child<QComboBox>(u"a-connector-type"_qs);
    EXPECT_EQ(type->count(), 17);
    // A combo box sends activated for a choice by the user and not for setCurrentIndex, so the
    // signal is sent by hand. The index has to mean the same entry in the box and in the
    // catalogue.
    Q_EMIT type->activated(3);
    EXPECT_EQ(lastConnector->type(), connectorTypeCatalogue()[3]);
    click(u"a-backshell-enabled"_qs);
    EXPECT_FALSE(lastConnector->backshell().has_value());
    EXPECT_EQ(lastConnector->boot(), connector.boot());
    typeInto(child<QLineEdit>(u"a-boot-length-"_qs + connector.boot()->id()), u"11"_qs);
    EXPECT_EQ(lastConnector->boot()->id(), connector.boot()->id());
    EXPECT_EQ(lastConnector->boot()->lengthMm(), 11);
    // The " P" typed earlier was not applied to the end. Later reports start from the end's
    // connector and not from the report before, so the reference is X1 again.
    EXPECT_EQ(lastConnector->reference(), u"X1");
    // One report each for the type, the backshell and the boot. The length goes out once as 11,
    // without a report for its first digit.
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(CableEndSettingsPanelTest, BootLengthFollowsTheRuleAndTheUnit) {
    end->setConnector(Connector(u"X1"_qs));
    makePanel(arguments());
    EXPECT_FALSE(shown(panel->bootLengthEditor()));
    click(u"a-boot-enabled"_qs);
    ASSERT_TRUE(lastConnector->boot().has_value());
    EXPECT_EQ(lastConnector->boot()->lengthMm(), 30);
    // The length field's key ends in the boot's id, so the reported boot must be in the end before
    // the field can be looked up.
    setConnector(lastConnector);
    const QString key = u"a-boot-length-"_qs + lastConnector->boot()->id();
    EXPECT_EQ(child<QLineEdit>(key)->text(), u"30");

    CableEndSettingsPanelArguments imperial = arguments();
    imperial.lengthDisplaySystem = LengthDisplaySystem::imperial;
    panel->setArguments(imperial);
    // 30 mm divided by 25.4 is 1.181 inches, shown with two decimals.
    EXPECT_EQ(child<QLineEdit>(key)->text(), u"1.18");
    panel->setArguments(arguments());

    reports.clear();
    // Two ways to fail: -5 is a number but breaks the rule, while abc is no number at all. Each
    // has its own message, and neither value is reported.
    typeInto(child<QLineEdit>(key), u"-5"_qs);
    EXPECT_EQ(errorOf(key), u"Enter a length greater than 0 mm.");
    typeInto(child<QLineEdit>(key), u"abc"_qs);
    EXPECT_EQ(errorOf(key), u"Enter a valid length.");
    EXPECT_TRUE(reports.empty());

    click(u"a-boot-enabled"_qs);
    EXPECT_FALSE(lastConnector->boot().has_value());
    EXPECT_EQ(connectorPartLengthError(LengthDisplaySystem::metric, 0), u"Enter a length greater than 0 mm.");
    // A plain "less than or equal to 0" is false for NaN, so the rule has to refuse it in some
    // other way.
    EXPECT_EQ(connectorPartLengthError(LengthDisplaySystem::metric, NAN), u"Enter a length greater than 0 mm.");
    EXPECT_EQ(connectorPartLengthError(LengthDisplaySystem::metric, 0.1), std::nullopt);
}

TEST_F(CableEndSettingsPanelTest, CavityCountIsInTheWindowsLanguage) {
    // Zero takes the plural form in both languages and just 1 takes the singular, so the three
    // counts cover both forms.
    const struct {
        const char* language;
        const char16_t* none;
        const char16_t* one;
        const char16_t* many;
    } cases[] = {
        {"en", u"0 cavities", u"1 cavity", u"500 cavities"},
        {"de", u"0 Steckerkammern", u"1 Steckerkammer", u"500 Steckerkammern"},
    };
    for (const auto& c : cases) {
        ScopedCatalogue catalogue(c.language);
        EXPECT_EQ(connectorCavityCountText(0), c.none);
        EXPECT_EQ(connectorCavityCountText(1), c.one);
        EXPECT_EQ(connectorCavityCountText(500), c.many);
    }
}

// An update from outside is no edit by the user. It has to change the widgets in place, without a
// report, without a question about cavities and without closing the open dialog.
TEST_F(CableEndSettingsPanelTest, ModelUpdatesReportNothingAndKeepTheCavityDialogOpen) {
    std::vector<std::shared_ptr<Wire>> wires = blackWires(3);
    end->setConnector(Connector(u"X1"_qs, {.cavities = {ConnectorCavity(u"1"_qs)}}));
    CableEndSettingsPanelArguments start = arguments();
    start.wires = wires;
    makePanel(start);
    // The dialog is opened without waiting for it to end, so the test can go on working with it
    // and with the panel behind it.
    CavityEditorDialog* dialog = panel->editCavities();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->addCavity();
    ASSERT_TRUE(lastConnector.has_value());
    EXPECT_EQ(lastConnector->cavities().size(), 2u);
    EXPECT_EQ(reports.size(), 1u);

    // The page applies it; the panel shows it in place.
    QLineEdit* reference = child<QLineEdit>(u"a-connector-reference-"_qs + lastConnector->id());
    setConnector(lastConnector);
    setConnector(lastConnector->copyWith({.boot = ConnectorBoot(5)}));
    EXPECT_EQ(child<QLabel>(u"a-connector-cavity-summary"_qs)->text(), u"2 cavities");
    EXPECT_TRUE(child<QCheckBox>(u"a-boot-enabled"_qs)->isChecked());
    EXPECT_EQ(panel->findChild<QLineEdit*>(u"a-connector-reference-"_qs + lastConnector->id()), reference);
    EXPECT_TRUE(dialog->isVisible());
    // Removing a connector with cavities this way must not ask, unlike a click on the box. The
    // count of one below is still the report from addCavity.
    setConnector(std::nullopt);
    EXPECT_FALSE(child<QCheckBox>(u"a-connector-enabled"_qs)->isChecked());
    EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// For looking at: the panel in both modes.
VELTRION_FIXTURE_PICTURE(CableEndSettingsPanelTest, cable_end_settings_panel) {
    // Gives each section something to draw: a connector with a cavity and a boot, an exposed
    // jacket, a marker and an identification.
    end->setConnector(Connector(u"X1"_qs, {.cavities = {ConnectorCavity(u"1"_qs)}, .boot = ConnectorBoot(0.5)}));
    end->jacketExposure->enabled = true;
    end->markers.push_back(CableEndMarker({.text = u"PE"_qs}));
    end->identifications.push_back(CableEndIdentification(u"-X1"_qs));
    makePanel(arguments());
    // makePanel sets a fixed tall size, so the height is taken from the size hint to fit the
    // picture to the content. The second picture needs the same step because makePanel runs again.
    panel->resize(380, panel->sizeHint().height());
    deliverPendingEvents();
    panel->grab().save(folder.file(QStringLiteral("cable_end_settings_panel.png")));
    // No callbacks are given, since nothing is clicked or typed for the pictures.
    CableEndSettingsPanelArguments markings{.side = CableSide::a, .cableEnd = end, .markingsOnly = true};
    makePanel(markings);
    panel->resize(380, panel->sizeHint().height());
    deliverPendingEvents();
    panel->grab().save(folder.file(QStringLiteral("cable_end_settings_panel_markings.png")));
}

}  // namespace
}  // namespace veltrion
