#pragma once

// How the process's heap hands memory back to the system. The C library's
// allocator keeps an arena for each thread that allocates at the same time
// as another, and freed memory stays in it; with a pool of workers that lay
// out and paint large drawings, that memory adds up over a working day.
// Where the allocator allows it, the program gives that memory back after a
// project's drawing is shown; elsewhere these calls do nothing.
//
// The number of arenas is left as the allocator sets it (one per thread up
// to a multiple of the cores). Fewer arenas than threads put the UI thread
// in an arena with workers: an allocation of an edit on the UI thread then
// waits on those of the workers laying out the drawing before it, so an
// edit's own work would vary with what the workers happen to allocate; the
// memory kept per arena is given back as above.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

// The allocator's settings of the program are in utils/heap_thresholds.h.

// How much the heap has handed out and not taken back, over every thread;
// none where the allocator does not tell.
std::optional<std::size_t> heapBytesInUse();

// Writes once to every page of `bytes` at `data`, so that each is in place
// now rather than at its first use: through a volatile pointer, so that no
// write is left out (a fresh allocation set to zero may be taken for one
// already zero, whose pages are then never touched).
void touchEveryPage(void* data, std::size_t bytes);

// Memory taken from the heap of the calling thread, every page touched,
// and held until the reserve goes: freed then, on the same thread, it is
// at hand for that thread's next work instead of taken from the system
// page by page. Each thread allocates from a heap arena of its own, and
// memory freed goes back to the arena it came from: freed on another
// thread, or while another thread does the work, it serves nothing (see
// setHeapAsideForThisThread). Taken in blocks of a moderate size, as the
// work's own pieces are, so that it fills the heap's free gaps first
// (their pages still in place when the thread's last work freed them).
// Held, not freed at once, so that a return of free memory to the system
// meanwhile leaves it be. Capped, so that a wrong estimate cannot hold
// much; empty where the allocator is not known.
class HeapReserve {
public:
    explicit HeapReserve(std::size_t bytes);
    ~HeapReserve();
    HeapReserve(const HeapReserve&) = delete;
    HeapReserve& operator=(const HeapReserve&) = delete;

    std::size_t size() const { return size_; }

private:
    std::vector<void*> blocks_;
    std::size_t size_ = 0;
};

// Sets `bytes` of heap aside for the next work the calling thread runs (a
// HeapReserve the thread holds), in place of what it set aside before. The
// work lets go of it as it starts (takeHeapSetAsideForThisThread); a thread
// that ends first lets go of it as it ends, so nothing stays held for a
// thread that no longer runs.
void setHeapAsideForThisThread(std::size_t bytes);

// Frees what the calling thread set aside, for the work it runs now to
// allocate from; answers how much that was (0 when nothing was set aside
// on this thread).
std::size_t takeHeapSetAsideForThisThread();

// Gives the free memory of the heap back to the system when there is much
// of it (another project's drawing was let go). The allocator keeps freed
// memory wherever pieces still in use lie around it, so the memory a large
// drawing's layout used in passing would stay with the program. Walks the
// heap and holds up allocations meanwhile, and the memory given back costs
// page faults when it is taken again: for a worker, after a project is
// opened, not after every edit.
void returnFreeHeapMemory();

// Gives the heap's free memory back once the work that frees it has ended.
// What a drawing used in passing is freed on workers after the drawing
// that follows it is shown: a build outdated while it ran ends later, a
// replaced drawing is let go on a worker. A return made as soon as the new
// drawing is shown may come before those frees and find nothing to give
// back. So such work holds the return back while it runs (or while it
// keeps what another worker frees later), and a return asked for is
// started when the last hold ends, by the thread that lets go of it.
class HeapReturnAfterWork {
public:
    // The return is made on a worker of our pool (utils/worker_pools.h).
    HeapReturnAfterWork();
    // `startReturn` starts the return off the thread that calls it, which
    // may be any thread (the UI thread too).
    explicit HeapReturnAfterWork(std::function<void()> startReturn);

    // A hold on the return, let go of by releasing every copy. Safe from
    // any thread; the hold may outlive this object.
    [[nodiscard]] std::shared_ptr<void> hold() const;

    // Asks for one return, made once no hold is left (at once when none
    // is). Asking again before it is made asks for nothing more.
    void request() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace veltrion
