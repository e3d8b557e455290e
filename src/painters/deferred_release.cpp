#include "painters/deferred_release.h"

#include <QCoreApplication>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace veltrion {

namespace {

// Never destroyed, so that a painter let go of during the program's exit
// finds it; it hands nothing over once the application object is gone.
class ReleaseThread {
public:
    // False when nothing may be handed over any more (the application is
    // going away): the caller drops `held` itself.
    bool hand(std::shared_ptr<const void>& held) {
        {
            std::unique_lock lock(mutex_);
            if (closed_ || QCoreApplication::instance() == nullptr) return false;
            if (!started_) {
                // Drained before the application object tears Qt's data
                // (fonts, engines) down.
                qAddPostRoutine(&ReleaseThread::closeAtExit);
                std::thread([this] { run(); }).detach();
                started_ = true;
            }
            queue_.push_back(std::move(held));
        }
        wake_.notify_all();
        return true;
    }

    void waitUntilEmpty() {
        std::unique_lock lock(mutex_);
        drained_.wait(lock, [this] { return queue_.empty() && !releasing_; });
    }

    void close() {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        waitUntilEmpty();
    }

    static ReleaseThread& instance() {
        static ReleaseThread* const releaser = new ReleaseThread;
        return *releaser;
    }

private:
    static void closeAtExit() { instance().close(); }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty(); });
            std::shared_ptr<const void> held = std::move(queue_.front());
            queue_.pop_front();
            releasing_ = true;
            lock.unlock();
            held.reset();
            lock.lock();
            releasing_ = false;
            if (queue_.empty()) drained_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<std::shared_ptr<const void>> queue_;
    bool releasing_ = false;
    bool closed_ = false;
    bool started_ = false;
};

}  // namespace

void releaseLater(std::shared_ptr<const void> held) {
    if (!held) return;
    ReleaseThread::instance().hand(held);
    // Not handed over: dropped here.
}

void waitForDeferredReleases() { ReleaseThread::instance().waitUntilEmpty(); }

}  // namespace veltrion
