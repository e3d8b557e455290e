#pragma once

namespace veltrion {

// Work handed to a thread pool, and its result handed back, cross
// threads under the pool's and the future's own locks. Those lie inside Qt,
// whose libraries are not built with ThreadSanitizer: it cannot see them,
// and every value handed over would read to it as a race. So each hand-over
// also passes through one atomic, released by the thread that hands over
// and acquired by the thread that takes over: real synchronisation that the
// sanitizer sees and that costs one atomic operation.
//
// The worker pool (worker_pools.h) and the work started on it
// (pool_hand_over.h) both hand over through these two.
void handOverToPool() noexcept;
void takeOverFromPool() noexcept;

}  // namespace veltrion
