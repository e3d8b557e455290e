#include "utils/thread_hand_over.h"

#include <atomic>

namespace veltrion {

namespace {

// One counter for every hand-over: a release on it publishes all that the
// handing thread wrote before; an acquire sees every release before it. It
// orders more than each single hand-over needs, never less.
std::atomic<unsigned> poolHandOvers{0};

}  // namespace

void handOverToPool() noexcept { poolHandOvers.fetch_add(1, std::memory_order_release); }

void takeOverFromPool() noexcept { (void)poolHandOvers.load(std::memory_order_acquire); }

}  // namespace veltrion
