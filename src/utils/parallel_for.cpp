#include "utils/parallel_for.h"

#include "utils/shared_indices.h"
#include "utils/worker_pools.h"

#include <algorithm>
#include <exception>
#include <mutex>

namespace veltrion {

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body, std::size_t minimumPerThread) {
    constexpr std::size_t mostThreads = 8;
    const std::size_t threadCount = std::min<std::size_t>(
        {std::size_t(machineThreadCount()), mostThreads, count / std::max<std::size_t>(minimumPerThread, 1)});
    if (threadCount <= 1) {
        for (std::size_t i = 0; i < count; ++i) body(i);
        return;
    }
    // Indices are handed out one at a time to whoever is free: how many
    // helpers join, and when, depends on the pool.
    SharedIndices indices(count);
    std::mutex errorMutex;
    std::exception_ptr error;
    const auto work = [&] {
        indices.work([&](std::size_t i) {
            try {
                body(i);
            } catch (...) {
                const std::lock_guard lock(errorMutex);
                if (!error) error = std::current_exception();
                indices.stop();
            }
        });
    };
    {
        WorkerHelpers helpers(int(threadCount - 1), work);
        work();
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace veltrion
