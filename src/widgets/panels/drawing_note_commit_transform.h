#pragma once

#include "models/drawing_note.h"
#include "painters/production_viewport_transform.h"
#include "widgets/panels/drawing_view_controller.h"

#include <QSizeF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace veltrion {

class CableProject;

// The state of a text box commit kept until the frame after it, to re-base
// the view so the drawing stays where it was on screen.
struct DrawingNoteCommitTransformSnapshot {
    std::uint64_t generation = 0;
    ProductionViewportTransform dragViewportTransform;
    QTransform viewMatrix;
    QSizeF viewerSize;
    DrawingViewMode viewMode = DrawingViewMode::longitudinal;
    const CableProject* project = nullptr;
    QString noteId;
    DrawingNote note;
};

// What the drawing panel shows when a held commit is re-based.
struct DrawingNoteCommitTransformView {
    const CableProject* project = nullptr;
    DrawingViewMode viewMode = DrawingViewMode::longitudinal;
    QSizeF viewerSize;
    // The fit of the drawing now on screen.
    std::optional<ProductionViewportTransform> viewportTransform;
};

// Keeps the drawing still on screen across a text box commit. A moved box
// can change the drawing's bounds and with them its fit to the viewer: the
// commit is held, and once the drawing with the moved note is shown the
// view matrix is re-based so that every production point stays where it was
// on screen. Whatever changes the view, the drawing or the project meanwhile
// drops what is held.
class DrawingNoteCommitTransform final {
public:
    using Snapshot = DrawingNoteCommitTransformSnapshot;

    bool pending() const { return snapshot_ != nullptr; }
    const std::shared_ptr<const Snapshot>& snapshot() const { return snapshot_; }
    // Whether the view matrix being set is the re-basing's (not a change
    // that drops it).
    bool applying() const { return applying_; }

    // Drops what is held.
    void invalidate();
    // Holds a committed box move (the snapshot's generation is set here).
    // `awaitsBuild`: the drawing with the moved note is still to be built.
    void hold(Snapshot snapshot, bool awaitsBuild);
    // Whether what is held waited for the build that just took effect: it
    // no longer does, and is due for re-basing.
    bool takeBuildWait();
    // Re-bases the view for `snapshot` through `setViewMatrix` (applying()
    // meanwhile) when it is still the one held and was taken for the
    // project, view and viewer size shown now. What is held is dropped
    // when the project no longer holds the note as committed, the drawing
    // shown has no fit, or the re-based matrix is not finite.
    void apply(const std::shared_ptr<const Snapshot>& snapshot, const DrawingNoteCommitTransformView& now,
               const std::function<void(const QTransform&)>& setViewMatrix);

    // Whether the project holds the note with `noteId` exactly as `note`.
    static bool holdsNote(const CableProject* project, const QString& noteId, const DrawingNote& note);
    // The view matrix that shows every production point under the fit
    // `now` where the snapshot's view showed it under the fit of the drag.
    static QTransform rebasedViewMatrix(const Snapshot& snapshot, const ProductionViewportTransform& now);

private:
    std::uint64_t generation_ = 0;
    std::shared_ptr<const Snapshot> snapshot_;
    // Whether the snapshot still waits for the build that draws the
    // committed note.
    bool awaitsBuild_ = false;
    bool applying_ = false;
};

}  // namespace veltrion
