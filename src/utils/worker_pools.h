#pragma once

#include <QThreadPool>

#include <functional>
#include <memory>

namespace veltrion {

// The one owner of the program's worker threads.
//
// Our work off the UI thread runs on a pool of our own, never on Qt's
// global pool (QThreadPool::globalInstance()), which stays Qt's alone: Qt's
// raster engine hands parts of large fills and image transforms to that
// pool and the painting thread waits for them. Long work of ours there (an
// open or a save, a drawing build, page images and tiles, an export, a
// logo decode) would hold a window's paint until it ended whenever it took
// the pool's last thread, and on a machine with one or two cores it takes
// all of them.
//
// Every thread of ours comes from here:
// - startOnPool (utils/pool_hand_over.h) runs its work on workerPool()
//   unless given another pool;
// - parallelFor (utils/parallel_for.h) spreads its indices over
//   WorkerHelpers beside its caller;
// - releaseLater (painters/deferred_release.h) drops what it is handed on
//   the pool;
// - the logo reader's page-faulting helpers are WorkerHelpers.
//
// Work on the pool that waits for other work of the pool must never wait
// for work that has not started yet: with every thread taken, that work
// would wait for the waiter. The forms used here never do: a thread that
// waits for a future of startOnPool runs the work itself when it has not
// started; WorkerHelpers start only on threads free at once, and joining
// them waits only for those that started; the PDF package's raster workers
// and parallelFor's caller take part in the work and wait only for what
// the others hold; a worker that waits for deferred releases drops them
// itself.

// The pool for our work. It runs as many threads at once as the machine
// gives this process (its CPU affinity), and at least two, so that on a
// single core one long task (an export, an open) does not hold the next
// piece of work (the drawing of an edit) until it ends. Its threads are joined when
// the application object goes (before Qt tears its fonts and engines down),
// and by waitForWorkerPools().
QThreadPool& workerPool();

// How many threads the machine runs this process's work on at once (at
// least one): what work split over threads gains from.
int machineThreadCount();

// Waits until the pool has no work left, queued or running, and joins its
// threads (it starts new ones for later work). Not from a thread of the
// pool, whose own work it would wait for.
void waitForWorkerPools();

// Up to `count` runs of `work`, each on a thread of workerPool() that is
// free at once, beside the caller's own work; with no thread free, none.
// They share `work`, which must be safe to call on several threads at once
// and must not throw (an error escaping a helper ends the program).
// Joining (join() or the destructor) waits for the runs that started and
// makes sure no other starts later, so it never waits for a busy pool, and
// everything the runs wrote is readable afterwards. Not copied or moved.
class WorkerHelpers {
public:
    WorkerHelpers(int count, std::function<void()> work);
    ~WorkerHelpers();
    WorkerHelpers(const WorkerHelpers&) = delete;
    WorkerHelpers& operator=(const WorkerHelpers&) = delete;

    void join() noexcept;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace veltrion
