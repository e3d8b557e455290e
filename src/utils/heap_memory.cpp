#include "utils/heap_memory.h"

#include "utils/pool_hand_over.h"

#include <cstddef>
#include <mutex>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace veltrion {

void returnFreeHeapMemory() {
#if defined(__GLIBC__)
    // Less is not worth the walk, nor the page faults of taking it again.
    constexpr std::size_t worthReturning = std::size_t{32} << 20;
    if (mallinfo2().fordblks >= worthReturning) malloc_trim(0);
#endif
}

struct HeapReturnAfterWork::State {
    std::function<void()> startReturn;
    std::mutex mutex;
    int holds = 0;
    bool requested = false;

    // Called with the lock held; whether the return is due now.
    bool takeDueReturn() { return holds == 0 && std::exchange(requested, false); }

    // Called without the lock. Runs where a hold ends, in a destructor: a
    // return that cannot be started is only memory kept a while longer.
    void startReturnIf(bool due) noexcept {
        if (!due) return;
        try {
            startReturn();
        } catch (...) {
        }
    }
};

HeapReturnAfterWork::HeapReturnAfterWork()
    : HeapReturnAfterWork([] { startOnPool([] { returnFreeHeapMemory(); }); }) {}

HeapReturnAfterWork::HeapReturnAfterWork(std::function<void()> startReturn) : state_(std::make_shared<State>()) {
    state_->startReturn = std::move(startReturn);
}

std::shared_ptr<void> HeapReturnAfterWork::hold() const {
    {
        const std::lock_guard lock(state_->mutex);
        ++state_->holds;
    }
    // The hold keeps the state alive: it may end after this object.
    return std::shared_ptr<void>(state_.get(), [state = state_](void*) {
        bool due = false;
        {
            const std::lock_guard lock(state->mutex);
            --state->holds;
            due = state->takeDueReturn();
        }
        state->startReturnIf(due);
    });
}

void HeapReturnAfterWork::request() const {
    bool due = false;
    {
        const std::lock_guard lock(state_->mutex);
        state_->requested = true;
        due = state_->takeDueReturn();
    }
    state_->startReturnIf(due);
}

}  // namespace veltrion
