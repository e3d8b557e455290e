/*
 * Drives a live toolbar widget from both sides: showState feeds it a view and runs, and simulated
 * clicks and keys act as the user. The checks read the child widgets, found by object name, and
 * the two vectors that listen() fills from the toolbar's signals. Signals count only from the
 * moment a test calls listen(), so where that call stands decides what the vectors prove.
 */
#include "widgets/panels/drawing_panel_toolbar.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLayout>
#include <QTest>
#include <QToolButton>

namespace veltrion {
namespace {

class DrawingPanelToolbarTest : public ::testing::Test {
protected:
    // The toolbar has to be shown, since isVisible() on a child is false while its parent is
    // hidden.
    DrawingPanelToolbarTest() {
        toolbar.resize(900, DrawingPanelToolbar::kHeight);
        toolbar.show();
    }

    // The user's choices as reported.
    void listen() {
        QObject::connect(&toolbar, &DrawingPanelToolbar::viewChosen, [this](DrawingViewMode mode) { views.push_back(mode); });
        QObject::connect(&toolbar, &DrawingPanelToolbar::runChosen,
                         [this](const QString& runId) { chosenRuns.push_back(runId); });
    }

    QToolButton& modeButton(const char* key) const {
        auto* found = toolbar.findChild<QToolButton*>(QLatin1String(key));
        EXPECT_NE(found, nullptr) << key;
        return *found;
    }
    QComboBox& runs() const { return *toolbar.findChild<QComboBox*>(QStringLiteral("cross-section-run-selector")); }

    // The second label has a line break and 60 wide letters, so it must be both flattened to one
    // line and elided.
    const std::vector<DrawingRunChoice> twoRuns{
        {QStringLiteral("R1"), QStringLiteral("Cable run 1")},
        {QStringLiteral("R2"), QStringLiteral("Cable run 2\n(") + QString(60, u'W') + u')'}};
    DrawingPanelToolbar toolbar;
    std::vector<DrawingViewMode> views;
    std::vector<QString> chosenRuns;
};

TEST_F(DrawingPanelToolbarTest, ShowsTheViewAndTheRunsItIsTold) {
    struct Case {
        const char* name;
        DrawingViewMode mode;
        bool enabled;
        bool withRuns;
        std::optional<QString> resolvedRun;
        int currentRun;
    };
    const Case cases[] = {
        {"longitudinal", DrawingViewMode::longitudinal, true, false, std::nullopt, -1},
        {"cross-section of the second run", DrawingViewMode::crossSection, true, true, QStringLiteral("R2"), 1},
        {"disabled, with a run not in the list", DrawingViewMode::crossSection, false, true, QStringLiteral("R9"),
         -1},
    };
    // Connected before the first showState, so that a signal set off by showing a state would end
    // up in the vectors checked at the end.
    listen();
    // The cases share one toolbar, so each starts from what the last one left. The third must
    // bring the index from 1 back to -1, as R9 matches no entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toolbar.showState(c.mode, c.enabled, c.withRuns ? twoRuns : std::vector<DrawingRunChoice>{}, c.resolvedRun);
        const bool crossSection = c.mode == DrawingViewMode::crossSection;
        EXPECT_EQ(modeButton("drawing-view-mode-crossSection").isChecked(), crossSection);
        EXPECT_EQ(modeButton("drawing-view-mode-longitudinal").isChecked(), !crossSection);
        EXPECT_EQ(modeButton("drawing-view-mode-longitudinal").isEnabled(), c.enabled);
        EXPECT_EQ(runs().isVisible(), c.withRuns);
        if (!c.withRuns) continue;
        // Stops the test here on a wrong count, because the checks below read entry 1.
        ASSERT_EQ(runs().count(), 2);
        EXPECT_EQ(runs().currentIndex(), c.currentRun);
        EXPECT_EQ(runs().isEnabled(), c.enabled);
        // One line, elided to the list's width; whole in the tool tip.
        const QString shown = runs().itemText(1);
        EXPECT_FALSE(shown.contains(u'\n'));
        EXPECT_LE(runs().fontMetrics().horizontalAdvance(shown), DrawingPanelToolbar::kRunSelectorWidth - 40);
        EXPECT_EQ(runs().itemData(1, Qt::ToolTipRole).toString(), twoRuns[1].label);
    }
    // What it is told is never the user's choice.
    EXPECT_TRUE(views.empty());
    EXPECT_TRUE(chosenRuns.empty());
}

TEST_F(DrawingPanelToolbarTest, ReportsTheUsersChoices) {
    toolbar.showState(DrawingViewMode::crossSection, true, twoRuns, QStringLiteral("R1"));
    // Connected after the state is set, so the vectors hold only what the click and the key cause.
    listen();
    QTest::mouseClick(&modeButton("drawing-view-mode-longitudinal"), Qt::LeftButton);
    EXPECT_EQ(views, std::vector{DrawingViewMode::longitudinal});
    runs().setFocus();
    // Moves from R1 at index 0 to R2 at index 1; the run's id is reported, not its label.
    QTest::keyClick(&runs(), Qt::Key_Down);
    EXPECT_EQ(chosenRuns, std::vector{QStringLiteral("R2")});
}

TEST_F(DrawingPanelToolbarTest, TheLeadingInsetNeverGoesBelowTheMargin) {
    const QWidget* mode = toolbar.findChild<QWidget*>(QStringLiteral("drawing-view-mode"));
    ASSERT_NE(mode, nullptr);
    // Inset 0 still leaves the margin, while 40 is used as it is: the larger of the two wins.
    for (const auto& [inset, left] : {std::pair(0, DrawingPanelToolbar::kMargin), std::pair(40, 40)}) {
        toolbar.setLeadingInset(inset);
        // Applies the pending layout at once; otherwise x() could still give the old position.
        toolbar.widget()->layout()->activate();
        EXPECT_EQ(mode->x(), left) << inset;
    }
}

}  // namespace
}  // namespace veltrion
