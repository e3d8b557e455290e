// What is handed to the release thread is destroyed there once nobody else
// holds it, and never while anybody does.

#include "painters/deferred_release.h"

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

}  // namespace
}  // namespace veltrion
