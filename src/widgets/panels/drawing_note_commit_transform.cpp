/*
 * Holds one committed note move and later turns it into a new view matrix that cancels the change
 * of fit. hold stores the snapshot, takeBuildWait ends its wait for a build, and apply checks it
 * against what is shown now before passing the matrix to the callback. The generation counter and
 * the snapshot pointer together tell a current request from an outdated one.
 */
#include "widgets/panels/drawing_note_commit_transform.h"

#include "models/cable_project.h"

#include <cmath>
#include <utility>

namespace veltrion {

namespace {

// Scales first, then translates: with scale 2 and offset (10, 5), the point (3, 4) lands on (16,
// 13).
QTransform fitMatrix(const ProductionViewportTransform& transform) {
    return QTransform::fromScale(transform.scale(), transform.scale()) *
           QTransform::fromTranslate(transform.offset().x(), transform.offset().y());
}

}  // namespace

void DrawingNoteCommitTransform::invalidate() {
    ++generation_;
    snapshot_.reset();
    awaitsBuild_ = false;
}

void DrawingNoteCommitTransform::hold(Snapshot snapshot, bool awaitsBuild) {
    ++generation_;
    snapshot.generation = generation_;
    snapshot_ = std::make_shared<const Snapshot>(std::move(snapshot));
    awaitsBuild_ = awaitsBuild;
}

bool DrawingNoteCommitTransform::takeBuildWait() {
    // Answers true at most once for each hold, because the flag is cleared on the way out.
    if (!snapshot_ || !awaitsBuild_) return false;
    awaitsBuild_ = false;
    return true;
}

bool DrawingNoteCommitTransform::holdsNote(const CableProject* project, const QString& noteId,
                                           const DrawingNote& note) {
    if (project)
        for (const DrawingNote& stored : project->drawingNotes())
            if (stored.id() == noteId) return stored == note;
    return false;
}

QTransform DrawingNoteCommitTransform::rebasedViewMatrix(const Snapshot& snapshot,
                                                         const ProductionViewportTransform& now) {
    // production -> fit of the drag -> view then equals production -> fit
    // now -> re-based view.
    return fitMatrix(now).inverted() * fitMatrix(snapshot.dragViewportTransform) * snapshot.viewMatrix;
}

void DrawingNoteCommitTransform::apply(const std::shared_ptr<const Snapshot>& snapshot,
                                       const DrawingNoteCommitTransformView& now,
                                       const std::function<void(const QTransform&)>& setViewMatrix) {
    // Returns without dropping anything: the caller may bring an outdated snapshot while a newer
    // one is held.
    if (!snapshot || snapshot != snapshot_ || snapshot->generation != generation_ ||
        now.project != snapshot->project || now.viewMode != snapshot->viewMode)
        return;
    if (now.viewerSize != snapshot->viewerSize) return;
    if (!holdsNote(now.project, snapshot->noteId, snapshot->note) || !now.viewportTransform) {
        invalidate();
        return;
    }
    const QTransform rebased = rebasedViewMatrix(*snapshot, *now.viewportTransform);
    // Checked before the callback runs, so a matrix with an infinite or NaN entry never reaches
    // the view.
    const qreal entries[] = {rebased.m11(), rebased.m12(), rebased.m13(), rebased.m21(), rebased.m22(),
                             rebased.m23(), rebased.m31(), rebased.m32(), rebased.m33()};
    for (const qreal entry : entries)
        if (!std::isfinite(entry)) {
            invalidate();
            return;
        }
    // The argument may refer to this very member, so the snapshot must not be read below; the
    // matrix is already computed. During the callback pending() is false and applying() true.
    snapshot_.reset();
    applying_ = true;
    try {
        setViewMatrix(rebased);
    } catch (...) {
        applying_ = false;
        throw;
    }
    applying_ = false;
}

}  // namespace veltrion
