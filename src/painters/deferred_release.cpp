#include "painters/deferred_release.h"

#include "utils/pool_hand_over.h"
#include "utils/worker_pools.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace veltrion {

namespace {

// Never destroyed, so that a painter let go of during the program's exit
// finds it; it hands nothing over once the application object is gone.
class ReleaseQueue {
public:
    // False when nothing may be handed over any more (the application is
    // going away): the caller drops `held` itself.
    bool hand(std::shared_ptr<const void>& held) {
        {
            const std::lock_guard lock(mutex_);
            if (closed_ || QCoreApplication::instance() == nullptr) return false;
            if (!closedAtExit_) {
                // Drained before the application object tears Qt's data
                // (fonts, engines) down.
                qAddPostRoutine(&ReleaseQueue::closeAtExit);
                closedAtExit_ = true;
            }
            queue_.push_back(std::move(held));
            // A drain already started takes this one too.
            if (std::exchange(draining_, true)) return true;
        }
        try {
            startOnPool(workerPool(), [this] { drain(); }, WorkerTaskKind::cleanup);
        } catch (...) {
            // No memory to start it: dropped here.
            drain();
        }
        return true;
    }

    void waitUntilEmpty() {
        std::unique_lock lock(mutex_);
        // On a worker the queued drain may wait for this very thread.
        if (workerPool().contains(QThread::currentThread())) releaseQueued(lock);
        drained_.wait(lock, [this] { return queue_.empty() && releasing_ == 0; });
    }

    void close() {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        waitUntilEmpty();
    }

    static ReleaseQueue& instance() {
        static ReleaseQueue* const releaser = new ReleaseQueue;
        return *releaser;
    }

private:
    static void closeAtExit() { instance().close(); }

    void drain() {
        std::unique_lock lock(mutex_);
        releaseQueued(lock);
        draining_ = false;
    }

    // Drops the queued references one by one, in order, with the lock
    // released meanwhile.
    void releaseQueued(std::unique_lock<std::mutex>& lock) {
        while (!queue_.empty()) {
            std::shared_ptr<const void> held = std::move(queue_.front());
            queue_.pop_front();
            ++releasing_;
            lock.unlock();
            held.reset();
            lock.lock();
            --releasing_;
        }
        if (releasing_ == 0) drained_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable drained_;
    std::deque<std::shared_ptr<const void>> queue_;
    // References being dropped right now, outside the lock.
    int releasing_ = 0;
    // Pool work to drop the queue is started and has not ended.
    bool draining_ = false;
    bool closed_ = false;
    bool closedAtExit_ = false;
};

}  // namespace

void releaseLater(std::shared_ptr<const void> held) {
    if (!held) return;
    ReleaseQueue::instance().hand(held);
    // Not handed over: dropped here.
}

void waitForDeferredReleases() { ReleaseQueue::instance().waitUntilEmpty(); }

}  // namespace veltrion
