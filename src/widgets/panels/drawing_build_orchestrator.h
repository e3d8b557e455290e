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

namespace veltrion {

class CableCrossSectionProjection;
class CablePainter;
class ProductionDrawingPainter;
class ProjectDrawingPainter;

// Makes the longitudinal drawing on a worker, from a copy of what it needs
// of the project.
using DrawingCompositionPainterFactory = std::function<std::shared_ptr<const ProductionDrawingPainter>(
    const ProjectDrawingInputs&, const ProjectDrawingRequest&, std::shared_ptr<const QImage>, QSizeF)>;

// Heap set aside after a project's drawing is shown for the first edit's
// drawing (see DrawingBuildOrchestrator::prepareForEdits), until the next
// build lets go of it as it starts, on its worker. Shared by the worker that
// sets it aside and the builds.
class DrawingHeapReserveSlot {
public:
    void hold(std::unique_ptr<HeapReserve> reserve) {
        const std::lock_guard lock(mutex_);
        reserve_ = std::move(reserve);
    }
    // Frees what is held, on the calling thread, once the lock is let go.
    void release() {
        std::unique_ptr<HeapReserve> released;
        const std::lock_guard lock(mutex_);
        released = std::move(reserve_);
    }

private:
    std::mutex mutex_;
    std::unique_ptr<HeapReserve> reserve_;
};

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
    std::vector<std::shared_ptr<const CablePainter>> previousCables;
    std::vector<std::shared_ptr<const ProjectDrawingPainter>> previousLayers;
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
    // Whether the worker measures how much the heap grew while it made and
    // painted the drawing; what it measured, where the heap tells.
    bool measureHeap = false;
    std::optional<std::size_t> heapGrowth;
    // Let go of as the worker starts.
    std::shared_ptr<DrawingHeapReserveSlot> heapReserve;

    // Whether the worker has anything to make.
    bool makesDrawing() const { return inputs || projection; }
    // Makes the painters from the copies.
    void make();
    // Makes the painters, records the scene (the fit needs its bounds) and
    // paints it at the view the build started with, so the swap is a blit.
    void work();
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
    // A job's drawing took effect: the next wait follows its work time.
    void tookEffect(const DrawingBuildJob& job);
    // Frees what a replaced drawing held on a worker.
    void retireOnPool(std::shared_ptr<DrawingRetiredDrawing> retired);
    // The heap's free memory goes back to the system once every build and
    // drawing let go of meanwhile has been freed.
    void returnHeapMemory() { heapReturn_.request(); }
    // Readies, on a worker, what the first edit of a drawing just shown
    // would otherwise make on its way to the screen: buffers for the
    // canvas-sized images it paints while the drawing shown keeps its own,
    // the pixels the drawing's layers keep at the canvas's view, and heap
    // for its pieces (`builtHeapGrowth`: how much the drawing's build took).
    void prepareForEdits(std::shared_ptr<const ProductionDrawingPainter> drawing, const QTransform& matrix,
                         QSize size, qreal pixelRatio,
                         std::shared_ptr<const DrawingNotePreviewNotifier> previewNotifier,
                         std::optional<std::size_t> builtHeapGrowth);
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
    HeapReturnAfterWork heapReturn_;
    std::shared_ptr<DrawingHeapReserveSlot> heapReserve_ = std::make_shared<DrawingHeapReserveSlot>();
    std::vector<QFuture<void>> runningBuilds_;
};

}  // namespace veltrion
