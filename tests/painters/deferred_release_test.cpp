// What is handed over for release is destroyed on a worker once nobody
// else holds it, and never while anybody does.

#include "painters/deferred_release.h"

#include "support/held_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace veltrion {
namespace {

struct Tracked {
    Tracked(std::atomic<bool>& destroyed, std::thread::id& destroyedOn)
        : destroyed(destroyed), destroyedOn(destroyedOn) {}
    ~Tracked() {
        destroyedOn = std::this_thread::get_id();
        destroyed = true;
    }
    std::atomic<bool>& destroyed;
    std::thread::id& destroyedOn;
};

TEST(DeferredReleaseTest, TheLastReferenceIsDroppedOnTheReleaseThreadAndASharedOneNot) {
    std::atomic<bool> destroyed = false;
    std::thread::id destroyedOn;
    auto first = std::make_shared<const Tracked>(destroyed, destroyedOn);
    std::shared_ptr<const Tracked> second = first;

    releaseLater(std::move(first));
    waitForDeferredReleases();
    EXPECT_FALSE(destroyed) << "freed while another owner holds it";

    releaseLater(std::move(second));
    waitForDeferredReleases();
    EXPECT_TRUE(destroyed);
    EXPECT_NE(destroyedOn, std::this_thread::get_id());
}

// A worker that waits for the releases while every other thread of the
// pool is busy: the pool work that would drop them has no thread to run
// on, so the waiting worker drops them itself. (On a pool of one thread the
// same fault would never end; held threads give up, so here it fails.)
TEST(DeferredReleaseTest, AWorkerWaitingOnAFullPoolDropsWhatIsQueuedItself) {
    for (const int threads : {2, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const testing_support::WorkerPoolSize size(threads);
        const testing_support::HeldWorkers others(workerPool(), threads - 1);
        std::atomic<bool> destroyed = false;
        std::thread::id destroyedOn;
        std::thread::id waitedOn;
        testing_support::runOnPoolWorker([&] {
            waitedOn = std::this_thread::get_id();
            releaseLater(std::make_shared<const Tracked>(destroyed, destroyedOn));
            waitForDeferredReleases();
        });
        EXPECT_FALSE(others.gaveUp()) << "waited for the held workers";
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(destroyedOn, waitedOn);
    }
}

}  // namespace
}  // namespace veltrion
