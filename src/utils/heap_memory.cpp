#include "utils/heap_memory.h"

#include "utils/pool_hand_over.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <mutex>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace veltrion {

std::optional<std::size_t> heapBytesInUse() {
#if defined(__GLIBC__)
    return mallinfo2().uordblks;
#else
    return std::nullopt;
#endif
}

void touchEveryPage(void* data, std::size_t bytes) {
    // Less than any page the system gives.
    constexpr std::size_t pageStride = 4096;
    auto* const pages = static_cast<volatile unsigned char*>(data);
    for (std::size_t at = 0; at < bytes; at += pageStride) pages[at] = 0;
}

HeapReserve::HeapReserve(std::size_t bytes) {
#if defined(__GLIBC__)
    constexpr std::size_t largestReserve = std::size_t{48} << 20;
    constexpr std::size_t blockSize = std::size_t{256} << 10;
    bytes = std::min(bytes, largestReserve);
    try {
        blocks_.reserve(bytes / blockSize + 1);
    } catch (const std::bad_alloc&) {
        return;
    }
    while (size_ < bytes) {
        void* block = std::malloc(blockSize);
        if (block == nullptr) break;
        blocks_.push_back(block);
        touchEveryPage(block, blockSize);
        size_ += blockSize;
    }
#else
    (void)bytes;
#endif
}

HeapReserve::~HeapReserve() {
    for (void* block : blocks_) std::free(block);
}

namespace {

// Freed with the thread, into the thread's own arena.
thread_local std::unique_ptr<HeapReserve> reserveOfThisThread;

}  // namespace

void setHeapAsideForThisThread(std::size_t bytes) {
    // The old reserve goes first: the new one may take its memory.
    reserveOfThisThread.reset();
    if (bytes > 0) reserveOfThisThread = std::make_unique<HeapReserve>(bytes);
}

std::size_t takeHeapSetAsideForThisThread() {
    const std::unique_ptr<HeapReserve> taken = std::move(reserveOfThisThread);
    return taken ? taken->size() : 0;
}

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
    : HeapReturnAfterWork([] { startOnPool(workerPool(), [] { returnFreeHeapMemory(); }, WorkerTaskKind::cleanup); }) {}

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
