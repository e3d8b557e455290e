#pragma once

#include <cstddef>
#include <functional>

namespace veltrion {

// Calls `body(i)` for every i in 0..count-1, spread over up to eight
// threads when there are at least `minimumPerThread` indices for each, else
// on the calling thread. Each index is handled exactly once; `body` must
// only read shared data and write what belongs to its index. The first
// exception of a body is thrown again once every thread has ended.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body, std::size_t minimumPerThread = 16);

}  // namespace veltrion
