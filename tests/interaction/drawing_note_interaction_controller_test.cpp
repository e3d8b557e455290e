/*
 * Checks how a controller finds drawing notes under the pointer and drags them, working in drawing
 * units while the notes store millimetres. Each test builds notes, lays them out by hand or
 * through prepareDrawingNotes, and gives the controller both lists with the run, the cable
 * rectangle and its length. Only notes whose stored values and laid-out geometry agree can be hit
 * or dragged. A drag runs from beginDrag through updateDrag to finishDrag or cancelDrag, and the
 * controller holds its state in between. The expected numbers rest on the scale of 0.5 units per
 * mm.
 */
#include "interaction/drawing_note_interaction_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veltrion {
namespace {

// The raw cable (0, 0)–(500, 40) of a 1000 mm run: 0.5 units per mm, the
// cable's centre line at y = 20.
const QRectF noteRawCable(0, 0, 500, 40);
constexpr double cutLength = 1000;
const QString noteRunId = QStringLiteral("run-1");

// The default offsets put the box 20 units right of the anchor and 10 above it. A note at 100 mm
// thus has its anchor at (50, 20) and its box's top left corner at (70, 10).
DrawingNote noteAt(const QString& id, double anchorMm, double offsetXMm = 40, double offsetYMm = -20) {
    return DrawingNote(noteRunId, {.id = id, .text = QStringLiteral("Note ") + id, .anchorPositionMm = anchorMm,
                               .textBoxOffsetXMm = offsetXMm, .textBoxOffsetYMm = offsetYMm});
}

// The geometry of a note as the note layer lays it out: anchor on the
// cable, box at the offset, 30 × 12 units.
std::shared_ptr<const PreparedDrawingNote> preparedNote(const DrawingNote& note, double u = 0.5) {
    // The scale `u` has to equal cable width divided by length, 500 / 1000 here. With another
    // value the anchor would disagree with the note's stored position, and the controller would
    // not index the note.
    auto result = std::make_shared<PreparedDrawingNote>();
    result->noteId = note.id();
    result->anchor = QPointF(note.anchorPositionMm() * u, 20 + note.anchorTransverseOffsetMm() * u);
    result->arrowTip = result->anchor;
    result->textBoxOrigin =
        result->anchor + QPointF(note.textBoxOffsetXMm() * u, note.textBoxOffsetYMm() * u);
    result->boxRect = QRectF(result->textBoxOrigin, QSizeF(30, 12));
    return result;
}

// The order of `notes` is the painting order, which decides between overlapping boxes. The layout
// stays at 0.5 units per mm whatever cable or length is passed.
DrawingNoteInteractionController controllerOf(const std::vector<DrawingNote>& notes,
                                              QRectF cable = noteRawCable, double length = cutLength) {
    PreparedDrawingNotes preparedNotes;
    for (const auto& note : notes) preparedNotes.push_back(preparedNote(note));
    return DrawingNoteInteractionController(notes, preparedNotes, noteRunId, cable, length);
}

// At zoom 1 this makes a screen pixel one unit, so an anchor is hit within 10 units.
const ProductionViewportTransform identity(1, QPointF());

TEST(DrawingNoteInteractionControllerTest, AnchorHitRadiusIsTenScreenPixels) {
    // Anchor at (50, 20); scale 0.8 × zoom 2.5 = 2, so the radius is 5 units.
    const auto controller = controllerOf({noteAt("a", 100)});
    // The pan of (7, 9) must not matter, since hit points are given in drawing units. (55, 20)
    // lies exactly 5 units from the anchor and still counts; 5.01 units does not. A zoom of zero
    // or NaN hits nothing.
    const ProductionViewportTransform transform(0.8, QPointF(7, 9));
    EXPECT_EQ(controller.hitTest({55, 20}, transform, 2.5), (DrawingNoteHit{"a", DrawingNoteHitType::anchor}));
    EXPECT_EQ(controller.hitTest({50, 25.01}, transform, 2.5), std::nullopt);
    EXPECT_EQ(controller.hitTest({55, 20}, transform, 0), std::nullopt);
    EXPECT_EQ(controller.hitTest({55, 20}, transform, std::nan("")), std::nullopt);
    EXPECT_EQ(controller.hitTest({std::nan(""), 20}, transform, 1), std::nullopt);
}

TEST(DrawingNoteInteractionControllerTest, LastPaintedFirstAnchorsBeforeBoxesHalfOpenBoxes) {
    // Box of "a": (70, 10)–(100, 22); box of "b" overlaps it: (75, 10)–(105, 22).
    const auto a = noteAt("a", 100);
    const auto b = noteAt("b", 110);
    const auto controller = controllerOf({a, b});
    // (80, 15) is in both boxes, so the later note wins; (72, 15) is left of the box of "b" and
    // falls to "a". The left and top edges belong to a box, the right and bottom ones do not.
    EXPECT_EQ(controller.hitTest({80, 15}, identity, 1), (DrawingNoteHit{"b", DrawingNoteHitType::textBox}));
    EXPECT_EQ(controller.hitTest({72, 15}, identity, 1), (DrawingNoteHit{"a", DrawingNoteHitType::textBox}));
    EXPECT_EQ(controller.hitTest({70, 10}, identity, 1), (DrawingNoteHit{"a", DrawingNoteHitType::textBox}));
    EXPECT_EQ(controller.hitTest({105, 15}, identity, 0.5), std::nullopt);  // right edge
    EXPECT_EQ(controller.hitTest({90, 22}, identity, 0.5), std::nullopt);   // bottom edge

    // An anchor under another note's box is hit before the box.
    const auto under = noteAt("c", 170);  // anchor (85, 20), inside the box of "b"
    const auto stacked = controllerOf({a, b, under});
    EXPECT_EQ(stacked.hitTest({86, 20}, identity, 1), (DrawingNoteHit{"c", DrawingNoteHitType::anchor}));
}

TEST(DrawingNoteInteractionControllerTest, OnlyValidUniqueAndMatchingNotesAreIndexed) {
    const auto good = noteAt("good", 100);
    const auto blank = DrawingNote(noteRunId, {.id = QStringLiteral("blank"), .text = QStringLiteral("  "),
                                           .anchorPositionMm = 300});
    const auto twice = noteAt("twice", 500);
    const auto shifted = noteAt("shifted", 700);
    // Prepared notes are shared as const, so a copy is made to shift the anchor.
    auto moved = std::make_shared<PreparedDrawingNote>(*preparedNote(shifted));
    moved->anchor.rx() += 1e-6;  // disagrees with the stored position
    // "twice" is laid out two times under one id, which leaves it out altogether instead of
    // keeping the first. The points tested below are the anchors at half their millimetres: 50,
    // 150, 250 and 350.
    PreparedDrawingNotes preparedNotes{preparedNote(good), preparedNote(blank), preparedNote(twice), preparedNote(twice), moved};
    DrawingNoteInteractionController controller({good, blank, twice, shifted}, preparedNotes, noteRunId, noteRawCable,
                                                cutLength);
    EXPECT_TRUE(controller.hitTest({50, 20}, identity, 1));
    EXPECT_FALSE(controller.hitTest({150, 20}, identity, 1));
    EXPECT_FALSE(controller.hitTest({250, 20}, identity, 1));
    EXPECT_FALSE(controller.hitTest({350, 20}, identity, 1));
    EXPECT_FALSE(controller.beginDrag("twice", {250, 20}, DrawingNoteHitType::anchor));
}

TEST(DrawingNoteInteractionControllerTest, InvalidRawGeometryIndexesNothing) {
    struct Case {
        const char* name;
        QRectF cable;
        double length;
    };
    for (const Case& c : {Case{"zero length", noteRawCable, 0}, Case{"no length", noteRawCable, std::nan("")},
                          Case{"empty cable", QRectF(0, 0, 0, 40), cutLength},
                          Case{"flat cable", QRectF(0, 20, 500, 0), cutLength}}) {
        SCOPED_TRACE(c.name);
        auto controller = controllerOf({noteAt("a", 100)}, c.cable, c.length);
        EXPECT_EQ(controller.productionUnitsPerMm(), std::nullopt);
        EXPECT_EQ(controller.hitTest({50, 20}, identity, 1), std::nullopt);
        EXPECT_FALSE(controller.beginDrag("a", {50, 20}, DrawingNoteHitType::anchor));
    }
    // Without a run the notes match nothing, even though the cable and length are valid.
    DrawingNoteInteractionController noRun({noteAt("a", 100)}, {preparedNote(noteAt("a", 100))}, std::nullopt,
                                           noteRawCable, cutLength);
    EXPECT_EQ(noRun.hitTest({50, 20}, identity, 1), std::nullopt);
}

TEST(DrawingNoteInteractionControllerTest, TextBoxDragMovesTheOffsetsOnly) {
    auto controller = controllerOf({noteAt("a", 100)});
    EXPECT_EQ(controller.productionUnitsPerMm(), 0.5);
    ASSERT_TRUE(controller.beginDrag("a", {80, 15}, DrawingNoteHitType::textBox));
    // A second drag is refused while one is active, and the first keeps its state.
    EXPECT_FALSE(controller.beginDrag("a", {50, 20}, DrawingNoteHitType::anchor));
    EXPECT_EQ(controller.dragState()->hitType, DrawingNoteHitType::textBox);

    controller.updateDrag({200, 200});
    // The pointer has moved (10, -4) units from the start, which is (20, -8) mm: the offsets go
    // from (40, -20) to (60, -28).
    const auto updated = controller.updateDrag({90, 11});  // from the start, not from the last update
    ASSERT_TRUE(updated);
    EXPECT_DOUBLE_EQ(updated->textBoxOffsetXMm(), 60);
    EXPECT_DOUBLE_EQ(updated->textBoxOffsetYMm(), -28);
    EXPECT_EQ(updated->anchorPositionMm(), 100);
    EXPECT_EQ(controller.updateDrag({80, 15}), noteAt("a", 100));
    // A position that is not finite gives no note and leaves the drag active with its last good
    // one.
    EXPECT_EQ(controller.updateDrag({std::numeric_limits<double>::infinity(), 0}), std::nullopt);
    EXPECT_EQ(controller.dragState()->currentNote, noteAt("a", 100));
    EXPECT_EQ(controller.finishDrag(), noteAt("a", 100));
    EXPECT_EQ(controller.dragState(), std::nullopt);
}

TEST(DrawingNoteInteractionControllerTest, AnchorDragKeepsTheBoxInPlace) {
    auto controller = controllerOf({noteAt("a", 100)});
    ASSERT_TRUE(controller.beginDrag("a", {50, 20}, DrawingNoteHitType::anchor));
    // Ten units are 20 mm, so the anchor goes from 100 to 120 mm. The offset is measured from the
    // anchor and must shrink by the same 20 mm, from 40 to 20, for the box to stay at x = 70.
    const auto updated = controller.updateDrag({60, 20});
    ASSERT_TRUE(updated);
    EXPECT_DOUBLE_EQ(updated->anchorPositionMm(), 120);
    EXPECT_DOUBLE_EQ(updated->anchorTransverseOffsetMm(), 0);
    EXPECT_DOUBLE_EQ(updated->textBoxOffsetXMm(), 20);
    EXPECT_DOUBLE_EQ(updated->textBoxOffsetYMm(), -20);
    EXPECT_EQ(controller.finishDrag(), updated);
}

TEST(DrawingNoteInteractionControllerTest, FinishWithoutDragAndAfterCancel) {
    auto controller = controllerOf({noteAt("a", 100)});
    EXPECT_EQ(controller.finishDrag(), std::nullopt);
    EXPECT_EQ(controller.updateDrag({1, 1}), std::nullopt);
    // Refused starts, for an unknown id or a NaN position, leave no drag behind, so the valid one
    // below can begin.
    EXPECT_FALSE(controller.beginDrag("missing", {1, 1}, DrawingNoteHitType::anchor));
    EXPECT_FALSE(controller.beginDrag("a", {std::nan(""), 1}, DrawingNoteHitType::anchor));
    ASSERT_TRUE(controller.beginDrag("a", {50, 20}, DrawingNoteHitType::anchor));
    controller.cancelDrag();
    EXPECT_EQ(controller.finishDrag(), std::nullopt);
}

TEST(DrawingNoteInteractionControllerTest, NotesLaidOutByTheNoteLayerAreIndexed) {
    // The fractional values of "b" check that the layer's own rounding passes the controller's
    // comparison of stored and laid-out geometry, which rejects a shift of 1e-6 units.
    const std::vector<DrawingNote> notes{noteAt("a", 100), noteAt("b", 612.5, -33.3, 17.1)};
    const auto preparedNotes = prepareDrawingNotes(notes, noteRunId, noteRawCable, cutLength);
    ASSERT_EQ(preparedNotes.size(), 2u);
    auto controller = DrawingNoteInteractionController(notes, preparedNotes, noteRunId, noteRawCable, cutLength);
    for (const auto& note : preparedNotes) {
        EXPECT_EQ(controller.hitTest(note->anchor, identity, 1),
                  (DrawingNoteHit{note->noteId, DrawingNoteHitType::anchor}));
    }
}

}  // namespace
}  // namespace veltrion
