#pragma once

#include <cstddef>
#include <functional>

namespace veltrion {

// Calls `body(i)` for every i in 0..count-1, on the calling thread and up
// to seven threads of the worker pool (utils/worker_pools.h) that are free
// at once, when there are at least `minimumPerThread` indices for each,
// else on the calling thread alone. The calling thread takes part, so a
// call from a pool worker, or on a pool with no thread free, never waits
// for the pool: it does the work itself. Each index is handled exactly
// once; `body` must only read shared data and write what belongs to its
// index, and every write is readable once the call returns. After a body's
// exception no further index is started, and the first exception is thrown
// again once every thread has left the work.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body, std::size_t minimumPerThread = 16);

}  // namespace veltrion
