/*
 * Checks that a parallel loop calls its body once for each index, passes on an exception from the
 * body and finishes even when the worker pool has no thread to spare. The bodies count calls in
 * atomics, since several threads may write at once. The last test crosses pool sizes with the
 * kinds of thread a loop can be started from. Threads are held back there to show that the loop
 * does not wait for them.
 */
#include "utils/parallel_for.h"

#include "support/held_workers.h"
#include "utils/worker_pools.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace veltrion {
namespace {

TEST(ParallelForTest, HandlesEveryIndexExactlyOnce) {
    for (const std::size_t count : {0u, 1u, 15u, 16u, 1000u}) {
        std::vector<std::atomic<int>> calls(count);
        parallelFor(count, [&](std::size_t i) { ++calls[i]; }, 4);
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(calls[i].load(), 1) << count << " index " << i;
    }
}

TEST(ParallelForTest, ABodysExceptionIsThrownAfterEveryThreadEnded) {
    // The body refers to this local, so the loop must not return while a thread is still inside
    // the body.
    std::atomic<int> calls = 0;
    EXPECT_THROW(parallelFor(
                     200,
                     [&](std::size_t i) {
                         ++calls;
                         if (i == 7) throw std::runtime_error("failed");
                     },
                     1),
                 std::runtime_error);
    // How many indexes run before the failure is known depends on timing, so just one call is
    // certain.
    EXPECT_GE(calls.load(), 1);
}

// Every index once, on the calling thread and threads of the worker pool
// only, and the loop ends however busy the pool is: called from the test's
// thread, from a pool worker, from inside another loop's body on pool
// workers, and with every other thread of the pool held, on pools of one,
// two and many threads.
TEST(ParallelForTest, RunsOnTheCallerAndFreeWorkersOfThePoolHoweverBusyItIs) {
    enum class Caller { testThread, poolWorker, nestedOnPoolWorkers, lastFreePoolWorker, testThreadOfAHeldPool };
    for (const int threads : {1, 2, 8}) {
        for (const Caller caller : {Caller::testThread, Caller::poolWorker, Caller::nestedOnPoolWorkers,
                                    Caller::lastFreePoolWorker, Caller::testThreadOfAHeldPool}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, caller " << int(caller));
            const testing_support::WorkerPoolSize size(threads);
            constexpr std::size_t rowCount = 4;
            constexpr std::size_t count = 300;
            // One slot for each pair of row and index, 4 * 300 = 1200: row 2, index 5 counts in
            // slot 605.
            std::vector<std::atomic<int>> calls(rowCount * count);
            std::atomic<int> strangers = 0;
            const auto row = [&](std::size_t at) {
                // Taken inside the row, because with nested loops each row may run on a different
                // thread, and that thread is the caller of the inner loop.
                QThread* const callerThread = QThread::currentThread();
                parallelFor(
                    count,
                    [&, at](std::size_t i) {
                        ++calls[at * count + i];
                        QThread* const thread = QThread::currentThread();
                        if (thread != callerThread && !workerPool().contains(thread)) ++strangers;
                    },
                    1);
            };
            const auto rows = [&] {
                // The nested case alone starts the rows through an outer loop, so that inner loops
                // compete for the same pool; otherwise the rows run one after another.
                if (caller == Caller::nestedOnPoolWorkers)
                    parallelFor(rowCount, row, 1);
                else
                    for (std::size_t at = 0; at < rowCount; ++at) row(at);
            };
            bool gaveUp = false;
            if (caller == Caller::testThread) {
                rows();
            } else if (caller == Caller::testThreadOfAHeldPool) {
                const testing_support::HeldWorkers all;
                rows();
                // Read while the threads are still held, since the holder ends with this block.
                gaveUp = all.gaveUp();
            } else {
                // Holding threads - 1 leaves a single worker, which has to run the rows; the other
                // two cases hold none. In a pool of one this is 0 as well.
                const testing_support::HeldWorkers others(workerPool(),
                                                          caller == Caller::lastFreePoolWorker ? threads - 1 : 0);
                testing_support::runOnPoolWorker(rows);
                gaveUp = others.gaveUp();
            }
            EXPECT_FALSE(gaveUp) << "waited for the held threads";
            // Stops at the first wrong slot, so one fault does not print up to 1200 failures.
            for (std::size_t i = 0; i < calls.size(); ++i) ASSERT_EQ(calls[i].load(), 1) << "index " << i;
            EXPECT_EQ(strangers.load(), 0) << "ran on a thread neither the caller's nor the pool's";
        }
    }
}

}  // namespace
}  // namespace veltrion
