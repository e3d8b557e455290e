#include "widgets/panels/drawing_build_orchestrator.h"

#include "../../models/project_fixtures.h"
#include "models/cable_project.h"
#include "painters/cable_painter_factory.h"
#include "rendering/production_drawing_painter.h"
#include "support/held_workers.h"
#include "utils/pool_hand_over.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTest>
#include <QThread>

#include <array>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace veltrion {
namespace {

// A drawing whose making waits until the test lets it go.
class OrchestratedPainter final : public ProductionDrawingPainter {
public:
    void paint(QPainter&, QSizeF) const override {}
    bool shouldRepaint(const ProductionDrawingPainter&) const override { return true; }
    void paintProductionLogical(QPainter&) const override {}
    // The bounds are not empty, so there is something to fit into the job's 400 by 300 viewer. The
    // test of slow builds expects a viewport transform from it.
    QRectF productionVisualBounds() const override { return QRectF(0, 0, 100, 50); }
    QSizeF productionLogicalSize() const override { return QSizeF(100, 50); }
};

// A painter that notes the thread it is freed on.
class ThreadNotingPainter final : public ProductionDrawingPainter {
public:
    // The promise is held by reference and must outlive the painter, whichever thread lets go of
    // the painter last.
    explicit ThreadNotingPainter(std::promise<std::thread::id>& freedOn) : freedOn_(freedOn) {}
    // A promise can be set once only. A second painter on the same promise would throw out of its
    // destructor and end the program.
    ~ThreadNotingPainter() override { freedOn_.set_value(std::this_thread::get_id()); }
    void paint(QPainter&, QSizeF) const override {}
    bool shouldRepaint(const ProductionDrawingPainter&) const override { return true; }
    void paintProductionLogical(QPainter&) const override {}
    QRectF productionVisualBounds() const override { return {}; }
    QSizeF productionLogicalSize() const override { return {}; }

private:
    std::promise<std::thread::id>& freedOn_;
};

// Holds what the tests share: a fixture project, the object the orchestrator is tied to and the
// orchestrator itself.
class DrawingBuildOrchestratorTest : public ::testing::Test {
protected:
    // A job for the fixture project whose worker waits at `gate` before it
    // makes the drawing.
    std::shared_ptr<DrawingBuildJob> gatedJob(std::shared_future<void> gate) {
        // newJob already has an effect on the orchestrator: it outdates the job made before.
        // Calling gatedJob twice therefore makes the first job stale, even if the second is never
        // started.
        auto job = builds.newJob();
        // The inputs are captured here, on the test's thread, and shared as const. The job carries
        // them with it to the worker.
        job->inputs = std::make_shared<const ProjectDrawingInputs>(captureProjectDrawingInputs(*project));
        job->viewerSize = QSizeF(400, 300);
        // The lambda copies the shared future, so the gate's state lives as long as the factory
        // does, also after gatedJob has returned.
        job->factory = [gate](auto&&...) -> std::shared_ptr<const ProductionDrawingPainter> {
            gate.wait();
            return std::make_shared<OrchestratedPainter>();
        };
        return job;
    }

    std::unique_ptr<CableProject> project = testing_support::fixtureProject();
    QObject context;
    // Declared last and so destroyed first, while the context it refers to and the project still
    // exist.
    DrawingBuildOrchestrator builds{context, std::make_shared<std::mutex>()};
};

TEST_F(DrawingBuildOrchestratorTest, ASlowBuildIsPendingAndANewerOneOutdatesIt) {
    std::promise<void> firstGate, secondGate;
    std::vector<std::shared_ptr<DrawingBuildJob>> finished;
    // The callback holds the list by reference, so the list has to live until both builds have
    // reported.
    const auto noteFinished = [&](const std::shared_ptr<DrawingBuildJob>& job) { finished.push_back(job); };

    const auto first = gatedJob(firstGate.get_future().share());
    // False means that the drawing is not ready yet and the callback will tell. The closed gate
    // makes this certain, as the worker cannot get past it.
    EXPECT_FALSE(builds.start(first, noteFinished));
    EXPECT_TRUE(builds.pending());
    // Making the second job is enough to outdate the first. Nothing is pending from here until the
    // second one is started, which the next checks show.
    const auto second = gatedJob(secondGate.get_future().share());
    EXPECT_GT(second->generation, first->generation);
    EXPECT_TRUE(first->stale);
    EXPECT_FALSE(builds.pending());
    EXPECT_FALSE(builds.start(second, noteFinished));
    EXPECT_TRUE(builds.pending());

    // The outdated one reports too (its worker may have been at it
    // already), but is not taken.
    firstGate.set_value();
    // The macro handles events while it waits, which lets the callback run on this thread. A plain
    // wait would block that.
    QTRY_COMPARE(finished.size(), 1u);
    EXPECT_EQ(finished[0], first);
    // Refusing the outdated job must leave the second build pending. Otherwise a late worker could
    // end the wait for the newer drawing.
    EXPECT_FALSE(builds.takeFinished(first));
    EXPECT_TRUE(builds.pending());

    secondGate.set_value();
    QTRY_COMPARE(finished.size(), 2u);
    EXPECT_EQ(finished[1], second);
    // Taking the current job ends the pending state. Its results are read only after this.
    ASSERT_TRUE(builds.takeFinished(second));
    EXPECT_FALSE(builds.pending());
    // A finished build carries the drawing, its fit into the viewer and the time the work took,
    // and no error.
    EXPECT_NE(second->composition, nullptr);
    ASSERT_TRUE(second->viewportTransform.has_value());
    EXPECT_TRUE(second->workTime.has_value());
    EXPECT_EQ(second->error, nullptr);
}

TEST_F(DrawingBuildOrchestratorTest, StoppingOutdatesThePendingBuildAndWaitsForItsWorker) {
    std::promise<void> gate;
    int finishedCalls = 0;
    const auto job = gatedJob(gate.get_future().share());
    EXPECT_FALSE(builds.start(job, [&](const auto&) { ++finishedCalls; }));
    // The gate is opened before stop is called. stop waits for the worker, so with a closed gate
    // neither would ever go on.
    gate.set_value();
    builds.stop();
    EXPECT_TRUE(job->stale);
    // The job's mutex guards what the worker writes, so it is held while done is read.
    const std::lock_guard lock(job->mutex);
    EXPECT_TRUE(job->done);
    // The worker has finished, yet the callback has not been called. A stopped build does not
    // report to its starter.
    EXPECT_EQ(finishedCalls, 0);
}

// A drawing holding a block of heap, as a large drawing's pieces do.
class BulkyPainter final : public ProductionDrawingPainter {
public:
    void paint(QPainter&, QSizeF) const override {}
    bool shouldRepaint(const ProductionDrawingPainter&) const override { return true; }
    void paintProductionLogical(QPainter&) const override {}
    QRectF productionVisualBounds() const override { return QRectF(0, 0, 100, 50); }
    QSizeF productionLogicalSize() const override { return QSizeF(100, 50); }

private:
    // 8 << 20 is 8,388,608 bytes. They are filled with ones, so the memory is really written to
    // and not just reserved.
    std::vector<char> pieces_ = std::vector<char>(std::size_t{8} << 20, 1);
};

// The first drawing of a project sets heap aside on its worker for the
// first edit's drawing, which is made on that very worker (whose heap holds
// it) and takes it, even where other work ended later on another worker.
TEST_F(DrawingBuildOrchestratorTest, TheFirstEditIsBuiltWhereTheFirstDrawingSetHeapAsideForIt) {
    // With two workers there is just one other than the worker of the first drawing. The two
    // blocking tasks below rely on this to fill the pool.
    const testing_support::WorkerPoolSize two(2);
    std::vector<std::shared_ptr<DrawingBuildJob>> finished;
    const auto noteFinished = [&](const std::shared_ptr<DrawingBuildJob>& job) { finished.push_back(job); };
    const auto bulkyJob = [&] {
        auto job = builds.newJob();
        job->inputs = std::make_shared<const ProjectDrawingInputs>(captureProjectDrawingInputs(*project));
        job->viewerSize = QSizeF(400, 300);
        job->canvasSize = QSize(64, 48);
        job->factory = [](auto&&...) -> std::shared_ptr<const ProductionDrawingPainter> {
            return std::make_shared<BulkyPainter>();
        };
        return job;
    };
    // Takes a job through the whole order: start, finish, the worker's follow-up, then tookEffect.
    // The checks in here leave only this lambda when they fail, so the test itself goes on after
    // them.
    const auto build = [&](const std::shared_ptr<DrawingBuildJob>& job) {
        // start answers true when the job is done at once. Only otherwise is the callback awaited,
        // and the last job reported must be this one.
        if (!builds.start(job, noteFinished)) QTRY_VERIFY(!finished.empty() && finished.back() == job);
        // The worker's follow-up too.
        workerPool().waitForDone();
        ASSERT_EQ(job->error, nullptr);
        // Told only once the pool is idle, so the follow-up work of this build cannot overlap with
        // the next build.
        builds.tookEffect(*job);
    };

    const auto opened = bulkyJob();
    // Only the first drawing asks for heap to be set aside. The edited job further down leaves
    // this flag as it is and is the one that takes the heap.
    opened->preparesEdits = true;
    build(opened);
    ASSERT_NE(opened->thread, nullptr);
    // Another allocator in place of the C library's (a sanitizer's) leaves
    // the heap's own figures unchanged: nothing is set aside then.
    if (opened->heapGrowth.value_or(0) < (std::size_t{8} << 20)) GTEST_SKIP() << "the heap does not tell its growth";

    // Work on both workers, the one on the other worker ending last.
    std::promise<void> ownGate;
    std::promise<void> otherGate;
    const std::shared_future<void> ownMayEnd = ownGate.get_future().share();
    const std::shared_future<void> otherMayEnd = otherGate.get_future().share();
    // The braces set both entries to null. Null means that the task has not started, which the
    // waiting loop below relies on.
    std::array<std::atomic<const QThread*>, 2> threads{};
    // Each task notes its thread and then blocks on the gate meant for that thread. While one is
    // blocked its worker is taken, so the other task has to run on the second worker.
    const auto task = [&](std::size_t index) {
        threads[index] = QThread::currentThread();
        (threads[index] == opened->thread ? ownMayEnd : otherMayEnd).wait();
    };
    const std::array<QFuture<void>, 2> both{startOnPool([&] { task(0); }), startOnPool([&] { task(1); })};
    while (!threads[0] || !threads[1]) QThread::yieldCurrentThread();
    ASSERT_NE(threads[0].load(), threads[1].load());
    // Which task landed on which worker is not known beforehand. If task 1 ran on the first
    // drawing's thread, own is 1 and the other task is 1 - 1 = 0.
    const std::size_t own = threads[0] == opened->thread ? 0 : 1;
    ASSERT_EQ(threads[own].load(), opened->thread);
    // The first drawing's worker is let go and awaited before the other gate opens. The other
    // worker is therefore the last to become idle, and choosing simply the latest one would be
    // wrong.
    ownGate.set_value();
    waitForPoolWork(both[own]);
    otherGate.set_value();
    waitForPoolWork(both[1 - own]);
    workerPool().waitForDone();

    const auto edited = bulkyJob();
    build(edited);
    // The edit went back to the worker of the first drawing although the other one ended later,
    // and it took over at least the 8 MiB its painter needs.
    EXPECT_EQ(edited->thread, opened->thread);
    EXPECT_GE(edited->heapTakenOver, std::size_t{8} << 20);
}

TEST_F(DrawingBuildOrchestratorTest, ARetiredDrawingIsFreedOnAWorker) {
    std::promise<std::thread::id> freedOn;
    // The future is taken before the painter exists, as the painter may be freed as soon as the
    // drawing is handed over.
    std::future<std::thread::id> thread = freedOn.get_future();
    auto retired = std::make_shared<DrawingRetiredDrawing>();
    // The retired drawing holds the only reference to the painter, so letting go of it runs the
    // destructor right there.
    retired->composition = std::make_shared<ThreadNotingPainter>(freedOn);
    builds.retireOnPool(std::move(retired));
    // The wait is limited, so a drawing that is never freed fails the test and does not hang it.
    ASSERT_EQ(thread.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(thread.get(), std::this_thread::get_id());
}

}  // namespace
}  // namespace veltrion
