#pragma once

#include <atomic>
#include <cstddef>

namespace veltrion {

// The indices 0 to count - 1, handed out one at a time to whichever thread
// asks next: the one loop by which work is shared over threads (parallelFor,
// the PDF package's rasters, the logo reader's page-faulting helpers). How
// many threads take part, and when each joins, does not matter: each index
// goes to exactly one of them.
class SharedIndices {
public:
    explicit SharedIndices(std::size_t count) : count_(count) {}
    SharedIndices(const SharedIndices&) = delete;
    SharedIndices& operator=(const SharedIndices&) = delete;

    std::size_t count() const { return count_; }

    // Calls `body(i)` on the calling thread for each index it takes, until
    // none is left or stop() is called (by the body or by anyone).
    template <typename Body>
    void work(Body&& body) {
        for (std::size_t i = next_++; i < count_; i = next_++) body(i);
    }

    // No index is handed out any more; those already taken are finished by
    // the threads that took them.
    void stop() noexcept { next_ = count_; }

private:
    const std::size_t count_;
    std::atomic<std::size_t> next_{0};
};

}  // namespace veltrion
