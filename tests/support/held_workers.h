#pragma once

#include "utils/pool_hand_over.h"
#include "utils/worker_pools.h"

#include <QFuture>
#include <QList>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <future>
#include <memory>
#include <mutex>

namespace veltrion::testing_support {

// The worker pool limited to `threads` for one test.
class WorkerPoolSize {
public:
    explicit WorkerPoolSize(int threads) : previous_(workerPool().maxThreadCount()) {
        workerPool().setMaxThreadCount(threads);
    }
    ~WorkerPoolSize() { workerPool().setMaxThreadCount(previous_); }
    WorkerPoolSize(const WorkerPoolSize&) = delete;
    WorkerPoolSize& operator=(const WorkerPoolSize&) = delete;

private:
    int previous_;
};

// `count` threads of `pool` (every thread of the worker pool unless given;
// any pool startOnPool takes)
// held by work that waits until this object goes. The work gives up after
// `patience`, so that a fault that waits for the held threads ends a test
// as a failure (gaveUp()) instead of never.
class HeldWorkers {
public:
    HeldWorkers() : HeldWorkers(workerPool()) {}
    template <typename Pool>
    explicit HeldWorkers(Pool& pool, int count = -1, std::chrono::seconds patience = std::chrono::seconds(30))
        : state_(std::make_shared<State>()) {
        if (count < 0) count = pool.maxThreadCount();
        for (int i = 0; i < count; ++i) {
            futures_.push_back(startOnPool(pool, [state = state_, patience] {
                std::unique_lock lock(state->mutex);
                ++state->held;
                state->changed.notify_all();
                if (!state->changed.wait_for(lock, patience, [&] { return state->released; })) state->gaveUp = true;
            }));
        }
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [&] { return state_->held == count; });
    }
    ~HeldWorkers() {
        {
            const std::lock_guard lock(state_->mutex);
            state_->released = true;
        }
        state_->changed.notify_all();
        for (const QFuture<void>& future : futures_) waitForPoolWork(future);
    }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    // Whether any of the work stopped waiting before this object went.
    bool gaveUp() const {
        const std::lock_guard lock(state_->mutex);
        return state_->gaveUp;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int held = 0;
        bool released = false;
        bool gaveUp = false;
    };
    std::shared_ptr<State> state_;
    QList<QFuture<void>> futures_;
};

// Runs `work` on a thread of the worker pool and waits for it, never taking
// it over on this thread (as waiting for its future may); raises its error.
template <typename Work>
void runOnPoolWorker(Work work) {
    std::promise<void> ran;
    const QFuture<void> future = startOnPool([&] {
        try {
            work();
            ran.set_value();
        } catch (...) {
            ran.set_exception(std::current_exception());
        }
    });
    std::future<void> result = ran.get_future();
    result.wait();
    waitForPoolWork(future);
    result.get();
}

}  // namespace veltrion::testing_support
