/*
 * Checks the settings column from the page's project and selected section to the widgets shown,
 * and back from the widgets to the project. Each change of the page queues a rebuild, so a test
 * has to deliver the pending events before it looks at the column again. A project with a cable
 * run and one without use different column types, and a rebuild leaves just one of them alive.
 * Pointers to a column or its section panel are thus good only until a rebuild replaces what they
 * point to, and the tests compare such pointers to tell a kept panel from a new one.
 */
#include "pages/settings_panel_callbacks.h"

#include "pages/main_page_controller.h"
#include "pages/single_wire_edits.h"
#include "preferences/preference_test_stores.h"
#include "support/pictures.h"
#include "widgets/editor_test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <memory>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;

// The page with the column of its selected section, handed the page's
// values after every change on the next turn of the event loop, as the
// page's view does; the column's kind follows the cable run.
class SettingsPanelCallbacksTest : public ::testing::Test {
protected:
    SettingsPanelCallbacksTest() {
        page.start();
        // Queued, because a rebuild can destroy the column whose own button caused the change. Run
        // directly, it would delete that button while its click is still being handled.
        QObject::connect(&page, &MainPageController::changed, &page, [this] { rebuild(); }, Qt::QueuedConnection);
        // The first column is made by hand: start() ran before the connection existed, so column
        // would otherwise stay null until the next change.
        rebuild();
    }

    // Gives new arguments to a column of the fitting kind if there is one, so that its section
    // panel can keep its state, and builds a column only when the kind has changed.
    void rebuild() {
        const SettingsPanelArguments arguments = settingsPanelArguments(page, source);
        if (page.hasCableRun()) {
            // If the kind changes, column still points to the destroyed widget until it is
            // assigned below, so nothing may read it in between.
            cableless.reset();
            if (withCable)
                withCable->setArguments(arguments);
            else
                withCable = std::make_unique<SettingsPanel>(arguments);
            column = withCable.get();
        } else {
            withCable.reset();
            if (cableless)
                cableless->setArguments(arguments);
            else
                cableless = std::make_unique<CablelessSettingsPanel>(arguments);
            column = cableless.get();
        }
        // Repeated on every rebuild because a column just made has neither this size nor been
        // shown.
        column->resize(360, 900);
        column->show();
    }
    // The rebuild has run by the time this returns, so a section panel fetched before the call may
    // be gone.
    void select(EditorSection section) {
        page.setSelectedSection(section);
        deliverPendingEvents();
    }
    // Leaves the page without a cable run: after the events are delivered withCable is null, and
    // pointers into the old column are no longer valid.
    void installIndividualWireProject() {
        page.update([this] { page.replaceProject(MainPageController::createDefaultIndividualWireProject(), false, false); },
                    MainPageChange::project);
        deliverPendingEvents();
    }
    // Null when the column shows another section's panel.
    SingleWiresSettingsPanel* singleWires() const {
        return dynamic_cast<SingleWiresSettingsPanel*>(column->sectionPanel());
    }

    // The page and the source come before the columns because members are destroyed in reverse
    // order: the columns go first, while what they were given still exists.
    MainPageController page;
    MainPageSettingsPanelSource source{page};
    std::unique_ptr<SettingsPanel> withCable;
    std::unique_ptr<CablelessSettingsPanel> cableless;
    // Not owned; points to whichever of the two columns above is alive.
    SettingsColumn* column = nullptr;
};

TEST_F(SettingsPanelCallbacksTest, EachCableSectionShowsItsPanelUnderItsHeader) {
    const struct {
        EditorSection section;
        QString title;
        QString subtitle;
        std::function<bool(QWidget*)> isPanel;
    } cases[] = {
        {EditorSection::cable, QStringLiteral("Cable"), QStringLiteral("Cable properties"),
         [](QWidget* w) { return dynamic_cast<CableSettingsPanel*>(w) != nullptr; }},
        {EditorSection::wires, QStringLiteral("Wires"), QStringLiteral("Wire configuration and dimensions"),
         [](QWidget* w) { return dynamic_cast<WireSettingsPanel*>(w) != nullptr; }},
        {EditorSection::singleWires, QStringLiteral("Individual Wires"), QStringLiteral("Independent conductor configuration"),
         [](QWidget* w) { return dynamic_cast<SingleWiresSettingsPanel*>(w) != nullptr; }},
        {EditorSection::sideA, QStringLiteral("Cable End A"), QStringLiteral("Left cable-end configuration"),
         [](QWidget* w) {
             // Both cable ends share one panel type, so the cast alone would also accept the panel
             // of the other end; the side tells them apart.
             auto* end = dynamic_cast<CableEndSettingsPanel*>(w);
             return end && end->controller().side() == CableSide::a;
         }},
        {EditorSection::sideB, QStringLiteral("Cable End B"), QStringLiteral("Right cable-end configuration"),
         [](QWidget* w) {
             auto* end = dynamic_cast<CableEndSettingsPanel*>(w);
             return end && end->controller().side() == CableSide::b && !end->controller().arguments().markingsOnly;
         }},
        {EditorSection::heatShrink, QStringLiteral("Heat Shrink"), QStringLiteral("Sleeves for Side A and Side B"),
         [](QWidget* w) { return dynamic_cast<HeatShrinkSettingsPanel*>(w) != nullptr; }},
        {EditorSection::splices, QStringLiteral("Splices"), QStringLiteral("Electrical topology connections"),
         [](QWidget* w) { return dynamic_cast<SplicesSettingsPanel*>(w) != nullptr; }},
        {EditorSection::marking, QStringLiteral("Marking"), QStringLiteral("Cable identification and marking"),
         [](QWidget* w) { return dynamic_cast<MarkingSettingsPanel*>(w) != nullptr; }},
    };
    // The loop works on withCable, which exists only while the project has a cable run.
    ASSERT_TRUE(page.hasCableRun());
    for (const auto& c : cases) {
        select(c.section);
        ASSERT_NE(withCable, nullptr);
        EXPECT_EQ(column->titleLabel()->text(), c.title);
        EXPECT_EQ(column->subtitleLabel()->text(), c.subtitle);
        // isVisibleTo asks whether the label would show if the column did, so the answer does not
        // depend on the window being on screen.
        EXPECT_TRUE(column->subtitleLabel()->isVisibleTo(column));
        EXPECT_TRUE(c.isPanel(column->sectionPanel())) << c.title.toStdString();
        // The panel has to sit inside the scrolled content; beside it, a tall panel could not be
        // scrolled.
        EXPECT_TRUE(column->scrollArea()->widget()->isAncestorOf(column->sectionPanel()));
    }
    EXPECT_EQ(column->sizeHint().width(), 360);
    // Removal of individual wires is allowed beside a cable, with no offer
    // to add one.
    select(EditorSection::singleWires);
    EXPECT_TRUE(singleWires()->values().canRemoveSingleWire);
    // An empty callback means that there is no offer; testing it as a bool does not call it.
    EXPECT_FALSE(singleWires()->controller().callbacks().onAddCable);
}

TEST_F(SettingsPanelCallbacksTest, GermanHeaderIsTranslatedExceptWithoutACable) {
    // Stays in force to the end of the test, so the English title of the column without a cable is
    // not due to the language having been switched back.
    testing_support::ScopedCatalogue german("de");
    select(EditorSection::sideB);
    EXPECT_EQ(column->titleLabel()->text(), QStringLiteral("Kabelende B"));
    // Compared only with the English text, so another wording of the translation does not fail the
    // test.
    EXPECT_NE(column->subtitleLabel()->text(), QStringLiteral("Right cable-end configuration"));

    installIndividualWireProject();
    ASSERT_NE(cableless, nullptr);
    EXPECT_EQ(column->titleLabel()->text(), QStringLiteral("Individual Wires"));
    EXPECT_FALSE(column->subtitleLabel()->isVisibleTo(column));
}

TEST_F(SettingsPanelCallbacksTest, SectionPanelKeepsItsStateAcrossEditsUntilANewProject) {
    select(EditorSection::singleWires);
    page.singleWireEdits().addSingleWire();
    page.singleWireEdits().addSingleWire();
    deliverPendingEvents();
    SingleWiresSettingsPanel* panel = singleWires();
    ASSERT_NE(panel, nullptr);
    const auto wires = page.project().singleWires();
    ASSERT_GE(wires.size(), 2u);
    panel->controller().selectWire(wires.front()->id());
    // The chosen end stays pending in the panel's own state until it gets a cavity. The project
    // knows nothing of it, so a panel made afresh would have lost it.
    panel->controller().chooseConnectorConnection(
        ConductorEndpointReference::singleWire(wires.front()->id(), CableSide::a));

    page.singleWireEdits().updateSingleWire(wires.front()->id(), wires.front()->copyWith({.lengthMm = 1234.0}));
    deliverPendingEvents();
    // A new panel could by chance get the old address, so the selection and the pending end are
    // checked as well.
    EXPECT_EQ(singleWires(), panel);
    EXPECT_EQ(panel->controller().state().selectedWireId, wires.front()->id());
    EXPECT_EQ(panel->controller().state().pendingConnectorEnds.size(), 1u);
    // The new length shows that the kept panel was also given the page's new values.
    EXPECT_DOUBLE_EQ(panel->controller().selectedWire()->lengthMm(), 1234.0);

    // Another section and back: a panel made afresh.
    select(EditorSection::cable);
    // The first panel may be destroyed by now and its address used again, so the empty pending
    // ends are checked here, not the pointer.
    select(EditorSection::singleWires);
    EXPECT_TRUE(singleWires()->controller().state().pendingConnectorEnds.empty());

    // A new project starts the panel afresh even in the same section.
    panel = singleWires();
    page.update([this] { page.replaceProject(MainPageController::createDefaultProject(), false, true); },
                MainPageChange::project);
    deliverPendingEvents();
    // Rules out a change of section as the reason for the new panel.
    ASSERT_EQ(page.selectedSection(), EditorSection::singleWires);
    EXPECT_NE(singleWires(), panel);
}

TEST_F(SettingsPanelCallbacksTest, WithoutACableRun) {
    installIndividualWireProject();
    ASSERT_NE(cableless, nullptr);
    // No section was selected here: without a cable the page itself settles on the individual
    // wires.
    ASSERT_EQ(page.selectedSection(), EditorSection::singleWires);
    ASSERT_NE(singleWires(), nullptr);
    // The project starts with a single wire, which may not be removed while there is no cable; the
    // second wire added below lifts that.
    EXPECT_FALSE(singleWires()->values().canRemoveSingleWire);
    EXPECT_FALSE(singleWires()->editorCard()->removeButton()->isEnabled());
    auto* addMulticore = column->findChild<QPushButton*>(QStringLiteral("add-multicore-cable"));
    ASSERT_NE(addMulticore, nullptr);
    EXPECT_TRUE(addMulticore->isVisibleTo(column));

    page.singleWireEdits().addSingleWire();
    deliverPendingEvents();
    EXPECT_TRUE(singleWires()->values().canRemoveSingleWire);
    EXPECT_TRUE(singleWires()->editorCard()->removeButton()->isEnabled());

    // Any other section (the page itself resolves to the individual wires):
    // the no-cable card, whose button adds a cable run.
    cableless->setArguments({.section = EditorSection::wires, .panelGeneration = page.panelGeneration(), .source = &source});
    // The arguments went straight to the column, while the page still has the individual wires
    // selected. Events delivered before these checks could bring a rebuild that puts the page's
    // section back.
    EXPECT_EQ(column->titleLabel()->text(), QStringLiteral("Wires"));
    auto* card = dynamic_cast<NoCableState*>(column->sectionPanel());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->objectName(), QStringLiteral("no-cable-state"));
    EXPECT_EQ(card->addCableButton()->objectName(), QStringLiteral("add-cable"));
    EXPECT_EQ(card->addCableButton()->text(), QStringLiteral("Add cable"));
    // The rebuild after this click destroys the column together with the card, so neither card nor
    // cableless may be used once the events are delivered.
    card->addCableButton()->click();
    deliverPendingEvents();
    EXPECT_TRUE(page.hasCableRun());
    ASSERT_NE(withCable, nullptr);
}

// For looking at: the column of a cable end and the no-cable card.
VELTRION_FIXTURE_PICTURE(SettingsPanelCallbacksTest, settings_panel_column) {
    select(EditorSection::sideB);
    column->grab().save(folder.file(QStringLiteral("settings_panel_side_b.png")));
    installIndividualWireProject();
    // Needs the project installed first, since cableless is null while there is a cable run.
    cableless->setArguments({.section = EditorSection::cable, .panelGeneration = page.panelGeneration(), .source = &source});
    deliverPendingEvents();
    column->grab().save(folder.file(QStringLiteral("settings_panel_no_cable.png")));
}

}  // namespace
}  // namespace veltrion
