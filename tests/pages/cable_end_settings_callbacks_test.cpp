/*
 * Drives the cable end panels through their widgets and checks that each edit arrives in the
 * project and comes back to the panels. An edit goes from the widget through the panel's callbacks
 * to the page, whose change signal queues a rebuild of the panels with new arguments. Pending
 * events must therefore be delivered after an edit before the panels are read again. The tests
 * cover connectors and cavities, jacket removal, markings, and wire ends with their engineering
 * reviews.
 */
#include "pages/cable_end_settings_callbacks.h"

#include "models/cable_run.h"
#include "models/wire.h"
#include "pages/cable_end_edits.h"
#include "pages/main_page_controller.h"
#include "preferences/preference_test_stores.h"
#include "models/engineering_review.h"
#include "widgets/color_pickers.h"
#include "widgets/conductor_preparation_editor.h"
#include "widgets/engineering_review_card.h"
#include "widgets/dialogs/cavity_editor_dialog.h"
#include "widgets/dialogs/confirmation_dialog.h"
#include "widgets/editor_test_support.h"
#include "widgets/length_editor.h"
#include "widgets/panels/cable_end_sections.h"
#include "widgets/panels/cable_end_wire_list.h"
#include "widgets/wire_end_termination_editor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::typeInto;

// The page with a cable end panel for each side and the markings-only panel
// of side B, each rebuilt from the page after every change, on the next
// turn of the event loop as the page's view does.
class CableEndSettingsCallbacksTest : public ::testing::Test {
protected:
    // The page is started before any panel is made, because the panels take their first arguments
    // from its project.
    CableEndSettingsCallbacksTest() {
        page.start();
        for (const CableSide side : {CableSide::a, CableSide::b}) {
            auto& panel = side == CableSide::a ? sideA : sideB;
            panel = std::make_unique<CableEndSettingsPanel>(cableEndSettingsArguments(page, side));
            panel->resize(420, 1800);
            panel->show();
            // The panel is the context object, so the connection ends with it and the captured raw
            // pointer is not used after the panel is gone. Queuing also lets the widget that
            // caused the change finish its signal before its panel is rebuilt.
            QObject::connect(
                &page, &MainPageController::changed, panel.get(),
                [this, side, target = panel.get()] { target->setArguments(cableEndSettingsArguments(page, side)); },
                Qt::QueuedConnection);
        }
        markings = std::make_unique<CableEndSettingsPanel>(markingsOnlyCableEndSettingsArguments(page, CableSide::b));
        markings->show();
        QObject::connect(
            &page, &MainPageController::changed, markings.get(),
            [this] { markings->setArguments(markingsOnlyCableEndSettingsArguments(page, CableSide::b)); },
            Qt::QueuedConnection);
    }

    // Finds a descendant widget by object name. ASSERT_NE works only in functions returning void,
    // so a missing widget is recorded as a failure and null is returned.
    template <typename T>
    static T* child(QWidget* panel, const QString& key) {
        T* found = panel->findChild<T*>(key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }
    // Clicks and then runs the queued rebuilds, so the next line of a test sees panels that match
    // the project.
    static void click(QWidget* panel, const QString& key) {
        child<QAbstractButton>(panel, key)->click();
        deliverPendingEvents();
    }
    CableEnd& end(CableSide side) { return *page.project().endFor(side); }
    // Returns a copy of the connector as it is now, so tests call it again after each edit instead
    // of keeping the result.
    std::optional<Connector> connector(CableSide side) { return end(side).connector(); }

    // Declared before the panels so that it is destroyed after them; members go in reverse order,
    // and the panels' arguments are made from this page.
    MainPageController page;
    std::unique_ptr<CableEndSettingsPanel> sideA;
    std::unique_ptr<CableEndSettingsPanel> sideB;
    std::unique_ptr<CableEndSettingsPanel> markings;
};

TEST_F(CableEndSettingsCallbacksTest, ConnectorWithCavitiesAtBothEnds) {
    const std::vector<std::shared_ptr<Wire>> wires = page.project().cable()->wires;
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        CableEndSettingsPanel* panel = side == CableSide::a ? sideA.get() : sideB.get();
        // The enum name, a or b, is the prefix of the object names of that side's widgets.
        const QString key = enumName(side);
        click(panel, key + u"-connector-enabled"_qs);
        ASSERT_TRUE(connector(side).has_value());
        EXPECT_EQ(connector(side)->reference(), side == CableSide::a ? u"X1" : u"X2");
        EXPECT_TRUE(child<QCheckBox>(panel, key + u"-connector-enabled"_qs)->isChecked());

        CavityEditorDialog* dialog = panel->editCavities();
        ASSERT_NE(dialog, nullptr);
        for (std::size_t index = 0; index < wires.size(); ++index) {
            dialog->addCavity();
            deliverPendingEvents();
            // The cavity just added is the last one in the dialog's connector. Events were
            // delivered after adding it, so its ID is read from the updated state, and cavity n
            // gets wire n.
            dialog->assignWire(dialog->connector().cavities().back().id(), wires[index]->id());
            deliverPendingEvents();
        }
        // Every change reached the project while the dialog stayed open.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(connector(side)->cavities().size(), wires.size());
        EXPECT_EQ(child<QLabel>(panel, key + u"-connector-cavity-summary"_qs)->text(), u"3 cavities");
        dialog->close();

        // The field's object name contains the connector's ID, so it can only be put together once
        // the connector exists.
        const QString referenceKey = key + u"-connector-reference-"_qs + connector(side)->id();
        typeInto(child<QLineEdit>(panel, referenceKey), u"J"_qs + key, false);
        deliverPendingEvents();
        EXPECT_EQ(connector(side)->reference(), u"J"_qs + key);
        click(panel, key + u"-boot-enabled"_qs);
        // Switching the boot on gives it a starting length of 30 mm.
        EXPECT_EQ(connector(side)->boot()->lengthMm(), 30);
    }

    // Removing a connector with cavities asks first; Cancel keeps everything.
    click(sideA.get(), u"a-connector-enabled"_qs);
    // The click opened this dialog instead of removing the connector, which now has cavities from
    // the loop above.
    auto* dialog = child<ConfirmationDialog>(sideA.get(), u"remove-configured-connector-dialog"_qs);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    deliverPendingEvents();
    // One cavity for each of the three wires the page starts with, all still there after Cancel.
    EXPECT_EQ(connector(CableSide::a)->cavities().size(), 3u);
    click(sideA.get(), u"a-connector-enabled"_qs);
    QTest::mouseClick(child<QPushButton>(sideA.get(), u"confirm-remove-connector"_qs), Qt::LeftButton);
    deliverPendingEvents();
    EXPECT_FALSE(connector(CableSide::a).has_value());
    EXPECT_FALSE(child<QCheckBox>(sideA.get(), u"a-connector-enabled"_qs)->isChecked());
    // Removing the connector of side A must not touch side B.
    EXPECT_TRUE(connector(CableSide::b).has_value());
}

TEST_F(CableEndSettingsCallbacksTest, JacketRemovalAppliedToAllWiresAndRefusedWhenTooLong) {
    click(sideA.get(), u"a-jacket-exposure-enabled"_qs);
    ASSERT_TRUE(end(CableSide::a).jacketExposure->enabled);
    // This pointer is used to the end of the test, across several rebuilds, so new arguments have
    // to update the section in place.
    JacketExposureSection* section = sideA->jacketExposureSection();
    typeInto(section->lengthEditor()->field(), u"30"_qs);
    deliverPendingEvents();
    EXPECT_EQ(end(CableSide::a).jacketExposure->lengthMm(), 30);
    EXPECT_TRUE(section->applyButton()->isEnabled());

    // Sets a length other than 30 directly on the wires, so that the button has something to
    // change: 55 becomes 30 on each of them.
    for (const auto& wire : page.project().cable()->wires) wire->left = 55;
    click(sideA.get(), u"a-apply-jacket-exposure-to-wires"_qs);
    for (const auto& wire : page.project().cable()->wires) EXPECT_EQ(wire->left, 30);

    // A removal longer than the raw cable leaves is refused in the field,
    // which names the longest that fits; nothing reaches the page.
    QSignalSpy messages(&page, &MainPageController::projectMessageRequested);
    typeInto(section->lengthEditor()->field(), u"100000"_qs);
    deliverPendingEvents();
    EXPECT_EQ(messages.size(), 0);
    // The field's error and the page's refusal come from the same text, so the two cannot drift
    // apart.
    EXPECT_EQ(section->lengthEditor()->shownError(),
              page.cableEndEdits().jacketRemovalRefusalText(CableSide::a, 100000));
    EXPECT_TRUE(section->lengthEditor()->shownError().startsWith(u"Enter a length of at most "))
        << section->lengthEditor()->shownError().toStdString();
    // The refused 100000 leaves the last accepted length of 30 in the project.
    EXPECT_EQ(end(CableSide::a).jacketExposure->lengthMm(), 30);
    typeInto(section->lengthEditor()->field(), u"30"_qs);
    deliverPendingEvents();
    EXPECT_TRUE(section->applyButton()->isEnabled());

    // Switching on a removal that does not fit beside the other end's is
    // refused; the switch shows the stored state.
    click(sideA.get(), u"a-jacket-exposure-enabled"_qs);
    ASSERT_FALSE(end(CableSide::a).jacketExposure->enabled);
    // Side B takes 90 mm while side A is off. Side A still stores its 30 mm, and the two together
    // no longer fit on the cable.
    page.cableEndEdits().setJacketExposureEnabled(CableSide::b, true);
    page.cableEndEdits().setJacketExposureLength(CableSide::b, 90);
    deliverPendingEvents();
    click(sideA.get(), u"a-jacket-exposure-enabled"_qs);
    // The spy has counted since before the refused entry, so this is the first message: typing
    // reports in the field, switching on reports through the page.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().front().toString().startsWith(u"The jacket removal of 30\u00A0mm was not switched on:"))
        << messages.front().front().toString().toStdString();
    EXPECT_FALSE(end(CableSide::a).jacketExposure->enabled);
    EXPECT_FALSE(child<QCheckBox>(sideA.get(), u"a-jacket-exposure-enabled"_qs)->isChecked());
    // isVisibleTo asks whether the button would show if the panel did, so the result does not
    // depend on the window's own state.
    EXPECT_FALSE(section->applyButton()->isVisibleTo(sideA.get()));
}

TEST_F(CableEndSettingsCallbacksTest, EndMarkersAndIdentificationsEditedInTheMarkingsPanel) {
    // The markings-only panel shows the markings even with a connector.
    click(sideB.get(), u"b-connector-enabled"_qs);
    EXPECT_EQ(markings->connectorSection(), nullptr);

    click(markings.get(), u"b-add-end-marker"_qs);
    click(markings.get(), u"b-add-end-marker"_qs);
    ASSERT_EQ(end(CableSide::b).markers.size(), 2u);
    // The IDs are read once and kept, because the widgets are named after them and not after their
    // position, which changes when a marker is removed.
    const QString first = end(CableSide::b).markers[0].id();
    const QString second = end(CableSide::b).markers[1].id();
    QTest::keyClicks(child<QLineEdit>(markings.get(), u"b-end-marker-text-"_qs + first), u"PE"_qs);
    deliverPendingEvents();
    auto* color = child<WireColorComboBox>(markings.get(), u"b-end-marker-color-"_qs + first);
    // Qt emits activated only when the user picks an item, not when code sets the index, so the
    // test emits it itself.
    Q_EMIT color->activated(color->findText(u"Green"_qs));
    deliverPendingEvents();
    // Index 1 in the type box stands for the wrap-around type, as the check below shows.
    Q_EMIT child<QComboBox>(markings.get(), u"b-end-marker-type-"_qs + second)->activated(1);
    deliverPendingEvents();
    EXPECT_EQ(end(CableSide::b).markers[0].text(), u"PE");
    EXPECT_EQ(end(CableSide::b).markers[0].color().name(), u"Green");
    EXPECT_EQ(end(CableSide::b).markers[1].type(), CableEndMarkerType::wrapAround);

    click(markings.get(), u"b-add-end-identification"_qs);
    ASSERT_EQ(end(CableSide::b).identifications.size(), 1u);
    const QString id = end(CableSide::b).identifications[0].id();
    QTest::keyClicks(child<QLineEdit>(markings.get(), u"b-end-identification-"_qs + id), u"-X2"_qs);
    deliverPendingEvents();
    EXPECT_EQ(end(CableSide::b).identifications[0].text(), u"-X2");

    click(markings.get(), u"b-remove-end-marker-"_qs + first);
    ASSERT_EQ(end(CableSide::b).markers.size(), 1u);
    // The second marker keeps its ID but is now the only one, so its row is labelled from its new
    // position: End marker 1.
    EXPECT_EQ(markings->findChild<QWidget*>(u"b-end-marker-row-"_qs + second)->findChild<QLabel*>()->text(),
              u"End marker 1");
    EXPECT_TRUE(page.isDirty());
    // Edits in the side B panel stay on side B.
    EXPECT_TRUE(end(CableSide::a).markers.empty());
}

TEST_F(CableEndSettingsCallbacksTest, WireEndsTerminatedAndPreparedAtBothSidesWithReviewsActing) {
    const QString runId = page.project().primaryCableRun()->id();
    const std::vector<std::shared_ptr<Wire>> wires = page.project().cable()->wires;
    // Indexed by the side's numeric value, with a as 0 and b as 1. The reviews are registered in
    // the same order, so the same index finds them in the project's list.
    QString reviewIds[2];
    page.updateDrawing([&](CableProject& project) {
        for (const CableSide side : {CableSide::a, CableSide::b}) {
            const auto endpoint = ConductorEndpointReference::cableCore(runId, wires[1]->id(), side);
            // Both reviews name the same core as their source and differ in endpoint and side, so
            // each must appear in the panel of its own end.
            reviewIds[int(side)] = project
                                       .registerEngineeringReview(u"LEGACY_REQUIRED_STRIP_LENGTH_UNKNOWN"_qs,
                                                                  u"Strip length unknown"_qs,
                                                                  EngineeringReviewSource::cableCore(runId, wires[1]->id()),
                                                                  {.endpoint = endpoint, .side = side})
                                       .id();
        }
    });
    // The reviews were added behind the panels' back; the rebuild has to run before their cards
    // can be found.
    deliverPendingEvents();

    for (const CableSide side : {CableSide::a, CableSide::b}) {
        CableEndSettingsPanel* panel = side == CableSide::a ? sideA.get() : sideB.get();
        CableEndWireEndsSection* wireEnds = panel->wireEndsSection();
        ASSERT_NE(wireEnds, nullptr);
        // Row 1 is the wire the reviews were registered for, and its editors are available once
        // the row has been tapped.
        wireEnds->tapRow(1);
        ASSERT_NE(wireEnds->terminationEditor(), nullptr);
        QComboBox* type = wireEnds->terminationEditor()->typeBox();
        Q_EMIT type->activated(type->findText(u"Ring terminal"_qs));
        deliverPendingEvents();
        // This reference is read again after the strip and tin edits, so those edits must change
        // the wire end in place and not replace it.
        const WireEnd& wireEnd = *end(side).wireEnds[1];
        EXPECT_EQ(wireEnd.termination->type(), TerminationType::ringTerminal);
        // The neighbouring wire end keeps its type, so the edit went to the tapped row only.
        EXPECT_EQ(end(side).wireEnds[0]->termination->type(), TerminationType::none);

        ConductorPreparationEditor* preparation = wireEnds->preparationEditor();
        ASSERT_NE(preparation, nullptr);
        EngineeringReviewCard* card = preparation->reviewCard(reviewIds[int(side)]);
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->acknowledgeButton()->isEnabled());
        card->acknowledgeButton()->click();
        deliverPendingEvents();
        EXPECT_EQ(page.project().engineeringReviews()[std::size_t(side)].status(), EngineeringReviewStatus::acknowledged);

        // The editor is fetched again for each step, because every edit before it has led to a
        // rebuild that may have replaced the widgets.
        typeInto(wireEnds->preparationEditor()->stripField(), u"8"_qs);
        deliverPendingEvents();
        typeInto(wireEnds->preparationEditor()->tinField(), u"4"_qs);
        deliverPendingEvents();
        EXPECT_EQ(wireEnd.stripLengthMm, 8);
        EXPECT_EQ(wireEnd.tinningLengthMm, 4);

        // The card is looked up again by review ID for the same reason. By now the review is
        // acknowledged and the strip length it asked for is 8 mm, and resolving it is possible.
        card = wireEnds->preparationEditor()->reviewCard(reviewIds[int(side)]);
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->resolveButton()->isEnabled());
        card->resolveButton()->click();
        deliverPendingEvents();
    }
    for (const EngineeringReview& review : page.project().engineeringReviews()) {
        EXPECT_EQ(review.status(), EngineeringReviewStatus::resolved);
    }
    // A connector takes over the termination: the editor shows but accepts nothing.
    click(sideA.get(), u"a-connector-enabled"_qs);
    // With the connector on, the type box is still there but disabled, so the termination can be
    // read and not changed.
    EXPECT_FALSE(sideA->wireEndsSection()->terminationEditor()->typeBox()->isEnabled());
}

}  // namespace
}  // namespace veltrion
