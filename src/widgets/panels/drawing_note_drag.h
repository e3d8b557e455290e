#pragma once

#include "interaction/drawing_note_interaction_controller.h"
#include "painters/drawing_note_painter.h"
#include "painters/production_viewport_transform.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QWidget;

namespace veltrion {

class DrawingNote;
class ViewTransformController;

// A note dragged directly on the drawing: the press that grabbed it, the
// notes and the fit as they were at the press, and the geometry that maps
// the pointer to the production point the note follows, kept where the
// user can see it. The interaction controller keeps the drag itself; this
// part keeps what the panel needs around it, in the viewer's coordinates.
class DrawingNoteDrag final {
public:
    // How far (logical pixels) the pointer moves from the press before the
    // note follows it.
    static constexpr double kThreshold = 18;

    // `viewer` shows the drawing under `view`'s matrix; both outlive this.
    DrawingNoteDrag(const QWidget& viewer, const ViewTransformController& view);
    DrawingNoteDrag(const DrawingNoteDrag&) = delete;
    DrawingNoteDrag& operator=(const DrawingNoteDrag&) = delete;

    // --- The press.
    bool pointerDown() const { return pointer_.has_value(); }
    bool holds(int pointerId) const { return pointer_ == pointerId; }
    // A press of `pointerId` at `globalPosition` that hit a note at
    // `productionPoint` under the fit `transform`; `notes` as prepared then
    // are what the drag's preview starts from.
    void press(int pointerId, const DrawingNoteHit& hit, QPointF globalPosition, QPointF productionPoint,
               PreparedDrawingNotes notes, const ProductionViewportTransform& transform);
    // What a drag starts with, once the pointer at `globalPosition` is at
    // least the threshold away from the press; none before, or without a
    // press.
    struct Start {
        QString noteId;
        DrawingNoteHitType hitType;
        QPointF productionPoint;
    };
    std::optional<Start> startAt(QPointF globalPosition) const;
    // Forgets the press (the pointer is up, or the drag ended).
    void releasePointer();
    // Forgets the notes and the fit of the press (no preview any more).
    void clearPreviewBase();
    bool hasPreviewBase() const { return notes_.has_value(); }
    // The fit the drag maps the pointer through: the drawing's at the press.
    const std::optional<ProductionViewportTransform>& viewportTransform() const { return transform_; }

    // --- Geometry.
    // The production point under a global pointer position, through the
    // view matrix and `transform`; none while the viewer is hidden or
    // empty, the matrix cannot be inverted or the point is not finite.
    std::optional<QPointF> productionPointFromGlobal(QPointF globalPosition,
                                                     const ProductionViewportTransform& transform) const;
    // The production rectangle the viewer shows through `transform`.
    std::optional<QRectF> visibleProductionRect(const ProductionViewportTransform& transform) const;
    // The production point the note being dragged by `controller` follows
    // for the pointer at `globalPosition`: an anchor stays inside the
    // visible rectangle; a text box stays inside it, or may come back into
    // it but not leave it further. None without a drag or a usable point.
    std::optional<QPointF> dragPoint(const DrawingNoteInteractionController& controller,
                                     QPointF globalPosition) const;
    // The notes as at the press with `moved` (the note of `drag`) laid out
    // anew in place of its entry; none without them, or when the moved
    // note cannot be laid out.
    std::optional<PreparedDrawingNotes> preview(const DrawingNote& moved, const DrawingNoteDragState& drag) const;

    // One axis of the text box constraint: the displacement `delta` of a
    // box spanning low..high (shifted by `shift` so far) limited so that
    // the box stays inside the visible range, or can come back into it.
    static double constrainTextBoxAxis(double delta, double low, double high, double shift, double visibleLow,
                                       double visibleHigh);

private:
    std::optional<QPointF> anchorPoint(const DrawingNoteInteractionController& controller, QPointF point) const;
    std::optional<QPointF> textBoxPoint(const DrawingNoteInteractionController& controller, QPointF point) const;

    const QWidget& viewer_;
    const ViewTransformController& view_;
    std::optional<int> pointer_;
    std::optional<QString> noteId_;
    std::optional<DrawingNoteHitType> hitType_;
    std::optional<QPointF> pointerDownPosition_;
    std::optional<QPointF> productionStartPoint_;
    std::optional<PreparedDrawingNotes> notes_;
    std::optional<ProductionViewportTransform> transform_;
};

}  // namespace veltrion
