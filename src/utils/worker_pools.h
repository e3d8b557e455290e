#pragma once

#include <QRunnable>
#include <QThread>

#include <functional>
#include <memory>

namespace veltrion {

// The one owner of the program's worker threads.
//
// Qt's painting must never wait behind our work. Qt's raster engine hands
// parts of large fills and image transforms to Qt's global thread pool
// (QThreadPool::globalInstance()) and the painting thread waits for them;
// long work of ours (an open or a save, a drawing build, page images and
// tiles, an export, a logo decode) that took the pool's last thread would
// hold a window's paint until it ended, and on a machine with one or two
// cores it takes all of them.
//
// Yet our work runs on threads of that very pool, in a share of its own:
// the raster engine splits a fill over the pool only when the painting
// thread is not one of the pool's, so painting on threads of our own would
// hand every large fill of a drawing build to Qt's pool in slices and
// wait for them, many times slower than painting it on the spot. So the
// worker pool keeps its work in a queue of its own and runs at most
// maxThreadCount() tasks at once on Qt's pool, which it widens by as many
// threads: Qt keeps every thread it had for itself, however busy we are.
// A thread that ran our work waits a while for more before it lets go, and
// the one that waited least is given work first: the next drawing is built
// on a thread whose heap and font caches the last one warmed.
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
// would wait for the waiter. The forms used here never do: a thread of
// the pool that waits for a future of startOnPool runs queued work itself
// until the future has finished; WorkerHelpers start only on threads free
// at once, and joining them waits only for those that started; the PDF
// package's raster workers and parallelFor's caller take part in the work
// and wait only for what the others hold; a worker that waits for
// deferred releases drops them itself.
// How a task takes a thread. Ordinary work takes the thread whose work
// ended last, which it warmed. Cleanup (freeing what drawings let go of,
// giving memory back) takes the thread idle longest and leaves it there:
// run on the warm one, it would leave the thread that ran it, cold for
// text and drawing, the one the next drawing is built on.
enum class WorkerTaskKind { work, cleanup };

class WorkerPool {
public:
    WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs `task` as soon as fewer than maxThreadCount() tasks run, in the
    // order handed over; deletes it after its run when it auto-deletes.
    // Given a `preferred` thread that waits for work of this pool, the task
    // runs there (work that needs what earlier work left in the thread's
    // own heap); otherwise as without.
    void start(QRunnable* task, WorkerTaskKind kind = WorkerTaskKind::work, const QThread* preferred = nullptr);
    // From a task of this pool: runs `task` on the calling thread as soon
    // as the task running there ends, before any other (work that follows
    // on what the task left in the thread's heap). False, changing nothing,
    // on a thread not running work of this pool.
    bool startNextHere(QRunnable* task);
    // From a task of this pool that has handed its result over and is about
    // to end: work started meanwhile that prefers this thread is handed to
    // it, to run as soon as it is free (a thread may be held up between
    // handing its result over and taking the next task, and the work is
    // often started by whoever took that result). Nothing elsewhere.
    void taskEndsHere();
    // Runs `work` only if a thread is free at once.
    bool tryStart(std::function<void()> work);

    // Whether `thread` is running work of this pool right now.
    bool contains(const QThread* thread) const;

    // How many tasks run at once at most (at least one); lowering it lets
    // running tasks end, raising it starts queued ones.
    int maxThreadCount() const;
    void setMaxThreadCount(int threads);

    // Runs the task queued first on the calling thread, if the thread is
    // running work of this pool and a task is queued; answers whether it
    // ran one.
    bool runQueuedTask();

    // Waits until no work is queued or running.
    void waitForDone();
    // Waits until no work is queued or running and every thread that ran
    // work of this pool has let go of it (later work takes threads anew).
    // Not from a thread running work of the pool.
    void join();

private:
    struct State;
    State* state_;
};

// The pool for our work. It runs as many tasks at once as the machine
// gives this process (its CPU affinity), and at least two, so that on a
// single core one long task (an export, an open) does not hold the next
// piece of work (the drawing of an edit) until it ends. Its work is waited
// for when the application object goes (before Qt tears its fonts and
// engines down), and by waitForWorkerPools().
WorkerPool& workerPool();

// How many threads the machine runs this process's work on at once (at
// least one): what work split over threads gains from.
int machineThreadCount();

// Waits until the pool has no work left, queued or running, and joins the
// threads it ran on (later work starts new ones). Not from a thread of the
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
