/*
 * Decides which drawing note lies under a point and turns a drag on it into an updated note in
 * millimetres. The constructor pairs notes with their prepared layouts and indexes the pairs that
 * agree; hit tests and drags accept only those. A drag is started by beginDrag, moved by
 * updateDrag and ended by finishDrag or cancelDrag, all sharing one optional drag state. Points,
 * anchors and boxes are in production units, converted by one factor taken from the raw cable's
 * width and cut length.
 */
#include "interaction/drawing_note_interaction_controller.h"

#include "rendering/drawing_rect.h"

#include <cmath>

namespace veltrion {

namespace {

// Measured on screen: hitTest divides it by the total scale, so an anchor is equally easy to grab
// at any zoom.
constexpr double hitRadiusPixels = 10;
// Absolute, in production units and applied to each axis, to absorb rounding between the prepared
// layout and the values recomputed here.
constexpr double closeTolerance = 1e-9;

bool offsetsClose(QPointF a, QPointF b) {
    return std::abs(a.x() - b.x()) <= closeTolerance && std::abs(a.y() - b.y()) <= closeTolerance;
}

}  // namespace

// Only the current note changes; the start point, initial note and prepared layout stay fixed, as
// updateDrag measures every move from them.
DrawingNoteDragState DrawingNoteDragState::copyWith(const DrawingNote& current) const {
    DrawingNoteDragState copy = *this;
    copy.currentNote = current;
    return copy;
}

DrawingNoteInteractionController::DrawingNoteInteractionController(std::vector<DrawingNote> notes,
                                                                   PreparedDrawingNotes preparedNotes,
                                                                   std::optional<QString> cableRunId,
                                                                   const QRectF& rawCableBounds,
                                                                   double rawCutLengthMm)
    : cableRunId_(std::move(cableRunId)),
      rawCableBounds_(rawCableBounds),
      rawCutLengthMm_(rawCutLengthMm),
      notes_(std::move(notes)),
      preparedNotes_(std::move(preparedNotes)) {
    indexSnapshot();
}

// Guards the division in productionUnitsPerMm and the dereference of cableRunId_ in indexSnapshot.
bool DrawingNoteInteractionController::hasValidRawGeometry() const {
    return cableRunId_ && !cableRunId_->trimmed().isEmpty() && std::isfinite(rawCutLengthMm_) &&
           rawCutLengthMm_ > 0 && isFiniteRect(rawCableBounds_) &&
           rawCableBounds_.left() < rawCableBounds_.right() &&
           rawCableBounds_.top() < rawCableBounds_.bottom() && rawCableBounds_.width() > 0;
}

// A cable 2000 units wide with a cut length of 1000 mm gives 2 units per mm. The same factor
// serves both axes.
std::optional<double> DrawingNoteInteractionController::productionUnitsPerMm() const {
    if (!hasValidRawGeometry()) return std::nullopt;
    return rawCableBounds_.width() / rawCutLengthMm_;
}

// Position runs from the cable's left edge, the transverse offset from its vertical centre: with
// left 100, u 2 and a position of 250 mm, x is 600.
QPointF DrawingNoteInteractionController::expectedAnchor(const DrawingNote& note, double u) const {
    return {rawCableBounds_.left() + note.anchorPositionMm() * u,
            rawCableBounds_.center().y() + note.anchorTransverseOffsetMm() * u};
}

// Needs valid raw geometry, since the factor is dereferenced unchecked; indexSnapshot tests that
// first.
bool DrawingNoteInteractionController::preparedMatchesNote(const DrawingNote& note,
                                                           const PreparedDrawingNote& prepared) const {
    if (!isFinitePoint(prepared.anchor) || !isFinitePoint(prepared.textBoxOrigin) || !isFiniteRect(prepared.boxRect) ||
        !isFinitePoint(prepared.arrowTip))
        return false;
    const double u = *productionUnitsPerMm();
    const QPointF anchor = expectedAnchor(note, u);
    const QPointF origin = anchor + QPointF(note.textBoxOffsetXMm() * u, note.textBoxOffsetYMm() * u);
    return offsetsClose(prepared.anchor, anchor) && offsetsClose(prepared.textBoxOrigin, origin) &&
           offsetsClose(prepared.boxRect.topLeft(), prepared.textBoxOrigin);
}

// With invalid geometry both indexes stay empty, so nothing can be hit or dragged.
void DrawingNoteInteractionController::indexSnapshot() {
    if (!hasValidRawGeometry()) return;
    QHash<QString, int> noteCounts;
    QHash<QString, int> preparedCounts;
    QHash<QString, std::shared_ptr<const PreparedDrawingNote>> preparedOf;
    for (const DrawingNote& note : notes_) ++noteCounts[note.id()];
    for (const auto& prepared : preparedNotes_) {
        if (!prepared) continue;
        ++preparedCounts[prepared->noteId];
        preparedOf.insert(prepared->noteId, prepared);
    }
    for (const DrawingNote& note : notes_) {
        // An id used twice on either side is ambiguous, so none of its entries is indexed.
        if (noteCounts.value(note.id()) != 1 || preparedCounts.value(note.id()) != 1) continue;
        const auto& prepared = preparedOf[note.id()];
        // Validated one at a time, so that a bad note drops out without taking the others with it.
        if (!validateDrawingNotes({note}, *cableRunId_, rawCutLengthMm_).isValid()) continue;
        if (!preparedMatchesNote(note, *prepared)) continue;
        notesById_.insert(note.id(), note);
        preparedNotesById_.insert(note.id(), prepared);
    }
}

std::optional<DrawingNoteHit> DrawingNoteInteractionController::hitTest(
    QPointF point, const ProductionViewportTransform& transform, double zoom) const {
    if (!isFinitePoint(point) || !std::isfinite(zoom) || !(zoom > 0)) return std::nullopt;
    const double scale = transform.scale() * zoom;
    if (!std::isfinite(scale) || !(scale > 0)) return std::nullopt;
    // At a transform scale of 0.5 and a zoom of 4, the radius is 10 / 2 = 5 units.
    const double radius = hitRadiusPixels / scale;

    // Anchors of all notes are tried before any box, so an anchor covered by another note's box
    // can still be grabbed. Within each pass the last prepared note wins.
    for (auto it = preparedNotes_.rbegin(); it != preparedNotes_.rend(); ++it) {
        const auto& prepared = *it;
        if (!prepared || !preparedNotesById_.contains(prepared->noteId)) continue;
        if (std::hypot(prepared->anchor.x() - point.x(), prepared->anchor.y() - point.y()) <= radius)
            return DrawingNoteHit{prepared->noteId, DrawingNoteHitType::anchor};
    }
    for (auto it = preparedNotes_.rbegin(); it != preparedNotes_.rend(); ++it) {
        const auto& prepared = *it;
        if (!prepared || !preparedNotesById_.contains(prepared->noteId)) continue;
        const QRectF& box = prepared->boxRect;
        // Right and bottom edges are excluded, so a point on the border shared by two touching
        // boxes belongs to one of them.
        if (point.x() >= box.left() && point.x() < box.right() && point.y() >= box.top() &&
            point.y() < box.bottom())
            return DrawingNoteHit{prepared->noteId, DrawingNoteHitType::textBox};
    }
    return std::nullopt;
}

bool DrawingNoteInteractionController::beginDrag(const QString& noteId, QPointF startPoint,
                                                 DrawingNoteHitType hitType) {
    // A running drag must be finished or cancelled before another can begin.
    if (dragState_ || !isFinitePoint(startPoint)) return false;
    const auto note = notesById_.constFind(noteId);
    if (note == notesById_.constEnd()) return false;
    dragState_ = DrawingNoteDragState{noteId,          hitType,     *note,           preparedNotesById_.value(noteId),
                                      startPoint,      *note,       rawCableBounds_, rawCutLengthMm_};
    return true;
}

// Works from the initial note and the total movement, not the previous update, so rounding doesn't
// build up over a long drag.
std::optional<DrawingNote> DrawingNoteInteractionController::updateDrag(QPointF point) {
    const std::optional<double> unitsPerMm = productionUnitsPerMm();
    if (!dragState_ || !unitsPerMm || !isFinitePoint(point)) return std::nullopt;
    const double u = *unitsPerMm;
    const DrawingNote& initial = dragState_->initialNote;
    // Back at the start the initial note is returned as it was, without a round trip through the
    // unit conversion.
    if (point == dragState_->startPoint) {
        dragState_ = dragState_->copyWith(initial);
        return initial;
    }
    const QPointF delta = point - dragState_->startPoint;
    DrawingNoteCopyOptions changes;
    if (dragState_->hitType == DrawingNoteHitType::textBox) {
        changes.textBoxOffsetXMm = initial.textBoxOffsetXMm() + delta.x() / u;
        changes.textBoxOffsetYMm = initial.textBoxOffsetYMm() + delta.y() / u;
    } else {
        // The box keeps its place on the drawing while the anchor moves.
        const QPointF anchor = dragState_->preparedNote->anchor + delta;
        // With u 2, left 100, anchor x 600 and box x 660, a move of 40 puts the anchor at 640: its
        // position becomes 270 mm and the box offset shrinks from 30 to 10 mm.
        const QPointF origin = dragState_->preparedNote->textBoxOrigin;
        changes.anchorPositionMm = (anchor.x() - rawCableBounds_.left()) / u;
        changes.anchorTransverseOffsetMm = (anchor.y() - rawCableBounds_.center().y()) / u;
        changes.textBoxOffsetXMm = (origin.x() - anchor.x()) / u;
        changes.textBoxOffsetYMm = (origin.y() - anchor.y()) / u;
    }
    const DrawingNote updated = initial.copyWith(changes);
    // A non-finite result is dropped before it is stored, so the drag goes on from the last good
    // note.
    if (!std::isfinite(updated.anchorPositionMm()) || !std::isfinite(updated.anchorTransverseOffsetMm()) ||
        !std::isfinite(updated.textBoxOffsetXMm()) || !std::isfinite(updated.textBoxOffsetYMm()))
        return std::nullopt;
    dragState_ = dragState_->copyWith(updated);
    return updated;
}

// Without any update this returns the note as it was when the drag began. The indexes are not
// changed, so a later drag on this controller starts from the indexed note again.
std::optional<DrawingNote> DrawingNoteInteractionController::finishDrag() {
    if (!dragState_) return std::nullopt;
    DrawingNote result = dragState_->currentNote;
    dragState_.reset();
    return result;
}

void DrawingNoteInteractionController::cancelDrag() { dragState_.reset(); }

}  // namespace veltrion
