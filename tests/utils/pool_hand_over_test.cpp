#include "utils/pool_hand_over.h"

#include "support/held_workers.h"
#include "support/tool_runs.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <future>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace veltrion {
namespace {

using testing_support::WorkerPoolSize;

// Plain values written by the caller are read by the worker, and the
// worker's plain result by the caller, round after round (the hand-overs a
// thread sanitizer must see as ordered).
TEST(PoolHandOverTest, InputsReachTheWorkerAndItsResultComesBack) {
    for (int round = 0; round < 50; ++round) {
        std::vector<int> input(100);
        std::iota(input.begin(), input.end(), round);
        const std::vector<int>* shared = &input;
        QFuture<std::vector<int>> squares = startOnPool([shared] {
            std::vector<int> result;
            for (const int value : *shared) result.push_back(value * value);
            return result;
        });
        const std::vector<int> result = poolResult(squares);
        ASSERT_EQ(result.size(), input.size());
        EXPECT_EQ(result.back(), (round + 99) * (round + 99));
    }
    int written = 0;
    QFuture<void> writing = startOnPool([&written] { written = 42; });
    waitForPoolWork(writing);
    EXPECT_EQ(written, 42);
}

TEST(PoolHandOverTest, TheWorkersErrorArrivesAsThrown) {
    QFuture<int> failing = startOnPool([]() -> int { throw std::invalid_argument("no value"); });
    EXPECT_THROW(poolResult(failing), std::invalid_argument);
    QFuture<void> failingVoid = startOnPool([] { throw std::out_of_range("nothing"); });
    EXPECT_THROW(waitForPoolWork(failingVoid), std::out_of_range);
}

TEST(PoolHandOverTest, WorkReportsResultsAndProgressThroughItsFuture) {
    QFuture<int> counting = startOnPool<int>([](QFutureInterface<int>& future) {
        future.setProgressRange(0, 3);
        for (int value = 1; value <= 3; ++value) {
            future.reportResult(value);
            future.setProgressValue(value);
        }
    });
    waitForPoolWork(counting);
    EXPECT_FALSE(counting.isCanceled());
    EXPECT_EQ(counting.results(), QList<int>({1, 2, 3}));
    EXPECT_EQ(counting.progressMaximum(), 3);
    EXPECT_EQ(counting.progressValue(), 3);
}

// Work that waits for other work it started still finishes when the pool
// has no thread left for the other work: the waiting thread runs it.
TEST(PoolHandOverTest, WorkWaitingForWorkFinishesOnAFullPool) {
    const WorkerPoolSize single(1);
    QFuture<int> outer = startOnPool([] {
        QFuture<int> inner = startOnPool([] { return 7; });
        return poolResult(inner) + 1;
    });
    EXPECT_EQ(poolResult(outer), 8);
}

TEST(PoolHandOverTest, WorkCancelledBeforeItStartsNeverRuns) {
    const WorkerPoolSize single(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    QFuture<void> blocking = startOnPool([released] { released.wait(); });
    std::atomic<bool> ran = false;
    QFuture<void> queued = startOnPool([&ran] { ran = true; });
    queued.cancel();
    release.set_value();
    waitForPoolWork(blocking);
    waitForPoolWork(queued);
    EXPECT_TRUE(queued.isFinished());
    EXPECT_FALSE(ran.load());
}

// Tests read their output files with command-line tools between hand-overs
// (the PDF tests with poppler's). A tool run between writing the work's
// input and handing it over leaves the hand-over seen: the thread
// sanitizer reports nothing here, and would report the worker's read
// as a race had the run blinded it to this thread.
TEST(PoolHandOverTest, WorkHandedOverAfterAToolRanReadsWhatWasWrittenBeforeIt) {
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    // The worker's thread exists before the input is written.
    waitForPoolWork(startOnPool(pool, [] {}));
    std::vector<int> input(64);
    std::iota(input.begin(), input.end(), 1);

    const testing_support::ToolRun run = testing_support::runTool(
        QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.standardOutput, "out\n");
    EXPECT_EQ(run.standardError, "err\n");

    const std::vector<int>* shared = &input;
    EXPECT_EQ(poolResult(startOnPool(pool, [shared] { return std::accumulate(shared->begin(), shared->end(), 0); })),
              64 * 65 / 2);
}

}  // namespace
}  // namespace veltrion
