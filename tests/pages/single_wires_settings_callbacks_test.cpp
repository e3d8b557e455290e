/*
 * Drives the individual wires panel against a real page: clicks and typed values go through the
 * callbacks into the project, and the page's change signal brings new values back to the panel.
 * That way back is queued, so events are delivered between an action and the checks on what the
 * panel shows. The tests cover adding and removing wires without a cable, and the life of a
 * connector cavity from its creation through assignment and refusal to its release.
 */
#include "pages/single_wires_settings_callbacks.h"

#include "models/cable_end.h"
#include "pages/main_page_controller.h"
#include "preferences/preference_test_stores.h"
#include "widgets/conductor_preparation_editor.h"
#include "widgets/dialogs/cavity_editor_dialog.h"
#include "widgets/dialogs/project_connector_editor_dialog.h"
#include "widgets/editor_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolButton>

#include <memory>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::typeInto;

// The page with a project of individual wires and the panel, rebuilt from
// the page after every change on the next turn of the event loop, as the
// page's view does.
class SingleWiresSettingsCallbacksTest : public ::testing::Test {
protected:
    SingleWiresSettingsCallbacksTest() {
        page.start();
        // Done before the panel is built, so that its first values and the choice of callbacks
        // below already belong to the project without a cable.
        page.update([this] { page.replaceProject(MainPageController::createDefaultIndividualWireProject(), false, false); },
                    MainPageChange::project);
        // The callbacks are made once, with the offer of a cable settled by the project of this
        // moment; later changes renew only the values.
        panel = std::make_unique<SingleWiresSettingsPanel>(singleWiresSettingsValues(page),
                                                           singleWiresSettingsCallbacks(page, !page.hasCableRun()));
        panel->resize(380, 1800);
        panel->show();
        // With the panel as context, the connection ends with the panel, and a queued call cannot
        // reach a destroyed one.
        QObject::connect(
            &page, &MainPageController::changed, panel.get(),
            [this] { panel->setValues(singleWiresSettingsValues(page)); }, Qt::QueuedConnection);
        deliverPendingEvents();
    }

    // Fetched from the project on each call, so that a check after an edit sees the wire as it is
    // now.
    std::shared_ptr<SingleWire> wire() const { return page.project().singleWires().front(); }
    ConductorEndpointReference end(CableSide side) const {
        return ConductorEndpointReference::singleWire(wire()->id(), side);
    }
    SingleWireEndSection* section(CableSide side) const { return panel->editorCard()->endSection(side); }

    MainPageController page;
    std::unique_ptr<SingleWiresSettingsPanel> panel;
};

TEST_F(SingleWiresSettingsCallbacksTest, RemovalNeedsASecondWireWithoutACable) {
    ASSERT_FALSE(page.hasCableRun());
    ASSERT_EQ(page.project().singleWires().size(), 1u);
    EXPECT_FALSE(panel->editorCard()->removeButton()->isEnabled());
    EXPECT_TRUE(panel->findChild<QPushButton*>(QStringLiteral("add-multicore-cable"))->isVisibleTo(panel.get()));

    panel->findChild<QPushButton*>(QStringLiteral("add-single-wire"))->click();
    deliverPendingEvents();
    ASSERT_EQ(page.project().singleWires().size(), 2u);
    // The new wire is selected at once, and may go.
    EXPECT_EQ(panel->controller().state().selectedWireId, page.project().singleWires().back()->id());
    EXPECT_TRUE(panel->editorCard()->removeButton()->isEnabled());
    panel->editorCard()->removeButton()->click();
    deliverPendingEvents();
    EXPECT_EQ(page.project().singleWires().size(), 1u);
    // With the selected wire gone, the selection falls back to the one that is left.
    EXPECT_EQ(panel->controller().state().selectedWireId, wire()->id());
}

TEST_F(SingleWiresSettingsCallbacksTest, ConnectorCavitiesBothEndsPreparationAndARefusal) {
    // Side A: a new connector with two cavities.
    section(CableSide::a)->connectorButton()->click();
    section(CableSide::a)->newConnectorButton()->click();
    // The click returns with the dialog still open, so the test can find it as a child of the
    // panel and work it from here; the cavity dialog below is handled the same way.
    auto* dialog = panel->findChild<ProjectConnectorEditorDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->editCavities();
    auto* cavities = dialog->findChild<CavityEditorDialog*>();
    ASSERT_NE(cavities, nullptr);
    cavities->addCavity();
    cavities->addCavity();
    // The cavities have to be accepted before the connector is saved, or the connector would be
    // saved without them.
    cavities->accept();
    dialog->findChild<QPushButton*>(QStringLiteral("save-project-connector"))->click();
    deliverPendingEvents();
    ASSERT_EQ(page.project().connectors().size(), 1u);
    // A copy from before any assignment: its ids stay good for the calls below, but its cavities
    // never show an endpoint, so the checks read the connector from the page again.
    const Connector connector = page.project().connectors().front();
    EXPECT_EQ(connector.reference(), QStringLiteral("X1"));
    ASSERT_EQ(connector.cavities().size(), 2u);

    // The new connector is chosen: its cavities are offered.
    QComboBox* cavityA = section(CableSide::a)->cavityBox();
    ASSERT_TRUE(cavityA->isVisibleTo(panel.get()));
    ASSERT_EQ(cavityA->count(), 2);
    // Emitted by hand to stand for a user's pick; setting the current index in code would not send
    // activated.
    cavityA->activated(0);
    deliverPendingEvents();
    EXPECT_EQ(page.project().connectors().front().cavities()[0].endpoint(), end(CableSide::a));

    // Side B: the cavity of side A is shown taken and cannot be chosen.
    section(CableSide::b)->connectorButton()->click();
    // Index 0 is X1, the only connector in the project.
    section(CableSide::b)->connectorBox()->activated(0);
    QComboBox* cavityB = section(CableSide::b)->cavityBox();
    EXPECT_EQ(cavityB->itemText(0), QStringLiteral("1 — SW1 Side A"));
    EXPECT_FALSE(qobject_cast<QStandardItemModel*>(cavityB->model())->item(0)->isEnabled());

    // A refused assignment is reported with its details and changes nothing.
    QSignalSpy messages(&page, &MainPageController::projectMessageRequested);
    // Calls the controller directly because the box has this cavity disabled; only so does the
    // request get as far as the refusal.
    panel->controller().chooseCavity(end(CableSide::b), connector.id(), connector.cavities()[0].id());
    deliverPendingEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toString(),
              QStringLiteral("Could not update the connector.\n"
                             "Technical details: Bad state: The connector cavity is already occupied."));
    EXPECT_EQ(page.project().connectors().front().cavities()[0].endpoint(), end(CableSide::a));
    // Side B stays pending after the refusal, so the other cavity can still be picked for it, as
    // happens next.
    EXPECT_TRUE(panel->controller().state().pendingConnectorEnds.contains(end(CableSide::b)));

    cavityB->activated(1);
    deliverPendingEvents();
    EXPECT_EQ(page.project().connectors().front().cavities()[1].endpoint(), end(CableSide::b));
    // Only an assignment that succeeds ends the pending state.
    EXPECT_TRUE(panel->controller().state().pendingConnectorEnds.empty());
    EXPECT_EQ(cavityB->currentText(), QStringLiteral("2 — SW1 Side B"));

    // Both ends prepared.
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        typeInto(section(side)->preparationEditor()->stripField(), QStringLiteral("7"));
        deliverPendingEvents();
    }
    // Checked after both edits, so that typing at side B is also shown to leave the 7 mm of side A
    // alone.
    EXPECT_EQ(wire()->sideA()->stripLengthMm, 7.0);
    EXPECT_EQ(wire()->sideB()->stripLengthMm, 7.0);

    // "Free end" takes side A out of its cavity.
    section(CableSide::a)->freeEndButton()->click();
    deliverPendingEvents();
    // The cavity itself remains in the connector; only its endpoint is cleared.
    EXPECT_FALSE(page.project().connectors().front().cavities()[0].endpoint().has_value());
    EXPECT_NE(section(CableSide::a)->terminationEditor(), nullptr);
}

}  // namespace
}  // namespace veltrion
