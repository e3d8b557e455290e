/*
 * Checks the step from pointer to note while a note is dragged in the drawing. The drag keeps the
 * press, with its prepared notes and fit, and turns global positions back into production units
 * through the view matrix and that fit. The controller holds the state of the running drag and
 * makes the moved note. From that note the drag lays out a preview. The press comes first, then
 * the controller's beginDrag, then the drag points and previews.
 */
#include "widgets/panels/drawing_note_drag.h"

#include "models/drawing_note.h"
#include "widgets/pan_zoom_viewer.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cmath>

namespace veltrion {
namespace {

DrawingNote draggedNote(const QString& id, double positionMm) {
    return DrawingNote(QStringLiteral("R1"), {.id = id, .text = QStringLiteral("Crimp here"), .anchorPositionMm = positionMm});
}

// Two notes on a 1,000 mm cable drawn 1,000 units long, in a 400 x 300
// viewer that shows production units at 0.4 from 100 units down.
class DrawingNoteDragTest : public ::testing::Test {
protected:
    // The viewer has to be shown, as a hidden one maps no positions. Its 400 by 300 size decides
    // the visible part of the drawing.
    DrawingNoteDragTest() {
        viewer.resize(400, 300);
        viewer.show();
    }

    // Where a production point is on the screen now.
    QPointF globalOf(QPointF production) const {
        // The way from drawing to screen: fit, view matrix, then the viewer's place on the screen.
        // With the identity view, point (300, 10) lies at (120, 104) in the viewer.
        return QPointF(viewer.mapToGlobal(QPoint(0, 0))) + view.value().map(fit.productionToPreview(production));
    }
    std::shared_ptr<const PreparedDrawingNote> preparedNote(const QString& id) const {
        for (const auto& entry : prepared)
            if (entry->noteId == id) return entry;
        // An unknown id gives null, so callers that use the result at once must ask for a note
        // that is in the list.
        return nullptr;
    }
    // Presses on the note's anchor or box and starts dragging it there.
    void beginDrag(DrawingNoteHitType type) {
        const auto note = preparedNote(QStringLiteral("n1"));
        const QPointF at = type == DrawingNoteHitType::anchor ? note->anchor : note->boxRect.center();
        // The same point is given twice, as global position and in production units. The two must
        // agree, or the first movement would make the note jump.
        drag.press(1, {QStringLiteral("n1"), type}, globalOf(at), at, prepared, fit);
        // The assertion leaves only this helper. A test whose drag did not start goes on to its
        // own checks.
        ASSERT_TRUE(controller.beginDrag(QStringLiteral("n1"), at, type));
    }

    // The order of these members matters: the prepared notes are made from the notes and the raw
    // cable, and the controller from all three.
    const std::vector<DrawingNote> notes{draggedNote(QStringLiteral("n1"), 300), draggedNote(QStringLiteral("n2"), 700)};
    const QRectF rawCable{0, 0, 1000, 20};
    const PreparedDrawingNotes prepared = prepareDrawingNotes(notes, QStringLiteral("R1"), rawCable, 1000);
    DrawingNoteInteractionController controller{notes, prepared, QStringLiteral("R1"), rawCable, 1000};
    const ProductionViewportTransform fit{0.4, QPointF(0, 100)};
    QWidget viewer;
    ViewTransformController view;
    // Refers to the viewer and the view controller and so stands after them, which also means that
    // it is destroyed before them.
    DrawingNoteDrag drag{viewer, view};
};

TEST_F(DrawingNoteDragTest, ThePointerMapsToProductionThroughTheViewAndTheFit) {
    // Once at rest and once zoomed and shifted, so that a mapping that leaves out the view matrix
    // fails in the second round.
    for (const QTransform& matrix : {QTransform(), QTransform::fromScale(2, 2) * QTransform::fromTranslate(-90, -40)}) {
        view.setValue(matrix);
        for (const QPointF production : {QPointF(0, 0), QPointF(300, 10), QPointF(1000, -250)}) {
            const std::optional<QPointF> mapped = drag.productionPointFromGlobal(globalOf(production), fit);
            ASSERT_TRUE(mapped.has_value());
            EXPECT_NEAR(mapped->x(), production.x(), 1e-9);
            EXPECT_NEAR(mapped->y(), production.y(), 1e-9);
        }
    }
    view.setValue(QTransform());
    // The viewer's corners taken back through the fit: x from 0 / 0.4 = 0 to 400 / 0.4 = 1000, y
    // from (0 - 100) / 0.4 = -250 to (300 - 100) / 0.4 = 500.
    EXPECT_EQ(drag.visibleProductionRect(fit), QRectF(QPointF(0, -250), QPointF(1000, 500)));
    // Nothing to map to: a hidden viewer, or a matrix that cannot be inverted.
    view.setValue(QTransform::fromScale(0, 0));
    EXPECT_EQ(drag.productionPointFromGlobal(globalOf(QPointF()), fit), std::nullopt);
    EXPECT_EQ(drag.visibleProductionRect(fit), std::nullopt);
    // The view is made usable again first, so the next answer can only come from hiding the
    // viewer.
    view.setValue(QTransform());
    viewer.hide();
    EXPECT_EQ(drag.productionPointFromGlobal(globalOf(QPointF()), fit), std::nullopt);
}

TEST_F(DrawingNoteDragTest, ADragStartsOnceThePointerLeavesTheThreshold) {
    const QPointF at(100, 100);
    // Pointer 7 presses at (100, 100) on the screen. The production point is unrelated to that on
    // purpose, as it should come back unchanged when the drag starts.
    drag.press(7, {QStringLiteral("n2"), DrawingNoteHitType::textBox}, at, QPointF(700, 40), prepared, fit);
    EXPECT_TRUE(drag.holds(7));
    EXPECT_FALSE(drag.holds(1));
    // 12 units in both directions, about 17 in a straight line, still count as a click and not as
    // a drag.
    EXPECT_EQ(drag.startAt(at + QPointF(12, 12)), std::nullopt);
    // Exactly the threshold is enough. The start reports the place of the press and not where the
    // pointer is now, so the way up to the threshold is not lost.
    const auto start = drag.startAt(at + QPointF(0, -DrawingNoteDrag::kThreshold));
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->noteId, QStringLiteral("n2"));
    EXPECT_EQ(start->hitType, DrawingNoteHitType::textBox);
    EXPECT_EQ(start->productionPoint, QPointF(700, 40));

    drag.releasePointer();
    EXPECT_FALSE(drag.pointerDown());
    // 40 units away would start a drag with the pointer down. After the release it does not.
    EXPECT_EQ(drag.startAt(at + QPointF(40, 0)), std::nullopt);
    // The press's notes and fit stay until the preview is cleared.
    EXPECT_TRUE(drag.hasPreviewBase());
    drag.clearPreviewBase();
    EXPECT_FALSE(drag.hasPreviewBase());
    EXPECT_EQ(drag.viewportTransform(), std::nullopt);
}

TEST_F(DrawingNoteDragTest, ADraggedNoteStaysWhereTheUserSeesIt) {
    const QRectF visible(QPointF(0, -250), QPointF(1000, 500));
    // An anchor stops at the visible edge.
    beginDrag(DrawingNoteHitType::anchor);
    // The pointer is at 1400, but the viewer ends at 1000, so the anchor stops there.
    const auto anchor = drag.dragPoint(controller, globalOf(QPointF(1400, 10)));
    ASSERT_TRUE(anchor.has_value());
    EXPECT_NEAR(anchor->x(), visible.right(), 1e-9);
    // The anchor's drag is ended, so that the box's drag begins from a fresh state.
    controller.cancelDrag();

    // A text box too, with its edges.
    beginDrag(DrawingNoteHitType::textBox);
    const auto note = preparedNote(QStringLiteral("n1"));
    const auto box = drag.dragPoint(controller, globalOf(note->boxRect.center() + QPointF(0, -2000)));
    ASSERT_TRUE(box.has_value());
    // The pointer moves 2000 units up. The box follows only until its top edge, with half a unit
    // of margin, is at the visible top of -250. The movement is therefore -250 - (top - 0.5).
    EXPECT_NEAR(box->y() - note->boxRect.center().y(), visible.top() - (note->boxRect.top() - 0.5), 1e-9);
    EXPECT_NEAR(box->x(), note->boxRect.center().x(), 1e-9);

    // Without a drag there is no point to follow.
    controller.cancelDrag();
    // The press is still known here. It is the controller's missing drag that leaves no point.
    EXPECT_EQ(drag.dragPoint(controller, globalOf(QPointF(500, 10))), std::nullopt);
}

TEST_F(DrawingNoteDragTest, ThePreviewLaysOutTheMovedNoteAnewAndKeepsTheOthers) {
    beginDrag(DrawingNoteHitType::anchor);
    // One millimetre of cable is one unit of drawing, so moving by 50 units shifts the new anchor
    // by the same 50.
    const std::optional<DrawingNote> moved = controller.updateDrag(preparedNote(QStringLiteral("n1"))->anchor + QPointF(50, 0));
    ASSERT_TRUE(moved.has_value());
    const auto preview = drag.preview(*moved, *controller.dragState());
    ASSERT_TRUE(preview.has_value());
    ASSERT_EQ(preview->size(), prepared.size());
    EXPECT_NEAR((*preview)[0]->anchor.x(), prepared[0]->anchor.x() + 50, 1e-9);
    // The other note's entry is the very same object as before. Only the moved note is laid out
    // again.
    EXPECT_EQ((*preview)[1], prepared[1]);

    // A note that cannot be laid out, or no notes from a press: none.
    const DrawingNote blank(QStringLiteral("R1"), {.id = QStringLiteral("n1"), .text = QStringLiteral(" ")});
    EXPECT_EQ(drag.preview(blank, *controller.dragState()), std::nullopt);
    drag.clearPreviewBase();
    // The moved note is valid as before. What is missing is the base from the press, so no preview
    // can be made.
    EXPECT_EQ(drag.preview(*moved, *controller.dragState()), std::nullopt);
}

}  // namespace
}  // namespace veltrion
