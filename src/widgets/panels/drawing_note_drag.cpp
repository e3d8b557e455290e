/*
 * Turns pointer positions into production points for a note being dragged, and limits them to what
 * the viewer shows. A press records the grabbed note, the prepared notes and the fit; startAt
 * reports when the pointer has moved far enough, and dragPoint then maps later positions through
 * the recorded fit. preview swaps the moved note into a copy of the recorded notes. The press and
 * the preview base are cleared separately, so mapping and preview still work after the pointer is
 * released.
 */
#include "widgets/panels/drawing_note_drag.h"

#include "models/drawing_note.h"
#include "widgets/pan_zoom_viewer.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace veltrion {

namespace {

bool finitePoint(QPointF point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

}  // namespace

DrawingNoteDrag::DrawingNoteDrag(const QWidget& viewer, const ViewTransformController& view)
    : viewer_(viewer), view_(view) {}

void DrawingNoteDrag::press(int pointerId, const DrawingNoteHit& hit, QPointF globalPosition, QPointF productionPoint,
                            PreparedDrawingNotes notes, const ProductionViewportTransform& transform) {
    // A new press overwrites all that the last one recorded, the preview base included.
    pointer_ = pointerId;
    noteId_ = hit.noteId;
    hitType_ = hit.type;
    pointerDownPosition_ = globalPosition;
    productionStartPoint_ = productionPoint;
    notes_ = std::move(notes);
    transform_ = transform;
}

std::optional<DrawingNoteDrag::Start> DrawingNoteDrag::startAt(QPointF globalPosition) const {
    if (!noteId_ || !hitType_ || !pointerDownPosition_ || !productionStartPoint_) return std::nullopt;
    const QPointF moved = globalPosition - *pointerDownPosition_;
    // The straight-line distance counts: a move of (12, 12) is about 17 and starts nothing, while
    // (18, 0) is exactly the threshold and starts the drag.
    if (std::hypot(moved.x(), moved.y()) < kThreshold) return std::nullopt;
    // Carries the point of the press, not the one where the threshold was crossed.
    return Start{*noteId_, *hitType_, *productionStartPoint_};
}

void DrawingNoteDrag::releasePointer() {
    // Leaves notes_ and transform_ alone; clearPreviewBase drops those.
    pointer_.reset();
    noteId_.reset();
    hitType_.reset();
    pointerDownPosition_.reset();
    productionStartPoint_.reset();
}

void DrawingNoteDrag::clearPreviewBase() {
    notes_.reset();
    transform_.reset();
}

std::optional<QPointF> DrawingNoteDrag::productionPointFromGlobal(QPointF globalPosition,
                                                                  const ProductionViewportTransform& transform) const {
    if (!viewer_.isVisible() || viewer_.width() <= 0 || viewer_.height() <= 0) return std::nullopt;
    const QPointF local = viewer_.mapFromGlobal(globalPosition);
    bool invertible = false;
    const QTransform inverse = view_.value().inverted(&invertible);
    if (!invertible) return std::nullopt;
    // Undoes the view matrix first and the fit second, the reverse of how a point gets on screen.
    // With an identity view, scale 2 and offset (10, 20), the local point (50, 60) gives (20, 20).
    const QPointF scene = inverse.map(local);
    const QPointF production = (scene - transform.offset()) / transform.scale();
    if (!finitePoint(production)) return std::nullopt;
    return production;
}

std::optional<QRectF> DrawingNoteDrag::visibleProductionRect(const ProductionViewportTransform& transform) const {
    const double width = viewer_.width();
    const double height = viewer_.height();
    if (!viewer_.isVisible() || !(width > 0) || !(height > 0)) return std::nullopt;
    bool invertible = false;
    const QTransform inverse = view_.value().inverted(&invertible);
    if (!invertible) return std::nullopt;
    // Starts with the bounds inside out, so the first corner sets all four of them.
    double left = std::numeric_limits<double>::infinity(), top = left;
    double right = -left, bottom = -left;
    // A rotated or sheared view can put any corner at an extreme, so two opposite corners would
    // not be enough.
    for (const QPointF corner : {QPointF(0, 0), QPointF(width, 0), QPointF(0, height), QPointF(width, height)}) {
        const QPointF production = (inverse.map(corner) - transform.offset()) / transform.scale();
        if (!finitePoint(production)) return std::nullopt;
        left = std::min(left, production.x());
        right = std::max(right, production.x());
        top = std::min(top, production.y());
        bottom = std::max(bottom, production.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

std::optional<QPointF> DrawingNoteDrag::dragPoint(const DrawingNoteInteractionController& controller,
                                                  QPointF globalPosition) const {
    if (!transform_) return std::nullopt;
    // Uses the fit of the press, so a fit that changes during the drag does not shift the mapping.
    const std::optional<QPointF> point = productionPointFromGlobal(globalPosition, *transform_);
    if (!point) return std::nullopt;
    const auto& state = controller.dragState();
    if (!state) return std::nullopt;
    return state->hitType == DrawingNoteHitType::anchor ? anchorPoint(controller, *point)
                                                        : textBoxPoint(controller, *point);
}

std::optional<QPointF> DrawingNoteDrag::anchorPoint(const DrawingNoteInteractionController& controller,
                                                    QPointF point) const {
    const auto& state = controller.dragState();
    if (!state || state->hitType != DrawingNoteHitType::anchor) return point;
    if (!transform_) return std::nullopt;
    const std::optional<QRectF> visible = visibleProductionRect(*transform_);
    if (!visible) return std::nullopt;
    const QPointF anchor = state->preparedNote->anchor;
    const QPointF start = state->startPoint;
    // Moves the anchor by the pointer's displacement, which keeps the gap between the two. With
    // the anchor at x 100, the start at 103 and the pointer at 203, it would go to 200; if the
    // visible area ends at 180, it is clamped there and the result is 183, a displacement of 80.
    const QPointF moved = anchor + (point - start);
    if (!finitePoint(moved)) return std::nullopt;
    const QPointF clamped(std::clamp(moved.x(), visible->left(), visible->right()),
                          std::clamp(moved.y(), visible->top(), visible->bottom()));
    // Converts the clamped anchor back into a pointer position, as the caller expects a point
    // relative to the start.
    const QPointF result = start + clamped - anchor;
    if (!finitePoint(result)) return std::nullopt;
    return result;
}

double DrawingNoteDrag::constrainTextBoxAxis(double delta, double low, double high, double shift, double visibleLow,
                                             double visibleHigh) {
    const double span = high - low;
    // A displacement of 0 stands for the place at the start of the drag. It is also the answer
    // when the visible range is too small for the box, which keeps the clamp limits below in
    // order.
    if (!std::isfinite(span)) return 0;
    const double visibleSpan = visibleHigh - visibleLow;
    if (!std::isfinite(visibleSpan) || visibleSpan < span) return 0;
    // delta counts from the start of the drag, as low and high do; shift is used just to find
    // where the box is now and so which rule applies.
    const double currentLow = low + shift;
    const double currentHigh = high + shift;
    const bool lowInside = currentLow >= visibleLow && currentLow <= visibleHigh;
    const bool highInside = currentHigh >= visibleLow && currentHigh <= visibleHigh;
    // For a box at 20..50 in a visible range of 0..100, a delta of 70 is cut to 50, which leaves
    // the box at 70..100.
    if (lowInside && highInside) return std::clamp(delta, visibleLow - low, visibleHigh - high);
    // An end outside: the box may come back in but not leave further. The
    // limits are ordered so that a box already past a limit stays put.
    const auto clampOrdered = [](double value, double a, double b) {
        return std::clamp(value, std::min(a, b), std::max(a, b));
    };
    // For an unshifted box at -30..10 in 0..100, delta is kept within 0..90: -20 becomes 0, while
    // 40 passes.
    if (currentLow < visibleLow) return clampOrdered(delta, 0.0, visibleHigh - high);
    // Here the high end is past the range. An unshifted box at 90..130 in 0..100 may move by
    // -90..0, so 10 becomes 0 and -50 passes.
    return clampOrdered(delta, visibleLow - low, 0.0);
}

std::optional<QPointF> DrawingNoteDrag::textBoxPoint(const DrawingNoteInteractionController& controller,
                                                     QPointF point) const {
    const auto& state = controller.dragState();
    if (!state || state->hitType != DrawingNoteHitType::textBox) return point;
    if (!transform_) return std::nullopt;
    const std::optional<QRectF> visible = visibleProductionRect(*transform_);
    const std::optional<double> unitsPerMm = controller.productionUnitsPerMm();
    if (!visible || !unitsPerMm) return std::nullopt;
    // Grows the box by half a unit on each side, so 10..30 is held in view as 9.5..30.5.
    const QRectF box = state->preparedNote->boxRect.adjusted(-0.5, -0.5, 0.5, 0.5);
    const QPointF start = state->startPoint;
    const QPointF delta = point - start;
    // How far the box has moved so far, from millimetres to production units: an offset going from
    // 4 to 6.5 mm at 10 units per mm gives 25.
    const QPointF shift((state->currentNote.textBoxOffsetXMm() - state->initialNote.textBoxOffsetXMm()) * *unitsPerMm,
                        (state->currentNote.textBoxOffsetYMm() - state->initialNote.textBoxOffsetYMm()) * *unitsPerMm);
    // std::clamp lets NaN through, so both are checked before the axes are limited.
    if (!finitePoint(delta) || !finitePoint(shift)) return std::nullopt;
    // The axes are limited apart, so a box stopped at a side edge can still slide up and down.
    const double dx =
        constrainTextBoxAxis(delta.x(), box.left(), box.right(), shift.x(), visible->left(), visible->right());
    const double dy =
        constrainTextBoxAxis(delta.y(), box.top(), box.bottom(), shift.y(), visible->top(), visible->bottom());
    const QPointF result = start + QPointF(dx, dy);
    if (!finitePoint(result)) return std::nullopt;
    return result;
}

std::optional<PreparedDrawingNotes> DrawingNoteDrag::preview(const DrawingNote& moved,
                                                             const DrawingNoteDragState& drag) const {
    if (!notes_) return std::nullopt;
    // Lays out the moved note alone, with the cable bounds and cut length kept in the drag state;
    // the other entries are reused as they were at the press.
    const std::vector<DrawingNote> single{moved};
    PreparedDrawingNotes prepared =
        prepareDrawingNotes(single, moved.cableRunId(), drag.rawCableBounds, drag.rawCutLengthMm);
    if (prepared.size() != 1) return std::nullopt;
    // Works on a copy, so the next preview starts again from the notes of the press. Without an
    // entry of that id, the copy is returned unchanged.
    PreparedDrawingNotes notes = *notes_;
    for (auto& entry : notes)
        if (entry->noteId == moved.id()) entry = prepared.front();
    return notes;
}

}  // namespace veltrion
