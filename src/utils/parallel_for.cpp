#include "utils/parallel_for.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace veltrion {

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body, std::size_t minimumPerThread) {
    const std::size_t threadCount = std::min<std::size_t>(
        {std::max(1u, std::thread::hardware_concurrency()), 8, count / std::max<std::size_t>(minimumPerThread, 1)});
    if (threadCount <= 1) {
        for (std::size_t i = 0; i < count; ++i) body(i);
        return;
    }
    std::vector<std::exception_ptr> errors(threadCount);
    std::vector<std::thread> threads;
    threads.reserve(threadCount);
    for (std::size_t t = 0; t < threadCount; ++t) {
        // Interleaved: neighbouring indices often cost alike.
        threads.emplace_back([&, t] {
            try {
                for (std::size_t i = t; i < count; i += threadCount) body(i);
            } catch (...) {
                errors[t] = std::current_exception();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& error : errors) {
        if (error) std::rethrow_exception(error);
    }
}

}  // namespace veltrion
