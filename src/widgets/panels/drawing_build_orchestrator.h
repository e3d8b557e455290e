#pragma once

#include "painters/cable_painter_factory.h"
#include "painters/drawing_note_painter.h"
#include "painters/production_viewport_transform.h"
#include "l10n/drawing_text_catalog.h"
#include "models/drawing_note.h"
#include "utils/heap_memory.h"

#include <QFuture>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QObject;
class QThread;

namespace veltrion {

class CableCrossSectionProjection;
class CablePainter;
class ProductionDrawingPainter;
class ProjectDrawingPainter;

// Makes the longitudinal drawing on a worker, from a copy of what it needs
// of the project.
using DrawingCompositionPainterFactory = std::function<std::shared_ptr<const ProductionDrawingPainter>(
    const ProjectDrawingInputs&, const ProjectDrawingRequest&, std::shared_ptr<const QImage>, QSizeF)>;

// One build: what the UI thread copied out of the project and the panel,
// and what a worker makes of it. The worker reads only those copies and
// the painters it is handed (immutable but for their own guarded caches),
// and writes only the results; the UI thread reads them once `done` is set.
struct DrawingBuildJob {
    // The fit of the drawing in the viewer.
    static constexpr double kMaximumViewportScale = 1.5;
    static constexpr double kViewportPadding = 12;

    std::uint64_t generation = 0;
    // Read on the UI thread.
    bool shown = false;
    std::optional<QString> run;
    DrawingTextCatalog texts = DrawingTextCatalog::none();
    // What the longitudinal drawing is made from, when it is asked for.
    std::shared_ptr<const ProjectDrawingInputs> inputs;
    ProjectDrawingRequest request;
    std::shared_ptr<const QImage> logo;
    DrawingCompositionPainterFactory factory;
    // The drawings made before, whose prepared parts the new one takes over
    // where an edit left them alone.
    DrawingPredecessors predecessors;
    // What the cross-section is made from, when it is asked for.
    std::shared_ptr<const CableCrossSectionProjection> projection;
    // The worker's input: the viewer and the canvas as they were.
    QSizeF viewerSize;
    QTransform matrix;
    QSize canvasSize;
    qreal pixelRatio = 1;
    // False while a note is dragged: the build is then made on the UI
    // thread, and the drag's frames are painted there.
    bool renderImage = false;
    // The note preview as it was when the build started: the worker paints
    // it in place of the notifier the UI thread writes during a drag.
    std::optional<PreparedDrawingNotes> preview;
    // Made by the worker.
    std::shared_ptr<const ProductionDrawingPainter> crossSection;
    std::shared_ptr<const ProductionDrawingPainter> composition;
    std::shared_ptr<const DrawingNotePainter> notePainter;
    std::shared_ptr<const CablePainter> cablePainter;
    std::vector<DrawingNote> notes;
    std::optional<QString> primaryRunId;
    double cutLength = std::numeric_limits<double>::quiet_NaN();
    std::exception_ptr error;
    std::optional<ProductionViewportTransform> viewportTransform;
    QRectF rawCableBounds;
    QImage image;
    // Set when a newer build took over: a worker not yet at it skips.
    std::atomic<bool> stale = false;
    // Until the job is let go of: what it made is then in use or retired.
    std::shared_ptr<void> heapReturnHold;
    // Held while a worker paints (see DrawingBuildOrchestrator).
    std::shared_ptr<std::mutex> paintMutex;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // How long the worker took, when it made the drawing and painted it.
    std::optional<std::chrono::steady_clock::duration> workTime;
    // The first drawing of a project: once it is made, its worker readies
    // what the first edit's drawing would otherwise make on its way to the
    // screen (see readyForEdits). Its heap growth is measured.
    bool preparesEdits = false;
    std::optional<std::size_t> heapGrowth;
    // The worker thread that made the drawing: the next build prefers it
    // (its heap holds what this drawing let go of and set aside).
    const QThread* thread = nullptr;
    // Heap the worker's thread had set aside for this build, taken as it
    // started (0 when none was).
    std::size_t heapTakenOver = 0;

    // Whether the worker has anything to make.
    bool makesDrawing() const { return inputs || projection; }
    // Makes the painters from the copies.
    void make();
    // Makes the painters, records the scene (the fit needs its bounds) and
    // paints it at the view the build started with, so the swap is a blit.
    void work();
    // Readies on this worker, right after the build's task, what the first
    // edit's drawing would make on its way to the screen: buffers for the
    // canvas-sized images it paints while the drawing shown keeps its own,
    // and as much heap as this drawing took, for the pieces it makes anew
    // beside those of the drawing shown. Set aside before the heap's free
    // memory goes back to the system (the job's hold keeps the return
    // back), so it is made from what the build used in passing, its pages
    // still in place; held by this thread, which the next build prefers.
    void readyForEdits();
};

// What the panel let go of when a new drawing took its place.
struct DrawingRetiredDrawing {
    std::shared_ptr<const ProductionDrawingPainter> composition;
    std::shared_ptr<const ProductionDrawingPainter> canvas;
    std::shared_ptr<const DrawingNotePainter> notes;
    std::shared_ptr<const CablePainter> cable;
    std::shared_ptr<const ProjectDrawingPainter> layer;
    std::array<QImage, 3> images;
};

// The drawing panel's builds off the UI thread. Each build outdates the one
// before; one is made on a worker while the drawing on screen stays, and
// taken at once when the worker is done within a short wait. What a
// replaced drawing held is freed on a worker too, and the heap's free
// memory goes back to the system once all of that is freed. Workers paint
// under the paint lock they are given.
class DrawingBuildOrchestrator final {
public:
    // How long a build waits for the worker making its drawing before it
    // leaves it there and keeps the previous drawing on screen; it does not
    // wait when the last build took the worker longer. Short: a wait that
    // ends without the drawing is time the UI thread stood still for
    // nothing, and with the edit's own work, the panels' update and the
    // paint after it, a frame would be overrun.
    static constexpr int kSynchronousMilliseconds = 4;

    using Finished = std::function<void(const std::shared_ptr<DrawingBuildJob>& job)>;

    // Pending builds report to `context`'s thread.
    DrawingBuildOrchestrator(QObject& context, std::shared_ptr<std::mutex> paintMutex);
    // Stops: nothing it started outlives it.
    ~DrawingBuildOrchestrator();
    DrawingBuildOrchestrator(const DrawingBuildOrchestrator&) = delete;
    DrawingBuildOrchestrator& operator=(const DrawingBuildOrchestrator&) = delete;

    // The next build's job (its generation set): it outdates the one being
    // made.
    std::shared_ptr<DrawingBuildJob> newJob();
    // Makes the job on a worker. True when it was made within the wait: the
    // caller takes it now. Otherwise it is pending, and `finished(job)` is
    // called on the context's thread once its worker is done.
    bool start(const std::shared_ptr<DrawingBuildJob>& job, Finished finished);
    // Whether a newer drawing is still being made.
    bool pending() const { return pending_ != nullptr; }
    // Whether a job whose worker is done is the pending build's, which is
    // then no longer pending; false for one a newer build outdated.
    bool takeFinished(const std::shared_ptr<DrawingBuildJob>& job);
    // A job's drawing took effect: the next wait follows its work time, and
    // the next build prefers its thread.
    void tookEffect(const DrawingBuildJob& job);
    // Frees what a replaced drawing held on a worker.
    void retireOnPool(std::shared_ptr<DrawingRetiredDrawing> retired);
    // The heap's free memory goes back to the system once every build and
    // drawing let go of meanwhile has been freed.
    void returnHeapMemory() { heapReturn_.request(); }
    // Outdates the build being made and waits for every worker (its
    // painters are then released on the calling thread).
    void stop();

private:
    QObject& context_;
    std::shared_ptr<std::mutex> paintMutex_;
    // Raised by every build: a recording finished for an older one is
    // dropped.
    std::uint64_t generation_ = 0;
    std::shared_ptr<DrawingBuildJob> pending_;
    // How long the worker took for the last build shown.
    std::optional<std::chrono::steady_clock::duration> lastWorkTime_;
    // The thread the drawing shown was made on.
    const QThread* buildThread_ = nullptr;
    HeapReturnAfterWork heapReturn_;
    std::vector<QFuture<void>> runningBuilds_;
};

}  // namespace veltrion
