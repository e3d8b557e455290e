#include "utils/pool_hand_over.h"

#if defined(__SANITIZE_THREAD__)
// The sanitizer's own: the calling thread's memory accesses go unchecked
// between the two.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace veltrion {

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
