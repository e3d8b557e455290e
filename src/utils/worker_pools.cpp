#include "utils/worker_pools.h"

#include "utils/pool_hand_over.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veltrion {

namespace {

// The pool whose work the current thread is running, if any.
thread_local const WorkerPool* carriedPool = nullptr;

// Qt's pool, which our work runs on: how many threads it had for itself
// before we widened it.
int qtsOwnThreadCount() {
    static const int count = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    return count;
}

}  // namespace

struct WorkerPool::State {
    mutable std::mutex mutex;
    std::condition_variable done;
    std::deque<QRunnable*> queue;
    // Threads of Qt's pool running our work, each with how many carriers it runs.
    std::unordered_map<const QThread*, int> carriers;
    int running = 0;
    int maxThreads = 1;

    // Hands one carrier to Qt's pool, which runs `first` and then what is
    // queued while the pool is not over its count. Counted as running by
    // the caller.
    void launch(const WorkerPool* pool, QRunnable* first) {
        // The carrier and what it reaches are the worker's to read.
        handOverToPool();
        QThreadPool::globalInstance()->start([this, pool, first] {
            takeOverFromPool();
            carry(pool, first);
        });
    }

    void carry(const WorkerPool* pool, QRunnable* task) {
        const WorkerPool* const outer = std::exchange(carriedPool, pool);
        const QThread* const thread = QThread::currentThread();
        {
            const std::lock_guard lock(mutex);
            ++carriers[thread];
        }
        while (task != nullptr) {
            runTask(task);
            const std::lock_guard lock(mutex);
            if (queue.empty() || running > maxThreads) {
                --running;
                if (--carriers[thread] == 0) carriers.erase(thread);
                task = nullptr;
                if (running == 0 && queue.empty()) done.notify_all();
            } else {
                task = queue.front();
                queue.pop_front();
            }
        }
        carriedPool = outer;
    }

    static void runTask(QRunnable* task) {
        const bool autoDelete = task->autoDelete();
        task->run();
        if (autoDelete) delete task;
    }

    // Starts carriers for queued work while the count allows, with the
    // lock held; answers the tasks to launch once it is released.
    std::vector<QRunnable*> takeStartable() {
        std::vector<QRunnable*> startable;
        while (!queue.empty() && running < maxThreads) {
            ++running;
            startable.push_back(queue.front());
            queue.pop_front();
        }
        return startable;
    }
};

WorkerPool::WorkerPool() : state_(new State) { setMaxThreadCount(std::max(2, machineThreadCount())); }

void WorkerPool::start(QRunnable* task) {
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->running >= state_->maxThreads) {
            state_->queue.push_back(task);
            return;
        }
        ++state_->running;
    }
    state_->launch(this, task);
}

bool WorkerPool::tryStart(std::function<void()> work) {
    QRunnable* const task = QRunnable::create(std::move(work));
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->running >= state_->maxThreads) {
            delete task;
            return false;
        }
        ++state_->running;
    }
    state_->launch(this, task);
    return true;
}

bool WorkerPool::contains(const QThread* thread) const {
    if (thread == QThread::currentThread()) return carriedPool == this;
    const std::lock_guard lock(state_->mutex);
    return state_->carriers.contains(thread);
}

int WorkerPool::maxThreadCount() const {
    const std::lock_guard lock(state_->mutex);
    return state_->maxThreads;
}

void WorkerPool::setMaxThreadCount(int threads) {
    threads = std::max(1, threads);
    std::vector<QRunnable*> startable;
    {
        const std::lock_guard lock(state_->mutex);
        state_->maxThreads = threads;
        // Qt keeps every thread it had for itself beside ours.
        QThreadPool::globalInstance()->setMaxThreadCount(qtsOwnThreadCount() + threads);
        startable = state_->takeStartable();
    }
    for (QRunnable* task : startable) state_->launch(this, task);
}

bool WorkerPool::runQueuedTask() {
    if (carriedPool != this) return false;
    QRunnable* task = nullptr;
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->queue.empty()) return false;
        task = state_->queue.front();
        state_->queue.pop_front();
    }
    State::runTask(task);
    return true;
}

void WorkerPool::waitForDone() {
    std::unique_lock lock(state_->mutex);
    state_->done.wait(lock, [this] { return state_->running == 0 && state_->queue.empty(); });
}

namespace {

// Made on first use and never destroyed: work may still be handed to it
// while static objects are torn down, and it is waited for before.
WorkerPool& ownWorkerPool() {
    static WorkerPool* const pool = new WorkerPool;
    return *pool;
}

// Whether the application object in place will wait for the pool as it goes.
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
// may follow it (tests): each one that sees the pool used waits for it.
void joinAtApplicationExit() {
    if (joinedAtExit.load(std::memory_order_acquire) || QCoreApplication::instance() == nullptr) return;
    const std::lock_guard lock(joinAtExitMutex);
    if (joinedAtExit.load(std::memory_order_relaxed)) return;
    qAddPostRoutine(&joinWorkersAtExit);
    joinedAtExit.store(true, std::memory_order_release);
}

}  // namespace

WorkerPool& workerPool() {
    WorkerPool& pool = ownWorkerPool();
    joinAtApplicationExit();
    return pool;
}

int machineThreadCount() { return std::max(1, QThread::idealThreadCount()); }

void waitForWorkerPools() {
    {
        // Waited for now: the application object need not, and must not
        // call into a library that may be unloaded before it goes.
        const std::lock_guard lock(joinAtExitMutex);
        if (joinedAtExit.exchange(false)) qRemovePostRoutine(&joinWorkersAtExit);
    }
    ownWorkerPool().waitForDone();
    // The threads our work ran on are Qt's pool's: joined with Qt's own
    // short work.
    QThreadPool::globalInstance()->waitForDone();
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
    WorkerPool& pool = workerPool();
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
