#include "support/fresh_id_allocators.h"
#include "support/pinned_test_environment.h"
#include "utils/heap_thresholds.h"
#include "utils/worker_pools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QThreadPool>

int main(int argc, char** argv) {
    // As the program does: the tests measure what it meets.
    veltrion::settleHeapThresholds();
    const veltrion::testing_support::PinnedTestEnvironment environment;
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(
        new veltrion::testing_support::FreshIdAllocators);
    const int result = RUN_ALL_TESTS();
    // A test may end while a worker it started still renders (a dialog's
    // preview, say); the worker uses the application's fonts, so it must
    // end before the application does.
    veltrion::waitForWorkerPools();
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
