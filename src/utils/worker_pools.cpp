#include "utils/worker_pools.h"

#include "utils/thread_hand_over.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace veltrion {

namespace {

// The pool whose work the current thread is running, if any, and the
// thread's own state in it (WorkerPool::State::Carrier).
thread_local const WorkerPool* carriedPool = nullptr;
thread_local void* currentCarrier = nullptr;

// Qt's pool, which our work runs on: how many threads it had for itself
// before we widened it.
int qtsOwnThreadCount() {
    static const int count = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    return count;
}

}  // namespace

struct WorkerPool::State {
    // One thread of Qt's pool that runs our work: busy with a task, or idle
    // and waiting for the next.
    struct Carrier {
        const QThread* thread = nullptr;
        std::condition_variable wake;
        QRunnable* task = nullptr;
        WorkerTaskKind kind = WorkerTaskKind::work;
        bool retire = false;
        // Its task has handed its result over and is about to end.
        bool ending = false;
        // Run on this thread before anything else once its task ends.
        std::deque<QRunnable*> next;
    };
    struct Queued {
        QRunnable* task;
        WorkerTaskKind kind;
    };

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Queued> queue;
    // Idle carriers, the one whose work ended last at the back: work goes
    // to it first, so that it runs on a thread whose heap and font caches
    // the work before warmed, and the others retire in time. Cleanup goes
    // to the front one and leaves it there.
    std::vector<Carrier*> idle;
    // Threads of Qt's pool running our work (one carrier each).
    std::unordered_set<const QThread*> carriers;
    // Every carrier alive, busy or idle.
    std::vector<Carrier*> all;
    // Carriers alive, busy or idle: each holds a thread of Qt's pool.
    int alive = 0;
    int maxThreads = 1;

    int busy() const { return alive - int(idle.size()); }

    // Gives `task` to an idle carrier or to a new one while the count
    // allows; false, changing nothing, when neither can take it. With the
    // lock held; `launched` is set when a new carrier is to be launched
    // once the lock is released.
    bool place(Queued queued, std::optional<Queued>& launched, const QThread* preferred = nullptr) {
        if (!idle.empty()) {
            auto at = queued.kind == WorkerTaskKind::cleanup ? idle.begin() : std::prev(idle.end());
            if (preferred != nullptr) {
                const auto own = std::find_if(idle.begin(), idle.end(),
                                              [preferred](const Carrier* idler) { return idler->thread == preferred; });
                if (own != idle.end()) at = own;
            }
            if (handedToEnding(queued, preferred)) return true;
            Carrier* carrier = *at;
            idle.erase(at);
            carrier->task = queued.task;
            carrier->kind = queued.kind;
            carrier->wake.notify_one();
            return true;
        }
        if (handedToEnding(queued, preferred)) return true;
        if (alive >= maxThreads) return false;
        ++alive;
        launched = queued;
        return true;
    }

    // Hands `queued` to the preferred thread when that thread is not idle
    // yet but its task has already handed its result over: it runs it next,
    // as soon as it is free, rather than another thread (whose heap holds
    // none of what the work needs). With the lock held.
    bool handedToEnding(Queued queued, const QThread* preferred) {
        if (preferred == nullptr) return false;
        if (std::any_of(idle.begin(), idle.end(), [preferred](const Carrier* idler) { return idler->thread == preferred; }))
            return false;
        const auto own =
            std::find_if(all.begin(), all.end(), [preferred](const Carrier* each) { return each->thread == preferred; });
        if (own == all.end() || !(*own)->ending) return false;
        (*own)->next.push_back(queued.task);
        return true;
    }

    // Hands one carrier to Qt's pool, which runs `first` and then what
    // comes. Counted as alive by the caller.
    void launch(const WorkerPool* pool, Queued first) {
        std::function<void()> carrier = [this, pool, first] {
            takeOverFromPool();
            carry(pool, first);
        };
        // The carrier and what it reaches are the worker's to read.
        handOverToPool();
        QThreadPool::globalInstance()->start(std::move(carrier));
    }

    void carry(const WorkerPool* pool, Queued first) {
        const WorkerPool* const outer = std::exchange(carriedPool, pool);
        const QThread* const thread = QThread::currentThread();
        Carrier carrier;
        carrier.thread = thread;
        void* const outerCarrier = std::exchange(currentCarrier, &carrier);
        QRunnable* task = first.task;
        bool warmed = first.kind == WorkerTaskKind::work;
        std::unique_lock lock(mutex);
        carriers.insert(thread);
        all.push_back(&carrier);
        for (;;) {
            while (task != nullptr) {
                lock.unlock();
                runTask(task);
                lock.lock();
                task = nextTask(carrier, warmed, lock);
            }
            // Work queued while carriers over the count were ending: the
            // last one within it stays for it.
            if (queue.empty() || alive > maxThreads) break;
            task = queue.front().task;
            warmed = warmed || queue.front().kind == WorkerTaskKind::work;
            queue.pop_front();
        }
        --alive;
        carriers.erase(thread);
        std::erase(all, &carrier);
        changed.notify_all();
        lock.unlock();
        carriedPool = outer;
        currentCarrier = outerCarrier;
    }

    // What the carrier runs next: queued work, else work handed to it while
    // idle; none when it is to end (the count lowered, idle too long, or
    // the pool joined). `warmed` tells whether it ran work other than
    // cleanup since it was idle last: then it waits at the back, else at
    // the front as before.
    QRunnable* nextTask(Carrier& carrier, bool& warmed, std::unique_lock<std::mutex>& lock) {
        carrier.ending = false;
        if (!carrier.next.empty()) {
            QRunnable* const follow = carrier.next.front();
            carrier.next.pop_front();
            return follow;
        }
        if (alive > maxThreads) return nullptr;
        if (!queue.empty()) {
            const Queued next = queue.front();
            queue.pop_front();
            warmed = warmed || next.kind == WorkerTaskKind::work;
            return next.task;
        }
        carrier.retire = false;
        if (warmed)
            idle.push_back(&carrier);
        else
            idle.insert(idle.begin(), &carrier);
        changed.notify_all();
        const bool woken = carrier.wake.wait_for(lock, idleExpiry, [&] { return carrier.task || carrier.retire; });
        if (!woken || carrier.retire) {
            // Still idle unless handed work at the last moment.
            std::erase(idle, &carrier);
        }
        warmed = carrier.kind == WorkerTaskKind::work;
        return std::exchange(carrier.task, nullptr);
    }

    static void runTask(QRunnable* task) {
        const bool autoDelete = task->autoDelete();
        task->run();
        if (autoDelete) delete task;
    }

    // Lets every idle carrier end. With the lock held.
    void retireIdle() {
        for (Carrier* carrier : idle) {
            carrier->retire = true;
            carrier->wake.notify_one();
        }
        idle.clear();
    }

    // As long as Qt keeps an idle thread of its own.
    static constexpr std::chrono::seconds idleExpiry{30};
};

WorkerPool::WorkerPool() : state_(new State) { setMaxThreadCount(std::max(2, machineThreadCount())); }

void WorkerPool::start(QRunnable* task, WorkerTaskKind kind, const QThread* preferred) {
    std::optional<State::Queued> launched;
    {
        const std::lock_guard lock(state_->mutex);
        if (!state_->place({task, kind}, launched, preferred)) {
            state_->queue.push_back({task, kind});
            return;
        }
    }
    if (launched) state_->launch(this, *launched);
}

bool WorkerPool::startNextHere(QRunnable* task) {
    if (carriedPool != this || currentCarrier == nullptr) return false;
    auto* const carrier = static_cast<State::Carrier*>(currentCarrier);
    const std::lock_guard lock(state_->mutex);
    carrier->next.push_back(task);
    return true;
}

void WorkerPool::taskEndsHere() {
    if (carriedPool != this || currentCarrier == nullptr) return;
    const std::lock_guard lock(state_->mutex);
    static_cast<State::Carrier*>(currentCarrier)->ending = true;
}

bool WorkerPool::tryStart(std::function<void()> work) {
    QRunnable* const task = QRunnable::create(std::move(work));
    std::optional<State::Queued> launched;
    {
        const std::lock_guard lock(state_->mutex);
        if (!state_->place({task, WorkerTaskKind::work}, launched)) {
            delete task;
            return false;
        }
    }
    if (launched) state_->launch(this, *launched);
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
    std::vector<State::Queued> launched;
    {
        const std::lock_guard lock(state_->mutex);
        state_->maxThreads = threads;
        // Qt keeps every thread it had for itself beside ours.
        QThreadPool::globalInstance()->setMaxThreadCount(qtsOwnThreadCount() + threads);
        // Carriers over the count end as their work does; idle ones now.
        if (state_->alive > threads) state_->retireIdle();
        while (!state_->queue.empty()) {
            std::optional<State::Queued> launch;
            if (!state_->place(state_->queue.front(), launch)) break;
            state_->queue.pop_front();
            if (launch) launched.push_back(*launch);
        }
    }
    for (const State::Queued& task : launched) state_->launch(this, task);
}

bool WorkerPool::runQueuedTask() {
    if (carriedPool != this) return false;
    QRunnable* task = nullptr;
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->queue.empty()) return false;
        task = state_->queue.front().task;
        state_->queue.pop_front();
    }
    State::runTask(task);
    return true;
}

void WorkerPool::waitForDone() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return state_->busy() == 0 && state_->queue.empty(); });
}

void WorkerPool::join() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] {
        if (state_->busy() != 0 || !state_->queue.empty()) return false;
        state_->retireIdle();
        return state_->alive == 0;
    });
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
    ownWorkerPool().join();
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
    ownWorkerPool().join();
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
