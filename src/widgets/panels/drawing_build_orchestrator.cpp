#include "widgets/panels/drawing_build_orchestrator.h"

#include "cross_section/cable_cross_section_projection.h"
#include "painters/cable_painter_factory.h"
#include "painters/project_drawing_painter.h"
#include "rendering/production_drawing_painter.h"
#include "rendering/recycled_images.h"
#include "utils/heap_memory.h"
#include "utils/pool_hand_over.h"
#include "widgets/panels/drawing_image_cache.h"

#include <QThread>

#include <utility>

namespace veltrion {

void DrawingBuildJob::make() {
    try {
        if (projection) crossSection = createCableCrossSectionPainter(*projection, texts);
        if (inputs) {
            // The layers take over from their predecessors as they are
            // made, before the factory lays any of them out.
            ProjectDrawingRequest madeAfter = request;
            madeAfter.predecessors = std::move(predecessors);
            composition = factory(*inputs, madeAfter, logo, viewerSize);
            if (composition) {
                notePainter = drawingNotePainterOf(composition);
                cablePainter = primaryCablePainterOf(composition);
                notes = inputs->drawingNotes;
                if (inputs->primaryRun) {
                    primaryRunId = inputs->primaryRun->id;
                    cutLength = inputs->primaryRun->rawCableCutLengthMm.value_or(cutLength);
                }
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
}

void DrawingBuildJob::work() {
    thread = QThread::currentThread();
    // What this thread set aside for the drawing is at hand for it from here.
    heapTakenOver = takeHeapSetAsideForThisThread();
    const auto start = std::chrono::steady_clock::now();
    // A plain number, not an optional: GCC 12 takes an optional kept across
    // the work below for one that may be read uninitialised.
    const std::size_t heapBefore = preparesEdits ? heapBytesInUse().value_or(0) : 0;
    if (!stale) make();
    // Neither the copies nor the drawings before are needed any more:
    // let go of them here, not on the UI thread.
    inputs.reset();
    predecessors = {};
    if (!stale && composition && !error) {
        try {
            viewportTransform = ProductionViewportTransform::resolve(
                composition->productionVisualBounds(), viewerSize, kMaximumViewportScale, kViewportPadding);
            if (cablePainter) rawCableBounds = cablePainter->rawCableProductionBounds();
        } catch (...) {
            error = std::current_exception();
        }
        if (!error && renderImage && !stale && !canvasSize.isEmpty()) {
            try {
                // The first edit's layer pixels are made from those this
                // paint keeps, where they differ, as every later edit's are.
                if (preparesEdits)
                    if (const auto layer = projectDrawingPainterOf(composition)) layer->keepPixelsOfEveryView();
                const std::lock_guard painting(*paintMutex);
                const DrawingNotePreviewCapture captured(request.drawingNotePreview.get(), preview);
                image = paintDrawingCanvasImage(*composition, matrix, canvasSize, pixelRatio);
            } catch (...) {
                image = QImage();
            }
        }
    }
    if (!stale) workTime = std::chrono::steady_clock::now() - start;
    if (heapBefore > 0) {
        const std::optional<std::size_t> heapAfter = heapBytesInUse();
        if (heapAfter && *heapAfter > heapBefore) heapGrowth = *heapAfter - heapBefore;
    }
    // Started before the job is done (the UI thread takes what it made
    // then), it runs once this build's task has ended.
    if (preparesEdits && !stale && !error && !image.isNull()) {
        try {
            readyForEdits();
        } catch (...) {
            // Only a head start: the edit makes what it needs itself.
        }
    }
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_all();
}

void DrawingBuildJob::readyForEdits() {
    (void)startNextOnThisWorker([pixels = canvasSize * pixelRatio, heap = heapGrowth.value_or(0),
                                 hold = heapReturnHold] {
        // Each of the next edits paints a canvas image and its layer's
        // pixels while the last ones are still held.
        constexpr std::size_t imagesAtHand = 4;
        reserveRecycledImages(pixels, QImage::Format_ARGB32_Premultiplied, imagesAtHand);
        // An edit's drawing makes anew at most what the whole drawing took.
        setHeapAsideForThisThread(heap);
    });
}

DrawingBuildOrchestrator::DrawingBuildOrchestrator(QObject& context, std::shared_ptr<std::mutex> paintMutex)
    : context_(context), paintMutex_(std::move(paintMutex)) {}

DrawingBuildOrchestrator::~DrawingBuildOrchestrator() { stop(); }

std::shared_ptr<DrawingBuildJob> DrawingBuildOrchestrator::newJob() {
    // This build outdates one still recording.
    if (pending_) pending_->stale = true;
    pending_.reset();
    std::erase_if(runningBuilds_, [](const QFuture<void>& future) { return future.isFinished(); });
    auto job = std::make_shared<DrawingBuildJob>();
    job->generation = ++generation_;
    job->heapReturnHold = heapReturn_.hold();
    job->paintMutex = paintMutex_;
    return job;
}

bool DrawingBuildOrchestrator::start(const std::shared_ptr<DrawingBuildJob>& job, Finished finished) {
    // Making and recording a large drawing takes long: a worker does it
    // while the previous drawing stays on screen.
    job->renderImage = true;
    // On the thread the drawing shown was made on: what that drawing let go
    // of and what was set aside for this one are in its heap.
    QFuture<void> future = startOnPool(
        workerPool(),
        [job = job]() mutable {
            job->work();
            // The UI thread keeps its own reference until the future
            // finishes (also when it took the drawing within its wait), so
            // the job is never released here.
            job.reset();
        },
        WorkerTaskKind::work, buildThread_);
    runningBuilds_.push_back(future);
    // A drawing whose last build took longer than the wait would only hold
    // the UI thread up: it goes to the worker at once.
    if (!lastWorkTime_ || *lastWorkTime_ <= std::chrono::milliseconds(kSynchronousMilliseconds)) {
        std::unique_lock lock(job->mutex);
        if (job->finished.wait_for(lock, std::chrono::milliseconds(kSynchronousMilliseconds),
                                   [&] { return job->done; })) {
            lock.unlock();
            // The worker still holds the job as it leaves: the UI thread
            // lets go of it once the pool reports it finished.
            onPoolWorkFinished(&context_, future, [job](const QFuture<void>&) {});
            return true;
        }
    }
    pending_ = job;
    onPoolWorkFinished(&context_, future,
                       [job, finished = std::move(finished)](const QFuture<void>&) { finished(job); });
    return false;
}

bool DrawingBuildOrchestrator::takeFinished(const std::shared_ptr<DrawingBuildJob>& job) {
    if (job != pending_ || job->generation != generation_) return false;
    pending_.reset();
    return true;
}

void DrawingBuildOrchestrator::tookEffect(const DrawingBuildJob& job) {
    if (job.workTime) lastWorkTime_ = job.workTime;
    if (job.thread) buildThread_ = job.thread;
}

void DrawingBuildOrchestrator::retireOnPool(std::shared_ptr<DrawingRetiredDrawing> retired) {
    std::erase_if(runningBuilds_, [](const QFuture<void>& future) { return future.isFinished(); });
    // Waited for with the builds, so nothing outlives the panel.
    runningBuilds_.push_back(startOnPool(
        workerPool(),
        [retired = std::move(retired), hold = heapReturn_.hold()]() mutable {
            retired.reset();
            hold.reset();
        },
        WorkerTaskKind::cleanup));
}

void DrawingBuildOrchestrator::stop() {
    if (pending_) pending_->stale = true;
    for (const QFuture<void>& future : runningBuilds_) waitForPoolWork(future);
    runningBuilds_.clear();
}

}  // namespace veltrion
