/*
 * Drives a page view and its controller together: the tests change the project or the view state
 * through the controller, or type into fields found by object name, and then check both the
 * controller's state and what the widgets show. The view answers controller changes with a rebuild
 * on a later turn of the event loop, so a check that depends on a rebuild has to come after
 * deliverPendingEvents. The last tests leave the fixture aside, one to control when the controller
 * starts, one to look at the message bar alone.
 */
#include "pages/main_page_view.h"

#include "models/cable.h"
#include "models/cable_run.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/wire.h"
#include "pages/cable_end_edits.h"
#include "preferences/preference_test_stores.h"
#include "support/pictures.h"
#include "widgets/panels/editor_section.h"
#include "widgets/editor_test_support.h"
#include "widgets/project_message_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;

// The controller is declared before the view, which is built from it, so the view is destroyed
// first and does not outlive its controller.
class MainPageViewTest : public ::testing::Test {
protected:
    // The controller starts before the view exists and the pending events run here, so the first
    // rebuild is over when a test body begins and a signal spy made there counts from zero.
    MainPageViewTest() {
        controller.start();
        view = std::make_unique<MainPageView>(controller);
        view->resize(1280, 720);
        view->show();
        deliverPendingEvents();
    }

    // Goes through the controller's project on each call instead of keeping a reference. It needs
    // a cable with at least one wire, as front() on an empty list is undefined.
    Wire& firstWire() { return *controller.project().cable()->wires.front(); }
    QString shownMessage() const {
        return view->findChild<QLabel*>(QStringLiteral("project-message-text"))->text();
    }

    MainPageController controller;
    std::unique_ptr<MainPageView> view;
};

TEST_F(MainPageViewTest, EditsMakeThePageDirtyTheirUndoingCleanAndARefusalShowsItsMessage) {
    EXPECT_FALSE(controller.isDirty());
    auto* bar = view->findChild<ProjectMessageBar*>(QStringLiteral("project-message-bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());

    // Dirtiness follows the content, not the number of edits: 120 makes the page dirty, and a
    // second edit back to the starting 80 makes it clean again.
    EXPECT_TRUE(controller.applyEdit([&](CableProject&) { firstWire().right = 120; }));
    EXPECT_TRUE(controller.isDirty());
    EXPECT_TRUE(controller.applyEdit([&](CableProject&) { firstWire().right = 80; }));
    EXPECT_FALSE(controller.isDirty());

    // The id is copied before the edit, as the lambda asks to remove the very run it came from.
    // This is the only run, so the edit is refused, applyEdit returns false and the project stays
    // as it was.
    const QString runId = controller.project().primaryCableRun()->id();
    EXPECT_FALSE(controller.applyEdit([&](CableProject& project) { project.removeCableRun(runId); }));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(shownMessage(), MainPageController::changeNotAppliedText() +
                                  QStringLiteral("\nCannot remove the last physical project member."));
    EXPECT_EQ(controller.project().cableRuns().size(), 1u);
    EXPECT_FALSE(controller.isDirty());
}

// What a user types into a field is kept when the focus leaves it, and a
// value that would not fit beside the others is refused in the field,
// the stored one kept.
TEST_F(MainPageViewTest, LeavingALengthFieldCommitsItAndARefusedValueShowsTheStoredOne) {
    // Qt gives the keyboard focus only inside the active window. Without this the fields would get
    // no focus change, and leaving one would commit nothing.
    QApplication::setActiveWindow(view.get());
    deliverPendingEvents();
    // ASSERT_NE returns without a value and cannot stand in a lambda that returns a pointer, so a
    // missing field is reported by its key with EXPECT_NE.
    const auto field = [&](const char* key) {
        auto* found = view->findChild<QLineEdit*>(QString::fromLatin1(key));
        EXPECT_NE(found, nullptr) << key;
        return found;
    };
    const auto typeAndLeave = [&](QLineEdit* typed, QLineEdit* next, const QString& text) {
        // Selecting all first makes the typed text replace the old value instead of joining it. No
        // Return key is sent, so moving the focus is what commits.
        typed->setFocus();
        typed->selectAll();
        QTest::keyClicks(typed, text);
        next->setFocus();
        deliverPendingEvents();
    };

    typeAndLeave(field("raw-cable-length"), field("cable-shield-left"), QStringLiteral("3000"));
    EXPECT_EQ(controller.project().cable()->length, 3000);
    EXPECT_TRUE(controller.isDirty());
    EXPECT_TRUE(view->findChild<QLabel*>(QStringLiteral("project-title"))->text().endsWith(u" *"));
    EXPECT_EQ(field("raw-cable-length")->text(), u"3000");

    // The side gets an enabled exposure with a stored length of 25 before its section is selected,
    // so that there is a field to type into and a value to fall back on.
    controller.updateDrawing([](CableProject& project) {
        project.endFor(CableSide::a)->jacketExposure->enabled = true;
        project.endFor(CableSide::a)->jacketExposure->setLengthMm(25);
    });
    controller.selectEditorSection(EditorSection::sideA);
    deliverPendingEvents();
    // Matches the end of the object name and searches anew on each call, so no pointer is kept
    // across a rebuild. With no match value(0) gives null, which the ASSERT_NE below catches.
    const auto removalField = [&] {
        const QList<QLineEdit*> found =
            view->findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("-jacket-exposure-length$")));
        EXPECT_EQ(found.size(), 1);
        return found.value(0);
    };
    ASSERT_NE(removalField(), nullptr);
    // Any other field will do to take the focus, but a hidden or disabled one could not. The first
    // match is kept.
    QLineEdit* otherField = nullptr;
    for (QLineEdit* candidate : view->findChildren<QLineEdit*>())
        if (candidate != removalField() && candidate->isVisible() && candidate->isEnabled() && !otherField)
            otherField = candidate;
    ASSERT_NE(otherField, nullptr);
    // 100000 is refused: the stored 25 stays, and the error at the field must be the same text
    // that the cable end edits give for this side and length.
    typeAndLeave(removalField(), otherField, QStringLiteral("100000"));
    EXPECT_EQ(controller.project().endFor(CableSide::a)->jacketExposure->lengthMm(), 25);
    EXPECT_EQ(testing_support::lengthErrorOf(view.get(), removalField()->objectName()),
              controller.cableEndEdits().jacketRemovalRefusalText(CableSide::a, 100000));
}

// For looking at: the page with a message.
VELTRION_FIXTURE_PICTURE(MainPageViewTest, main_page_message) {
    controller.showProjectMessage(QStringLiteral("Project could not be saved."));
    deliverPendingEvents();
    // save returns false when the picture cannot be written, which fails the test.
    EXPECT_TRUE(view->grab().save(folder.file(QStringLiteral("main_page_message.png"))));
}

TEST_F(MainPageViewTest, RebuildsOnceOnTheNextTurnOfTheEventLoop) {
    QSignalSpy rebuilt(view.get(), &MainPageView::rebuilt);
    // Starts at -1 so that the 0 expected below also proves that the update body ran.
    int rebuildsSeenInsideUpdates = -1;
    controller.update([&] {
        controller.setDrawingShown(true);
        controller.updateDrawing([&](CableProject&) { firstWire().left = 90; });
        controller.setSelectedSection(EditorSection::wires);
        rebuildsSeenInsideUpdates = rebuilt.count();
    });
    // Comes after the grouped update but before the event loop turns, so it must join the same
    // rebuild: four changes, one signal, with their flags combined.
    controller.setLengthDisplaySystem(LengthDisplaySystem::imperial);
    EXPECT_EQ(rebuildsSeenInsideUpdates, 0);
    EXPECT_EQ(rebuilt.count(), 0);
    deliverPendingEvents();
    ASSERT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(view->lastRebuiltChanges(), MainPageChange::project | MainPageChange::viewState);

    // A section change alone reports viewState only, which shows that the project flag of the
    // previous rebuild was not carried over.
    controller.setSelectedSection(EditorSection::marking);
    deliverPendingEvents();
    ASSERT_EQ(rebuilt.count(), 2);
    EXPECT_EQ(view->lastRebuiltChanges(), MainPageChanges(MainPageChange::viewState));
}

// Without a start the view does not rebuild even when events are delivered. The repeated start
// must not add a second rebuild.
TEST(MainPageViewStartTest, AViewMadeBeforeTheStartBuildsOnceAfterIt) {
    MainPageController controller;
    MainPageView view(controller);
    QSignalSpy rebuilt(&view, &MainPageView::rebuilt);
    deliverPendingEvents();
    EXPECT_EQ(rebuilt.count(), 0);
    controller.start();
    controller.start();
    deliverPendingEvents();
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_TRUE(controller.started());
}

TEST(ProjectMessageBarTest, ShowsTheLatestMessageAndHidesAfterItsTime) {
    ProjectMessageBar bar;
    bar.show();
    // The second message replaces the first at once; messages do not wait in a queue.
    bar.showMessage(QStringLiteral("Project saved."));
    bar.showMessage(QStringLiteral("Project could not be saved."));
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.text(), u"Project could not be saved.");
    auto* timer = bar.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), ProjectMessageBar::displayDurationMs);
    EXPECT_TRUE(timer->isActive());
    // The time running out, without waiting for it.
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    // The direct connection runs the timeout handlers before invokeMethod returns, so the bar is
    // hidden here without a turn of the event loop.
    EXPECT_FALSE(bar.isVisible());
}

}  // namespace
}  // namespace veltrion
