/*
 * Tests the panel that lists electrical splices and the dialog that edits one. The dialog's rules
 * are first checked on its state object without widgets, then through the dropdowns and buttons.
 * In most panel tests the callbacks turn each report into a line of text, so a whole add, update
 * or removal is compared as one string. One test replaces these callbacks with those of a real
 * page controller and follows a splice into the project and out again. The panel is given its
 * validation findings ready made and displays them, so tests that want a warning have to set those
 * lists themselves.
 */
#include "widgets/panels/splices_settings_panel.h"

#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/connector.h"
#include "models/wire_color.h"
#include "pages/main_page_controller.h"
#include "pages/panel_on_page_support.h"
#include "pages/splices_settings_callbacks.h"
#include "preferences/preference_test_stores.h"
#include "support/error_matchers.h"
#include "support/pictures.h"
#include "widgets/app_theme.h"
#include "widgets/editor_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::ScopedCatalogue;
using testing_support::typeInto;

// The tests tell wires apart by ID and by position in the list: w1 is shown as "Wire 1" and is
// item 0 in the dropdowns.
std::shared_ptr<Wire> wire(const QString& id) {
    return std::make_shared<Wire>(basicWireColor(u"Brown"), 10, 10, 30, 30, WireOptions{.id = id});
}

// Takes the wire first, the order in which the labels name an endpoint; the constructor wants the
// side first.
SpliceConnection at(const QString& wireId, CableSide side) { return SpliceConnection(side, wireId); }

// Picks an item of a dropdown with the keyboard, as a user does: Home, then
// Down to the item (each step is a user's choice).
void pick(QComboBox* box, int index) {
    // Passing through the items means the dialog sees intermediate choices too. On a box with
    // nothing selected, pick(box, 1) first selects item 0 and then item 1, and the messages are
    // worked out again on the way.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
}

class SplicesSettingsPanelTest : public ::testing::Test {
protected:
    // No panel is built here, since the tests need different splices. Each widget test calls
    // makePanel or builds its own panel before it touches the panel pointer.
    SplicesSettingsPanelTest() {
        wires = {wire(u"w1"_qs), wire(u"w2"_qs), wire(u"w3"_qs)};
        sideB = CableEnd::forWireCount(3);
        // Cavity 1 at side B holds wire 2.
        sideB->setConnector(Connector(u"X2"_qs, {.cavities = {ConnectorCavity(
                                                     u"1"_qs, {.endpoint = ConductorEndpointReference::cableCore(
                                                                   u"run"_qs, u"w2"_qs, CableSide::b)})}}));
    }

    // Side A gets a plain end without a connector, so a cavity conflict can arise only at side B.
    // The list of endpoints used elsewhere is left empty for the test to fill.
    ElectricalSpliceDialogInput dialogInput() const {
        return {.wires = wires, .sideAEnd = CableEnd::forWireCount(3), .sideBEnd = sideB};
    }

    // Leaves the lists of duplicate endpoints and unavailable connections empty. The panel does
    // not work them out from the splices, so a test that expects such a warning adds them to the
    // result.
    SplicesSettingsValues values(std::vector<ElectricalSplice> splices) const {
        return {.splices = std::move(splices), .wires = wires, .sideAEnd = CableEnd::forWireCount(3), .sideBEnd = sideB};
    }

    void makePanel(SplicesSettingsValues shown) {
        auto record = [this](QString text) { reports.push_back(std::move(text)); };
        // Quotes the reference so that leading, trailing or lone blanks can be seen in the
        // comparison, then adds the connections in their stored order. A change of order therefore
        // fails the test as well.
        auto describe = [](const ElectricalSplice& splice) {
            QStringList parts{u'"' + splice.reference() + u'"'};
            for (const SpliceConnection& connection : splice.connections()) parts << connection.toString();
            return parts.join(u' ');
        };
        panel = std::make_unique<SplicesSettingsPanel>(
            std::move(shown),
            SplicesSettingsCallbacks{
                .onAddSplice = [record, describe](const ElectricalSplice& splice) { record(u"add "_qs + describe(splice)); },
                .onUpdateSplice =
                    [record, describe](const QString& id, const ElectricalSplice& splice) {
                        // Writes both the ID passed by the callback and the one inside the splice.
                        // An edit that gave the splice a new ID would show up as two different
                        // words.
                        record(u"update "_qs + id + u' ' + splice.id() + u' ' + describe(splice));
                    },
                .onRemoveSplice = [record](const QString& id) { record(u"remove "_qs + id); },
            });
        panel->resize(400, 900);
        panel->show();
    }

    template <typename T>
    T* child(QWidget* parent, const QString& key) {
        return testing_support::keyedChild<T>(parent, key);
    }
    // Collects the texts of labels whose object name starts with the prefix; an empty prefix
    // matches them all. Visibility is asked relative to the parent, so hidden lines are skipped
    // even when the parent itself is not on the screen.
    QStringList texts(QWidget* parent, const QString& keyPrefix) {
        QStringList found;
        for (QLabel* label : parent->findChildren<QLabel*>()) {
            if (label->objectName().startsWith(keyPrefix) && label->isVisibleTo(parent)) found << label->text();
        }
        return found;
    }

    std::vector<std::shared_ptr<Wire>> wires;
    std::shared_ptr<CableEnd> sideB;
    // One line for each callback, in the order of the calls. Tests clear it between steps when
    // they count reports.
    std::vector<QString> reports;
    std::unique_ptr<SplicesSettingsPanel> panel;
};

// Messages and permission to save are separate results. A third row without a wire gives no
// message but still blocks saving, so an empty message list alone does not mean that the draft is
// complete.
TEST_F(SplicesSettingsPanelTest, DialogRulesGiveTheirMessagesInOrderAndGateSaving) {
    ScopedCatalogue english("en");
    const QString atLeastTwo = u"Select at least two wire endpoints."_qs;
    const QString once = u"The same wire endpoint may only be selected once."_qs;
    const QString elsewhere = u"A selected endpoint is already used by another splice."_qs;
    const QString unavailable = u"A connection references an unavailable wire."_qs;
    struct Case {
        const char* name;
        std::vector<DraftConnection> rows;
        QStringList messages;
        bool canSave;
    };
    const auto row = [](const char* wireId, CableSide side) {
        return DraftConnection{.wireId = QString::fromLatin1(wireId), .side = side};
    };
    // The minimum counts rows that have a wire, not distinct endpoints: w1 side A twice satisfies
    // it and fails only on the repetition. Both ends of one wire are two different endpoints and
    // may be joined.
    const std::vector<Case> cases{
        {"two empty rows", {{}, {}}, {atLeastTwo}, false},
        {"one row", {row("w1", CableSide::a)}, {atLeastTwo}, false},
        {"same end twice", {row("w1", CableSide::a), row("w1", CableSide::a)}, {once}, false},
        {"both ends of one wire", {row("w1", CableSide::a), row("w1", CableSide::b)}, {}, true},
        {"a row without a wire", {row("w1", CableSide::a), row("w3", CableSide::a), {}}, {}, false},
        {"used by another splice", {row("w1", CableSide::a), row("w3", CableSide::b)}, {elsewhere}, false},
        {"held by the side B connector",
         {row("w1", CableSide::a), row("w2", CableSide::b)},
         {u"Wire 2 / Side B is already assigned to a connector cavity."_qs},
         false},
        {"side A has no connector", {row("w1", CableSide::a), row("w2", CableSide::a)}, {}, true},
        {"unavailable wire",
         {row("gone", CableSide::a), row("gone", CableSide::a), row("w3", CableSide::b)},
         {once, elsewhere, unavailable},
         false},
    };
    ElectricalSpliceDialogInput input = dialogInput();
    // Only side B of w3 is taken. The case with three rows uses side A of w3 and passes this rule,
    // while the last case uses side B and gets the message.
    input.usedElsewhere = {at(u"w3"_qs, CableSide::b)};
    for (const Case& test : cases) {
        // A new state for each case, so that no rows carry over from the one before.
        ElectricalSpliceDialogState state(input);
        state.rows = test.rows;
        EXPECT_EQ(state.messages(), test.messages) << test.name;
        EXPECT_EQ(state.canSave(), test.canSave) << test.name;
    }
}

TEST_F(SplicesSettingsPanelTest, ConnectorConflictLineIsALanguagePair) {
    ScopedCatalogue german("de");
    ElectricalSpliceDialogInput input = dialogInput();
    ElectricalSpliceDialogState state(input);
    // The second row names only a wire and raises no message of its own. With two filled rows the
    // minimum is met as well, which leaves the connector conflict as the one line to compare.
    state.rows = {{.wireId = u"w2"_qs, .side = CableSide::b}, {.wireId = u"w1"_qs}};
    EXPECT_EQ(state.messages(), QStringList{u"Wire 2 / Side B ist bereits einer Steckerkammer zugewiesen."_qs});
}

TEST_F(SplicesSettingsPanelTest, SummaryCardsAndHighlightedConnections) {
    ScopedCatalogue english("en");
    // The arguments are the counts of duplicate endpoints, unavailable wires and connector
    // conflicts, and the lines keep that order. A count of zero gives no line, so (2, 0, 3) yields
    // two lines and three zeros yield none.
    EXPECT_EQ(spliceValidationSummaryLines(1, 1, 1),
              (QStringList{u"1 endpoint is used by multiple splices."_qs,
                           u"1 connection references an unavailable wire."_qs, u"1 connector conflict."_qs}));
    EXPECT_EQ(spliceValidationSummaryLines(2, 0, 3),
              (QStringList{u"2 endpoint are used by multiple splices."_qs,
                           u"3 connector conflicts."_qs}));
    EXPECT_EQ(spliceValidationSummaryLines(0, 2, 0), QStringList{u"2 connections reference an unavailable wire."_qs});
    EXPECT_TRUE(spliceValidationSummaryLines(0, 0, 0).isEmpty());

    makePanel(values({}));
    EXPECT_TRUE(child<QLabel>(panel.get(), u"electrical-splices-empty"_qs)->isVisibleTo(panel.get()));
    EXPECT_FALSE(child<QWidget>(panel.get(), u"electrical-splice-validation-summary"_qs)->isVisibleTo(panel.get()));

    // Two splices share wire 3 at side B.
    SplicesSettingsValues shared = values({
        ElectricalSplice({at(u"w1"_qs, CableSide::a), at(u"w3"_qs, CableSide::b)}, u"S1"_qs, {.id = u"s1"_qs}),
        ElectricalSplice({at(u"w3"_qs, CableSide::b), at(u"w2"_qs, CableSide::a), at(u"gone"_qs, CableSide::a)},
                         u"  "_qs, {.id = u"s2"_qs}),
    });
    // Only the duplicate list is set. The second splice also names the wire "gone", yet the
    // summary is expected to hold a single line, because it follows the lists it is given and not
    // the connections on the cards.
    shared.duplicateEndpoints = {at(u"w3"_qs, CableSide::b)};
    panel->setValues(shared);
    EXPECT_FALSE(child<QLabel>(panel.get(), u"electrical-splices-empty"_qs)->isVisibleTo(panel.get()));
    auto* summary = child<QWidget>(panel.get(), u"electrical-splice-validation-summary"_qs);
    EXPECT_TRUE(summary->isVisibleTo(panel.get()));
    EXPECT_EQ(texts(summary, QString()), QStringList{u"1 endpoint is used by multiple splices."_qs});

    auto* first = child<QWidget>(panel.get(), u"electrical-splice-s1"_qs);
    auto* second = child<QWidget>(panel.get(), u"electrical-splice-s2"_qs);
    // The reference of s2 is two blanks, so the card falls back to its position in the list. This
    // affects the display only.
    EXPECT_TRUE(texts(second, QString()).contains(u"Splice 2"_qs));
    EXPECT_TRUE(texts(second, QString()).contains(u"3 connections"_qs));
    EXPECT_TRUE(texts(first, QString()).contains(u"S1"_qs));
    // The lines follow the order of the splice's connections. A wire ID that is not in the wire
    // list is shown as unavailable but keeps its side, so the connection can still be recognised.
    EXPECT_EQ(texts(second, u"electrical-splice-s2-connection-"_qs),
              (QStringList{u"Wire 3 / Side B"_qs, u"Wire 2 / Side A"_qs, u"Unavailable wire / Side A"_qs}));
    const auto highlighted = [&](QWidget* card, int line) {
        return card->findChild<QLabel*>(card->objectName() + u"-connection-"_qs + QString::number(line))
            ->property("highlighted")
            .toBool();
    };
    EXPECT_TRUE(highlighted(first, 1));
    EXPECT_FALSE(highlighted(first, 0));
    EXPECT_TRUE(highlighted(second, 0));

    // Deleted at once, without a question; the blank reference stays blank.
    QTest::mouseClick(child<QToolButton>(panel.get(), u"delete-electrical-splice-s2"_qs), Qt::LeftButton);
    EXPECT_EQ(reports, std::vector<QString>{u"remove s2"_qs});
    EXPECT_EQ(panel->openDialog(), nullptr);
}

// Titles, counts and wire names follow the German catalogue, while the text of the confirm button
// stays English. The expectations fix this mix, so adding a translation for the button means
// changing them too.
TEST_F(SplicesSettingsPanelTest, GermanCountsAndEnglishConfirmTexts) {
    ScopedCatalogue german("de");
    makePanel(values({ElectricalSplice({at(u"w1"_qs, CableSide::a), at(u"w2"_qs, CableSide::a)}, u"S1"_qs,
                                       {.id = u"s1"_qs})}));
    EXPECT_TRUE(texts(panel.get(), QString()).contains(u"2 Verbindungen"_qs));
    // Without a splice the editor opens for a new one; with a splice, as further down, it opens
    // for editing. Both dialogs are rejected, and the empty report list at the end covers the two
    // together.
    panel->openEditor(std::nullopt);
    ASSERT_NE(panel->openDialog(), nullptr);
    EXPECT_EQ(panel->openDialog()->windowTitle(), u"Elektrischen Spleiß hinzufügen");
    EXPECT_EQ(panel->openDialog()->confirmButton()->text(), u"Add splice");
    EXPECT_EQ(child<QComboBox>(panel->openDialog(), u"splice-wire-0"_qs)->itemText(0), u"Ader 1");
    panel->openDialog()->reject();
    panel->openEditor(panel->values().splices[0]);
    EXPECT_EQ(panel->openDialog()->windowTitle(), u"Elektrischen Spleiß bearbeiten");
    EXPECT_EQ(panel->openDialog()->confirmButton()->text(), u"Save");
    panel->openDialog()->reject();
    deliverPendingEvents();
    EXPECT_TRUE(reports.empty());
}

TEST_F(SplicesSettingsPanelTest, DialogRowsChangeInPlaceAndConfirmReportsTheDraft) {
    ScopedCatalogue english("en");
    const ElectricalSplice other({at(u"w3"_qs, CableSide::b), at(u"w2"_qs, CableSide::a)}, u"S1"_qs, {.id = u"s1"_qs});
    const ElectricalSplice edited({at(u"w1"_qs, CableSide::a), at(u"w3"_qs, CableSide::a)}, u"S2"_qs, {.id = u"s2"_qs});
    SplicesSettingsValues shown = values({other, edited});
    // Replaces the side B end that holds wire 2 in a connector cavity. The drafts below use wire 2
    // at side B, and the connector conflict would otherwise keep confirm disabled.
    shown.sideBEnd = CableEnd::forWireCount(3);
    makePanel(shown);

    // A new splice: two empty rows, the first message, confirm disabled.
    QTest::mouseClick(child<QPushButton>(panel.get(), u"add-electrical-splice"_qs), Qt::LeftButton);
    ElectricalSpliceDialog* dialog = panel->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->state().rows.size(), 2u);
    EXPECT_EQ(child<QComboBox>(dialog, u"splice-wire-0"_qs)->currentIndex(), -1);
    EXPECT_EQ(texts(dialog, u"electrical-splice-message-"_qs), QStringList{u"Select at least two wire endpoints."_qs});
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());

    // Item 1 is side B in the side boxes and w2 in the wire boxes. After these four picks both
    // rows mean w2 at side B, which is the repetition reported next.
    pick(child<QComboBox>(dialog, u"splice-side-0"_qs), 1);
    pick(child<QComboBox>(dialog, u"splice-side-1"_qs), 1);
    pick(child<QComboBox>(dialog, u"splice-wire-0"_qs), 1);
    pick(child<QComboBox>(dialog, u"splice-wire-1"_qs), 1);
    EXPECT_EQ(texts(dialog, u"electrical-splice-message-"_qs),
              QStringList{u"The same wire endpoint may only be selected once."_qs});
    // The second row becomes w1 at side B. The existing splices use w1 only at side A, so the
    // draft has two free endpoints and can be confirmed.
    pick(child<QComboBox>(dialog, u"splice-wire-1"_qs), 0);
    EXPECT_TRUE(texts(dialog, u"electrical-splice-message-"_qs).isEmpty());
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
    // An added row without a wire disables confirm without a message; its
    // removal enables it again.
    QTest::mouseClick(child<QPushButton>(dialog, u"add-splice-connection"_qs), Qt::LeftButton);
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    EXPECT_TRUE(texts(dialog, u"electrical-splice-message-"_qs).isEmpty());
    // Row names count from zero, so this is the third row, the one just added.
    QTest::mouseClick(child<QToolButton>(dialog, u"remove-splice-connection-2"_qs), Qt::LeftButton);
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
    typeInto(child<QLineEdit>(dialog, u"electrical-splice-reference"_qs), u" SP 9 "_qs, false);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // The report is read only after the events are delivered, as the dialog's answer need not have
    // arrived by the end of the click.
    deliverPendingEvents();
    ASSERT_EQ(reports.size(), 1u);
    // The reference keeps its outer blanks, and the connections come in row order, w2 before w1.
    EXPECT_EQ(reports[0], u"add \" SP 9 \" "_qs + at(u"w2"_qs, CableSide::b).toString() + u' ' +
                              at(u"w1"_qs, CableSide::b).toString());

    // Editing: its own connections are free, the other splice's are not.
    reports.clear();
    QTest::mouseClick(child<QToolButton>(panel.get(), u"edit-electrical-splice-s2"_qs), Qt::LeftButton);
    dialog = panel->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(child<QLineEdit>(dialog, u"electrical-splice-reference"_qs)->text(), u"S2");
    // The second connection of s2 is w3, item 2 in the list of wires. That confirm is enabled at
    // once shows that the splice being edited is left out when used endpoints are gathered.
    EXPECT_EQ(child<QComboBox>(dialog, u"splice-wire-1"_qs)->currentIndex(), 2);
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
    // Moves the second row from w3 side A to w3 side B, which belongs to s1. Choosing w2 after
    // that solves it, because s1 uses w2 only at side A.
    pick(child<QComboBox>(dialog, u"splice-side-1"_qs), 1);
    EXPECT_EQ(texts(dialog, u"electrical-splice-message-"_qs),
              QStringList{u"A selected endpoint is already used by another splice."_qs});
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    pick(child<QComboBox>(dialog, u"splice-wire-1"_qs), 1);
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    deliverPendingEvents();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], u"update s2 s2 \"S2\" "_qs + at(u"w1"_qs, CableSide::a).toString() + u' ' +
                              at(u"w2"_qs, CableSide::b).toString());
}

// Uses the controller's own callbacks in place of the recording ones, so reports stays empty here
// and the checks read the project.
TEST_F(SplicesSettingsPanelTest, ReachesTheProjectThroughThePage) {
    MainPageController controller;
    controller.start();
    panel = std::make_unique<SplicesSettingsPanel>(splicesSettingsValues(controller.project()),
                                                   splicesSettingsCallbacks(controller));
    panel->show();
    // The lambda reads the project anew when it is called. The panel keeps a copy of its values,
    // so a change in the project shows up only when a new set is passed in.
    testing_support::rebuildAfterPageChanges(controller, *panel, [&controller] { return splicesSettingsValues(controller.project()); });

    QTest::mouseClick(child<QPushButton>(panel.get(), u"add-electrical-splice"_qs), Qt::LeftButton);
    ElectricalSpliceDialog* dialog = panel->openDialog();
    ASSERT_NE(dialog, nullptr);
    // The side boxes are left alone. Two different wires are enough for a valid draft, and the
    // project that start() provides has to have at least two.
    pick(child<QComboBox>(dialog, u"splice-wire-0"_qs), 0);
    pick(child<QComboBox>(dialog, u"splice-wire-1"_qs), 1);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    deliverPendingEvents();
    ASSERT_EQ(controller.project().electricalSplices.size(), 1u);
    // Refers to an element inside the project's list, so it may be used only until the splice is
    // deleted. The object name for the delete button is built from the ID before the click is
    // sent.
    const ElectricalSplice& added = controller.project().electricalSplices[0];
    EXPECT_TRUE(added.reference().isEmpty());
    EXPECT_EQ(added.connections().size(), 2u);
    // An added splice has to mark the project as changed, or it could be lost without a question
    // about saving.
    EXPECT_TRUE(controller.isDirty());
    ASSERT_NE(panel->findChild<QWidget*>(u"electrical-splice-"_qs + added.id()), nullptr);

    QTest::mouseClick(child<QToolButton>(panel.get(), u"delete-electrical-splice-"_qs + added.id()), Qt::LeftButton);
    deliverPendingEvents();
    EXPECT_TRUE(controller.project().electricalSplices.empty());
    EXPECT_TRUE(child<QLabel>(panel.get(), u"electrical-splices-empty"_qs)->isVisibleTo(panel.get()));
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// Pictures of the panel and the dialog to look at.
VELTRION_FIXTURE_PICTURE(SplicesSettingsPanelTest, splices_settings_panel) {
    applyAppTheme(*qApp);
    SplicesSettingsValues shown = values({
        ElectricalSplice({at(u"w1"_qs, CableSide::a), at(u"w3"_qs, CableSide::b)}, u"SP1"_qs, {.id = u"s1"_qs}),
        ElectricalSplice({at(u"w3"_qs, CableSide::b), at(u"gone"_qs, CableSide::a)}, QString(), {.id = u"s2"_qs}),
    });
    // Both findings are filled in by hand, so the picture shows the summary with two lines and the
    // marked connections on the cards.
    shown.duplicateEndpoints = {at(u"w3"_qs, CableSide::b)};
    shown.unavailableWireConnections = {at(u"gone"_qs, CableSide::a)};
    makePanel(shown);
    panel->resize(360, panel->sizeHint().height());
    deliverPendingEvents();
    EXPECT_TRUE(panel->grab().save(folder.file(QStringLiteral("splices_settings_panel.png"))));
    panel->openEditor(std::nullopt);
    ElectricalSpliceDialog* dialog = panel->openDialog();
    // Wire 2 at side B is the endpoint held by the connector in the fixture. With it in the first
    // row, the dialog is pictured while the draft breaks a rule.
    pick(child<QComboBox>(dialog, u"splice-wire-0"_qs), 1);
    pick(child<QComboBox>(dialog, u"splice-side-0"_qs), 1);
    deliverPendingEvents();
    EXPECT_TRUE(dialog->grab().save(folder.file(QStringLiteral("electrical_splice_dialog.png"))));
}

}  // namespace
}  // namespace veltrion
