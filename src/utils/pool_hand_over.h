#pragma once

#include "utils/thread_hand_over.h"
#include "utils/worker_pools.h"

#include <QFuture>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QObject>
#include <QRunnable>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace veltrion {

// Work started with startOnPool makes both hand-overs of
// utils/thread_hand_over.h on the worker's side (takes its inputs over as it
// starts, hands its result over before its future finishes). Whoever reads
// the result calls takeOverFromPool() first: onPoolWorkFinished does, as
// does poolResult.

namespace pool_hand_over_detail {

// Around the worker's letting go of its hold on the future. Whoever lets go
// last frees the future's state and results; when that is the worker, the
// free is ordered after every reader's last access by the future's
// reference count inside Qt, which the sanitizer cannot see. So in a
// sanitized build the accesses of that letting go alone go unchecked (no
// other effect, and none at all in other builds).
void beginUncheckedRelease() noexcept;
void endUncheckedRelease() noexcept;

template <typename T, typename Work>
class PoolTask final : public QRunnable {
public:
    explicit PoolTask(Work work) : future_(std::in_place), work_(std::move(work)) {}

    QFutureInterface<T>& future() { return *future_; }

    void run() override {
        takeOverFromPool();
        QFutureInterface<T>& future = *future_;
        // Cancelled before it started: it never runs.
        if (!future.isCanceled()) {
            try {
                if constexpr (std::is_invocable_v<Work&, QFutureInterface<T>&>)
                    work_(future);
                else if constexpr (std::is_void_v<T>)
                    work_();
                else
                    future.reportResult(work_());
            } catch (...) {
                future.reportException(std::current_exception());
            }
        }
        handOverToPool();
        // Work that prefers this thread, started once the result is taken,
        // waits for it rather than going elsewhere.
        workerPool().taskEndsHere();
        future.reportFinished();
        beginUncheckedRelease();
        future_.reset();
        endUncheckedRelease();
    }

private:
    std::optional<QFutureInterface<T>> future_;
    Work work_;
};

// The future's value type: T for work reporting through a
// QFutureInterface<T>&, else what the work returns.
template <typename T, typename Work, bool = std::is_invocable_v<Work&, QFutureInterface<T>&>>
struct PoolResult {
    using type = T;
};
template <typename T, typename Work>
struct PoolResult<T, Work, false> {
    using type = std::invoke_result_t<Work&>;
};

}  // namespace pool_hand_over_detail

// Runs `work` on `pool` and answers its future: the value `work()`
// returns, or the error it throws (passed on as thrown). Work that takes a
// QFutureInterface<T>& (T given explicitly) reports through it: results,
// progress, and it sees the future cancelled or suspended. A thread that
// waits for the future before the work has started runs it itself, so
// work waiting for work never stalls a full pool. Work the pool drops
// unstarted (QThreadPool::clear) leaves its future unfinished.
template <typename T = void, typename Work>
auto startOnPool(QThreadPool& pool, Work work) {
    using Result = typename pool_hand_over_detail::PoolResult<T, Work>::type;
    auto* task = new pool_hand_over_detail::PoolTask<Result, Work>(std::move(work));
    task->future().setThreadPool(&pool);
    task->future().setRunnable(task);
    task->future().reportStarted();
    QFuture<Result> future = task->future().future();
    // Everything written so far, the work's inputs and the task itself,
    // is the worker's to read.
    handOverToPool();
    pool.start(task);
    return future;
}

// The same on our worker pool (utils/worker_pools.h), whose share of
// Qt's pool never takes the threads Qt's own painting waits on. A thread of
// the worker pool that waits for the future before the work has started
// runs queued work itself until it has finished. Cleanup is started as
// WorkerTaskKind::cleanup; work that needs what earlier work left in a
// thread's own heap names that thread as `preferred` (it runs there when
// the thread waits for work, see WorkerPool::start).
template <typename T = void, typename Work>
auto startOnPool(WorkerPool& pool, Work work, WorkerTaskKind kind = WorkerTaskKind::work,
                 const QThread* preferred = nullptr) {
    using Result = typename pool_hand_over_detail::PoolResult<T, Work>::type;
    auto* task = new pool_hand_over_detail::PoolTask<Result, Work>(std::move(work));
    task->future().reportStarted();
    QFuture<Result> future = task->future().future();
    handOverToPool();
    pool.start(task, kind, preferred);
    return future;
}

// From work of the worker pool: runs `work` on the calling thread right
// after the work running there ends (WorkerPool::startNextHere); elsewhere
// as startOnPool does.
template <typename T = void, typename Work>
auto startNextOnThisWorker(Work work) {
    using Result = typename pool_hand_over_detail::PoolResult<T, Work>::type;
    auto* task = new pool_hand_over_detail::PoolTask<Result, Work>(std::move(work));
    task->future().reportStarted();
    QFuture<Result> future = task->future().future();
    handOverToPool();
    if (!workerPool().startNextHere(task)) workerPool().start(task);
    return future;
}

template <typename T = void, typename Work>
auto startOnPool(Work work) {
    return startOnPool<T>(workerPool(), std::move(work));
}

// Calls `done(future)` on the thread of `context` once the future has
// finished (whichever way), with what the worker handed over readable.
// Nothing is called once `context` is gone.
template <typename T, typename Done>
void onPoolWorkFinished(QObject* context, QFuture<T> future, Done done) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        takeOverFromPool();
        done(watcher->future());
    });
    watcher->setFuture(std::move(future));
}

// Waits for the future; the worker's writes are readable afterwards. Raises
// the worker's error.
template <typename T>
void waitForPoolWork(QFuture<T> future) {
    // On a thread of the worker pool the work may still be queued behind
    // this very thread: run queued work meanwhile.
    while (!future.isFinished() && workerPool().runQueuedTask()) {
    }
    try {
        future.waitForFinished();
    } catch (...) {
        takeOverFromPool();
        throw;
    }
    takeOverFromPool();
}

// Waits for the future and answers its value (raising the worker's error).
template <typename T>
T poolResult(QFuture<T> future) {
    waitForPoolWork(future);
    return future.result();
}

}  // namespace veltrion
