/*
 * Follows the widths and collapsed states of the two side columns between drags and clicks, the
 * page's preferences, the key-value store and the layout of the row. A store that counts its
 * writes shows when something is saved: a drag changes only the values in memory until it ends,
 * while a toggle writes at once. Stored preferences arrive on a turn after the start, and the row
 * follows changes once events are delivered. Tests that show the view call startPage before
 * showView, which needs the page.
 */
#include "pages/main_page_workspace.h"

#include "pages/main_page_controller.h"
#include "pages/main_page_view.h"
#include "preferences/preference_test_stores.h"
#include "support/pictures.h"
#include "support/scoped_app_localizations.h"
#include "widgets/layout/app_sidebar.h"
#include "widgets/layout/panel_resize_handle.h"
#include "widgets/layout/workspace_row.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;
using testing_support::ScopedAppLocalizations;

// The memory store, counting its writes.
class CountingMemoryStore final : public MemoryPreferenceKeyValueStore {
public:
    // Counts calls, not keys: a save of several values at once adds one.
    int writes = 0;
    void setValues(const std::vector<std::pair<QString, PreferenceValue>>& values) override {
        ++writes;
        MemoryPreferenceKeyValueStore::setValues(values);
    }
};

// Members are destroyed in reverse order, so the view goes before the page it was built from. The
// English texts are set up first and stay for the whole test, as some tests compare labels and
// tooltips.
class MainPageWorkspaceTest : public ::testing::Test {
protected:
    void startPage() {
        page = std::make_unique<MainPageController>(MainPageServices{.preferences = store});
        page->start();
        // Lets the stored preferences load, so that they cannot arrive later and replace what a
        // test sets.
        deliverPendingEvents();
    }
    // Dereferences the page, so startPage must have run.
    void showView(int width) {
        view = std::make_unique<MainPageView>(*page);
        view->resize(width, 720);
        view->show();
        deliverPendingEvents();
    }
    WorkspaceRow& row() { return view->workspace(); }
    std::optional<double> stored(const QString& key) { return store->real(key); }

    // A press on the handle, moves by the steps and a release.
    static void dragHandle(QWidget& handle, const std::vector<double>& steps) {
        // The handle moves along with the column it resizes, so the path is kept in global
        // coordinates and the local position is worked out anew for each event. Delivering events
        // after each one lets the row move the handle before the next step.
        const auto send = [&](QEvent::Type type, double x, Qt::MouseButtons buttons) {
            const QPointF global(x, 300);
            const QPointF local = handle.mapFromGlobal(global);
            QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(&handle, &event);
            deliverPendingEvents();
        };
        // The events go straight to the handle, so 500 need not lie over it; only the differences
        // count. Steps add up: 10 and then -5 move the pointer to 510 and then 505.
        double x = 500;
        send(QEvent::MouseButtonPress, x, Qt::LeftButton);
        for (double step : steps) send(QEvent::MouseMove, x += step, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, x, Qt::NoButton);
    }

    ScopedAppLocalizations english{u"en"};
    std::shared_ptr<CountingMemoryStore> store = std::make_shared<CountingMemoryStore>();
    std::unique_ptr<MainPageController> page;
    std::unique_ptr<MainPageView> view;
};

TEST_F(MainPageWorkspaceTest, DragsChangeTheStoredWidthWithinItsRangeAndSaveOnlyWhenAsked) {
    startPage();
    // The navigation starts at 76, so 500 more would be 576 and is held at the upper limit of 280.
    // The properties start at 360, and 1000 less stops at the lower limit of 300.
    page->preferences().resizeNavigation(500);
    EXPECT_EQ(page->workspacePreferences().navigationWidth(), 280);
    page->preferences().resizeProperties(-1000);
    EXPECT_EQ(page->workspacePreferences().propertiesWidth(), 300);
    EXPECT_EQ(store->writes, 0);

    // Both widths go out in one write, so the count of 2 below is this save plus the toggle.
    page->preferences().saveWorkspacePreferences();
    EXPECT_EQ(stored(preference_keys::navigationWidth), 280);
    EXPECT_EQ(stored(preference_keys::propertiesWidth), 300);

    // A collapsed column ignores drags; a toggle saves at once.
    page->preferences().toggleNavigationCollapsed();
    EXPECT_EQ(store->writes, 2);
    EXPECT_EQ(store->boolean(preference_keys::navigationCollapsed), true);
    page->preferences().resizeNavigation(-100);
    EXPECT_EQ(page->workspacePreferences().navigationWidth(), 280);
    // Expanding again brings back 280, as collapsing leaves the width alone.
    page->preferences().toggleNavigationCollapsed();
    EXPECT_EQ(page->workspacePreferences(), WorkspacePanelPreferences(280, false, 300, false));
}

TEST_F(MainPageWorkspaceTest, SaveErrorsAreCaughtAndLatePreferencesReplaceTheOnesInMemory) {
    store->setValues({{preference_keys::navigationWidth, 150.0}, {preference_keys::propertiesWidth, 450.0}});
    // Does not use startPage, which would deliver the stored values before the early drag can
    // happen.
    page = std::make_unique<MainPageController>(MainPageServices{.preferences = store});
    page->start();
    page->preferences().resizeNavigation(20);  // before the stored values arrive
    EXPECT_EQ(page->workspacePreferences().navigationWidth(), 96);
    deliverPendingEvents();
    // The early drag made 96 from the starting 76 plus 20. The loaded 150 replaces it rather than
    // being added to it, and the collapsed states, which were not stored, come out as false.
    EXPECT_EQ(page->workspacePreferences(), WorkspacePanelPreferences(150, false, 450, false));

    MainPageController broken(
        MainPageServices{.preferences = std::make_shared<testing_support::BrokenPreferenceKeyValueStore>()});
    broken.start();
    // The toggle tries to save at once. The failing store must not throw through to the caller,
    // and the new state still holds in memory.
    EXPECT_NO_THROW(broken.preferences().togglePropertiesCollapsed());
    EXPECT_TRUE(broken.workspacePreferences().propertiesCollapsed());
}

TEST_F(MainPageWorkspaceTest, TheRowPlacesItsPartsFromTheShownWidths) {
    startPage();
    showView(1280);
    // The parts fill the row without gaps: 76 for the sidebar, 8 for its handle, 360 for the
    // properties, 8 for their handle and 828 for the drawing make 1280.
    EXPECT_EQ(row().sidebar().geometry(), QRect(0, 0, 76, row().height()));
    EXPECT_EQ(row().navigationHandle().geometry().left(), 76);
    EXPECT_EQ(row().propertiesColumn().geometry(), QRect(84, 0, 360, row().height()));
    EXPECT_EQ(row().propertiesHandle().geometry(), QRect(444, 0, 8, row().height()));
    EXPECT_EQ(row().drawingArea().geometry(), QRect(452, 0, 828, row().height()));
    EXPECT_EQ(row().sidebar().visibleEntries().front()->form(), SidebarEntryForm::compact);

    // Narrow: the drawing keeps 240; wide again: the stored widths are back.
    page->preferences().setWorkspacePreferences(WorkspacePanelPreferences(200, false, 500, false));
    // At 600 the sidebar falls back from 200 to 76 and the properties give way from 500 to 268: 76
    // + 8 + 268 + 8 + 240 = 600.
    view->resize(600, 720);
    deliverPendingEvents();
    EXPECT_EQ(row().sidebar().width(), 76);
    EXPECT_EQ(row().propertiesColumn().width(), 268);
    EXPECT_EQ(row().drawingArea().width(), 240);
    // At 300 the column is hidden for want of room and not by preference, so its collapse toggle
    // stays visible, unlike after a real collapse.
    view->resize(300, 720);
    deliverPendingEvents();
    EXPECT_FALSE(row().propertiesColumn().isVisible());
    EXPECT_TRUE(row().propertiesCollapseToggle().isVisible());
    // With room again for 200 and 500 the stored widths apply, which works only because the narrow
    // layouts never wrote their shown widths back to the preferences.
    view->resize(1400, 720);
    deliverPendingEvents();
    EXPECT_EQ(row().sidebar().width(), 200);
    EXPECT_EQ(row().propertiesColumn().width(), 500);
    EXPECT_EQ(row().sidebar().visibleEntries().front()->form(), SidebarEntryForm::normal);
    EXPECT_EQ(page->workspacePreferences(), WorkspacePanelPreferences(200, false, 500, false));
    EXPECT_EQ(store->writes, 0);  // neither a resize of the window
}

TEST_F(MainPageWorkspaceTest, ADragOfManyStepsSavesOnceAtItsEnd) {
    startPage();
    showView(1280);
    PanelResizeHandle& handle = row().navigationHandle();
    EXPECT_EQ(handle.cursor().shape(), Qt::SplitHCursor);
    // Five steps of 10 and one of -5 add 45 to the starting 76, giving 121. The moves change the
    // width as they come, and the whole drag makes a single write.
    dragHandle(handle, {10, 10, 10, 10, 10, -5});
    EXPECT_EQ(page->workspacePreferences().navigationWidth(), 121);
    EXPECT_EQ(row().sidebar().width(), 121);
    EXPECT_EQ(store->writes, 1);
    EXPECT_EQ(stored(preference_keys::navigationWidth), 121);
}

TEST_F(MainPageWorkspaceTest, CollapsingThePropertiesHidesTheColumnWhichKeepsItsContent) {
    startPage();
    showView(1280);
    auto* panel = new QWidget;
    // The layout makes the column the parent of the panel, which then owns it, so the test does
    // not delete it.
    row().propertiesColumn().layout()->addWidget(panel);
    QTest::mouseClick(&row().propertiesCollapseToggle(), Qt::LeftButton);
    deliverPendingEvents();
    EXPECT_TRUE(page->workspacePreferences().propertiesCollapsed());
    EXPECT_EQ(store->writes, 1);
    EXPECT_FALSE(row().propertiesColumn().isVisible());
    EXPECT_FALSE(row().propertiesCollapseToggle().isVisible());
    // While collapsed, the handle turns into a strip of 36 that holds the expand button, and its
    // arrow cursor shows that it cannot be dragged.
    PanelResizeHandle& handle = row().propertiesHandle();
    EXPECT_EQ(handle.width(), 36);
    EXPECT_EQ(handle.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(handle.expandButton().toolTip(), u"Expand properties");
    // The drag must change neither the width nor the store: the final count of 2 comes from the
    // two toggles alone.
    dragHandle(handle, {40});
    EXPECT_EQ(page->workspacePreferences().propertiesWidth(), 360);
    EXPECT_EQ(row().drawingArea().geometry().left(), 76 + 8 + 36);

    QTest::mouseClick(&handle.expandButton(), Qt::LeftButton);
    deliverPendingEvents();
    EXPECT_FALSE(page->workspacePreferences().propertiesCollapsed());
    EXPECT_TRUE(row().propertiesColumn().isVisible());
    // The same panel is still in the column, so collapsing hides the content instead of removing
    // it.
    EXPECT_EQ(panel->parentWidget(), &row().propertiesColumn());
    EXPECT_EQ(row().propertiesColumn().width(), 360);
    EXPECT_EQ(store->writes, 2);
}

TEST_F(MainPageWorkspaceTest, TheSidebarSelectsWithoutChangingTheProject) {
    startPage();
    showView(1280);
    // The entry is found by its shown label, which is why the fixture fixes the language.
    SidebarDestination* wires = nullptr;
    for (SidebarDestination* entry : row().sidebar().visibleEntries())
        if (entry->text() == u"Wires") wires = entry;
    ASSERT_NE(wires, nullptr);
    QTest::mouseClick(wires, Qt::LeftButton);
    deliverPendingEvents();
    EXPECT_EQ(page->selectedSection(), EditorSection::wires);
    // The chosen section belongs to the view and not to the project, so selecting one leaves
    // nothing to save.
    EXPECT_FALSE(page->isDirty());
    EXPECT_TRUE(wires->selected());

    // Collapsed is a third form beside compact and normal: the sidebar shrinks to 60, below its
    // compact 76, and its handle loses the split cursor.
    QTest::mouseClick(&row().sidebar().collapseToggle(), Qt::LeftButton);
    deliverPendingEvents();
    EXPECT_EQ(row().sidebar().width(), 60);
    EXPECT_EQ(row().sidebar().visibleEntries().front()->form(), SidebarEntryForm::collapsed);
    EXPECT_EQ(row().navigationHandle().cursor().shape(), Qt::ArrowCursor);
}

// For looking at: both columns collapsed, then a narrow window.
VELTRION_FIXTURE_PICTURE(MainPageWorkspaceTest, workspace) {
    startPage();
    showView(1000);
    page->preferences().toggleNavigationCollapsed();
    page->preferences().togglePropertiesCollapsed();
    deliverPendingEvents();
    EXPECT_TRUE(view->grab().save(folder.file(QStringLiteral("workspace_collapsed.png"))));
    // The toggles flip the state, so this second pair undoes the first before the narrow picture.
    page->preferences().toggleNavigationCollapsed();
    page->preferences().togglePropertiesCollapsed();
    // Wide preferences in a window of 600 make the row squeeze its columns, so the picture shows
    // the fallback widths and not 200 and 500.
    page->preferences().setWorkspacePreferences(WorkspacePanelPreferences(200, false, 500, false));
    view->resize(600, 500);
    deliverPendingEvents();
    EXPECT_TRUE(view->grab().save(folder.file(QStringLiteral("workspace_narrow.png"))));
}

}  // namespace
}  // namespace veltrion
