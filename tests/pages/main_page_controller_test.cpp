/*
 * Checks the main page controller as a plain object, with no window and no dialogs, over
 * preferences kept in memory. The tests change the project through updateDrawing, applyEdit or
 * update and then read back the dirty flag, the selected section, the values of the edits parts
 * and the changed signal. A failure can surface in three places that are kept apart here: an
 * exception to the caller, the projectMessageRequested signal, or the error reporter, which the
 * fixture records. Preferences reach a page after start, so a test that needs them delivers the
 * pending events first.
 */
#include "pages/drawing_note_edits.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_exports.h"
#include "pages/main_page_file_session.h"
#include "pages/wire_edits.h"
#include "widgets/panels/drawing_view_controller.h"
#include "widgets/panels/editor_section.h"

#include "pages/page_edit_binding.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_run.h"
#include "models/drawing_note.h"
#include "models/electrical_splice.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "preferences/preference_test_stores.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <memory>
#include <vector>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;

// One call of the error reporter with the exception already turned into text, so a test can check
// the message and the context without handling an exception_ptr.
struct ReportedError {
    QString text;
    QString context;
};

// The member order carries weight: page comes last because its construction calls services(),
// which reads preferences and captures this for the reporter. Being last it is also destroyed
// first, while the list its reporter writes to still exists.
class MainPageControllerTest : public ::testing::Test {
protected:
    MainPageControllerTest() : page(std::make_unique<MainPageController>(services())) { page->start(); }

    // Builds a new set of services on each call, but over the same preference store and the same
    // reported list. That lets a test start further pages which read what it has stored before.
    MainPageServices services() {
        MainPageServices result;
        result.preferences = preferences;
        result.errorReporter = [this](std::exception_ptr error, const QString& context) {
            try {
                // An exception_ptr can be looked into only by throwing it again, hence the try
                // block around a rethrow.
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                reported.push_back({errorText(e), context});
            }
        };
        return result;
    }

    // Looks the wire up again on each call instead of keeping a reference, because replacing or
    // restoring the project puts another project object in place and the old wires go with the old
    // one. It needs a project that has a cable with at least one wire.
    Wire& firstWire() { return *page->project().cable()->wires.front(); }

    // A splice the file format refuses: it names a wire the cable lacks,
    // so no snapshot of the project can be taken.
    static void addUnsavableSplice(CableProject& project) {
        // Pushed straight onto the public list, so the edit itself succeeds and the trouble shows
        // only when the page takes a snapshot to compare. Both connections name the same missing
        // wire, one on each side.
        project.electricalSplices.push_back(ElectricalSplice(
            {SpliceConnection(CableSide::a, QStringLiteral("no_such_wire")),
             SpliceConnection(CableSide::b, QStringLiteral("no_such_wire"))},
            QStringLiteral("S1")));
    }

    std::shared_ptr<MemoryPreferenceKeyValueStore> preferences = std::make_shared<MemoryPreferenceKeyValueStore>();
    std::vector<ReportedError> reported;
    std::unique_ptr<MainPageController> page;
};

// Pins the starting values that later tests count on, above all the left length of 80, which they
// change to 95 and back to get a dirty and then a clean page.
TEST_F(MainPageControllerTest, StartsCleanWithTheDefaultCable) {
    EXPECT_FALSE(page->isDirty());
    EXPECT_FALSE(page->forceDirty());
    EXPECT_FALSE(page->drawingShown());
    EXPECT_EQ(page->selectedSection(), EditorSection::cable);
    EXPECT_EQ(page->wireEdits().globalAwg(), 17);
    EXPECT_EQ(page->panelGeneration(), 0);
    EXPECT_EQ(page->drawingViewController().viewMode, DrawingViewMode::longitudinal);
    EXPECT_EQ(page->drawingViewController().crossSectionCableRunId, std::nullopt);
    EXPECT_EQ(page->workspacePreferences(), WorkspacePanelPreferences());

    const CableProject& project = page->project();
    ASSERT_EQ(project.cableRuns().size(), 1u);
    EXPECT_TRUE(project.singleWires().empty());
    const Cable& cable = *project.cable();
    EXPECT_EQ(cable.construction()->outerJacket->color.name(), u"Brown");
    EXPECT_EQ(cable.shieldMode, ShieldMode::none);
    EXPECT_EQ(cable.length, 100);
    EXPECT_EQ(cable.shieldLeftLength, 25);
    EXPECT_EQ(cable.shieldRightLength, 25);
    ASSERT_EQ(cable.wires.size(), 3u);
    for (const auto& wire : cable.wires) {
        EXPECT_EQ(wire->color.name(), u"Black");
        EXPECT_EQ(wire->left, 80);
        EXPECT_EQ(wire->right, 80);
        EXPECT_EQ(wire->coreLeft, 15);
        EXPECT_EQ(wire->coreRight, 15);
        EXPECT_EQ(wire->crossSectionMm2, 1.0);
        EXPECT_FALSE(wire->useAwg());
    }
    EXPECT_EQ(project.sideA()->wireEnds.size(), 3u);
    const QString runId = project.primaryCableRun()->id();
    // The set is keyed by run id and side, so the single default run gives two entries, one for
    // each side.
    EXPECT_EQ(page->breakoutEligibility().ends(),
              (std::set<CableEndKey>{{runId, CableSide::a}, {runId, CableSide::b}}));
}

// The counterpart of the default cable: no cable run at all, which is allowed as long as another
// physical member, here one single wire, remains.
TEST_F(MainPageControllerTest, DefaultIndividualWireProjectHoldsSW1) {
    const auto project = MainPageController::createDefaultIndividualWireProject();
    EXPECT_TRUE(project->cableRuns().empty());
    ASSERT_EQ(project->singleWires().size(), 1u);
    const SingleWire& wire = *project->singleWires().front();
    EXPECT_EQ(wire.customLabel(), u"SW1");
    EXPECT_EQ(wire.color().name(), u"White");
    EXPECT_EQ(wire.crossSectionMm2(), 1.0);
    EXPECT_EQ(wire.lengthMm(), 1000);
    EXPECT_FALSE(wire.useAwg());
}

// Dirtiness is a comparison with the baseline and no flag that an edit raises: 80 to 95 differs,
// 95 back to 80 is equal again.
TEST_F(MainPageControllerTest, DirtyMeansTheSnapshotDiffersSoAnUndoneChangeIsClean) {
    QSignalSpy changed(page.get(), &MainPageController::changed);
    page->updateDrawing([&](CableProject&) { firstWire().left = 95; });
    EXPECT_TRUE(page->isDirty());
    ASSERT_EQ(changed.count(), 1);
    // One edit reports both flags in a single signal, as the edit can also shift what the page
    // derives from the project.
    EXPECT_EQ(changed.front().front().value<MainPageChanges>(), MainPageChange::project | MainPageChange::viewState);
    page->updateDrawing([&](CableProject&) { firstWire().left = 80; });
    EXPECT_FALSE(page->isDirty());
}

// The single wire has to be added before the run is removed, since a project may not lose its last
// physical member. With the run gone, the section for cable wires has nothing to show and the page
// falls back to singleWires.
TEST_F(MainPageControllerTest, RemovingTheLastCableRunMovesTheSectionToSingleWires) {
    page->setSelectedSection(EditorSection::wires);
    page->updateDrawing([](CableProject& project) {
        project.addSingleWire(MainPageController::createDefaultSingleWire(QStringLiteral("SW1")));
        project.removeCableRun(project.primaryCableRun()->id());
    });
    EXPECT_EQ(page->selectedSection(), EditorSection::singleWires);
    EXPECT_TRUE(page->isDirty());
    // A section that needs a cable is not taken while there is none; the call leaves singleWires
    // selected and does not throw.
    page->setSelectedSection(EditorSection::marking);
    EXPECT_EQ(page->selectedSection(), EditorSection::singleWires);
}

// Passing true to establishCleanBaseline sets forceDirty on top of the new baseline. Going from 80
// to 95 and back therefore matches the baseline and would be clean in any other project, yet this
// one stays dirty until a baseline is established without the argument.
TEST_F(MainPageControllerTest, AProjectOpenedForAMigrationSaveStaysDirty) {
    page->update([&] {
        page->replaceProject(MainPageController::createDefaultProject(), true, true);
        page->establishCleanBaseline(true);
    });
    EXPECT_TRUE(page->isDirty());
    EXPECT_TRUE(page->forceDirty());
    page->updateDrawing([&](CableProject&) { firstWire().left = 95; });
    page->updateDrawing([&](CableProject&) { firstWire().left = 80; });
    EXPECT_TRUE(page->isDirty());
    page->update([&] { page->establishCleanBaseline(); });
    EXPECT_FALSE(page->isDirty());
    EXPECT_FALSE(page->forceDirty());
}

// When no snapshot can be taken there is nothing to compare, so the page assumes unsaved changes.
// The error goes to the reporter alone; the edit was accepted, so the user gets no message.
TEST_F(MainPageControllerTest, ASnapshotFailureCountsAsDirtyAndIsReportedUnseen) {
    QSignalSpy messages(page.get(), &MainPageController::projectMessageRequested);
    page->updateDrawing(addUnsavableSplice);
    EXPECT_TRUE(page->isDirty());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front().context, u"while comparing persisted project state");
    EXPECT_TRUE(reported.front().text.contains(u"electrical-splice")) << reported.front().text.toStdString();
    EXPECT_EQ(messages.count(), 0);
    // Once the project saves again it compares again.
    page->updateDrawing([](CableProject& project) { project.electricalSplices.clear(); });
    EXPECT_FALSE(page->isDirty());
}

// The page is first given state of each kind, some that a replacement must reset and some that
// must survive it. The second replacement then covers a project without a cable, where no first
// wire exists to take values from.
TEST_F(MainPageControllerTest, ReplacingTheProjectTakesTheFirstWiresValuesAndLeavesTheRestAlone) {
    page->setSelectedSection(EditorSection::wires);
    page->setLengthDisplaySystem(LengthDisplaySystem::imperial);
    page->drawingNoteEdits().setDrawingNoteDraftState(QStringLiteral("note_1"), true);
    page->wireEdits().globalLengths().sameWireLeft = true;
    page->wireEdits().setSameCrossSection(true);
    page->updateDrawing([&](CableProject&) { firstWire().left = 95; });

    auto next = MainPageController::createDefaultProject();
    Cable& cable = *next->cable();
    // Each value differs from its default and from the others, so a mixed-up pair, such as left
    // for right or core for wire, would fail the checks below.
    cable.wires[0]->left = 120;
    cable.wires[0]->right = 130;
    cable.wires[0]->coreLeft = 7;
    cable.wires[0]->coreRight = 8;
    cable.wires[0]->crossSectionMm2 = 0.5;
    cable.wires[0]->setAwg(20);
    cable.wires[0]->setUseAwg(true);
    // Wire 2 turns red while the others stay black, which is what makes allWiresSameColor false
    // after the replacement.
    cable.wires[2]->color = basicWireColor(u"Red");
    page->update([&] { page->replaceProject(std::move(next), true, false, EditorSection::sideB); });

    EXPECT_EQ(page->panelGeneration(), 1);
    EXPECT_EQ(page->selectedSection(), EditorSection::sideB);
    EXPECT_TRUE(page->drawingShown());
    EXPECT_FALSE(page->wireEdits().allWiresSameColor());
    // Wire 0 has 0.5 while the other two keep 1.0, so the switch set before the replacement cannot
    // stay on. The same holds for sameWireLeft, with 120 against 80.
    EXPECT_FALSE(page->wireEdits().sameCrossSection());
    const GlobalLengths& lengths = page->wireEdits().globalLengths();
    EXPECT_FALSE(lengths.sameWireLeft);
    EXPECT_EQ(lengths.wireLeft, 120);
    EXPECT_EQ(lengths.wireRight, 130);
    EXPECT_EQ(lengths.coreLeft, 7);
    EXPECT_EQ(lengths.coreRight, 8);
    EXPECT_EQ(page->wireEdits().globalCrossSectionMm2(), 0.5);
    EXPECT_EQ(page->wireEdits().globalAwg(), 20);
    EXPECT_TRUE(page->wireEdits().useAwgGlobal());
    // A fresh page lists both ends of its run here; after a replacement the set is empty although
    // the new project has a cable run as well.
    EXPECT_TRUE(page->breakoutEligibility().ends().empty());
    // Left alone: the draft notes, the display systems and the dirty flag.
    EXPECT_EQ(page->drawingNoteEdits().draftNoteIds(), QSet<QString>{QStringLiteral("note_1")});
    EXPECT_EQ(page->lengthDisplaySystem(), LengthDisplaySystem::imperial);
    // replaceProject does not move the baseline, so the new project is still compared with the one
    // the page started with. The second replacement calls establishCleanBaseline in the same
    // update and ends clean.
    EXPECT_TRUE(page->isDirty());

    page->update([&] {
        page->replaceProject(MainPageController::createDefaultIndividualWireProject(), false, true);
        page->establishCleanBaseline();
    });
    EXPECT_EQ(page->panelGeneration(), 2);
    // No section was passed this time, and without a cable run the page settles on singleWires.
    EXPECT_EQ(page->selectedSection(), EditorSection::singleWires);
    // Without cable wires the shared values return to their defaults, 80, 15, 1.0 and 17, instead
    // of keeping 120, 8, 0.5 and 20 from the project before, and no wires count as wires of one
    // colour.
    EXPECT_TRUE(page->wireEdits().allWiresSameColor());
    EXPECT_EQ(page->wireEdits().globalLengths().wireLeft, 80);
    EXPECT_EQ(page->wireEdits().globalLengths().coreRight, 15);
    EXPECT_EQ(page->wireEdits().globalCrossSectionMm2(), 1.0);
    EXPECT_EQ(page->wireEdits().globalAwg(), 17);
    EXPECT_FALSE(page->wireEdits().useAwgGlobal());
    EXPECT_FALSE(page->isDirty());
}

// The removal is refused before anything is written. updateDrawing passes the StateError on to its
// caller, in contrast to applyEdit, which turns it into a message.
TEST_F(MainPageControllerTest, ARefusedChangeReachesTheCallerWithTheProjectUnchanged) {
    const QString runId = page->project().primaryCableRun()->id();
    EXPECT_THROW(page->updateDrawing([&](CableProject& project) { project.removeCableRun(runId); }), StateError);
    EXPECT_EQ(page->project().cableRuns().size(), 1u);
    EXPECT_FALSE(page->isDirty());
}

// The first edit to 95 makes the state before the failure differ from the baseline. The rollback
// must return to that state, left 95 and dirty, and not to the clean project with 80.
TEST_F(MainPageControllerTest, AChangeThatFailsAfterWritingIsUndoneWithSectionAndFlagRecomputed) {
    page->updateDrawing([&](CableProject&) { firstWire().left = 95; });
    page->setSelectedSection(EditorSection::wires);
    // Kept for comparing addresses only. The rollback puts another project object in place, so
    // this pointer must not be dereferenced after the failed edit.
    const CableProject* before = &page->project();
    // A copy of the id, as the wire it comes from does not outlive the rollback; the equal id
    // afterwards shows that restoring keeps identities.
    const QString firstWireId = firstWire().id();
    EXPECT_THROW(page->updateDrawing([&](CableProject& project) {
        project.generalNotes = QStringLiteral("half-applied");
        project.addSingleWire(MainPageController::createDefaultSingleWire(QStringLiteral("SW9")));
        project.removeCableRun(project.primaryCableRun()->id());
        throw StateError(QStringLiteral("failed late"));
    }),
                 StateError);
    EXPECT_NE(&page->project(), before);  // brought back from the snapshot
    EXPECT_EQ(page->project().generalNotes, QString());
    ASSERT_EQ(page->project().cableRuns().size(), 1u);
    EXPECT_TRUE(page->project().singleWires().empty());
    EXPECT_EQ(firstWire().id(), firstWireId);
    EXPECT_EQ(firstWire().left, 95);
    // Inside the failed edit the cable run was already gone, which alone would have moved the
    // section to singleWires. The restored project has the run again, and the section is still the
    // one chosen before.
    EXPECT_EQ(page->selectedSection(), EditorSection::wires);
    EXPECT_TRUE(page->isDirty());
    // The exception has already reached the caller, so it is not reported a second time.
    EXPECT_TRUE(reported.empty());
    // Undoing the earlier edit still makes it clean: the restored project
    // is the same persisted project.
    page->updateDrawing([&](CableProject&) { firstWire().left = 80; });
    EXPECT_FALSE(page->isDirty());
}

// applyEdit answers false for a refusal and joins the general text and the text of the StateError
// with a line break. A successful edit answers true and adds no message, so the count stays at 1.
TEST_F(MainPageControllerTest, ApplyEditShowsTheRefusalInTheMessageBar) {
    QSignalSpy messages(page.get(), &MainPageController::projectMessageRequested);
    const QString runId = page->project().primaryCableRun()->id();
    EXPECT_FALSE(page->applyEdit([&](CableProject& project) { project.removeCableRun(runId); }));
    ASSERT_EQ(messages.count(), 1);
    const QString text = messages.front().front().toString();
    EXPECT_EQ(text, MainPageController::changeNotAppliedText() + QStringLiteral("\nCannot remove the last physical project member."));
    EXPECT_EQ(page->project().cableRuns().size(), 1u);
    EXPECT_TRUE(page->applyEdit([&](CableProject&) { firstWire().left = 90; }));
    EXPECT_EQ(messages.count(), 1);
}

TEST_F(MainPageControllerTest, NestedUpdatesEmitOnce) {
    const DrawingNote note(page->project().primaryCableRun()->id(), {.text = QStringLiteral("Label")});
    page->updateDrawing([&](CableProject& project) { project.addDrawingNote(note); });
    // The spy is attached after the note was added; otherwise the signal of that edit would be
    // counted too.
    QSignalSpy changed(page.get(), &MainPageController::changed);
    // Both calls inside change the page and would signal on their own. The outer update holds the
    // signal back until its end, so listeners see one change with both effects in place.
    page->update([&] {
        page->setDrawingShown(true);
        page->drawingNoteEdits().updateDrawingNote(note.id(), note.copyWith({.anchorPositionMm = 30}));
    });
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(page->project().drawingNotes().front().anchorPositionMm(), 30);
    EXPECT_TRUE(page->drawingShown());
}

// The drawing starts hidden and the first toggle shows it, so a later toggle that is ignored can
// be told by the drawing still being shown. The two flags block independently, and each is lowered
// again before the next step.
TEST_F(MainPageControllerTest, TheDrawingToggleWaitsForFileActionsAndExports) {
    page->toggleDrawing();
    EXPECT_TRUE(page->drawingShown());
    page->exports().setInProgress(true);
    page->toggleDrawing();
    EXPECT_TRUE(page->drawingShown());
    page->exports().setInProgress(false);
    page->fileSession().setActionInProgress(true);
    page->toggleDrawing();
    EXPECT_TRUE(page->drawingShown());
    page->fileSession().setActionInProgress(false);
    page->toggleDrawing();
    EXPECT_FALSE(page->drawingShown());

    page->selectEditorSection(EditorSection::wiring);
    EXPECT_EQ(page->selectedSection(), EditorSection::wiring);
    // Neither the section nor the shown drawing belongs to the saved project, so changing them
    // leaves the page clean.
    EXPECT_FALSE(page->isDirty());
}

TEST_F(MainPageControllerTest, PanelCallbacksRunTheEditsPartThroughTheGuardedPath) {
    QSignalSpy messages(page.get(), &MainPageController::projectMessageRequested);
    // guardedEdit binds a member function of an edits part to the page and yields a plain callback
    // with the same arguments, which is what the panels are given.
    const std::function<void(int, const QString&)> setLabel =
        guardedEdit(*page, page->wireEdits(), &WireEdits::setWireLabel);
    setLabel(0, QStringLiteral("PE"));
    EXPECT_EQ(firstWire().customLabel, u"PE");
    EXPECT_TRUE(page->isDirty());
    EXPECT_EQ(messages.count(), 0);

    // A refusal of the edits part reaches the message bar, not the panel.
    EXPECT_NO_THROW(setLabel(7, QStringLiteral("X")));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.front().front().toString().startsWith(MainPageController::changeNotAppliedText()));

    // A callback that outlives the page does nothing.
    page.reset();
    EXPECT_NO_THROW(setLabel(0, QStringLiteral("late")));
}

// Stored values are written after the fixture's page has started, so new pages are started to read
// them. The second page still shows metric right after start and takes the values only once the
// events are delivered.
TEST_F(MainPageControllerTest, StoredPreferencesArriveAfterStartAndAreDroppedOnceThePageIsGone) {
    preferences->setValues({{preference_keys::lengthDisplaySystem, QStringLiteral("imperial")},
                            {preference_keys::wireGaugeDisplaySystem, QStringLiteral("awg")},
                            {preference_keys::navigationWidth, 500.0}});
    MainPageController second(services());
    second.start();
    EXPECT_EQ(second.lengthDisplaySystem(), LengthDisplaySystem::metric);
    deliverPendingEvents();
    EXPECT_EQ(second.lengthDisplaySystem(), LengthDisplaySystem::imperial);
    EXPECT_EQ(second.wireGaugeDisplaySystem(), WireGaugeDisplaySystem::awg);
    // The stored width of 500 does not come through as it is: the page limits it to 280.
    EXPECT_EQ(second.workspacePreferences().navigationWidth(), 280);

    // Started and destroyed before the events run, so its answer arrives with no page left to take
    // it.
    auto third = std::make_unique<MainPageController>(services());
    third->start();
    third.reset();
    EXPECT_NO_FATAL_FAILURE(deliverPendingEvents());
}

}  // namespace
}  // namespace veltrion
