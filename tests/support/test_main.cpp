#include "support/fresh_id_allocators.h"
#include "support/pinned_test_environment.h"
#include "utils/heap_thresholds.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // As the program does: the tests measure what it meets.
    veltrion::settleHeapThresholds();
    const veltrion::testing_support::PinnedTestEnvironment environment;
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(
        new veltrion::testing_support::FreshIdAllocators);
    return RUN_ALL_TESTS();
}
