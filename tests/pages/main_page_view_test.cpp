#include "pages/main_page_view.h"

#include "models/cable.h"
#include "models/cable_run.h"
#include "models/wire.h"
#include "preferences/preference_test_stores.h"
#include "support/pictures.h"
#include "widgets/project_message_bar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;

class MainPageViewTest : public ::testing::Test {
protected:
    MainPageViewTest() {
        controller.start();
        view = std::make_unique<MainPageView>(controller);
        view->resize(1280, 720);
        view->show();
        deliverPendingEvents();
    }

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

    EXPECT_TRUE(controller.applyEdit([&](CableProject&) { firstWire().right = 120; }));
    EXPECT_TRUE(controller.isDirty());
    EXPECT_TRUE(controller.applyEdit([&](CableProject&) { firstWire().right = 80; }));
    EXPECT_FALSE(controller.isDirty());

    const QString runId = controller.project().primaryCableRun()->id();
    EXPECT_FALSE(controller.applyEdit([&](CableProject& project) { project.removeCableRun(runId); }));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(shownMessage(), MainPageController::changeNotAppliedText() +
                                  QStringLiteral("\nCannot remove the last physical project member."));
    EXPECT_EQ(controller.project().cableRuns().size(), 1u);
    EXPECT_FALSE(controller.isDirty());
}

// For looking at: the page with a message.
VELTRION_FIXTURE_PICTURE(MainPageViewTest, main_page_message) {
    controller.showProjectMessage(QStringLiteral("Project could not be saved."));
    deliverPendingEvents();
    EXPECT_TRUE(view->grab().save(folder.file(QStringLiteral("main_page_message.png"))));
}

TEST_F(MainPageViewTest, RebuildsOnceOnTheNextTurnOfTheEventLoop) {
    QSignalSpy rebuilt(view.get(), &MainPageView::rebuilt);
    int rebuildsSeenInsideUpdates = -1;
    controller.update([&] {
        controller.setDrawingShown(true);
        controller.updateDrawing([&](CableProject&) { firstWire().left = 90; });
        controller.setSelectedSection(EditorSection::wires);
        rebuildsSeenInsideUpdates = rebuilt.count();
    });
    controller.setLengthDisplaySystem(LengthDisplaySystem::imperial);
    EXPECT_EQ(rebuildsSeenInsideUpdates, 0);
    EXPECT_EQ(rebuilt.count(), 0);
    deliverPendingEvents();
    ASSERT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(view->lastRebuiltChanges(), MainPageChange::project | MainPageChange::viewState);

    controller.setSelectedSection(EditorSection::marking);
    deliverPendingEvents();
    ASSERT_EQ(rebuilt.count(), 2);
    EXPECT_EQ(view->lastRebuiltChanges(), MainPageChanges(MainPageChange::viewState));
}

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
    EXPECT_FALSE(bar.isVisible());
}

}  // namespace
}  // namespace veltrion
