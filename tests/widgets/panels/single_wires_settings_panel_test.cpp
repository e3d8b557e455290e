/*
 * Checks a settings panel for single wires at three depths: the free functions that build labels
 * and references, the controller that decides which wire is selected, and the whole widget tree
 * driven by clicks and typed text. The fixture feeds the panel a snapshot through values() and
 * records what comes back through callbacks(). Reports are not applied to the fixture's own wires
 * or connectors, so the panel goes on showing the old data until a test changes those fields and
 * calls setValues again. Choices that are not yet reported, such as an end waiting for a cavity,
 * live in the controller state, and the tests check them there.
 */
#include "widgets/panels/single_wires_settings_panel.h"

#include "models/cable_end.h"
#include "models/connector_cavity.h"
#include "support/pictures.h"
#include "utils/errors.h"
#include "utils/wire_gauge_conversion.h"
#include "widgets/conductor_preparation_editor.h"
#include "widgets/cross_section_editor.h"
#include "widgets/dialogs/project_connector_editor_dialog.h"
#include "widgets/editor_test_support.h"
#include "widgets/length_display_system_value.h"
#include "widgets/length_editor.h"
#include "widgets/wire_end_termination_editor.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

namespace veltrion {
namespace {

using testing_support::typeInto;

// No event loop runs inside a test body, so work that Qt has queued waits until it is delivered
// here. Checks on results that arrive by way of the queue have to come after this call.
void deliverEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

std::shared_ptr<const SingleWire> makeWire(const QString& id, const QString& label,
                                           std::shared_ptr<WireEnd> sideA = std::make_shared<WireEnd>()) {
    return std::make_shared<SingleWire>(basicWireColor(u"Red"), label, sideA, std::make_shared<WireEnd>(), 1.0, 1000,
                                        SingleWireOptions{.id = id});
}

// Leaving out the endpoint makes a free cavity, which the labels show as "Free".
ConnectorCavity cavity(const QString& id, const QString& designation,
                       std::optional<ConductorEndpointReference> endpoint = std::nullopt) {
    return ConnectorCavity(designation, {.id = id, .endpoint = endpoint});
}

// The result is the lowest number whose "X" reference is not in the list, so gaps are filled: X1
// and X3 give X2. References are compared without trimming or case folding, so " X1" leaves X1
// available, and "x1" beside X1 and X2 takes no number and the answer is X3.
TEST(SingleWiresSettingsRules, NextConnectorReferenceComparesExactly) {
    const struct {
        std::vector<QString> references;
        QString expected;
    } cases[] = {
        {{}, QStringLiteral("X1")},
        {{QStringLiteral("X1"), QStringLiteral("X3")}, QStringLiteral("X2")},
        {{QStringLiteral(" X1")}, QStringLiteral("X1")},
        {{QStringLiteral("x1"), QStringLiteral("X1"), QStringLiteral("X2")}, QStringLiteral("X3")},
    };
    // The connectors are built from the reference alone, in the listed order.
    for (const auto& c : cases) {
        std::vector<Connector> connectors;
        for (const QString& reference : c.references) connectors.emplace_back(reference);
        EXPECT_EQ(nextConnectorReference(connectors), c.expected);
    }
}

// A cavity label joins the designation, or "Cavity" and the position when that is blank, with the
// occupying end or "Free". The designation is trimmed, so " 1 " becomes "1".
TEST(SingleWiresSettingsRules, CavityAndConnectorLabels) {
    // The second label is two spaces, not an empty string, so the expected "sw2 Side A" shows that
    // a label of blanks falls back to the wire's ID.
    const std::vector<std::shared_ptr<const SingleWire>> wires{makeWire(QStringLiteral("sw1"), QStringLiteral("W1")),
                                                               makeWire(QStringLiteral("sw2"), QStringLiteral("  "))};
    const auto b = ConductorEndpointReference::singleWire(QStringLiteral("sw1"), CableSide::b);
    const auto unnamed = ConductorEndpointReference::singleWire(QStringLiteral("sw2"), CableSide::a);
    // Neither this endpoint nor the legacy one below names a wire in the list. The label then uses
    // an ID from the endpoint itself: the run's for a cable core, giving "run1 Side A" and not w3,
    // and the wire's for a legacy endpoint.
    const auto core = ConductorEndpointReference::cableCore(QStringLiteral("run1"), QStringLiteral("w3"), CableSide::a);
    const auto legacy = ConductorEndpointReference::legacy(QStringLiteral("w4"));
    const struct {
        ConnectorCavity cavity;
        int position;
        QString expected;
    } cases[] = {
        {cavity(QStringLiteral("c1"), QStringLiteral(" 1 "), b), 1, QStringLiteral("1 — W1 Side B")},
        {cavity(QStringLiteral("c3"), QString(), std::nullopt), 3, QStringLiteral("Cavity 3 — Free")},
        {cavity(QStringLiteral("c4"), QStringLiteral("4"), unnamed), 4, QStringLiteral("4 — sw2 Side A")},
        {cavity(QStringLiteral("c5"), QStringLiteral("5"), core), 5, QStringLiteral("5 — run1 Side A")},
        {cavity(QStringLiteral("c6"), QStringLiteral("6"), legacy), 6, QStringLiteral("6 — w4 Side A")},
    };
    for (const auto& c : cases) EXPECT_EQ(cavityLabel(c.cavity, c.position, wires), c.expected);

    // The same rule holds for connectors: the trimmed reference if there is one, otherwise the
    // position passed as the second argument.
    EXPECT_EQ(connectorChoiceLabel(Connector(QStringLiteral(" X7 ")), 1), QStringLiteral("X7"));
    EXPECT_EQ(connectorChoiceLabel(Connector(QStringLiteral(" ")), 2), QStringLiteral("Connector 2"));
}

// The steps build on one controller, so their order matters: each setValues is judged against the
// list and the selection left by the step before it.
TEST(SingleWiresSettingsRules, SelectionFollowsTheList) {
    const auto w1 = makeWire(QStringLiteral("sw1"), QStringLiteral("W1"));
    const auto w2 = makeWire(QStringLiteral("sw2"), QStringLiteral("W2"));
    const auto w3 = makeWire(QStringLiteral("sw3"), QStringLiteral("W3"));
    // With no earlier selection the first of the two wires is chosen at construction.
    SingleWiresSettingsPanelController controller({.singleWires = {w1, w2}}, {});
    EXPECT_EQ(controller.state().selectedWireId, QStringLiteral("sw1"));

    // A longer list selects its last wire: the one just added.
    controller.setValues({.singleWires = {w1, w2, w3}});
    EXPECT_EQ(controller.state().selectedWireId, QStringLiteral("sw3"));
    // The selected third of three goes: the same position, clamped.
    controller.setValues({.singleWires = {w1, w2}});
    EXPECT_EQ(controller.state().selectedWireId, QStringLiteral("sw2"));
    // A selection that stays is kept.
    controller.selectWire(QStringLiteral("sw1"));
    // The order is swapped here, which shows that the selection is held by ID and not by position.
    // It also moves sw1 to position 1 for the next step, where a list of one wire clamps that
    // position to 0 and selects sw3.
    controller.setValues({.singleWires = {w2, w1}});
    EXPECT_EQ(controller.state().selectedWireId, QStringLiteral("sw1"));
    // Replaced wholesale: the wire at the old position.
    controller.setValues({.singleWires = {w3}});
    EXPECT_EQ(controller.state().selectedWireId, QStringLiteral("sw3"));
    // An empty list clears the selection altogether, so no ID of a removed wire is left behind.
    // The next list then starts afresh with its one wire.
    controller.setValues({});
    EXPECT_FALSE(controller.state().selectedWireId.has_value());
    controller.setValues({.singleWires = {w2}});
    EXPECT_EQ(controller.state().selectedWireId, QStringLiteral("sw2"));
}

// A panel over two wires and a connector whose cavity 1 holds side B of
// the first wire; every report is recorded.
class SingleWiresSettingsPanelTest : public ::testing::Test {
protected:
    // The data is filled in before the panel is built, because values() copies the fields as they
    // are at that moment. The second cavity has no designation and the second wire no label, which
    // gives the tests their fallback texts.
    SingleWiresSettingsPanelTest() {
        connectors.emplace_back(QStringLiteral("X1"),
                                ConnectorOptions{.id = QStringLiteral("con1"),
                                                 .cavities = {cavity(QStringLiteral("cav1"), QStringLiteral("1"), endB()),
                                                              cavity(QStringLiteral("cav2"), QString())}});
        wires = {makeWire(QStringLiteral("sw1"), QStringLiteral("W1")), makeWire(QStringLiteral("sw2"), QString())};
        panel = std::make_unique<SingleWiresSettingsPanel>(values(), callbacks());
        // A fixed size and show() give the list and its rows real geometry, which the tests need
        // when they compute click positions from visualRect and removeButtonRect.
        panel->resize(380, 1600);
        panel->show();
    }

    // Both ends belong to sw1, the wire selected at the start, so they match the two sections of
    // the editor card that is shown first. The tests also use them as keys into the controller's
    // pending and chosen maps.
    static ConductorEndpointReference endA() {
        return ConductorEndpointReference::singleWire(QStringLiteral("sw1"), CableSide::a);
    }
    static ConductorEndpointReference endB() {
        return ConductorEndpointReference::singleWire(QStringLiteral("sw1"), CableSide::b);
    }

    // Takes a new snapshot of the fixture's fields. A test that changes wires, connectors or
    // generation has to pass the result to setValues before the panel can show the change.
    SingleWiresSettingsValues values() const {
        return {.singleWires = wires, .connectors = connectors, .panelGeneration = generation};
    }
    // The lambdas capture the fixture and write to its record fields, so a test can check both
    // what was reported and that nothing was.
    SingleWiresSettingsCallbacks callbacks() {
        return {
            .onAddSingleWire = [this] { ++added; },
            .onUpdateSingleWire =
                [this](const QString& id, const std::shared_ptr<SingleWire>& wire) {
                    updates.emplace_back(id, wire);
                },
            .onRemoveSingleWire = [this](const QString& id) { removed.push_back(id); },
            .onAddProjectConnector = [this](const Connector& connector) { addedConnectors.push_back(connector); },
            .onUpdateProjectConnector =
                [this](const QString& id, const Connector& connector) { updatedConnectors.emplace_back(id, connector); },
            .onAssignEndpoint =
                [this](const QString& connectorId, const QString& cavityId, const ConductorEndpointReference& end) {
                    // The exception is thrown before anything is recorded, so a refused assignment
                    // leaves the assigned list as it was. The panel is expected to catch it and
                    // turn it into a message.
                    if (refuse) throw StateError(QStringLiteral("The connector cavity is already occupied."));
                    // The end is stored as text so that the whole report is one string list, which
                    // a test can compare in a single step.
                    assigned.push_back({connectorId, cavityId, end.toString()});
                },
            .onDisconnectEndpoint =
                [this](const ConductorEndpointReference& end) {
                    if (refuse) throw ArgumentError(QStringLiteral("endpoint"), QStringLiteral("Unknown cavity."));
                    disconnected.push_back(end);
                },
            .showMessage = [this](const QString& text) { messages.push_back(text); },
        };
    }

    // Looks a widget up by object name, hidden ones included. The check is an EXPECT because the
    // ASSERT macros return without a value and cannot be used in a function that returns one; the
    // key is printed when the lookup fails.
    template <typename T>
    T* child(const QString& key) const {
        T* found = panel->findChild<T*>(key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }
    // Goes through the current editor card at each call, so it gives the section for the wire
    // selected now. There has to be a card, which is not the case when the wire list is empty.
    SingleWireEndSection* section(CableSide side) const { return panel->editorCard()->endSection(side); }

    std::vector<Connector> connectors;
    std::vector<std::shared_ptr<const SingleWire>> wires;
    // Passed on as panelGeneration. Raising it tells the panel that the values now belong to
    // another project, so answers from dialogs opened earlier no longer count.
    int generation = 1;
    // When set, the assign and disconnect callbacks throw instead of recording; the other
    // callbacks are not affected.
    bool refuse = false;
    std::unique_ptr<SingleWiresSettingsPanel> panel;

    int added = 0;
    // Holds the reported ID beside the complete wire. An edit delivers a whole new wire and not
    // just the changed field.
    std::vector<std::pair<QString, std::shared_ptr<SingleWire>>> updates;
    std::vector<QString> removed;
    std::vector<Connector> addedConnectors;
    std::vector<std::pair<QString, Connector>> updatedConnectors;
    std::vector<QStringList> assigned;
    std::vector<ConductorEndpointReference> disconnected;
    std::vector<QString> messages;
};

TEST_F(SingleWiresSettingsPanelTest, ListRowsTitlesAndBoxHeight) {
    SingleWireListModel& model = panel->wireList()->listModel();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0), SingleWireListModel::KeyRole), QStringLiteral("single-wire-row-sw1"));
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole), QStringLiteral("W1"));
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole), QStringLiteral("Unnamed Individual Wire"));
    EXPECT_EQ(model.data(model.index(0), SingleWireListModel::SubtitleRole), QStringLiteral("1000 mm · 1 mm²"));
    // The three heights fit 48 pixels a row, with room for at least one row and at most six: two
    // rows give 96, none still gives 48, and seven give 6 × 48 = 288.
    EXPECT_EQ(panel->wireList()->height(), 96);
    EXPECT_EQ(singleWireListBoxHeight(0), 48);
    EXPECT_EQ(singleWireListBoxHeight(7), 288);
    EXPECT_TRUE(panel->findChild<QPushButton*>(QStringLiteral("add-multicore-cable"))->isHidden());

    // Tapping the second row selects it: an unnamed wire's editor title.
    const QRect second = panel->wireList()->visualRect(model.index(1));
    // visualRect is in viewport coordinates, so the click is sent to the viewport and not to the
    // list widget itself.
    QTest::mouseClick(panel->wireList()->viewport(), Qt::LeftButton, {}, second.center() - QPoint(60, 0));
    deliverEvents();
    EXPECT_EQ(panel->controller().state().selectedWireId, QStringLiteral("sw2"));
    EXPECT_EQ(panel->editorCard()->titleLabel()->text(), QStringLiteral("Individual Wire"));
    EXPECT_NE(panel->findChild<QWidget*>(QStringLiteral("single-wire-editor-sw2")), nullptr);

    child<QPushButton>(QStringLiteral("add-single-wire"))->click();
    EXPECT_EQ(added, 1);

    // With no wires left the panel shows its empty line and has no editor card, so editorCard()
    // returns null and must be checked before use in such a state.
    wires.clear();
    panel->setValues(values());
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("single-wires-empty"))->isVisibleTo(panel.get()));
    EXPECT_EQ(panel->editorCard(), nullptr);
}

// The pass with false runs first and clicks the same two buttons. The final comparison therefore
// covers both passes: had a disabled button reported anything, the list would hold more than the
// two IDs from the second pass.
TEST_F(SingleWiresSettingsPanelTest, RemoveButtonsFollowCanRemove) {
    for (const bool canRemove : {false, true}) {
        SingleWiresSettingsValues shown = values();
        shown.canRemoveSingleWire = canRemove;
        panel->setValues(shown);
        EXPECT_EQ(panel->editorCard()->removeButton()->isEnabled(), canRemove);
        EXPECT_EQ(panel->editorCard()->removeButton()->toolTip(), QStringLiteral("Remove Individual Wire"));
        // This is the button in the row of sw2, while the editor card still belongs to sw1. The
        // expected order, sw2 then sw1, shows that removing through a row does not first move the
        // selection to that row.
        const QRect button = panel->wireList()->removeButtonRect(QStringLiteral("sw2"));
        QTest::mouseClick(panel->wireList()->viewport(), Qt::LeftButton, {}, button.center());
        panel->editorCard()->removeButton()->click();
    }
    EXPECT_EQ(removed, (std::vector<QString>{QStringLiteral("sw2"), QStringLiteral("sw1")}));
}

TEST_F(SingleWiresSettingsPanelTest, WireEditsReportTheWholeWire) {
    // The card pointer is kept through the setValues call further down, so this test also relies
    // on the card being updated in place while the same wire stays selected.
    SingleWireEditorCard* card = panel->editorCard();
    // The spaces have to survive: the label is reported as typed, and trimming is left to the
    // places that display it.
    typeInto(card->labelField(), QStringLiteral(" W9 "), false);
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.back().second->customLabel(), QStringLiteral(" W9 "));
    EXPECT_EQ(updates.back().second->id(), QStringLiteral("sw1"));
    // Cleared between the steps so that the later size checks count only the reports of one edit.
    updates.clear();

    // A length of 0 is refused with the panel's message.
    typeInto(card->lengthEditor()->field(), QStringLiteral("0"));
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(card->lengthEditor()->shownError(), QStringLiteral("Length must be greater than zero."));
    typeInto(card->lengthEditor()->field(), QStringLiteral("250"));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_DOUBLE_EQ(updates.back().second->lengthMm(), 250);
    updates.clear();

    // An area: the nearest gauge, not used; a gauge: used.
    typeInto(card->crossSectionEditor()->field(), QStringLiteral("2.5"));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_DOUBLE_EQ(updates.back().second->crossSectionMm2(), 2.5);
    // The expected gauge comes from the conversion function and not from a literal, so this line
    // checks that the panel uses the conversion, not which gauge it yields.
    EXPECT_EQ(updates.back().second->awg(), mm2ToAwg(2.5));
    EXPECT_FALSE(updates.back().second->useAwg());
    // Only the display system changes here. The same field now reads its text as a gauge, so "14"
    // is stored as AWG 14 and not as 14 mm². The count of two below also shows that setValues
    // alone reports no update.
    SingleWiresSettingsValues awg = values();
    awg.wireGaugeDisplaySystem = WireGaugeDisplaySystem::awg;
    panel->setValues(awg);
    typeInto(card->crossSectionEditor()->field(), QStringLiteral("14"));
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates.back().second->awg(), 14);
    EXPECT_TRUE(updates.back().second->useAwg());
}

// Starts from an insulated ring terminal on side A. A fork terminal keeps the insulation flag,
// while a stripped end loses it.
TEST_F(SingleWiresSettingsPanelTest, FreeEndTerminationKeepsInsulationOnlyWhereSupported) {
    wires[0] = makeWire(QStringLiteral("sw1"), QStringLiteral("W1"),
                        std::make_shared<WireEnd>(WireEndOptions{
                            .termination = std::make_shared<WireTermination>(
                                WireTerminationOptions{.type = TerminationType::ringTerminal, .insulated = true})}));
    panel->setValues(values());
    WireEndTerminationEditor* editor = section(CableSide::a)->terminationEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->typeKey(), QStringLiteral("single-wire-a-sw1-type"));
    const struct {
        TerminationType type;
        bool insulated;
    } cases[] = {{TerminationType::forkTerminal, true}, {TerminationType::stripped, false}};
    for (const auto& c : cases) {
        // Calls the handler the panel gave to the editor, which skips the dropdown and tests just
        // how the panel builds the new wire. Because updates are not fed back, the panel still
        // holds the insulated ring terminal when the second case starts.
        editor->arguments().onTypeChanged(c.type);
        ASSERT_FALSE(updates.empty());
        const WireEnd& end = *updates.back().second->sideA();
        EXPECT_EQ(end.termination->type(), c.type);
        EXPECT_EQ(end.termination->insulated(), c.insulated);
        // The other end is left as it was.
        EXPECT_EQ(updates.back().second->sideB()->termination->type(), TerminationType::none);
    }
    editor->arguments().onTerminationLengthChanged(22);
    EXPECT_DOUBLE_EQ(updates.back().second->sideA()->terminationLengthMm, 22);

    // Both kinds of end carry the preparation editor with the end's reference.
    ConductorPreparationEditor* preparation = section(CableSide::b)->preparationEditor();
    EXPECT_EQ(preparation->arguments().keyPrefix, QStringLiteral("single-wire-b-sw1-preparation"));
    EXPECT_EQ(preparation->arguments().endpoint, endB());
    // Side B sits in a connector cavity, and its preparation lengths are still reported through
    // the wire, on sideB. An empty optional clears the tinning length instead of storing zero.
    preparation->arguments().onStripLengthChanged(6.5);
    EXPECT_EQ(updates.back().second->sideB()->stripLengthMm, 6.5);
    preparation->arguments().onTinningLengthChanged(std::nullopt);
    EXPECT_FALSE(updates.back().second->sideB()->tinningLengthMm.has_value());
}

// Walks one end through the whole sequence: switch to connector, choose the connector, choose the
// cavity. The first two steps change controller state only; the assignment is reported once the
// cavity is picked.
TEST_F(SingleWiresSettingsPanelTest, ConnectingAnEndReportsOnlyTheCavity) {
    SingleWireEndSection* a = section(CableSide::a);
    SingleWireEndSection* b = section(CableSide::b);
    // Side B sits in cavity 1 and shows it; side A is free.
    EXPECT_TRUE(b->connectorButton()->isChecked());
    EXPECT_EQ(b->connectorBox()->currentText(), QStringLiteral("X1"));
    EXPECT_EQ(b->cavityBox()->currentText(), QStringLiteral("1 — W1 Side B"));
    EXPECT_TRUE(a->freeEndButton()->isChecked());
    EXPECT_TRUE(a->connectorBox()->isHidden() || !a->connectorBox()->isVisibleTo(panel.get()));

    a->connectorButton()->click();
    EXPECT_TRUE(a->connectorButton()->isChecked());
    // A pending end has no termination editor, although it is not in a cavity yet. The box starts
    // at index -1, so the placeholder shows and no connector is taken by default.
    EXPECT_EQ(a->terminationEditor(), nullptr);
    EXPECT_EQ(a->connectorBox()->currentIndex(), -1);
    EXPECT_EQ(a->connectorBox()->placeholderText(), QStringLiteral("Select Connector"));
    // A rebuild keeps the pending choice; nothing was reported.
    panel->setValues(values());
    a = section(CableSide::a);
    EXPECT_TRUE(a->connectorButton()->isChecked());
    EXPECT_TRUE(updates.empty() && assigned.empty());

    // Emits the signal that a user's pick would send. This does not move the box's own index, so
    // what follows comes from the panel's handling of the signal, which notes the chosen connector
    // and fills the cavity box.
    a->connectorBox()->activated(0);
    EXPECT_TRUE(a->editConnectorButton()->isVisibleTo(panel.get()));
    ASSERT_EQ(a->cavityBox()->count(), 2);
    EXPECT_EQ(a->cavityBox()->itemText(0), QStringLiteral("1 — W1 Side B"));
    EXPECT_EQ(a->cavityBox()->itemText(1), QStringLiteral("Cavity 2 — Free"));
    // Whether an entry can be picked is kept on the model's items and not on the combo box, hence
    // the cast. Occupied cavities stay in the list, so the positions match the connector, but they
    // are disabled.
    auto* items = qobject_cast<QStandardItemModel*>(a->cavityBox()->model());
    EXPECT_FALSE(items->item(0)->isEnabled());
    EXPECT_TRUE(items->item(1)->isEnabled());

    a->cavityBox()->activated(1);
    ASSERT_EQ(assigned.size(), 1u);
    EXPECT_EQ(assigned[0], (QStringList{QStringLiteral("con1"), QStringLiteral("cav2"), endA().toString()}));
    // Once the assignment has gone through, both notes about the end are dropped. From then on the
    // connector's cavities, as passed in by setValues, say where the end sits.
    EXPECT_FALSE(panel->controller().state().pendingConnectorEnds.contains(endA()));
    EXPECT_FALSE(panel->controller().state().chosenConnectorIds.contains(endA()));

    // "Free end" takes side B out of its cavity.
    b->freeEndButton()->click();
    ASSERT_EQ(disconnected.size(), 1u);
    EXPECT_EQ(disconnected[0], endB());
}

// A refused operation must not lose the user's progress: the end stays pending with its connector
// chosen, so another cavity can be tried at once.
TEST_F(SingleWiresSettingsPanelTest, RefusedConnectorOperationsShowTheirDetailsAndKeepThePendingEnd) {
    SingleWireEndSection* a = section(CableSide::a);
    a->connectorButton()->click();
    a->connectorBox()->activated(0);
    refuse = true;
    a->cavityBox()->activated(1);
    ASSERT_EQ(messages.size(), 1u);
    // The text has two parts, a general line and the error's own description. "Bad state: " is not
    // in the string passed to StateError above; it is added on the way to the message.
    EXPECT_EQ(messages[0], QStringLiteral("Could not update the connector.\n"
                                          "Technical details: Bad state: The connector cavity is already occupied."));
    EXPECT_TRUE(panel->controller().state().pendingConnectorEnds.contains(endA()));
    EXPECT_EQ(panel->controller().state().chosenConnectorIds.at(endA()), QStringLiteral("con1"));
    EXPECT_TRUE(a->connectorButton()->isChecked());

    section(CableSide::b)->freeEndButton()->click();
    ASSERT_EQ(messages.size(), 2u);
    // Side B still occupies cavity 1 in the values, so after the refusal its switch has to return
    // to the connector and not stay on "free end".
    EXPECT_TRUE(section(CableSide::b)->connectorButton()->isChecked());

    // The catalogue is in force until the end of the scope. The controller is called directly
    // here, with refuse still set, and only the translated beginning is compared.
    testing_support::ScopedCatalogue german("de");
    panel->controller().chooseCavity(endA(), QStringLiteral("con1"), QStringLiteral("cav2"));
    EXPECT_TRUE(messages.back().startsWith(
        QStringLiteral("Der Steckverbinder konnte nicht aktualisiert werden.\nTechnische Details: ")));
}

TEST_F(SingleWiresSettingsPanelTest, NoConnectorsAndNoCavitiesLines) {
    // Replacing the whole list also removes con1, the connector that held side B. X5 has no
    // cavities, which separates the "no cavities" line from the "no connectors" line tested after
    // it.
    connectors = {Connector(QStringLiteral("X5"), {.id = QStringLiteral("empty")})};
    panel->setValues(values());
    SingleWireEndSection* a = section(CableSide::a);
    a->connectorButton()->click();
    EXPECT_FALSE(a->noConnectorsLabel()->isVisibleTo(panel.get()));
    a->connectorBox()->activated(0);
    EXPECT_TRUE(a->noCavitiesLabel()->isVisibleTo(panel.get()));
    EXPECT_EQ(a->noCavitiesLabel()->text(), QStringLiteral("Configure cavities before assigning this end."));

    // The end is still pending with the connector "empty" noted as its choice. The stored ID now
    // matches nothing, and the panel has to cope with that.
    connectors.clear();
    panel->setValues(values());
    EXPECT_TRUE(a->noConnectorsLabel()->isVisibleTo(panel.get()));
    EXPECT_EQ(a->noConnectorsLabel()->text(), QStringLiteral("No Connectors yet. Create a New Connector."));
    // The chosen connector is gone: no cavity choice.
    EXPECT_FALSE(a->cavityBox()->isVisibleTo(panel.get()));
}

// Follows the dialog from the proposed reference to the report. X1 is taken, so the proposal is
// X2, and the connector chosen for the end must have the same ID as the one reported.
TEST_F(SingleWiresSettingsPanelTest, NewConnectorIsAddedAndChosenForTheEnd) {
    ProjectConnectorEditorDialog* dialog = panel->createConnector(endA());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->state().connector.reference(), QStringLiteral("X2"));
    dialog->findChild<QPushButton*>(QStringLiteral("save-project-connector"))->click();
    deliverEvents();
    ASSERT_EQ(addedConnectors.size(), 1u);
    EXPECT_EQ(addedConnectors[0].reference(), QStringLiteral("X2"));
    EXPECT_EQ(panel->controller().state().chosenConnectorIds.at(endA()), addedConnectors[0].id());

    // Edited: reported under the connector's ID.
    panel->editConnector(connectors[0])->findChild<QPushButton*>(QStringLiteral("save-project-connector"))->click();
    ASSERT_EQ(updatedConnectors.size(), 1u);
    EXPECT_EQ(updatedConnectors[0].first, QStringLiteral("con1"));

    // Cancelled, or answered after the panel shows another project: nothing.
    panel->createConnector(endA())->reject();
    // Opened under generation 1 and saved under generation 2. The end it was opened for belongs to
    // the earlier project, so its answer has to be dropped.
    ProjectConnectorEditorDialog* stale = panel->createConnector(endA());
    generation = 2;
    panel->setValues(values());
    stale->findChild<QPushButton*>(QStringLiteral("save-project-connector"))->click();
    EXPECT_EQ(addedConnectors.size(), 1u);
}

// The unit is passed to open dialogs through a notifier that changes only when queued events are
// delivered. Right after setValues it still says metric; after deliverEvents both it and the open
// dialog say imperial.
TEST_F(SingleWiresSettingsPanelTest, OpenDialogFollowsTheUnitAfterTheFrame) {
    ProjectConnectorEditorDialog* dialog = panel->createConnector(endA());
    SingleWiresSettingsValues imperial = values();
    imperial.lengthDisplaySystem = LengthDisplaySystem::imperial;
    panel->setValues(imperial);
    EXPECT_EQ(panel->lengthDisplaySystemNotifier()->value(), LengthDisplaySystem::metric);
    deliverEvents();
    EXPECT_EQ(panel->lengthDisplaySystemNotifier()->value(), LengthDisplaySystem::imperial);
    EXPECT_EQ(dialog->state().lengthDisplaySystem, LengthDisplaySystem::imperial);
    dialog->reject();
}

// For looking at: the panel with side A pending on the connector.
VELTRION_FIXTURE_PICTURE(SingleWiresSettingsPanelTest, single_wires_settings_panel) {
    SingleWireEndSection* a = section(CableSide::a);
    a->connectorButton()->click();
    a->connectorBox()->activated(0);
    // The height is taken after the choices above, because they change which lines the sections
    // show and so the size the panel asks for.
    panel->resize(380, panel->sizeHint().height());
    deliverEvents();
    panel->grab().save(folder.file(QStringLiteral("single_wires_settings_panel.png")));
}

}  // namespace
}  // namespace veltrion
