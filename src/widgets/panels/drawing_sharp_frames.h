#pragma once

#include "painters/drawing_note_painter.h"

#include <QFuture>
#include <QImage>
#include <QSize>
#include <QTransform>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QObject;

namespace veltrion {

class ProductionDrawingPainter;

// One view of the drawing painted whole off the UI thread, straight from
// the painters, so that it has exactly the pixels a direct paint gives.
struct DrawingSharpFrame {
    std::shared_ptr<const ProductionDrawingPainter> painter;
    QTransform matrix;
    QSize size;
    qreal pixelRatio = 1;
    // Held while the worker paints (see DrawingSharpFrames).
    std::shared_ptr<std::mutex> paintMutex;
    // The note preview as it was when the view was asked for, painted in
    // place of the notifier the UI thread writes.
    const DrawingNotePreviewNotifier* previewNotifier = nullptr;
    std::optional<PreparedDrawingNotes> preview;
    std::atomic<bool> superseded = false;
    // The painted view, or why it could not be painted.
    QImage image;
    std::exception_ptr error;

    void paint();
};

// The drawing panel's views at rest, each painted on a worker. A view
// superseded before its worker got to paint it (the view moved on, another
// drawing came) is left unpainted, so that the newest view never waits
// behind views no longer shown. Workers paint under the paint lock they are
// given, one picture at a time.
class DrawingSharpFrames final {
public:
    // Called on the context's thread once a frame's worker is done;
    // `latest`: no other view was asked for since.
    using Done = std::function<void(const std::shared_ptr<DrawingSharpFrame>& frame, bool latest)>;

    DrawingSharpFrames(QObject& context, std::shared_ptr<std::mutex> paintMutex);
    // Waits for every view still being painted.
    ~DrawingSharpFrames();
    DrawingSharpFrames(const DrawingSharpFrames&) = delete;
    DrawingSharpFrames& operator=(const DrawingSharpFrames&) = delete;

    // Paints the view of `painter` on a worker, unless that very view is
    // being painted; a view asked for before is superseded. The preview of
    // `previewNotifier` is captured as it is now.
    void request(std::shared_ptr<const ProductionDrawingPainter> painter, const QTransform& matrix, QSize size,
                 qreal pixelRatio, const DrawingNotePreviewNotifier* previewNotifier, Done done);
    // The view being painted no longer counts (its drawing was replaced).
    void supersede();
    // Waits for every view still being painted.
    void waitForPaints();

private:
    QObject& context_;
    std::shared_ptr<std::mutex> paintMutex_;
    // The view being painted, the latest asked for.
    std::shared_ptr<DrawingSharpFrame> latest_;
    std::vector<QFuture<void>> running_;
};

}  // namespace veltrion
