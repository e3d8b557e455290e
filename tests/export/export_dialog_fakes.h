/*
 * Fakes for the two asynchronous jobs an export dialog starts, rendering a preview and exporting,
 * with a helper that waits for signals. Each fake hands out a callback that records its arguments,
 * starts a promise and returns the future; the test settles that promise later by hand. Callback
 * and fake share their record through a shared pointer, so what the dialog's copy writes is what
 * the test reads. A call has to be made before it can be answered.
 */
#pragma once

#include "export/export_dialog_parts.h"
#include "utils/errors.h"

#include <QPromise>
#include <QSignalSpy>

#include <memory>
#include <optional>
#include <vector>

namespace veltrion::testing_support {

// A preview renderer whose renderings end when the test says so.
class FakeImageRender {
public:
    // A QPromise cannot be copied and cancels its future when destroyed unfinished, so it is held
    // by a shared pointer that outlives the callback.
    struct Call {
        double padding = 0;
        double scale = 0;
        std::optional<QColor> background;
        std::shared_ptr<QPromise<CableDiagramRenderResult>> promise;
    };

    DrawingImageRender function() const {
        // Captures the shared list and not the fake itself, so the callback stays valid wherever
        // it is copied.
        return [calls = calls_](std::shared_ptr<const ProductionDrawingPainter>, double padding, double scale,
                                std::optional<QColor> background) {
            auto promise = std::make_shared<QPromise<CableDiagramRenderResult>>();
            promise->start();
            calls->push_back({padding, scale, background, promise});
            return promise->future();
        };
    }

    const std::vector<Call>& calls() const { return *calls_; }
    std::size_t count() const { return calls_->size(); }

    // Ends a rendering with an image of the given size in one colour.
    QImage succeed(std::size_t index, QSize size = QSize(64, 32), QColor colour = Qt::blue) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        // An index that was never requested throws here.
        Call& call = calls_->at(index);
        call.promise->addResult(CableDiagramRenderResult{.image = image,
                                                         .visualBounds = QRectF(QPointF(0, 0), QSizeF(size)),
                                                         .logicalSize = QSizeF(size),
                                                         .pixelSize = size,
                                                         .scale = call.scale,
                                                         .padding = call.padding});
        call.promise->finish();
        // QImage shares its data between copies, so the cache key of this image equals that of the
        // one in the result.
        return image;
    }

    void fail(std::size_t index) {
        Call& call = calls_->at(index);
        call.promise->setException(std::make_exception_ptr(StateError(QStringLiteral("The rendering failed."))));
        call.promise->finish();
    }

private:
    std::shared_ptr<std::vector<Call>> calls_ = std::make_shared<std::vector<Call>>();
};

// An export callback that records its settings and answers when told.
template <typename Settings>
class FakeExport {
public:
    std::function<QFuture<bool>(const Settings&)> function() const {
        return [state = state_](const Settings& settings) {
            // Recorded before the throw, so a failing call still counts.
            state->calls.push_back(settings);
            if (state->throws) throw StateError(QStringLiteral("The export failed."));
            // Only the latest promise is kept: a second export replaces the first, and answer,
            // progress and fail then act on the new one.
            state->pending = std::make_shared<QPromise<bool>>();
            state->pending->start();
            return state->pending->future();
        };
    }

    const std::vector<Settings>& calls() const { return state_->calls; }
    void throwOnCall() { state_->throws = true; }

    // The promise is null until a call has gone through without throwing.
    void answer(bool value) {
        state_->pending->addResult(value);
        state_->pending->finish();
    }
    // Whether the dialog cancelled the pending answer.
    bool cancelled() const { return state_->pending->isCanceled(); }
    void progress(int done, int total) {
        // Setting the range resets the value to its minimum, so the value has to follow.
        state_->pending->setProgressRange(0, total);
        state_->pending->setProgressValue(done);
    }
    void fail() {
        state_->pending->setException(std::make_exception_ptr(StateError(QStringLiteral("Saving failed."))));
        state_->pending->finish();
    }

private:
    struct State {
        std::vector<Settings> calls;
        std::shared_ptr<QPromise<bool>> pending;
        bool throws = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Waits through the event loop until the spy saw `count` signals.
inline bool waitForSignals(QSignalSpy& spy, int count = 1) {
    // Signals already recorded count as well. The 5000 ms limit holds for each wait, not for the
    // whole loop.
    while (spy.count() < count)
        if (!spy.wait(5000)) return false;
    return true;
}

}  // namespace veltrion::testing_support
