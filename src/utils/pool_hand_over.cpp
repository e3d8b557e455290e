#include "utils/pool_hand_over.h"

#include <atomic>

#if defined(__SANITIZE_THREAD__)
// The sanitizer's own: the calling thread's memory accesses go unchecked
// between the two.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace veltrion {

namespace {

// One counter for every hand-over: a release on it publishes all that the
// handing thread wrote before; an acquire sees every release before it. It
// orders more than each single hand-over needs, never less.
std::atomic<unsigned> poolHandOvers{0};

}  // namespace

void handOverToPool() noexcept { poolHandOvers.fetch_add(1, std::memory_order_release); }

void takeOverFromPool() noexcept { (void)poolHandOvers.load(std::memory_order_acquire); }

namespace pool_hand_over_detail {

#if defined(__SANITIZE_THREAD__)
void beginUncheckedRelease() noexcept { __tsan_ignore_thread_begin(); }
void endUncheckedRelease() noexcept { __tsan_ignore_thread_end(); }
#else
void beginUncheckedRelease() noexcept {}
void endUncheckedRelease() noexcept {}
#endif

}  // namespace pool_hand_over_detail

}  // namespace veltrion
