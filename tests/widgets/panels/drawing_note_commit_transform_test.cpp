/*
 * Checks how the view is corrected after a dragged note was committed, when the new drawing is
 * fitted to the viewer differently. A snapshot taken at the commit holds the old fit, view matrix,
 * viewer size, project and note. It is held until apply is called with the present state, which
 * may hand a re-based matrix to the setter. Depending on what has changed meanwhile, the snapshot
 * is applied, kept for later or dropped.
 */
#include "widgets/panels/drawing_note_commit_transform.h"

#include "../../models/project_fixtures.h"
#include "models/cable_project.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veltrion {
namespace {

// The id is the same for every position, so an update with such a note replaces the stored one and
// adds none.
DrawingNote committedNote(double positionMm) {
    return DrawingNote(QStringLiteral("R1"),
                       {.id = QStringLiteral("n1"), .text = QStringLiteral("Crimp here"), .anchorPositionMm = positionMm});
}

class DrawingNoteCommitTransformTest : public ::testing::Test {
protected:
    // The body runs after all members are set up, so project and note are ready although they are
    // declared further down.
    DrawingNoteCommitTransformTest() { project->addDrawingNote(note); }

    // Two snapshots made here have the same content. Whether one of them is the one held now has
    // to be told apart by the transform itself.
    DrawingNoteCommitTransformSnapshot snapshot() const {
        return {0, dragFit, viewMatrix, QSizeF(800, 600), DrawingViewMode::longitudinal, project.get(),
                QStringLiteral("n1"), note};
    }
    // The state once the new drawing is there: all as at the commit, but with the new fit.
    DrawingNoteCommitTransformView now() const {
        return {project.get(), DrawingViewMode::longitudinal, QSizeF(800, 600), newFit};
    }
    // Applies what is held; answers the matrices set.
    std::vector<QTransform> apply(const DrawingNoteCommitTransformView& view) {
        // Collects the matrices and does not keep just the last one, so a matrix that is set twice
        // would show.
        std::vector<QTransform> set;
        transform.apply(transform.snapshot(), view, [&](const QTransform& matrix) {
            // applying() is true only while the setter runs. A caller can thus tell this change of
            // the view from one made by the user.
            EXPECT_TRUE(transform.applying());
            set.push_back(matrix);
        });
        EXPECT_FALSE(transform.applying());
        return set;
    }

    std::unique_ptr<CableProject> project = testing_support::fixtureProject();
    DrawingNote note = committedNote(300);
    // Production point (300, 120) becomes (170, 70) with this fit, and the view matrix takes that
    // to (190, 60) on the screen. The new fit puts it at (180, 83), so the re-based matrix has to
    // scale by 2 x 0.5 / 0.4 = 2.5 and move by (-260, -147.5) to reach the same place.
    ProductionViewportTransform dragFit{0.5, QPointF(20, 10)};
    ProductionViewportTransform newFit{0.4, QPointF(60, 35)};
    QTransform viewMatrix = QTransform::fromScale(2, 2) * QTransform::fromTranslate(-150, -80);
    DrawingNoteCommitTransform transform;
};

TEST_F(DrawingNoteCommitTransformTest, TheRebasedViewKeepsEveryProductionPointWhereItWasOnScreen) {
    const QTransform rebased = DrawingNoteCommitTransform::rebasedViewMatrix(snapshot(), newFit);
    // Three points, one with a negative and one with a large coordinate, fix the scale as well as
    // the shift. A matrix that is right for one point alone would fail.
    for (const QPointF production : {QPointF(0, 0), QPointF(300, 120), QPointF(-40, 900)}) {
        const QPointF before = viewMatrix.map(dragFit.productionToPreview(production));
        const QPointF after = rebased.map(newFit.productionToPreview(production));
        EXPECT_NEAR(after.x(), before.x(), 1e-9);
        EXPECT_NEAR(after.y(), before.y(), 1e-9);
    }
}

TEST_F(DrawingNoteCommitTransformTest, AHeldCommitIsAppliedOnceAfterTheBuildItWaitsFor) {
    transform.hold(snapshot(), true);
    EXPECT_TRUE(transform.pending());
    EXPECT_TRUE(transform.takeBuildWait());
    // Asking takes the wait away, so only the first finished build after the commit is treated as
    // the awaited one.
    EXPECT_FALSE(transform.takeBuildWait());
    const std::vector<QTransform> set = apply(now());
    ASSERT_EQ(set.size(), 1u);
    // Applying uses up the held commit. A second build would otherwise move the view again.
    EXPECT_EQ(set[0], DrawingNoteCommitTransform::rebasedViewMatrix(snapshot(), newFit));
    EXPECT_FALSE(transform.pending());
    // Held without a build to wait for: none is awaited.
    transform.hold(snapshot(), false);
    EXPECT_FALSE(transform.takeBuildWait());
    EXPECT_EQ(apply(now()).size(), 1u);
}

TEST_F(DrawingNoteCommitTransformTest, WhatChangedSinceTheCommitKeepsOrDropsIt) {
    // Made from the same fixture, so it differs from the first project as an object and not by its
    // content.
    const auto otherProject = testing_support::fixtureProject();
    struct Case {
        const char* name;
        // Run after the snapshot is held, so each change counts as made since the commit.
        std::function<void(DrawingNoteCommitTransformView&)> change;
        // Whether it stays held, not applied (else it is dropped).
        bool kept;
    };
    const Case cases[] = {
        {"another project", [&](auto& view) { view.project = otherProject.get(); }, true},
        {"the cross-section", [](auto& view) { view.viewMode = DrawingViewMode::crossSection; }, true},
        {"another viewer size", [](auto& view) { view.viewerSize = QSizeF(801, 600); }, true},
        {"the note changed", [&](auto&) { project->updateDrawingNote(QStringLiteral("n1"), committedNote(310)); },
         false},
        {"no fit", [](auto& view) { view.viewportTransform.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left the note at 310 mm. It is put back first, or the next case
        // would be dropped for the wrong reason.
        project->updateDrawingNote(QStringLiteral("n1"), note);
        transform.hold(snapshot(), false);
        DrawingNoteCommitTransformView view = now();
        c.change(view);
        EXPECT_TRUE(apply(view).empty());
        EXPECT_EQ(transform.pending(), c.kept);
    }
    // A re-based matrix that is not finite.
    DrawingNoteCommitTransformSnapshot huge = snapshot();
    // 1e300 times 1e300 is beyond what a double can hold and becomes infinite. Such a matrix must
    // not reach the view, and as waiting would not help, the commit is dropped.
    huge.dragViewportTransform = ProductionViewportTransform(1e300, QPointF(0, 0));
    huge.viewMatrix = QTransform::fromScale(1e300, 1e300);
    transform.hold(huge, false);
    EXPECT_TRUE(apply(now()).empty());
    EXPECT_FALSE(transform.pending());
}

TEST_F(DrawingNoteCommitTransformTest, ASnapshotNoLongerHeldIsNotApplied) {
    transform.hold(snapshot(), false);
    // The second hold replaces this snapshot. Its content is equal to the new one, yet it is out
    // of date and must neither be applied nor end the newer commit.
    const auto first = transform.snapshot();
    transform.hold(snapshot(), false);
    std::vector<QTransform> set;
    transform.apply(first, now(), [&](const QTransform& matrix) { set.push_back(matrix); });
    EXPECT_TRUE(set.empty());
    EXPECT_TRUE(transform.pending());
    // Invalidating forgets the commit together with any build it waits for.
    transform.invalidate();
    EXPECT_FALSE(transform.pending());
    EXPECT_FALSE(transform.takeBuildWait());
    EXPECT_TRUE(apply(now()).empty());
}

}  // namespace
}  // namespace veltrion
