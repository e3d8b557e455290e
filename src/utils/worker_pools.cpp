#include "utils/worker_pools.h"

#include "utils/pool_hand_over.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace veltrion {

namespace {

// Made on first use and never destroyed: work may still be handed to it
// while static objects are torn down, and its threads are joined before.
QThreadPool& ownWorkerPool() {
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setObjectName(QStringLiteral("Veltrion workers"));
        made->setMaxThreadCount(std::max(2, machineThreadCount()));
        return made;
    }();
    return *pool;
}

// Whether the application object in place will join the pool as it goes.
std::atomic<bool> joinedAtExit{false};
std::mutex joinAtExitMutex;

void joinWorkersAtExit() {
    {
        const std::lock_guard lock(joinAtExitMutex);
        joinedAtExit = false;
    }
    ownWorkerPool().waitForDone();
}

// The application object may come after the pool's first use, and another
// may follow it (tests): each one that sees the pool used joins it.
void joinAtApplicationExit() {
    if (joinedAtExit.load(std::memory_order_acquire) || QCoreApplication::instance() == nullptr) return;
    const std::lock_guard lock(joinAtExitMutex);
    if (joinedAtExit.load(std::memory_order_relaxed)) return;
    qAddPostRoutine(&joinWorkersAtExit);
    joinedAtExit.store(true, std::memory_order_release);
}

}  // namespace

QThreadPool& workerPool() {
    QThreadPool& pool = ownWorkerPool();
    joinAtApplicationExit();
    return pool;
}

int machineThreadCount() { return std::max(1, QThread::idealThreadCount()); }

void waitForWorkerPools() {
    {
        // Joined now: the application object need not, and must not call
        // into a library that may be unloaded before it goes.
        const std::lock_guard lock(joinAtExitMutex);
        if (joinedAtExit.exchange(false)) qRemovePostRoutine(&joinWorkersAtExit);
    }
    ownWorkerPool().waitForDone();
}

struct WorkerHelpers::State {
    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    bool closed = false;

    static void run(const std::shared_ptr<State>& state) {
        {
            const std::lock_guard lock(state->mutex);
            // Started after the join: the caller has moved on.
            if (state->closed) return;
            ++state->running;
        }
        state->work();
        {
            const std::lock_guard lock(state->mutex);
            --state->running;
        }
        state->ended.notify_all();
    }
};

WorkerHelpers::WorkerHelpers(int count, std::function<void()> work) : state_(std::make_shared<State>()) {
    state_->work = std::move(work);
    QThreadPool& pool = workerPool();
    for (int i = 0; i < count; ++i) {
        try {
            std::function<void()> helper = [state = state_] {
                takeOverFromPool();
                State::run(state);
            };
            // The state and the helper's copy of it are the worker's to read.
            handOverToPool();
            if (!pool.tryStart(std::move(helper))) break;
        } catch (...) {
            // No memory for another helper: the caller does without.
            break;
        }
    }
}

WorkerHelpers::~WorkerHelpers() { join(); }

void WorkerHelpers::join() noexcept {
    std::unique_lock lock(state_->mutex);
    state_->closed = true;
    state_->ended.wait(lock, [this] { return state_->running == 0; });
}

}  // namespace veltrion
