/*
 * Paints whole views of the drawing on pool threads and hands each one back through its done
 * callback. A request marks the frame before it as superseded, records all the new one needs, then
 * starts its worker; the shared paint mutex lets one frame paint at a time.
 */
#include "widgets/panels/drawing_sharp_frames.h"

#include "rendering/production_drawing_painter.h"
#include "utils/pool_hand_over.h"
#include "widgets/panels/drawing_image_cache.h"

#include <new>
#include <utility>

namespace veltrion {

void DrawingSharpFrame::paint() {
    try {
        const std::lock_guard painting(*paintMutex);
        // Read only once the lock is held, so a frame overtaken while it waited is skipped. It
        // then ends with a null image and no error.
        if (superseded) return;
        const DrawingNotePreviewCapture captured(previewNotifier, preview);
        image = paintDrawingCanvasImage(*painter, matrix, size, pixelRatio);
        // No memory for the image: asked for again, it would fail again.
        if (image.isNull()) throw std::bad_alloc();
    } catch (...) {
        image = QImage();
        error = std::current_exception();
    }
}

DrawingSharpFrames::DrawingSharpFrames(QObject& context, std::shared_ptr<std::mutex> paintMutex)
    : context_(context), paintMutex_(std::move(paintMutex)) {}

DrawingSharpFrames::~DrawingSharpFrames() { waitForPaints(); }

void DrawingSharpFrames::request(std::shared_ptr<const ProductionDrawingPainter> painter, const QTransform& matrix,
                                 QSize size, qreal pixelRatio, const DrawingNotePreviewNotifier* previewNotifier,
                                 Done done) {
    // Holds only while that frame is pending: latest_ is cleared when it finishes, so the same
    // view asked for later is painted again.
    if (latest_ && latest_->painter == painter && latest_->matrix == matrix && latest_->size == size &&
        latest_->pixelRatio == pixelRatio)
        return;
    if (latest_) latest_->superseded = true;
    auto job = std::make_shared<DrawingSharpFrame>();
    job->painter = std::move(painter);
    job->matrix = matrix;
    job->size = size;
    job->pixelRatio = pixelRatio;
    job->paintMutex = paintMutex_;
    job->previewNotifier = previewNotifier;
    if (previewNotifier) job->preview = previewNotifier->value();
    latest_ = job;
    // Drops finished futures so that the list does not grow with each request.
    std::erase_if(running_, [](const QFuture<void>& future) { return future.isFinished(); });
    // The watcher below keeps the job, and with it the painter, alive on
    // the UI thread until it is done.
    DrawingSharpFrame* worker = job.get();
    QFuture<void> future = startOnPool([worker] { worker->paint(); });
    running_.push_back(future);
    onPoolWorkFinished(&context_, future, [this, job, done = std::move(done)](const QFuture<void>&) {
        // False for a superseded frame, also after supersede() has emptied latest_; done is called
        // in either case.
        const bool latest = job == latest_;
        if (latest) latest_.reset();
        done(job, latest);
    });
}

void DrawingSharpFrames::supersede() {
    if (latest_) latest_->superseded = true;
    latest_.reset();
}

void DrawingSharpFrames::waitForPaints() {
    for (const QFuture<void>& future : running_) waitForPoolWork(future);
    running_.clear();
}

}  // namespace veltrion
