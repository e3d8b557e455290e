#include "utils/worker_pools.h"

#include "support/held_workers.h"
#include "utils/pool_hand_over.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <vector>
#include <utility>
#include <string>
#include <mutex>

namespace veltrion {
namespace {

TEST(WorkerPoolsTest, ThePoolRunsWhatTheMachineRunsAndNeverFewerThanTwo) {
    EXPECT_GE(machineThreadCount(), 1);
    EXPECT_EQ(workerPool().maxThreadCount(), std::max(2, machineThreadCount()));
}

// Our work runs on threads of Qt's pool (so that painting there stays on
// the painting thread), in a share of its own: with every thread of ours
// held, Qt's pool still has every thread it had for itself, and our work
// queues rather than take one.
TEST(WorkerPoolsTest, HeldWorkLeavesQtsPoolEveryThreadItHadAndQueuesTheRest) {
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const testing_support::WorkerPoolSize size(threads);
        QThreadPool& qts = *QThreadPool::globalInstance();
        std::atomic<bool> queuedRan = false;
        QFuture<void> queued;
        {
            const testing_support::HeldWorkers all;
            EXPECT_GE(qts.maxThreadCount() - qts.activeThreadCount(), machineThreadCount());
            queued = startOnPool([&queuedRan] { queuedRan = true; });
            EXPECT_GE(qts.maxThreadCount() - qts.activeThreadCount(), machineThreadCount());
            EXPECT_FALSE(queuedRan.load());
            EXPECT_FALSE(all.gaveUp());
        }
        waitForPoolWork(queued);
        EXPECT_TRUE(queuedRan.load());
    }
}

// Work that follows work runs on the thread that ran the work before (its
// heap and font caches warm), not on whichever thread of Qt's pool waited
// longest; joining the pool lets every such thread go.
TEST(WorkerPoolsTest, WorkRunsOnTheThreadLastUsedAndJoiningLetsTheThreadsGo) {
    waitForWorkerPools();
    std::set<QThread*> threads;
    for (int i = 0; i < 6; ++i) {
        waitForPoolWork(startOnPool([&threads] { threads.insert(QThread::currentThread()); }));
        workerPool().waitForDone();
        // Qt's own work meanwhile, on as many threads of its pool as it
        // keeps for itself.
        const testing_support::HeldWorkers qts(*QThreadPool::globalInstance(), machineThreadCount());
    }
    EXPECT_EQ(threads.size(), 1u);
    waitForWorkerPools();
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
}

// Cleanup (freeing what a drawing let go of) takes the thread idle
// longest and leaves it there: work after it still runs on the thread the
// work before ran on, even where the cleanup ended last.
TEST(WorkerPoolsTest, CleanupLeavesTheNextWorkOnTheThreadTheWorkBeforeRanOn) {
    waitForWorkerPools();
    const testing_support::WorkerPoolSize two(2);
    {
        // Two threads of the pool, idle once let go.
        const testing_support::HeldWorkers all;
    }
    // Both waiting for work, so that the cleanup finds one free beside the
    // work's (on one core the second may not be back yet).
    workerPool().waitForDone();
    std::promise<void> workGate;
    std::promise<void> cleanupGate;
    const std::shared_future<void> workMayEnd = workGate.get_future().share();
    const std::shared_future<void> cleanupMayEnd = cleanupGate.get_future().share();
    std::atomic<QThread*> workThread = nullptr;
    std::atomic<QThread*> cleanupThread = nullptr;
    const QFuture<void> work = startOnPool([&] {
        workThread = QThread::currentThread();
        workMayEnd.wait();
    });
    const QFuture<void> cleanup = startOnPool(
        workerPool(),
        [&] {
            cleanupThread = QThread::currentThread();
            cleanupMayEnd.wait();
        },
        WorkerTaskKind::cleanup);
    // The work ends first, the cleanup after it.
    workGate.set_value();
    waitForPoolWork(work);
    cleanupGate.set_value();
    waitForPoolWork(cleanup);
    workerPool().waitForDone();
    ASSERT_NE(cleanupThread.load(), workThread.load());

    QThread* nextThread = nullptr;
    waitForPoolWork(startOnPool([&nextThread] { nextThread = QThread::currentThread(); }));
    EXPECT_EQ(nextThread, workThread.load());
}

// Work that names the thread it prefers runs there while that thread waits
// for work, even where other work ended later on another thread.
TEST(WorkerPoolsTest, WorkRunsOnTheThreadItPrefers) {
    waitForWorkerPools();
    const testing_support::WorkerPoolSize two(2);
    std::promise<void> firstGate;
    const std::shared_future<void> firstMayEnd = firstGate.get_future().share();
    std::atomic<QThread*> first = nullptr;
    std::atomic<QThread*> second = nullptr;
    const QFuture<void> firstWork = startOnPool([&] {
        first = QThread::currentThread();
        firstMayEnd.wait();
    });
    const QFuture<void> secondWork = startOnPool([&] { second = QThread::currentThread(); });
    waitForPoolWork(secondWork);
    firstGate.set_value();
    waitForPoolWork(firstWork);
    workerPool().waitForDone();
    ASSERT_NE(first.load(), second.load());

    // Unpreferred work goes to the thread whose work ended last; work after
    // it preferring the other thread goes to the other.
    QThread* unpreferred = nullptr;
    waitForPoolWork(startOnPool([&] { unpreferred = QThread::currentThread(); }));
    workerPool().waitForDone();
    ASSERT_TRUE(unpreferred == first.load() || unpreferred == second.load());
    const QThread* other = unpreferred == first.load() ? second.load() : first.load();
    QThread* preferring = nullptr;
    waitForPoolWork(startOnPool(
        workerPool(), [&] { preferring = QThread::currentThread(); }, WorkerTaskKind::work, other));
    EXPECT_EQ(preferring, other);
}

// Work preferring a thread whose task has handed its result over but not
// yet ended waits for that thread, though another one is idle: the result's
// taker often starts the work that follows on it before the thread is back.
TEST(WorkerPoolsTest, WorkPreferringAThreadAboutToBeFreeWaitsForIt) {
    waitForWorkerPools();
    const testing_support::WorkerPoolSize two(2);
    {
        // Two threads of the pool, idle once let go.
        const testing_support::HeldWorkers all;
    }
    workerPool().waitForDone();
    std::promise<void> ended;
    std::promise<void> gate;
    const std::shared_future<void> mayReturn = gate.get_future().share();
    std::atomic<QThread*> ending = nullptr;
    const QFuture<void> task = startOnPool([&] {
        ending = QThread::currentThread();
        // As a task of the pool does once its result is handed over.
        workerPool().taskEndsHere();
        ended.set_value();
        mayReturn.wait();
    });
    ended.get_future().wait();
    QThread* ran = nullptr;
    const QFuture<void> preferring = startOnPool(
        workerPool(), [&] { ran = QThread::currentThread(); }, WorkerTaskKind::work, ending.load());
    gate.set_value();
    waitForPoolWork(preferring);
    waitForPoolWork(task);
    EXPECT_EQ(ran, ending.load());
}

// Work started from a task to run next on its thread runs there right after
// the task, ahead of work queued before it ended.
TEST(WorkerPoolsTest, AFollowUpRunsOnItsTasksThreadRightAfterIt) {
    waitForWorkerPools();
    const testing_support::WorkerPoolSize one(1);
    std::vector<std::pair<std::string, QThread*>> order;
    std::mutex orderMutex;
    const auto note = [&](const char* name) {
        const std::lock_guard lock(orderMutex);
        order.emplace_back(name, QThread::currentThread());
    };
    std::promise<void> started;
    std::promise<void> taskGate;
    const std::shared_future<void> taskMayEnd = taskGate.get_future().share();
    const QFuture<void> task = startOnPool([&] {
        note("task");
        (void)startNextOnThisWorker([&] { note("follow-up"); });
        started.set_value();
        taskMayEnd.wait();
    });
    started.get_future().wait();
    const QFuture<void> queued = startOnPool([&] { note("queued"); });
    taskGate.set_value();
    waitForPoolWork(queued);
    workerPool().waitForDone();
    const std::lock_guard lock(orderMutex);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[1].first, "follow-up");
    EXPECT_EQ(order[1].second, order[0].second);
    EXPECT_EQ(order[2].first, "queued");
}

// Work handed over while the pool shrinks, its threads over the new count
// still ending, runs all the same.
TEST(WorkerPoolsTest, WorkStartedWhileThePoolShrinksStillRuns) {
    const testing_support::WorkerPoolSize three(3);
    {
        // Three threads of the pool, idle once let go.
        const testing_support::HeldWorkers all;
    }
    const testing_support::WorkerPoolSize one(1);
    const QFuture<int> future = startOnPool([] { return 7; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!future.isFinished() && std::chrono::steady_clock::now() < deadline) QThread::yieldCurrentThread();
    ASSERT_TRUE(future.isFinished()) << "the work never ran";
    EXPECT_EQ(poolResult(future), 7);
}

// Helpers start only on threads free at once: with every thread held none
// starts and joining returns at once; with threads free they run on the
// pool, and a helper that had not started by the join never runs after it.
TEST(WorkerPoolsTest, HelpersTakeOnlyFreeThreadsAndJoiningWaitsOnlyForThoseThatStarted) {
    for (const int threads : {1, 2, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const testing_support::WorkerPoolSize size(threads);
        {
            const testing_support::HeldWorkers all;
            std::atomic<int> runs = 0;
            WorkerHelpers helpers(3, [&] { ++runs; });
            helpers.join();
            EXPECT_EQ(runs.load(), 0);
            EXPECT_FALSE(all.gaveUp());
        }
        std::atomic<int> runs = 0;
        std::atomic<int> offPool = 0;
        int runsAtJoin = 0;
        {
            WorkerHelpers helpers(3, [&] {
                if (!workerPool().contains(QThread::currentThread())) ++offPool;
                ++runs;
            });
            helpers.join();
            runsAtJoin = runs;
        }
        waitForWorkerPools();
        EXPECT_EQ(runs.load(), runsAtJoin) << "a helper ran after the join";
        EXPECT_EQ(offPool.load(), 0);
    }
}

}  // namespace
}  // namespace veltrion
